#include "plugin/YAudioPluginBase.h"

#include "platform/time/YMillisecondClock.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

/// A plug-in whose settings document holds one number, "Gain" as an integer percentage.
class SettingsPlugin : public YListPlugin
{
public:
    void Store(const YStoreContext& context) override
    {
        const YHashedName key = YHashedName::FromLiteral("Gain");
        if (context.IsSaving())
        {
            context.m_node->SetAttribute(key, YVariant(setting));
            return;
        }
        ++loads;
        undoDocument = (context.DocumentFlags() & YXMLNode::kPresetDocument) != 0;
        setting = context.m_node->HasAttribute(key) ? context.m_node->GetAttribute().GetInt() : 0;
    }
    void ResendAfterLoad() override { ++resends; }

    int32_t setting = 0;
    int32_t loads = 0;
    int32_t resends = 0;
    bool undoDocument = false;
};

/// Three host parameters at 0 with undo recording on, attached to a recording adapter, under a
/// clock that the tests move.
class PluginUndoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        YMillisecondClock::SetTestTime(now);
        plugin = new SettingsPlugin;
        a = &plugin->AddDouble("A");
        b = &plugin->AddDouble("B");
        c = &plugin->AddDouble("C");
        for (YParameterDouble* p : {a, b, c})
            p->SetNormalized(0.0);
        adapter.AttachPlugin(plugin, YString("Host"));
        plugin->SetUndoRecording(true);
    }
    void TearDown() override { YMillisecondClock::UseSystemClock(); }

    /// Moves the clock on by ms, then changes the parameter as an editor control does.
    void Change(YParameterDouble& parameter, double value, uint32_t ms = 0)
    {
        Wait(ms);
        parameter.SetNormalized(value);
        parameter.ApplyChange(true, true, false);
    }
    void Wait(uint32_t ms)
    {
        now += ms;
        YMillisecondClock::SetTestTime(now);
    }
    int32_t Steps() const { return plugin->GetUndoHistory().Count(); }
    /// The entries of step i as "index=value" texts.
    std::vector<std::string> Entries(int32_t i) const
    {
        std::vector<std::string> out;
        for (const YUndoStep::Entry& e : plugin->GetUndoHistory().At(i)->GetEntries())
            out.push_back(std::to_string(e.index) + "=" + std::to_string(e.value));
        return out;
    }

    uint32_t now = 50000;
    YRecordingAdapter adapter;
    SettingsPlugin* plugin = nullptr;
    YParameterDouble* a = nullptr;
    YParameterDouble* b = nullptr;
    YParameterDouble* c = nullptr;
};

} // namespace

TEST_F(PluginUndoTest, ADragOfTenSecondsIsOneStep)
{
    for (int i = 1; i <= 100; ++i)
        Change(*a, i / 100.0, 100);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"0=0.000000"}));
}

TEST_F(PluginUndoTest, OtherParametersJoinOnlyWithin200Milliseconds)
{
    Change(*a, 0.5);
    Change(*b, 0.5, 150);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"0=0.000000", "1=0.000000"}));
    Change(*c, 0.5, 500);
    EXPECT_EQ(Steps(), 2);
    // The new step also holds the parameters of the previous one that have changed since.
    EXPECT_EQ(Entries(1), (std::vector<std::string>{"0=0.500000", "1=0.500000", "2=0.000000"}));
    // The step's own parameter within 2000 ms extends it; a store 2000 ms later never does.
    Change(*c, 0.75, 1999);
    EXPECT_EQ(Steps(), 2);
    Change(*c, 1.0, 2000);
    EXPECT_EQ(Steps(), 3);
}

TEST_F(PluginUndoTest, TheOldestStepGoesBeyondThirtyTwo)
{
    for (int i = 1; i <= 33; ++i)
        Change(*a, i / 100.0, 2000);
    EXPECT_EQ(Steps(), 32);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"0=0.010000"}));
}

TEST_F(PluginUndoTest, ASingleStepCanBeUndoneAndRedone)
{
    Change(*a, 0.5);
    adapter.Take();
    plugin->Undo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.0);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(plugin->GetUndoHistory().GetPosition(), 1);
    // The value reaches the host, and is not stored or reported as a new change.
    EXPECT_EQ(adapter.Take(), (Calls{"value 0 0.000000"}));
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.0);
    plugin->Redo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.5);
    EXPECT_EQ(adapter.Take(), (Calls{"value 0 0.500000"}));
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(plugin->GetUndoHistory().WasRedo());
}

TEST_F(PluginUndoTest, AChangeAfterTwoUndosTruncatesTheHistory)
{
    Change(*a, 0.25);
    Change(*a, 0.5, 2000);
    Change(*a, 0.75, 2000);
    plugin->Undo();
    plugin->Undo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.25);
    EXPECT_EQ(Steps(), 4);
    EXPECT_EQ(plugin->GetUndoHistory().GetPosition(), 2);
    Change(*b, 0.5, 10);
    // Position 2: one step is kept, the new one follows it.
    EXPECT_EQ(Steps(), 2);
    // The previous step's other parameter is where that step left it, so only the new one is held.
    EXPECT_EQ(Entries(1), (std::vector<std::string>{"1=0.000000"}));
}

TEST_F(PluginUndoTest, RedoThenUndoAppliesTheRedoneStepAgain)
{
    Change(*a, 0.25);
    Change(*a, 0.5, 2000);
    plugin->Undo();
    plugin->Redo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.5);
    plugin->Undo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.5);
    plugin->Undo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.25);
}

TEST_F(PluginUndoTest, NothingIsStoredWhileSuppressedOrWithoutRecording)
{
    plugin->SetUndoRecording(false);
    Change(*a, 0.5);
    EXPECT_EQ(Steps(), 0);
    plugin->Undo();
    plugin->Redo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.5);
}

TEST_F(PluginUndoTest, EqualSnapshotsAreStoredOnceButTheUndoCaptureAlways)
{
    plugin->setting = 10;
    plugin->UndoStoreSettings(false);
    plugin->UndoStoreSettings(false);
    EXPECT_EQ(Steps(), 1);
    plugin->setting = 20;
    plugin->UndoStoreSettings(false);
    EXPECT_EQ(Steps(), 2);
    plugin->Undo();
    // The capture equals the newest snapshot and is stored all the same.
    EXPECT_EQ(Steps(), 3);
    EXPECT_EQ(plugin->setting, 20);
    plugin->Undo();
    EXPECT_EQ(plugin->setting, 10);
    EXPECT_EQ(plugin->loads, 2);
    EXPECT_EQ(plugin->resends, 2);
    EXPECT_TRUE(plugin->undoDocument);
    plugin->Redo();
    EXPECT_EQ(plugin->setting, 20);
}

TEST_F(PluginUndoTest, SnapshotsRefreshTheLastSentValues)
{
    a->SetNormalized(0.5);
    plugin->UndoStoreSettings(true);
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(0).lastSent, 0.5);
    EXPECT_EQ(Steps(), 1);
    // A parameter step following a snapshot holds only its own value.
    Change(*a, 0.75);
    EXPECT_EQ(Entries(1), (std::vector<std::string>{"0=0.500000"}));
}

TEST_F(PluginUndoTest, ClearingForgetsEverything)
{
    Change(*a, 0.5);
    plugin->ClearUndoHistory();
    EXPECT_EQ(Steps(), 0);
    plugin->Undo();
    EXPECT_DOUBLE_EQ(a->GetNormalized(), 0.5);
    Change(*a, 0.75, 10);
    EXPECT_EQ(Steps(), 1);
}
