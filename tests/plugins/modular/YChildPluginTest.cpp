/*
 * Checks the order in which removing a processor tears down its child plug-in. A recording child
 * is registered as a module type, placed in the grid and pointed at its holder. Its release and
 * its destructor each append to a shared log, which the test reads once the host is gone.
 */
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Processor = YAudioPluginModular::Processor;

namespace
{

std::string Narrow(const YString& text)
{
    std::string bytes;
    // Each character is cast to one char, so only text that fits, such as ASCII, survives intact.
    for (int32_t i = 0; i < text.Length(); ++i)
        bytes.push_back(static_cast<char>(text[i]));
    return bytes;
}

/// A child that records its release, what its holder still has at that moment, and its deletion.
class Recorder : public YAudioPlugin
{
public:
    Recorder(const YPluginCreationRecord& record, std::vector<std::string>& log) : YAudioPlugin(record), m_log(log) {}
    ~Recorder() override { m_log.push_back("deleted"); }
    void Release() override
    {
        YAudioPlugin::Release();
        std::string entry = "released";
        // Without a holder the entry stays plain "released".
        if (m_holder != nullptr)
        {
            entry += " with " + Narrow(m_holder->m_meterIn.GetName(false)) + ", " +
                     Narrow(m_holder->m_meterGainReduction.GetName(false)) + " and " + Narrow(m_holder->m_name);
        }
        m_log.push_back(entry);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
    }

    std::vector<std::string>& m_log;
    YChildPlugin* m_holder = nullptr;
};

// Must outlive every Recorder, since the destructor still writes to it.
std::vector<std::string> g_log;

YModuleTypeEntry RecorderType()
{
    YModuleTypeEntry entry;
    entry.id = YString("Recorder");
    entry.inputCount = 1;
    entry.factory = [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Recorder(r, g_log); };
    return entry;
}

} // namespace

TEST(YChildPluginTest, AHolderReleasesItsChildFirstAndDeletesItLast)
{
    g_log.clear();
    {
        YModularTestHost host([](YTestModular& m) {
            const YModuleTypeEntry& type = m.RegisterModuleType(RecorderType());
            Processor* processor = m.AddProcessor(0, 0, type, false);
            // The factory receives only the creation record, so the holder is set afterwards.
            static_cast<Recorder&>(*processor->m_plugin).m_holder = processor;
        });
        ASSERT_EQ(host.plugin->GetProcessorCount(), 1);
        host.Run();
        host.plugin->RemoveAllProcessors();
        EXPECT_EQ(host.plugin->GetProcessorCount(), 0);
    }
    // Exactly two entries: one release, one deletion.
    ASSERT_EQ(g_log.size(), 2u);
    // A prefix match, leaving the holder's own name open.
    EXPECT_EQ(g_log[0].rfind("released with Meters - In, Meters - Gain reduction and ", 0), 0u) << g_log[0];
    EXPECT_EQ(g_log[1], "deleted");
}
