#pragma once

#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "modulation/parametermodulation/YModulationGroup.h"
#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterPercents.h"

#include <cstdint>

class YModulationSourceRegistry;

/// The modulation of one parameter fed by the plug-in's registered sources: up to four groups of
/// up to four entries, an overall depth, an analog-drift amount, the wrap switch, the frequency
/// domain and an output transformation curve. The switch, wrap and domain are the base's fields.
class YSourceModulation : public YParameterModulation
{
public:
    static constexpr int32_t kGroups = 4;

    explicit YSourceModulation(const YModulationSourceRegistry& registry);
    ~YSourceModulation() override;

    /// Saves or loads every field in the context's element. Counts read from a document are held
    /// to 0..4. Throws `YException` "Could not acquire lock." when an entry's lock refuses.
    void Store(const YStoreContext& context) override;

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

    const YModulationSourceRegistry& m_registry;
    YCriticalSection m_lock;
    YParameterDouble m_depth;
    YParameterPercents m_analogDrift;
    YModulationGroup m_groups[kGroups];
    YEnvelope m_outputTransformation;
};
