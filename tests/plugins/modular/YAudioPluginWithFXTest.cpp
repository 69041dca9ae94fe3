#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

Reporter& ReporterOf(Processor& processor)
{
    return YTestModular::ModuleOf<Reporter>(processor);
}

double Meter(const YParameterDouble& meter)
{
    return meter.Value().Get();
}

} // namespace

TEST(YAudioPluginWithFXTest, ModulesReportsOfABlockReachTheirOwnHoldersMeters)
{
    Processor* first = nullptr;
    Processor* second = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        first = &m.Put(0, 0, "Reporter");
        second = &m.Put(0, 1, "Reporter");
    });
    ReporterOf(*first).gain = 0.5f;
    ReporterOf(*second).gain = 0.25f;
    first->m_meterLevelDetector.SetBoth(0.0);
    host.Level(0.5f);
    host.Run();
    EXPECT_EQ(first->m_plugin->m_childIndex, 0);
    EXPECT_EQ(second->m_plugin->m_childIndex, 1);
    EXPECT_NEAR(Meter(first->m_meterGainReduction), 20.0 * std::log10(0.5), 1e-6);
    EXPECT_NEAR(Meter(second->m_meterGainReduction), 20.0 * std::log10(0.25), 1e-6);
    EXPECT_DOUBLE_EQ(Meter(first->m_meterLevelDetector), 0.5);
    EXPECT_FLOAT_EQ(host.out[0][100], 0.5f) << "the reports leave the audio alone";

    // A module that reports both gets all six meters in the host list.
    for (const char* meter : {"Reporter 2 - Meters - Gain reduction", "Reporter 2 - Meters - Level detector"})
        EXPECT_GE(host.plugin->FindParameter(YString(meter)), 0) << meter;

    // Replacing the first processor moves the second to the front of the child list; the set-up
    // after the change numbers the children again, so each report still finds its own holder.
    Processor* replacement = host.plugin->AddProcessor(0, 0, *host.plugin->FindModuleType(YString("Reporter")), true);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(second->m_plugin->m_childIndex, 0);
    EXPECT_EQ(replacement->m_plugin->m_childIndex, 1);
    ReporterOf(*replacement).gain = 0.125f;
    host.Run();
    EXPECT_NEAR(Meter(replacement->m_meterGainReduction), 20.0 * std::log10(0.125), 1e-6);
    EXPECT_LT(Meter(second->m_meterGainReduction), -12.0) << "the held reduction decays slowly, untouched by others";
    EXPECT_GT(Meter(second->m_meterGainReduction), -12.1);
}

// Across blocks the level meter is max(previous x decay^frames, the block's peak) and the gain
// meter holds the deepest reduction the same way; a module whose editor holds its GUI lock (on
// the GUI thread) drops its level report of that block, and the block neither waits nor
// allocates.
TEST(YAudioPluginWithFXTest, ReportsDecayPerFrameAndABusyEditorDropsTheLevel)
{
    Processor* module = nullptr;
    YModularTestHost host([&](YTestModular& m) { module = &m.Put(0, 0, "Reporter"); });
    Reporter& reporter = ReporterOf(*module);
    const double decay = module->m_meterDecay.PerFrame();
    ASSERT_GT(decay, 0.0);
    ASSERT_LT(decay, 1.0);
    const double frames = host.blockFrames;
    reporter.gain = 0.25f;
    host.Level(0.8f);
    for (int32_t warm = 0; warm < 4; ++warm)
        host.Run();
    module->m_meterLevelDetector.SetBoth(0.0);
    host.Run();
    ASSERT_DOUBLE_EQ(Meter(module->m_meterLevelDetector), static_cast<double>(0.8f));

    reporter.gain = 1.0f;
    host.Level(0.1f);
    double levels[3], reductions[3];
    const YAllocationCounter counter;
    for (int32_t block = 0; block < 3; ++block)
    {
        host.Run();
        levels[block] = Meter(module->m_meterLevelDetector);
        reductions[block] = Meter(module->m_meterGainReduction);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // The reduction's depth 1 - g decays: 1 - g' = max(decay^frames (1 - g), 1 - the block's gain).
    double level = 0.8f, depth = 0.75;
    for (int32_t block = 0; block < 3; ++block)
    {
        level = std::max(level * std::pow(decay, frames), static_cast<double>(0.1f));
        EXPECT_NEAR(levels[block], level, 1e-9) << block;
        depth *= std::pow(decay, frames);
        EXPECT_NEAR(reductions[block], 20.0 * std::log10(1.0 - depth), 1e-3) << block;
    }

    // The editor holds the module's GUI lock on another thread: the level of these blocks is lost,
    // the gain reduction still arrives.
    std::mutex gate;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread editor([&] {
        module->m_plugin->GetGUILock().Lock();
        {
            std::unique_lock<std::mutex> lock(gate);
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        module->m_plugin->GetGUILock().Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [&] { return held; });
    }
    module->m_meterLevelDetector.SetBoth(0.0);
    host.Level(0.6f);
    reporter.gain = 0.125f;
    host.Run();
    EXPECT_EQ(Meter(module->m_meterLevelDetector), 0.0) << "dropped while the editor is busy";
    EXPECT_NEAR(Meter(module->m_meterGainReduction), 20.0 * std::log10(0.125), 1e-3);
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
        changed.notify_all();
    }
    editor.join();
    host.Run();
    EXPECT_DOUBLE_EQ(Meter(module->m_meterLevelDetector), static_cast<double>(0.6f));
}

// While another thread changes the child list, the reports of the modules the blocks run still
// reach their holders' meters, in that very block; a report from outside a block is dropped.
TEST(YAudioPluginWithFXTest, RunningModulesReportWhileTheChildListChanges)
{
    Processor* module = nullptr;
    YModularTestHost host([&](YTestModular& m) { module = &m.Put(0, 0, "Reporter"); });
    Reporter& reporter = ReporterOf(*module);
    reporter.gain = 0.5f;
    host.Level(0.25f);
    host.Run();
    ASSERT_NEAR(Meter(module->m_meterGainReduction), 20.0 * std::log10(0.5), 1e-6);

    std::mutex gate;
    std::condition_variable changed;
    bool held = false, release = false;
    std::thread list([&] {
        host.plugin->ChildListLock().Lock();
        {
            std::unique_lock<std::mutex> lock(gate);
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        host.plugin->ChildListLock().Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [&] { return held; });
    }
    module->m_meterLevelDetector.SetBoth(0.0);
    reporter.gain = 0.125f;
    host.Level(0.75f);
    const YAllocationCounter counter;
    host.Run();
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_NEAR(Meter(module->m_meterGainReduction), 20.0 * std::log10(0.125), 1e-6);
    EXPECT_DOUBLE_EQ(Meter(module->m_meterLevelDetector), 0.75);
    EXPECT_FLOAT_EQ(host.out[1][200], 0.75f);

    float quarter[256];
    std::fill(std::begin(quarter), std::end(quarter), 0.0625f);
    float* reported[2] = {quarter, quarter};
    host.plugin->ReceiveChildGainReduction(*module->m_plugin, reported, 256, 2);
    EXPECT_NEAR(Meter(module->m_meterGainReduction), 20.0 * std::log10(0.125), 1e-3)
        << "a report from outside a block is dropped while the list changes";
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
        changed.notify_all();
    }
    list.join();
    host.plugin->ReceiveChildGainReduction(*module->m_plugin, reported, 256, 2);
    EXPECT_NEAR(Meter(module->m_meterGainReduction), 20.0 * std::log10(0.0625), 1e-6);
}

TEST(YAudioPluginWithFXTest, ChildListFormsAskEveryChild)
{
    Processor* first = nullptr;
    Processor* second = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        first = &m.Put(0, 0, "Reporter");
        second = &m.Put(3, 2, "Reporter");
    });
    YTestModular& m = *host.plugin;

    std::vector<YAudioPlugin*> plugins;
    m.CollectPlugins(plugins);
    EXPECT_EQ(plugins, (std::vector<YAudioPlugin*>{&m, first->m_plugin.get(), second->m_plugin.get()}));

    m.NotifyChildren(7);
    EXPECT_EQ(ReporterOf(*first).notices, std::vector<int32_t>{7});
    EXPECT_EQ(ReporterOf(*second).notices, std::vector<int32_t>{7});
    EXPECT_EQ(m.CountChildItems(2, 3), 46) << "the sum of both children's 23";
    m.ForwardIdle();
    EXPECT_EQ(ReporterOf(*first).idles + ReporterOf(*second).idles, 2);

    // The host list is rebuilt through the top plug-in: a change reported by one child is the
    // plug-in's, and the modules' parameters come back afterwards.
    EXPECT_FALSE(m.ResetParameterRecords());
    ReporterOf(*second).reportsChange = true;
    EXPECT_TRUE(m.ResetParameterRecords());
    m.RebuildParameters(false);
    EXPECT_GE(m.FindParameter(YString("Reporter 2 - Enabled")), 0);

    // The quiet rebuild runs the locked rebuild for each child and then for the plug-in: every
    // child's list is reset each time, and the whole list is there afterwards.
    const int32_t before = ReporterOf(*first).resets;
    m.RebuildParametersQuiet();
    EXPECT_EQ(ReporterOf(*first).resets, before + 3);
    EXPECT_GE(m.FindParameter(YString("Reporter 1 - Meters - Gain reduction")), 0);
    EXPECT_GE(m.FindParameter(YString("Reporter 2 - Enabled")), 0);
}

TEST(YAudioPluginWithFXTest, LinksOfAModuleCountForTheWholePlugin)
{
    Processor* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) { gain = &m.Put(0, 0, "Gain"); });
    YAudioPlugin& module = *gain->m_plugin;
    YParameter* factor = &YTestModular::ModuleOf<Gain>(*gain).m_factor;
    EXPECT_FALSE(host.plugin->IsParameterLinked(factor));
    // A MIDI controller of the module aimed at its factor links it.
    module.m_midiControllers.push_back(std::make_unique<YMIDIController>(&module, 0));
    YMIDIController& controller = *module.m_midiControllers.back();
    controller.m_enabled.SetNormalized(1.0);
    controller.m_targetIndex = module.GetParameterIndex(factor);
    ASSERT_GE(controller.m_targetIndex, 0);
    EXPECT_TRUE(host.plugin->IsParameterLinked(factor));
    EXPECT_FALSE(host.plugin->IsParameterLinked(&gain->m_enabled)) << "the module's links name only its factor";
}

TEST(YAudioPluginWithFXTest, ARenamedModuleMarksItsHolderAndTheStateKeepsTheMark)
{
    Processor* gain = nullptr;
    YModularTestHost source([&](YTestModular& m) { gain = &m.Put(1, 0, "Gain"); });
    EXPECT_EQ(gain->m_renamed, 0);
    gain->m_plugin->SetName(YString("Bright gain"), YString("Filter"));
    EXPECT_EQ(gain->m_renamed, 1) << "the module's change event reaches its holder";

    YModularTestHost target(nullptr);
    ASSERT_TRUE(LoadChunk(target.adapter, SaveChunk(source.adapter)));
    ASSERT_NE(target.plugin->GetCell(1, 0), nullptr);
    EXPECT_EQ(target.plugin->GetCell(1, 0)->m_renamed, 1);
}

TEST(YAudioPluginWithFXTest, ANestedOwnerPublishesNoMetersButTheSwitches)
{
    // A modular plug-in running nested inside another's processor: its children inherit the
    // mode, so they take no part in decay and sleep decisions and publish no meters.
    YModularTestHost host([](YTestModular& m) {
        m.m_nestedMode = true;
        m.Put(0, 0, "Reporter");
    });
    YTestModular& m = *host.plugin;
    Processor& reporter = *m.GetCell(0, 0);
    EXPECT_TRUE(reporter.m_plugin->m_nestedMode);
    EXPECT_FALSE(reporter.IsActive());
    EXPECT_LT(m.LookupParameterName(YString("Reporter 1 - Meters - In")), 0);
    EXPECT_GE(m.FindParameter(YString("Reporter 1 - Enabled")), 0);
    EXPECT_GE(m.FindParameter(YString("Reporter 1 - Bank")), 0);
}

TEST(YAudioPluginWithFXTest, AnInteractiveAddIsAnnouncedAndUndoneAsOneStep)
{
    struct Announcements : YEventListener
    {
        void Before(const YPluginEventArgs&) { order.push_back("before"); }
        void After(const YPluginEventArgs&) { order.push_back("after"); }
        std::vector<std::string> order;
    } announcements;
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Gain"); });
    YTestModular& m = *host.plugin;
    m.m_beforeChangeEvent.AddListener(&announcements, &Announcements::Before);
    m.m_afterChangeEvent.AddListener(&announcements, &Announcements::After);
    m.SetUndoRecording(true);
    const int32_t steps = m.GetUndoHistory().Count();

    ASSERT_NE(m.AddProcessor(0, 1, *m.FindModuleType(YString("Gain")), true), nullptr);
    EXPECT_EQ(announcements.order, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(m.GetUndoHistory().Count(), steps + 1);
    EXPECT_EQ(m.GetProcessorCount(), 2) << "routed at once";

    // A chain load adds silently: no announcement per processor.
    announcements.order.clear();
    m.AddProcessor(0, 2, *m.FindModuleType(YString("Gain")), false);
    EXPECT_TRUE(announcements.order.empty());
}
