#pragma once

#include "dsp/dynamics/YSideChainEqGraph.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <cmath>
#include <cstdint>
#include <memory>

struct YStoreContext;

/// All filter memories of one detector channel. The caller keeps one per channel, zero-filled at
/// first, and passes it to every YSideChainFilter call for that channel.
struct YSideChainChannel
{
    YBiquadState lowPassState;
    YBiquadState highPassState;
    YBiquadState prefilterStates[4];
    YBiquadState ituStates[2];
    /// One per all-pass section of the quadrature splitter, in section order.
    YBiquadState splitterStates[8];
    /// The equalizer's memories, made by the first Process that runs the equalizer.
    std::unique_ptr<YSideChainEqChannel> eqState;
};

/// Shapes the detector signal of a dynamics processor before its level is measured; the audio that
/// is heard never passes it. A fixed chain of optional stages, in this order: a psychoacoustic
/// prefilter (four sections of an equal-loudness style curve), a loudness-weighting prefilter (high
/// shelf and high-pass), a low-pass at the maximum and a high-pass at the minimum frequency,
/// the side-chain equalizer, three-phase filtering (a rectified, low-ripple magnitude from two
/// all-pass chains in quadrature) and a gain.
///
/// The object holds the settings and the designed sections; the caller keeps one YSideChainChannel
/// per channel, so one filter serves any number of channels. Construction and Init allocate (pair
/// holders, the equalizer's bands); Setup, Update and ResetChannel never allocate, and Process only
/// on a channel that ReserveChannel did not prepare, when the equalizer first runs on it or its
/// stages outgrow the channel's states.
class YSideChainFilter
{
public:
    static constexpr double kDefaultMinFrequency = 20.0;
    static constexpr double kDefaultMaxFrequency = 20000.0;
    static constexpr double kDefaultResonance = 0.7071067811865476;
    static constexpr double kDefaultMaxQ = 0.5;
    static constexpr double kDefaultGain = 1.0;
    /// Three-phase filtering runs blocks of at least this length in the filter's own scratch
    /// (ReserveBlocks sizes it for longer ones); longer blocks take pooled buffers.
    static constexpr int32_t kScratchLength = 1024;

    /// Defaults, every section zero, sample rate 0: nothing is designed before Setup.
    YSideChainFilter();

    YSideChainFilter(const YSideChainFilter&) = delete;
    YSideChainFilter& operator=(const YSideChainFilter&) = delete;

    /// Puts the settings to their defaults and the sample rate to 0, and gives the equalizer its six
    /// bands in their default layout with their parameters; called once by the owning module while
    /// it defines its parameters. Allocates.
    void Init();

    /// Every setting to its default: stage 3 disabled, corners 20 and 20000 Hz, low-pass Q 0.7071...,
    /// high-pass Q 0.5, gain 1, every other stage off.
    void SetDefaults() noexcept;

    /// Stores or loads the settings on the context's node. Saving writes a switch only when on and a
    /// number only when it differs from its default by 1e-10 or more; loading restores the default
    /// of an absent attribute. The frequencies, Qs and gain take part only withFrequencies. Nothing
    /// is redesigned: owners call Setup or Update afterwards.
    void Serialize(const YStoreContext& context, bool withFrequencies);

    /// Stores the rate and designs every section; the equalizer takes the rate (one channel),
    /// remembers its bands' values and is rebuilt at the next Process. A rate below 1 only stores
    /// the rate: every section and the equalizer stay as they were. Audio thread; never allocates,
    /// never waits.
    void Setup(double sampleRate) noexcept;

    /// The sections Setup designs from the rate alone: the psycho-acoustic prefilters (each flagged
    /// when its frequency lies above half the rate and it passes the signal unchanged), the loudness
    /// weighting and the quadrature splitter. Designed apart from the filters, any number of which
    /// then take it at that rate.
    struct RateDesign
    {
        /// The rate designed for; 0 while nothing is.
        double sampleRate = 0.0;
        YBiquadFilter prefilter[4];
        bool prefilterIdentity[4] = {};
        YBiquadFilter ituPrefilter[2];
        YBiquadFilter splitter[8];
    };

    /// Designs design for the rate (at least 1 Hz): every section Setup would design there.
    /// Any thread; touches nothing but design.
    static void DesignForRate(double sampleRate, RateDesign& design) noexcept;

    /// Setup, with the sections that design was made for the rate taken from it instead of being
    /// designed again (the same values to the bit); a design for another rate is not taken and the
    /// sections are designed as Setup does. Audio thread; never allocates, never waits.
    void Setup(double sampleRate, const RateDesign& design) noexcept;

    /// Rebuilds the equalizer's stages now. Audio thread; see YSideChainEqGraph::Update.
    void RebuildEq();

    /// Stores the rate and designs the low-pass and high-pass only: each runs when stage 3 is enabled,
    /// its corner lies 1 Hz or more from its default and at most 0.499 times the rate.
    /// Audio thread; never allocates, never waits.
    void Update(double sampleRate) noexcept;

    /// Returns a channel's memories to silence. Audio thread; never allocates, never waits.
    static void ResetChannel(YSideChainChannel& channel) noexcept;

    /// Creates a channel's equalizer memories and makes room in them for the largest design, so
    /// that Process never allocates for it. Channel set-up only: allocates.
    void ReserveChannel(YSideChainChannel& channel) const;

    /// Sizes the scratch of three-phase filtering and of the equalizer's parallel operation for
    /// blocks up to maxBlockLength. Set-up only: allocates.
    void ReserveBlocks(int32_t maxBlockLength);

    /// True when any stage is on (the equalizer included) or the gain's magnitude is 1e-10 or more
    /// (so with the default gain of 1 the filter always counts as active).
    bool IsActive() const noexcept
    {
        return HasStagesBesideThreePhase() || m_threePhase || std::fabs(m_gain) >= 1e-10;
    }

    /// True when a stage other than the three-phase filtering is on (the equalizer included).
    bool HasStagesBesideThreePhase() const noexcept
    {
        // Every switch is read, with no branch for each.
        return static_cast<bool>(m_psychoAcoustic | m_itu1770 | m_lowPassOn | m_highPassOn | m_eqEnabled);
    }

    /// True when Process would only copy src into dst: no stage is on (three-phase filtering counts
    /// only where allowThreePhase is set) and the gain lies within 1e-10 of 1.
    bool CopiesOnly(bool allowThreePhase) const noexcept
    {
        return !(HasStagesBesideThreePhase() || (allowThreePhase && m_threePhase)) && std::fabs(m_gain - 1.0) < 1e-10;
    }

    /// Filters n samples of one channel from src into dst (which may be src); the result is always in
    /// dst. Three-phase filtering runs only when allowThreePhase is set as well.
    /// Audio thread; never allocates once ReserveChannel prepared the channel, never waits (blocks
    /// longer than the scratch take pooled buffers).
    void Process(YSideChainChannel& channel, const float* src, float* dst, int32_t n, bool allowThreePhase);

    /// Designs the eight all-pass sections of the quadrature splitter (always for 44100 Hz).
    static void SetupPhaseSplitter(YBiquadFilter* sections);

    /// "EnabledSideChain": switches the low-pass and high-pass on.
    bool m_enabled = false;
    /// "SideChainMinF": high-pass corner, Hz.
    double m_minFrequency = kDefaultMinFrequency;
    /// "SideChainMaxF": low-pass corner, Hz.
    double m_maxFrequency = kDefaultMaxFrequency;
    /// "SideChainResonance": Q of the low-pass.
    double m_resonance = kDefaultResonance;
    /// "SideChainMaxQ": Q of the high-pass.
    double m_maxQ = kDefaultMaxQ;
    /// "SideChainGain": linear factor applied last.
    double m_gain = kDefaultGain;
    /// "DynamicsPsychoAcousticPrefiltering".
    bool m_psychoAcoustic = false;
    /// "DynamicsPsychoAcousticPrefilteringITU1770".
    bool m_itu1770 = false;
    /// "ThreePhaseFiltering".
    bool m_threePhase = false;
    /// "SideChainEqEnabled": the equalizer runs; its settings are stored in "SideChainEq".
    bool m_eqEnabled = false;
    /// The side-chain equalizer and the values of its cutoff handles (decimal logarithms of Hz and
    /// slope numbers), which it reads through pointers.
    YSideChainEqGraph m_eq;
    double m_eqHighPassFrequency = YEqGraph::kMinX;
    int32_t m_eqHighPassSlope = 2;
    double m_eqLowPassFrequency = YEqGraph::kMaxX;
    int32_t m_eqLowPassSlope = 2;

    /// The last rate given to Setup or Update; 0 after construction and Init.
    double m_sampleRate = 0.0;
    YBiquadFilter m_lowPass;
    YBiquadFilter m_highPass;
    bool m_lowPassOn = false;
    bool m_highPassOn = false;
    YBiquadFilter m_prefilter[4];
    int32_t m_prefilterCount = 4;
    /// Shelf, then high-pass.
    YBiquadFilter m_ituPrefilter[2];
    int32_t m_ituCount = 2;
    /// Even sections form the in-phase chain, odd ones the quadrature chain.
    YBiquadFilter m_splitter[8];

private:
    void RunThreePhase(YSideChainChannel& channel, const float* src, float* dst, int32_t n, float* i, float* q,
                       float* t) noexcept;

    // The in-phase, quadrature and sum blocks of three-phase filtering, one after the other, each
    // of m_phaseScratchLength samples.
    YFloatArray m_phaseScratch;
    int32_t m_phaseScratchLength = 0;
};
