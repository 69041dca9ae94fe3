#include "plugin/YAudioPluginBase.h"

#include "foundation/containers/YMemoryBlock.h"
#include "parameters/base/YParameterEventArgs.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

/// A plug-in that records the gesture operations reaching it.
class GesturePlugin : public YListPlugin
{
public:
    void OnParameterEditBegin(int32_t index, double value) override
    {
        seen.push_back("edit begin " + std::to_string(index) + " " + std::to_string(value));
    }
    void OnParameterEditEnd(int32_t index, double value) override
    {
        seen.push_back("edit end " + std::to_string(index) + " " + std::to_string(value));
    }
    bool OnParameterClick(int32_t index, YBoundControl*) override
    {
        seen.push_back("click " + std::to_string(index));
        return true;
    }

    std::vector<std::string> seen;
};

/// An adapter whose host echoes every value straight back into the plug-in.
class EchoingAdapter : public YRecordingAdapter
{
public:
    void SetParameterAutomated(int32_t index, double value) override
    {
        YRecordingAdapter::SetParameterAutomated(index, value);
        GetPlugin()->AutomateParameter(index, value + 0.25);
    }
};

/// Two host-visible parameters at 0 and one hidden one, with undo recording on, attached to a
/// recording adapter; the clock stands still unless a test moves it.
template <typename Adapter> class HostReportsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        YMillisecondClock::SetTestTime(10000);
        plugin = new GesturePlugin;
        gain = &plugin->AddDouble("Gain");
        mix = &plugin->AddDouble("Mix");
        hidden = &plugin->AddDouble("Hidden", false);
        for (YParameterDouble* p : {gain, mix, hidden})
            p->SetNormalized(0.0);
        adapter.AttachPlugin(plugin, YString("Host"));
        plugin->SetUndoRecording(true);
        adapter.Take();
    }
    void TearDown() override { YMillisecondClock::UseSystemClock(); }

    /// The parameter is changed and tells its host record, as an editor control does.
    void Change(YParameterDouble& parameter, double value)
    {
        parameter.SetNormalized(value);
        parameter.ApplyChange(true, true, false);
    }

    Adapter adapter;
    GesturePlugin* plugin = nullptr;
    YParameterDouble* gain = nullptr;
    YParameterDouble* mix = nullptr;
    YParameterDouble* hidden = nullptr;
};

using HostReportsTest = HostReportsFixture<YRecordingAdapter>;
using EchoTest = HostReportsFixture<EchoingAdapter>;

} // namespace

TEST_F(HostReportsTest, AChangeOpensAGestureAndReportsTheValue)
{
    EXPECT_EQ(plugin->GetHostParameterCount(), 2);
    Change(*gain, 0.5);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.500000"}));
    Change(*gain, 0.75);
    EXPECT_EQ(adapter.Take(), (Calls{"value 0 0.750000"}));
    EXPECT_EQ(adapter.GetTouchCount(), 1);
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.75);
    // The interface's timer closes the gesture once the changes stop.
    YMillisecondClock::SetTestTime(11001);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"end 0"}));
}

TEST_F(HostReportsTest, AnEditBackToTheReportedValueIsReportedOnceTheHostMovedIt)
{
    Change(*gain, 0.5);
    YMillisecondClock::SetTestTime(11001);
    adapter.OnTimer();
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.500000", "end 0"}));
    // Host automation moves the value; nothing goes back to the host.
    plugin->SetParameterFromHost(2147483647, 0, 1.0); // no offset: at once
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 1.0);
    EXPECT_TRUE(adapter.Take().empty());
    // The user sets 0.5 again: the host, at 1.0, must hear of it.
    Change(*gain, 0.5);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.500000"}));
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.5);
}

TEST_F(HostReportsTest, ChangesBelowTheThresholdAreNeitherReportedNorStored)
{
    plugin->AutomateParameter(0, 5e-9);
    EXPECT_TRUE(adapter.Take().empty());
    EXPECT_EQ(plugin->GetUndoHistory().Count(), 0);
    plugin->AutomateParameter(0, 1e-8);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.000000"}));
    EXPECT_EQ(plugin->GetUndoHistory().Count(), 1);
}

TEST_F(HostReportsTest, HiddenParametersStoreUndoStepsButAreNeverSent)
{
    Change(*hidden, 0.5);
    EXPECT_TRUE(adapter.Take().empty());
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(2).lastSent, 0.5);
    ASSERT_EQ(plugin->GetUndoHistory().Count(), 1);
    EXPECT_EQ(plugin->GetUndoHistory().Newest()->GetEntries()[0].index, 2);
    EXPECT_EQ(adapter.SendAutomation(2, 0.5), 0);
    EXPECT_TRUE(adapter.Take().empty());
}

TEST_F(EchoTest, AValueEchoedWhileItIsSentStartsNoLoop)
{
    Change(*gain, 0.5);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.500000"}));
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.5);
    EXPECT_EQ(plugin->GetUndoHistory().Count(), 1);
    EXPECT_FALSE(plugin->IsSendingAutomation());
}

TEST_F(HostReportsTest, SendingEverythingReportsChangedResendParametersAndClosesGestures)
{
    Change(*mix, 0.5);
    adapter.Take();
    gain->SetNormalized(0.25);
    mix->SetNormalized(0.75);
    mix->SetFlag(YParameterBase::kResend, false);
    hidden->SetNormalized(0.5);
    const int32_t steps = plugin->GetUndoHistory().Count();
    plugin->SendAllAutomation();
    // A load the user starts: an edit with its gesture, no hidden parameter, and every open
    // gesture ended in the order they opened.
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0", "value 0 0.250000", "end 1", "end 0"}));
    EXPECT_EQ(adapter.GetTouchCount(), 0);
    EXPECT_EQ(plugin->GetUndoHistory().Count(), steps);
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.25);
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(1).lastSent, 0.5);
}

TEST(HostRestoreTest, AStateTheHostRestoresIsReportedAsChangedValuesNotAsEdits)
{
    YRecordingAdapter adapter;
    auto* plugin = new YStatePlugin;
    adapter.AttachStereo(plugin);
    const std::string gain = std::to_string(plugin->gain.GetHostIndex());
    const std::string mix = std::to_string(plugin->mix.GetHostIndex());
    plugin->gain.SetNormalized(0.25);
    plugin->mix.SetNormalized(0.5);
    plugin->SendAllAutomation();
    YMemoryStream saved;
    adapter.SaveState(saved);

    // A load the user starts: each moved value is an edit with its gesture.
    plugin->gain.SetNormalized(0.75);
    plugin->mix.SetNormalized(0.125);
    adapter.Take();
    plugin->SendAllAutomation();
    EXPECT_EQ(adapter.Take(), (Calls{"begin " + gain, "value " + gain + " 0.750000", "begin " + mix,
                                     "value " + mix + " 0.125000", "end " + gain, "end " + mix}));

    // The host's own restore: one notice that values changed, no gesture, no value.
    YMemoryBlock chunk;
    chunk.Attach(const_cast<uint8_t*>(saved.GetData()), saved.GetSize());
    ASSERT_TRUE(adapter.LoadState(chunk));
    EXPECT_EQ(adapter.Take(), (Calls{"restored"}));
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(plugin->mix.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(plugin->gain.GetHostIndex()).lastSent, 0.25);
    // The same state again changes nothing, so nothing is reported.
    ASSERT_TRUE(adapter.LoadState(chunk));
    EXPECT_TRUE(adapter.Take().empty());
}

namespace
{

/// A host that notes, at every call of a value, a gesture or a restore notice, whether another
/// thread could take the plug-in's processing lock (a block could run) and its parameter list's
/// lock (a host value set on the audio thread would be taken) then.
class LockWatchingAdapter : public YRecordingAdapter
{
public:
    void BeginParameterEdit(int32_t index) override
    {
        Watch();
        YRecordingAdapter::BeginParameterEdit(index);
    }
    void SetParameterAutomated(int32_t index, double value) override
    {
        Watch();
        YRecordingAdapter::SetParameterAutomated(index, value);
    }
    void EndParameterEdit(int32_t index) override
    {
        Watch();
        YRecordingAdapter::EndParameterEdit(index);
    }
    void ReportRestoredValues() override
    {
        Watch();
        YRecordingAdapter::ReportRestoredValues();
    }

    int32_t callsUnderLock = 0;
    int32_t callsUnderListLock = 0;

private:
    static bool IsFree(YLock& lock)
    {
        bool free = false;
        std::thread([&] {
            free = lock.Lock(false);
            if (free)
                lock.Unlock();
        }).join();
        return free;
    }
    void Watch()
    {
        callsUnderLock += IsFree(GetPlugin()->GetProcessingLock()) ? 0 : 1;
        callsUnderListLock += IsFree(GetPlugin()->GetParameterListLock()) ? 0 : 1;
    }
};

} // namespace

// Whatever a load tells the host (a restore's notice, a user load's edits with their gestures,
// an undone settings step) it tells once the pass has let go of the plug-in's locks, so the host
// call never keeps the blocks out.
TEST(HostRestoreTest, TheHostHearsOfALoadOnlyOnceThePassHasLetGoOfTheLocks)
{
    LockWatchingAdapter adapter;
    auto* plugin = new YStatePlugin;
    adapter.AttachStereo(plugin);
    plugin->SetUndoRecording(true);
    const std::string gain = std::to_string(plugin->gain.GetHostIndex());
    const auto moveGain = [&](double value) {
        plugin->gain.SetNormalized(value);
        plugin->SendAllAutomation();
        adapter.Take();
    };
    moveGain(0.25);
    YMemoryStream saved;
    adapter.SaveState(saved);
    YXMLNode settings(nullptr, YString("settings"));
    plugin->StoreLock(YStoreContext{YStoreContext::kSave, &settings});

    moveGain(0.75);
    YMemoryBlock chunk;
    chunk.Attach(const_cast<uint8_t*>(saved.GetData()), saved.GetSize());
    ASSERT_TRUE(adapter.LoadState(chunk));
    EXPECT_EQ(adapter.Take(), (Calls{"restored"})) << "the host's restore";

    moveGain(0.75);
    plugin->StoreLock(YStoreContext{0, &settings});
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);
    EXPECT_EQ(adapter.Take(), (Calls{"begin " + gain, "value " + gain + " 0.250000", "end " + gain}))
        << "a load the user starts";

    plugin->UndoStoreSettings(true);
    moveGain(0.5);
    plugin->Undo();
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);
    EXPECT_EQ(adapter.Take(), (Calls{"begin " + gain, "value " + gain + " 0.250000", "end " + gain}))
        << "an undone settings step";
    EXPECT_EQ(adapter.callsUnderLock, 0);
    EXPECT_EQ(adapter.callsUnderListLock, 0);
}

// A change the audio thread posted (a MIDI move) reaches the host from the timer's tick with its
// gesture, after the tick has let go of the parameter list's lock: no host call is made while
// the tick reads the list.
TEST(HostRestoreTest, TheTimerTellsTheHostOfPostedChangesOutsideTheListLock)
{
    LockWatchingAdapter adapter;
    auto* plugin = new YStatePlugin;
    adapter.AttachStereo(plugin);
    const int32_t gain = plugin->gain.GetHostIndex();
    const int32_t mix = plugin->mix.GetHostIndex();
    adapter.Take();
    plugin->gain.SetNormalized(0.25);
    plugin->PostChangeToReport(gain, 0.25);
    plugin->mix.SetNormalized(0.5);
    plugin->PostChangeToReport(mix, 0.5);
    adapter.OnTimer();
    const std::string g = std::to_string(gain);
    const std::string m = std::to_string(mix);
    EXPECT_EQ(adapter.Take(), (Calls{"begin " + g, "value " + g + " 0.250000", "begin " + m, "value " + m + " 0.500000"}));
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(gain).lastSent, 0.25);
    EXPECT_EQ(adapter.callsUnderListLock, 0);
    EXPECT_EQ(adapter.callsUnderLock, 0);
}

TEST_F(HostReportsTest, GesturesReachTheHostAndThePlugin)
{
    gain->SetNormalized(0.5);
    YParameterTouchArgs args;
    args.parameter = gain;
    args.gesture.kind = YParameterGesture::kBegin;
    gain->TouchEvent().ExecuteImmediately(args);
    EXPECT_EQ(adapter.Take(), (Calls{"begin 0"}));
    args.gesture.kind = YParameterGesture::kEnd;
    gain->TouchEvent().ExecuteImmediately(args);
    EXPECT_EQ(adapter.Take(), (Calls{"end 0"}));
    EXPECT_EQ(plugin->seen, (Calls{"edit begin 0 0.500000", "edit end 0 0.500000"}));
    // Other kinds do nothing.
    args.gesture.kind = 7;
    gain->TouchEvent().ExecuteImmediately(args);
    EXPECT_TRUE(adapter.Take().empty());
    EXPECT_EQ(plugin->seen.size(), 2u);
}

TEST_F(HostReportsTest, ClicksReachThePluginByTheClickOption)
{
    struct Case
    {
        uint8_t flags;
        uint8_t option;
        bool reaches;
    };
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {0x10, 0, false}, {0x20, 1, true}, {0x40, 1, true}};
    for (const Case& c : cases)
    {
        YAudioPluginBase::SetClickOption(c.option);
        plugin->seen.clear();
        YParameterGesture gesture;
        gesture.kind = YParameterGesture::kClick;
        gesture.flags = c.flags;
        plugin->GetParameterRecord(1).TouchAutomation(1, gesture);
        EXPECT_EQ(plugin->seen.size(), c.reaches ? 1u : 0u) << int(c.flags) << " " << int(c.option);
        EXPECT_EQ(gesture.kind, c.reaches ? YParameterGesture::kHandled : YParameterGesture::kClick);
    }
    YAudioPluginBase::SetClickOption(0);
    EXPECT_TRUE(adapter.Take().empty());
}
