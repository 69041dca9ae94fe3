// The creation entry of the multiband stress library: the multiband plug-in of the framework's
// tests (three gain bands, dry/wet, input and output gain, latency compensation), whose crossover
// type and analog mode are host parameters, remembered for the stress host's commands. Its bands
// halve what they process: the stress host takes a block whose output is its input for one passed
// through dry, so the plug-in must never sound as its input while it processes (with bands at unity
// the serial crossover at the default gains does, bit for bit).

#include "modules/product/YHostInfo.h"
#include "tests/hosts/stress/library/YStressCommand.h"
#include "tests/plugins/multiband/detail/YMBTestPlugins.h"

namespace
{

class YStressMultiband : public YAudioPluginMB
{
public:
    explicit YStressMultiband(const YPluginCreationRecord& record) : YAudioPluginMB(record)
    {
        for (int32_t b = 0; b < 3; ++b)
        {
            auto band = std::make_unique<YTestBand>();
            band->gain = 0.5;
            AddBandPlugin(std::move(band));
        }
        m_mbFlags = kHasDryWet | kHasInputGain | kHasOutputGain;
        m_mbOptions = kMasterSwitch | kLatencyCompensation;
    }
};

} // namespace

YAudioPlugin* CreatePlugin(const YHostInfo& info)
{
    YPluginCreationRecord record;
    record.module = info.module;
    record.name = info.name;
    record.secondName = info.category;
    YAudioPlugin* const plugin = new YStressMultiband(record);
    RememberStressPlugin(plugin);
    return plugin;
}
