#pragma once

#include <cstdint>

struct YStoreContext;

/// The modulation object of a real-valued parameter, created on first use by the plug-in core and
/// owned by the parameter. The parameter layer knows what it needs to store and destroy it and the
/// per-block step that moves the parameter's per-sample positions; the modulation layer derives
/// the working object from it and renders its generator.
class YParameterModulation
{
public:
    /// When the step may act: the run flag of the shared parameter state, the plug-in's switch
    /// that suspends modulation, and the plug-in's modulation level.
    struct Gate
    {
        bool run = false;
        bool suspended = false;
        double level = 0.0;
    };

    virtual ~YParameterModulation() = default;
    /// Saves or loads the modulation settings in the context's element (the parameter's "MOD"
    /// child element).
    virtual void Store(const YStoreContext& context) = 0;
    /// Renders n generator values (normalised offsets) into out; silence by default.
    /// Audio thread; never allocates, never waits.
    virtual void RenderGenerator(float* out, int32_t n);

    /// The per-block step on n normalised positions: acts only while the object is active, not
    /// running elsewhere (running count 0 or less), the gate's run flag is set, modulation is not
    /// suspended and the level exceeds 1e-8. It renders the generator into scratch; in frequency
    /// mode each position v becomes the position of min(max(20 x 1000^v + 10000 x g, 20), 20000)
    /// on the 20 Hz to 20 kHz axis, otherwise g is added; then every position wraps into 0..1
    /// (wrap mode) or is held there. True when it acted. Audio thread; never allocates, never waits.
    bool ApplyBlock(float* positions, float* scratch, int32_t n, const Gate& gate);

    bool m_active = false;        ///< the modulation is switched on
    int32_t m_runningCount = 0;   ///< above 0 while another pass renders this modulation
    bool m_frequencyMode = false; ///< offsets move the frequency the position stands for
    bool m_wrap = false;          ///< positions wrap round instead of stopping at the ends
};
