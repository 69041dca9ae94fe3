/*
 * Drives the layer between a host and a plug-in through an adapter that records the calls a host
 * would receive. A test attaches a plug-in, which the adapter then owns, sets the rate and channel
 * counts, runs SetupPlugin and compares the recorded calls, which Take returns and empties.
 * Latency reports and the end of gestures are left to OnTimer, so tests either call it directly or
 * move a test clock and pump the timers. The clock and the detected host are process-wide, which
 * is why the clock is put back after use and the order of the host names matters.
 */
#include "plugin/YAudioPluginInterface.h"

#include "platform/time/YMillisecondClock.h"
#include "plugin/automation/YScheduledAutomation.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/module/YModule.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

// Puts the system clock back when a test ends, also when a failed ASSERT returns early. Without it
// later tests would run on a frozen time. It is declared before the adapter, so it is destroyed
// after it and the adapter is still taken down under the test time.
struct ClockGuard
{
    ~ClockGuard() { YMillisecondClock::UseSystemClock(); }
};

} // namespace

TEST(YAudioPluginInterfaceTest, AttachTakesTheMaximumChannelCount)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    // Set before attaching, because AttachPlugin takes the input, output and host channel counts
    // from it.
    plugin->m_config.maximumChannelCount = 2;
    adapter.AttachPlugin(plugin, YString("Host"));
    EXPECT_EQ(plugin->GetInterface(), &adapter);
    EXPECT_TRUE(plugin->IsInitialized());
    EXPECT_EQ(adapter.m_inputChannelCount, 2);
    EXPECT_EQ(adapter.m_outputChannelCount, 2);
    EXPECT_EQ(plugin->m_hostChannelCount, 2);
    ASSERT_NE(plugin->m_hostName, nullptr);
    EXPECT_EQ(*plugin->m_hostName, YString("Host"));
}

TEST(YAudioPluginInterfaceTest, FailedInitialisationIsShownAndReachesTheHostEntry)
{
    // Collects the text of message boxes, so the test can read it. It has to exist before the
    // attach that fails.
    YMessageRecorder boxes;
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    // Makes Initialize fail with the text "no chain", which has to come back inside the longer
    // message of the adapter.
    plugin->failInitialize = true;
    try
    {
        adapter.AttachPlugin(plugin, YString("Host"));
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Could not create plugin Test Plugin.\n\nError: no chain"));
        EXPECT_EQ(e.Code(), 2);
    }
    // The same full text reaches both the message box and the exception, and the box appears once.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Could not create plugin Test Plugin.\n\nError: no chain"}));
    EXPECT_FALSE(plugin->IsInitialized());
    EXPECT_EQ(adapter.GetPlugin(), plugin); // still owned, so it is released with the adapter
}

TEST(YAudioPluginInterfaceTest, SampleRateAndChannelCounts)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    adapter.AttachPlugin(plugin, YString());
    EXPECT_TRUE(adapter.SetSampleRate(48000.0));
    // Doubles near 48000 are about 7.3e-12 apart, so adding 0.5e-10 really gives another number.
    // The adapter treats it as the same rate and reports no change.
    EXPECT_FALSE(adapter.SetSampleRate(48000.0 + 0.5e-10));
    EXPECT_EQ(plugin->m_sampleRate, 48000.0);
    // The result tells whether anything changed, so repeating the same counts gives false. The
    // offline flag below follows the same rule.
    EXPECT_TRUE(adapter.SetChannelCounts(2, 2));
    EXPECT_FALSE(adapter.SetChannelCounts(2, 2));
    EXPECT_TRUE(adapter.UpdateOfflineFlag(true));
    EXPECT_FALSE(adapter.UpdateOfflineFlag(true));
    EXPECT_TRUE(plugin->IsOffline());
}

TEST(YAudioPluginInterfaceTest, SetupRunsOnlyWhenTheCountChanges)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    plugin->latency = 64;
    adapter.AttachPlugin(plugin, YString());
    adapter.SetSampleRate(44100.0);
    // One input and two outputs make the plug-in run with 2 channels.
    adapter.SetChannelCounts(1, 2);
    adapter.SetupPlugin(false);
    EXPECT_EQ(plugin->setups, 1);
    EXPECT_EQ(plugin->m_hostChannelCount, 2);
    EXPECT_EQ(plugin->m_processingRate, 44100.0);
    EXPECT_EQ(adapter.Take(), (Calls{"latency 64"}));
    // Nothing has changed since the last set-up, so this call neither sets the plug-in up again
    // nor reports a latency.
    adapter.SetupPlugin(true);
    EXPECT_EQ(plugin->setups, 1);
    EXPECT_TRUE(adapter.Take().empty());
    adapter.SetChannelCounts(0, 0);
    adapter.SetupPlugin(true); // raised to the minimum of 1: a change
    EXPECT_EQ(plugin->m_hostChannelCount, 1);
    EXPECT_EQ(plugin->setups, 2);
}

TEST(YAudioPluginInterfaceTest, LatencyReportingOffAlwaysReportsZero)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    plugin->latency = 100;
    plugin->m_options.enableLatencyReporting = 0;
    adapter.AttachPlugin(plugin, YString());
    adapter.SetupPlugin(false);
    EXPECT_EQ(adapter.Take(), (Calls{"latency 0"}));
    plugin->latency = 200;
    // Even a forced report of the new latency of 200 has to tell the host 0 while reporting is
    // switched off.
    adapter.RequestLatencyReport(YAudioPluginInterface::kLatencyForce);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"latency 0"}));
}

TEST(YAudioPluginInterfaceTest, TimerReportsChangedOrForcedLatency)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    adapter.AttachPlugin(plugin, YString());
    adapter.SetupPlugin(false);
    // Drops the report made during set-up, so that the checks below see only what the timer sends.
    adapter.Take();
    adapter.OnTimer(); // flag 1, latency 0 as last compared: nothing
    EXPECT_TRUE(adapter.Take().empty());
    adapter.OnTimer();
    EXPECT_TRUE(adapter.Take().empty());
    plugin->latency = 32;
    // The block's re-check measures the new latency and asks the timer to report it.
    plugin->ComputeHostLatency();
    adapter.RequestLatencyReport(YAudioPluginInterface::kLatencyCheck);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"latency 32"}));
    // The latency of 32 has been reported by now, so a mere check stays silent. A forced request
    // sends the same value again.
    adapter.RequestLatencyReport(YAudioPluginInterface::kLatencyCheck);
    adapter.OnTimer();
    EXPECT_TRUE(adapter.Take().empty());
    adapter.RequestLatencyReport(YAudioPluginInterface::kLatencyForce);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"latency 32"}));
    EXPECT_EQ(plugin->m_latencyCountdown, -1);
}

TEST(YAudioPluginInterfaceTest, GesturesEndAfterIdleTime)
{
    ClockGuard clock;
    YRecordingAdapter adapter;
    adapter.AttachPlugin(new YTestPlugin, YString());
    YMillisecondClock::SetTestTime(10000);
    // Opens the gesture. Touching the same parameter again while it is open sends no second begin
    // and only renews its time.
    adapter.BeginTouch(3);
    for (uint32_t t = 10500; t <= 12000; t += 500)
    {
        YMillisecondClock::SetTestTime(t);
        adapter.BeginTouch(3); // a change every 500 ms keeps it open
        adapter.OnTimer();
    }
    EXPECT_EQ(adapter.Take(), (Calls{"begin 3"}));
    // The last touch was at 12000, so exactly 1000 ms have passed and the gesture stays open. It
    // ends at 13001, once the limit is exceeded.
    YMillisecondClock::SetTestTime(13000);
    adapter.OnTimer();
    EXPECT_TRUE(adapter.Take().empty());
    YMillisecondClock::SetTestTime(13001);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"end 3"}));
    EXPECT_EQ(adapter.GetTouchCount(), 0);
}

TEST(YAudioPluginInterfaceTest, GestureTimeoutAcrossTheClockWrap)
{
    ClockGuard clock;
    YRecordingAdapter adapter;
    adapter.AttachPlugin(new YTestPlugin, YString());
    YMillisecondClock::SetTestTime(0xFFFFFF00u);
    adapter.BeginTouch(1);
    YMillisecondClock::SetTestTime(0x00000100u); // 512 ms later
    adapter.OnTimer();
    EXPECT_EQ(adapter.GetTouchCount(), 1);
    // The sum wraps to 745, a smaller number than the start time. The unsigned difference is still
    // 1001, so the gesture ends; comparing the raw times would go wrong here.
    YMillisecondClock::SetTestTime(0xFFFFFF00u + 1001u);
    adapter.OnTimer();
    EXPECT_EQ(adapter.GetTouchCount(), 0);
}

TEST(YAudioPluginInterfaceTest, TouchAutomationKinds)
{
    YRecordingAdapter adapter;
    adapter.AttachPlugin(new YTestPlugin, YString());
    const int32_t count = adapter.GetPlugin()->GetHostParameterCount();
    // Index 1 is used below as a parameter the host lists, which takes at least two of them.
    ASSERT_GE(count, 2);
    adapter.TouchAutomation(1, YAudioPluginInterface::kTouchBegin);
    // A touch of this kind inside the open gesture sends nothing, and neither does the second end,
    // as no gesture is open any more.
    adapter.TouchAutomation(1, 1);
    adapter.TouchAutomation(1, YAudioPluginInterface::kTouchEnd);
    adapter.TouchAutomation(1, YAudioPluginInterface::kTouchEnd);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 1", "end 1"}));

    // Indices the host does not list open no gesture there.
    for (const int32_t index : {count, count + 400, -1})
    {
        adapter.TouchAutomation(index, YAudioPluginInterface::kTouchBegin);
        adapter.TouchAutomation(index, YAudioPluginInterface::kTouchEnd);
        EXPECT_EQ(adapter.SendAutomation(index, 0.5), 0);
    }
    EXPECT_EQ(adapter.Take(), Calls{});
}

TEST(YAudioPluginInterfaceTest, BitwigHostIsDetectedBySixLetters)
{
    // Names shorter than the six letters, the empty one and leading parts of it included, are
    // other hosts; the flag is never cleared, so these come first.
    for (const char* name : {"", "B", "bitw", "Bitwi", "Bitwag Studio"})
    {
        YRecordingAdapter adapter;
        adapter.HostText(0) = YString(name);
        adapter.DetectHostQuirks();
        EXPECT_FALSE(YAudioPluginInterface::IsBitwigHost()) << name;
    }
    YRecordingAdapter adapter;
    // Capitals and the text after the sixth letter make no difference. "Bitwag Studio" above
    // differs in the fifth letter and is refused.
    adapter.HostText(0) = YString("BITWIG Studio");
    adapter.DetectHostQuirks();
    EXPECT_TRUE(YAudioPluginInterface::IsBitwigHost());
}

TEST(YAudioPluginInterfaceTest, ChannelPointersNeverStayNull)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    adapter.AttachPlugin(plugin, YString());
    // This count says how many entries of the pointer arrays get filled, so it has to match their
    // size of two.
    plugin->m_hostChannelCount = 2;
    std::vector<float> left(64, 1.0f);
    std::vector<float> right(64, 2.0f);

    float* mono[2] = {left.data(), nullptr};
    adapter.PrepareChannelPointers(mono, 1, 1, true, 64);
    EXPECT_EQ(mono[1], left.data()); // a mono input feeds both channels

    // Both channels may share one silent buffer. It has to hold zeros for the whole block of 64
    // samples.
    float* none[2] = {nullptr, nullptr};
    adapter.PrepareChannelPointers(none, 2, 1, true, 64);
    ASSERT_NE(none[0], nullptr);
    EXPECT_EQ(none[0], none[1]);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ(none[0][i], 0.0f);

    // Here the host delivers no input channels at all, as opposed to two channels with null
    // pointers. The engine still gets silence to read.
    float* unfed[2] = {nullptr, nullptr};
    adapter.PrepareChannelPointers(unfed, 0, 1, true, 64);
    ASSERT_NE(unfed[0], nullptr);
    ASSERT_NE(unfed[1], nullptr);
    EXPECT_EQ(unfed[0][63], 0.0f);

    float* gap[2] = {left.data(), nullptr};
    adapter.PrepareChannelPointers(gap, 2, 1, false, 64);
    EXPECT_EQ(gap[1], left.data()); // a missing channel repeats the one before it

    float* outputs[2] = {left.data(), right.data()};
    adapter.PrepareChannelPointers(outputs, 0, 1, false, 64);
    EXPECT_EQ(outputs[1], right.data()); // outputs the host does not take are left to the engine
}

TEST(YAudioPluginInterfaceTest, BusNamesOfThePlugin)
{
    YTestPlugin plugin;
    // A single bus carries no number in its name.
    EXPECT_EQ(plugin.GetInputName(0), YString("In"));
    EXPECT_EQ(plugin.GetOutputName(3), YString("Out"));
    plugin.m_inputBusCount = 2;
    EXPECT_EQ(plugin.GetInputName(0), YString("In"));
    EXPECT_EQ(plugin.GetInputName(1), YString("Sidechain"));
    plugin.m_inputBusCount = 3;
    // Numbers in names count from 1, so index 2 reads "In 3". With two inputs the second is named
    // as the side chain, whereas the second of two outputs is simply "Out 2".
    EXPECT_EQ(plugin.GetInputName(2), YString("In 3"));
    plugin.m_outputBusCount = 2;
    EXPECT_EQ(plugin.GetOutputName(1), YString("Out 2"));
}

TEST(YAudioPluginInterfaceTest, TheInterfaceIsItsOwnHundredMillisecondTimer)
{
    ClockGuard clock;
    // The time is set before the adapter is made, because its timer starts with it. The first tick
    // is then due at 5100, and 5099 is still too early.
    YMillisecondClock::SetTestTime(5000);
    auto adapter = std::make_unique<YRecordingAdapter>();
    EXPECT_TRUE(adapter->IsRunning());
    EXPECT_EQ(YHeadlessTimers::GetPeriod(static_cast<YTimer*>(adapter.get())->GetTimerId()), 100u);
    auto* plugin = new YTestPlugin;
    adapter->AttachPlugin(plugin, YString());
    adapter->SetSampleRate(48000.0);
    adapter->SetChannelCounts(2, 2);
    adapter->SetupPlugin(false);
    adapter->Take();

    // A latency that changed after the set-up is reported by the tick that the loop pumps.
    plugin->latency = 32;
    plugin->ComputeHostLatency();
    YMillisecondClock::SetTestTime(5099);
    YHeadlessTimers::Pump();
    EXPECT_TRUE(adapter->Take().empty());
    YMillisecondClock::SetTestTime(5100);
    // The result counts the ticks that ran. At least one is asked for, since other timers may be
    // due as well.
    EXPECT_GE(YHeadlessTimers::Pump(), 1);
    EXPECT_EQ(adapter->Take(), (Calls{"latency 32"}));
    EXPECT_EQ(adapter->GetLatencyRequest(), YAudioPluginInterface::kLatencyIdle);

    // Destroying the interface kills its timer.
    const void* const id = static_cast<YTimer*>(adapter.get())->GetTimerId();
    adapter.reset();
    EXPECT_FALSE(YHeadlessTimers::IsSet(id));
}

TEST(YAudioPluginInterfaceTest, AttachedPluginsHoldOneModuleReference)
{
    YModule* const module = YModuleGet(YString("interface test module"), true);
    ASSERT_NE(module, nullptr);
    // This one reference belongs to the test and is given back at the end.
    EXPECT_EQ(module->GetRefCount(), 1);
    {
        YRecordingAdapter adapter;
        adapter.AttachPlugin(new YTestPlugin(YTestPlugin::Record(module)), YString());
        // The plug-in and its adapter together add one reference, not one each.
        EXPECT_EQ(module->GetRefCount(), 2);
        EXPECT_EQ(adapter.GetModule(), module);
    }
    EXPECT_EQ(module->GetRefCount(), 1);
    {
        // A failed initialisation keeps the plug-in attached, and with it the reference.
        YMessageRecorder boxes;
        YRecordingAdapter adapter;
        auto* plugin = new YTestPlugin(YTestPlugin::Record(module));
        plugin->failInitialize = true;
        EXPECT_THROW(adapter.AttachPlugin(plugin, YString()), YException);
        EXPECT_EQ(module->GetRefCount(), 2);
    }
    EXPECT_EQ(module->GetRefCount(), 1);
    // The last reference goes with the caller's own.
    YModuleDecRef(module);
    EXPECT_EQ(YModuleFind(YString("interface test module")), nullptr);
}

TEST(YAudioPluginInterfaceTest, AHostTextSetsASwitchAsItReads)
{
    // The host reads a text through the parameter record it lists and sends the position read:
    // the words the switch shows, "0"/"1" and "false"/"true" set it as they say, in any case.
    YRecordingAdapter adapter;
    auto* plugin = new YListPlugin;
    YParameterSwitch& sw = plugin->AddSwitch("Solo");
    adapter.AttachStereo(plugin);
    // The order is brought up to date before the index is looked up, since the index refers to
    // that order.
    plugin->UpdateParameterOrder(false);
    const int32_t index = plugin->GetParameterIndex(&sw);
    ASSERT_GE(index, 0);
    YParameter& record = *plugin->GetParameterRecord(index).parameter;
    struct Typed
    {
        const char* text;
        bool on;
    };
    // The texts alternate between on and off, so each one after the first has to change the
    // switch. A text that was ignored would leave the previous state and fail.
    const Typed typed[] = {{"On", true},   {"Off", false}, {"ON", true},   {"off", false}, {"1", true},
                           {"0", false},   {"true", true}, {"FALSE", false}, {"Enabled", true}};
    for (const Typed& t : typed)
    {
        plugin->SetParameterFromHost(YScheduledAutomation::kNoOffset, index, record.ParseNormalized(YString(t.text)));
        EXPECT_EQ(sw.IsOn(), t.on) << t.text;
    }
    for (const bool on : {true, false})
    {
        // Goes the other way round: the word the record shows for a position has to be read back
        // as that position.
        const YString shown = record.FormatNormalized(on ? 1.0 : 0.0);
        plugin->SetParameterFromHost(YScheduledAutomation::kNoOffset, index, record.ParseNormalized(shown));
        EXPECT_EQ(sw.IsOn(), on) << (on ? "the on word" : "the off word");
    }
}
