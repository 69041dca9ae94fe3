#pragma once

#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "modulation/parametermodulation/YModulationDepthParameter.h"
#include "modulation/parametermodulation/YModulationGroup.h"
#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterPercents.h"

#include <cstdint>
#include <vector>

class YModulationSourceRegistry;
class YParameter;
class YParameterOwner;

/// The modulation of one parameter fed by the plug-in's registered sources: up to four groups of
/// up to four entries, an overall depth, an analog-drift amount, the wrap switch, the frequency
/// domain and an output transformation curve. The switch, wrap and domain are the base's fields.
class YSourceModulation : public YParameterModulation
{
public:
    static constexpr int32_t kGroups = 4;

    /// The modulation parameters a host sees: depth, analog drift, then A1..A4 .. D1..D4.
    static constexpr int32_t kHostParameters = 2 + kGroups * YModulationGroup::kSources;

    /// With an owning parameter, the depth, the analog drift and the sixteen amounts are named
    /// after it: its name, " mod  - ", then "Depth", "Analog drift", "A1" .. "D4"; the amounts
    /// carry the second name "~" (their values are stored with the modulation). The names stay
    /// when the owner is renamed later. plugin is the owner of their parameter list, or none.
    explicit YSourceModulation(YModulationSourceRegistry& registry, const YParameter* owner = nullptr,
                               YParameterOwner* plugin = nullptr);
    ~YSourceModulation() override;

    /// Saves or loads every field in the context's element. Counts read from a document are held
    /// to 0..4. Throws `YException` "Could not acquire lock." when an entry's lock refuses.
    void Store(const YStoreContext& context) override;

    /// Sizes the scratch blocks for blocks of up to maxBlock samples. Set-up only (allocates).
    void SetMaxBlock(int32_t maxBlock);

    /// The offset for the owner's normalised value at sample position of the current block: the
    /// groups' combined sources, through the output curve, times the depth (0 when switched off,
    /// without groups, or when a used entry has no source), plus one drift draw while analog
    /// drift is active. Audio thread; never allocates, never waits.
    double GetValue(int32_t position) noexcept;
    /// x with the offset at position applied: added, or in the linear-frequency domain added as
    /// offset x 10 kHz to the frequency x stands for on the 20 Hz..20 kHz axis; then wrapped
    /// (circular) or held to 0..1. Audio thread; never allocates, never waits.
    double GetModulatedNormalized(double x, int32_t position) noexcept;
    /// The offsets of n samples of the current block into out, plus the smooth drift wander while
    /// analog drift is active (it runs on from call to call); zeros when n exceeds the block size
    /// set up (false then). Audio thread; never allocates, never waits.
    bool ProcessBlock(float* out, int32_t n) noexcept;
    /// True when the offset cannot vary within a block: no drift, and no groups or every used
    /// entry's source steady or disabled.
    bool IsBlockConstant() const noexcept;
    /// Whether drift noise is added: the plug-in's analog settings are on and "Analog drift" is
    /// above 1e-8.
    bool IsAnalogActive() const noexcept;
    /// Sets the analog-drift amount (held to 0..1) as value, applied value and default. Set-up only.
    void SetAnalog(double amount);
    /// The generator of the core's per-sample road: the block offsets. Audio thread.
    void RenderGenerator(float* out, int32_t n) override;

    /// Modulation parameter i (0..kHostParameters - 1) in the host's order.
    YParameterDouble& GetHostParameter(int32_t i) noexcept;

    YModulationGroup& Group(int32_t g) noexcept { return m_groups[g]; }
    const YModulationGroup& Group(int32_t g) const noexcept { return m_groups[g]; }
    YParameterDouble& Depth() noexcept { return m_depth; }
    YParameterPercents& AnalogDrift() noexcept { return m_analogDrift; }
    YEnvelope& OutputTransformation() noexcept { return m_outputTransformation; }
    const YModulationSourceRegistry& Registry() const noexcept { return m_registry; }

    int32_t m_groupCount = 0;                   ///< groups in use (0..4)
    bool m_outputTransformationEnabled = false; ///< the output curve applies

private:
    void StoreGroup(const YStoreContext& context, YModulationGroup& group);
    void StoreEntry(const YStoreContext& context, YModulationGroup& group, int32_t s);
    void StoreOutputTransformation(const YStoreContext& context);
    /// The output curve at v; the value it gave last while its lock is busy.
    double TransformOutput(double v) noexcept;
    void TransformOutputBlock(float* out, int32_t n) noexcept;
    /// The groups' combined value at position, through the output curve, times the depth; false
    /// when a used entry has no source.
    bool GetSourcesValue(int32_t position, double& value) noexcept;
    /// Group g's block into target; false when its first entry has no source (all zeros then).
    bool ProcessGroup(int32_t g, float* target, int32_t n) noexcept;
    /// One drift draw u in [0, 1) from the framework's random state.
    static double DrawDrift() noexcept;
    /// Adds the smooth drift wander of n samples to out, continuing from the previous block.
    void AddDriftWander(float* out, int32_t n) noexcept;

    /// The drift wander: four control points around the current stretch and the phase in it.
    struct DriftState
    {
        float points[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        double phase = 0.0;
        bool seeded = false;
    };

    YModulationSourceRegistry& m_registry;
    YCriticalSection m_lock;
    YModulationDepthParameter m_depth;
    YParameterPercents m_analogDrift;
    YModulationGroup m_groups[kGroups];
    YEnvelope m_outputTransformation;
    YEnvelopeCurve m_preparedOutput;
    float m_lastOutput = 0.0f;
    DriftState m_drift;
    std::vector<float> m_groupScratch;
    std::vector<float> m_sourceScratch;
};
