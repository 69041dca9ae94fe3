/*
 * Exercises what a plug-in does around its parameter list, its children and its editor window.
 * Rebuilding is watched through the plug-in's events and through an override that samples the
 * in-use counter. Embedding a child copies settings down from the parent and passes the child's
 * events up, both steered by the parent's configuration flags, which therefore have to be set
 * before AddChildPlugin. The remaining tests pin the answers of default operations and the
 * restoring of one group of parameters.
 */
#include "plugin/YAudioPlugin.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/plugin/detail/YRecordingEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// Counts the list events of a plug-in.
struct ListEvents : public YEventListener
{
    void OnRebuilding(const YPluginEventArgs&) { ++rebuilding; }
    void OnRebuilt(const YPluginEventArgs&) { ++rebuilt; }
    // Keeps the value of each event instead of a count, so that a test can tell that the argument
    // survived being forwarded.
    void OnLatency(const YPluginEventArgs& args) { latency.push_back(args.value); }
    void OnBlockSize(const YPluginEventArgs&) { ++blockSize; }
    void Watch(YAudioPlugin& plugin)
    {
        plugin.m_listRebuildingEvent.AddListener(this, &ListEvents::OnRebuilding);
        plugin.m_listRebuiltEvent.AddListener(this, &ListEvents::OnRebuilt);
        plugin.m_latencyEvent.AddListener(this, &ListEvents::OnLatency);
        plugin.m_blockSizeEvent.AddListener(this, &ListEvents::OnBlockSize);
    }
    int32_t rebuilding = 0;
    int32_t rebuilt = 0;
    std::vector<int32_t> latency;
    int32_t blockSize = 0;
};

/// A plug-in that counts its own rebuild step.
class RebuildPlugin : public YListPlugin
{
public:
    // Samples the in-use counter before handing on to the base class, so the value is the one the
    // rebuild has set up around this step.
    bool ResetParameterRecords() override
    {
        ++resets;
        inUseDuringReset = m_inUseCounter.load();
        return YListPlugin::ResetParameterRecords();
    }
    int32_t resets = 0;
    // Starts at -1 so that a step that never ran cannot be taken for one that ran with the counter
    // at 0.
    int32_t inUseDuringReset = -1;
};

/// A window of the tests that notes its destruction.
class NotingWindow : public YRecordingEditor
{
public:
    // Keeps a reference to the caller's flag, because the window itself is gone when the test
    // looks. The flag has to outlive the window.
    explicit NotingWindow(bool& destroyed) : YRecordingEditor("editor"), m_destroyed(destroyed) {}
    ~NotingWindow() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

} // namespace

TEST(YAudioPluginChildrenTest, RebuildingEmptiesAndRebuildsTheHostListUnderItsLocks)
{
    RebuildPlugin plugin;
    // Without controllers no controller parameters are published, so the record counts below come
    // from the added parameters alone.
    plugin.m_config.controllerCount = 0;
    plugin.AddDouble("Gain");
    plugin.AddDouble("Mix");
    plugin.Initialize();
    ASSERT_EQ(plugin.GetRecordCount(), 2);
    ListEvents events;
    events.Watch(plugin);
    // Added after Initialize, so it is missing from the two records until the rebuild. It then
    // takes index 2, behind Gain and Mix.
    plugin.AddDouble("Width");
    EXPECT_EQ(plugin.RebuildParameters(false), 0);
    EXPECT_EQ(plugin.resets, 1);
    EXPECT_EQ(plugin.inUseDuringReset, 1);
    EXPECT_EQ(events.rebuilding, 1);
    EXPECT_EQ(events.rebuilt, 1);
    EXPECT_EQ(plugin.GetRecordCount(), 3);
    EXPECT_EQ(plugin.LookupParameterName(YString("Width")), 2);
    // The counter was 1 during the reset step and has to be back at 0, so the rebuild releases
    // what it took.
    EXPECT_EQ(plugin.m_inUseCounter.load(), 0);
    EXPECT_EQ(plugin.RebuildParametersQuiet(), 0);
}

TEST(YAudioPluginChildrenTest, AChildIsEmbeddedAndForwardsItsEvents)
{
    YTestPlugin parent;
    parent.m_config.controllerCount = 0;
    parent.m_config.sectionFlags[0] = 0xA8; // bits 3, 5 and 7 go to the child
    parent.m_config.sectionFlags[1] |= 0x08; // children join the MIDI node
    // The complement is computed as an int, so it is cast back to the width of the flag byte.
    parent.m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x10); // no side chain passed on
    parent.m_config.featureFlags1 |= YPluginConfiguration::kNoOversamplingParameters;
    parent.m_kindFlags |= YAudioPluginBase::kKindInherited;
    YTestPlugin child;
    // The second input bus is the side chain. Embedding has to drop it, both from the bus count
    // and from the buses in use.
    child.m_inputBusCount = 2;
    child.m_inputBusesInUse = 2;
    child.m_config.sectionFlags[0] = 0x00;
    // The last argument asks for latency events to be forwarded. The next test passes false and
    // sees none.
    YAudioPlugin::AddChildPlugin(parent, child, true);

    EXPECT_EQ(child.m_parent, &parent);
    EXPECT_TRUE(child.m_kindFlags & YAudioPluginBase::kKindModule);
    EXPECT_TRUE(child.m_kindFlags & YAudioPluginBase::kKindInherited);
    EXPECT_EQ(child.m_pendingUpdate.load(), 1);
    EXPECT_TRUE(child.IsInitialized());
    EXPECT_EQ(child.m_channelModeSetting, YAudioPlugin::kSurround);
    EXPECT_EQ(child.m_config.sectionFlags[0] & 0xA8, 0xA8);
    EXPECT_TRUE(child.m_config.featureFlags1 & YPluginConfiguration::kNoOversamplingParameters);
    EXPECT_EQ(child.m_inputBusCount, 1); // the parent passes no side chain on (byte 2 bit 4 clear)
    EXPECT_EQ(child.m_inputBusesInUse, 1);
    EXPECT_TRUE(child.m_midiControllers.empty()); // a module has no controllers
    EXPECT_EQ(parent.GetChildCount(), 1);

    ListEvents events;
    events.Watch(parent);
    YPluginEventArgs args;
    args.value = 1;
    // The events are raised on the child, but the listener is attached to the parent alone, so
    // whatever arrives has been forwarded.
    child.m_latencyEvent.ExecuteImmediately(args);
    child.m_blockSizeEvent.ExecuteImmediately(args);
    child.m_listRebuiltEvent.ExecuteImmediately(args);
    EXPECT_EQ(events.latency, (std::vector<int32_t>{1}));
    EXPECT_EQ(events.blockSize, 1);
    EXPECT_EQ(events.rebuilt, 1);
    // While the parent defers its ordering the child's rebuilt notice goes no further.
    parent.m_setupFlags |= YAudioPluginBase::kSetupOrderDeferred;
    child.m_listRebuiltEvent.ExecuteImmediately(args);
    EXPECT_EQ(events.rebuilt, 1);
    parent.m_setupFlags &= static_cast<uint8_t>(~YAudioPluginBase::kSetupOrderDeferred);

    // Releasing takes the child off the parent's list. The object itself is on the stack and,
    // being declared later, is destroyed before the parent.
    child.Release();
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST(YAudioPluginChildrenTest, LatencyIsForwardedOnlyWhenAsked)
{
    YTestPlugin parent;
    // With this bit clear the child is linked to its parent but does not enter the parent's list,
    // hence the count of 0 below.
    parent.m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x08);
    YTestPlugin child;
    child.m_inputBusCount = 2;
    YAudioPlugin::AddChildPlugin(parent, child, false);
    EXPECT_EQ(child.m_inputBusCount, 2); // side chains are passed on by default
    ListEvents events;
    events.Watch(parent);
    YPluginEventArgs args;
    child.m_latencyEvent.ExecuteImmediately(args);
    EXPECT_TRUE(events.latency.empty());
    EXPECT_EQ(parent.GetChildCount(), 0); // the parent keeps no MIDI list of its children
    // The parent's list holds no entry for this child, so the link is cut by hand before both
    // objects go.
    child.m_parent = nullptr;
}

TEST(YAudioPluginChildrenTest, DestroyingTheEditorWindow)
{
    YTestPlugin plugin;
    bool destroyed = false;
    // Allocated with new because DestroyPluginWindow deletes the window and clears the pointer.
    // The cleared pointer is what makes a second call harmless.
    plugin.m_mainWindow = new NotingWindow(destroyed);
    plugin.DestroyPluginWindow();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(plugin.m_mainWindow, nullptr);
    plugin.DestroyPluginWindow(); // nothing left to destroy
}

TEST(YAudioPluginChildrenTest, ModuleListExtras)
{
    YTestPlugin plugin;
    YPluginInterfaceExtras& extras = plugin;
    YStatusCaption caption = extras.GetStatusCaption();
    EXPECT_EQ(caption.text, YString("Test Plugin"));
    EXPECT_EQ(caption.flags, YPluginInterfaceExtras::kListCaption);
    // Bypass shows in the caption as an additional flag: kListCaption stays set and kSecondStyle
    // joins it. The second toggle leads back to the off state.
    EXPECT_TRUE(extras.ToggleBypass());
    EXPECT_TRUE(plugin.m_bypass.IsOn());
    EXPECT_EQ(extras.GetStatusCaption().flags,
              YPluginInterfaceExtras::kListCaption | YPluginInterfaceExtras::kSecondStyle);
    extras.ToggleBypass();
    EXPECT_FALSE(plugin.m_bypass.IsOn());
    YString mark;
    EXPECT_EQ(extras.GetTypeMark(mark), YString("$"));
}

TEST(YAudioPluginChildrenTest, DefaultsOfTheRemainingOperations)
{
    YTestPlugin plugin;
    auto element = std::make_unique<YXMLNode>();
    // An element without a name gives the fallback text. Once SavePreset has written a name into
    // the same element, the caption is read from there.
    EXPECT_EQ(plugin.GetPresetCaption(*element), YString("Unnamed preset"));
    EXPECT_TRUE(plugin.SavePreset(*element, YString("Warm"), YString("soft knee")));
    EXPECT_EQ(plugin.GetPresetCaption(*element), YString("Warm"));
    EXPECT_FALSE(plugin.LoadPreset(*element));
    EXPECT_EQ(plugin.ProcessVoice(0.0, nullptr, nullptr, nullptr, 0, false), 3);
    EXPECT_TRUE(plugin.StateBegin(YMIDINoteEvent(), nullptr));
    EXPECT_EQ(plugin.StateSize(nullptr), 0);
    EXPECT_EQ(plugin.CountChildItems(1, 2), 0);
    std::vector<YAudioPlugin*> collected;
    // A plug-in without children collects itself, so the list has one entry and is not empty.
    plugin.CollectPlugins(collected);
    EXPECT_EQ(collected, std::vector<YAudioPlugin*>{&plugin});
    EXPECT_TRUE(plugin.AcceptsParameter(nullptr));
    EXPECT_TRUE(plugin.CanAutomate());
    EXPECT_EQ(plugin.GetDisplayLevel(), -1.0);
    // The counter drops from 5 straight to 0. It is cleared, not counted down by one.
    plugin.m_editInProgress.store(5);
    plugin.ClearEditFlag();
    EXPECT_EQ(plugin.m_editInProgress.load(), 0);
}

TEST(YAudioPluginChildrenTest, RestoringOneGroup)
{
    YListPlugin plugin;
    plugin.m_config.controllerCount = 0;
    YParameterDouble& a = plugin.AddDouble("A");
    YParameterDouble& b = plugin.AddDouble("B");
    // The marker splits the list into two groups: A and B before it, C after it.
    plugin.AddMarker("Next", true, false);
    YParameterDouble& c = plugin.AddDouble("C");
    // Initialize is not called in this test, so the entries of the list are registered here.
    for (YParameter* p : plugin.m_list)
        plugin.AddParameter(p);
    a.SetNormalized(0.5);
    b.SetNormalized(0.5);
    c.SetNormalized(0.5);
    auto element = std::make_unique<YXMLNode>();
    // The qualified name calls the base class version directly and bypasses any override further
    // down.
    plugin.YAudioPluginBase::Store(YStoreContext{YStoreContext::kSave, element.get()});
    // All three go to 0 after saving, so a 0.5 found later can only come from the element.
    a.SetNormalized(0.0);
    b.SetNormalized(0.0);
    c.SetNormalized(0.0);
    // Only A is passed in, yet B returns as well: restoring runs on from the given parameter
    // through its group until the marker.
    plugin.RestoreChild(YStoreContext{2, element.get()}, &a); // keys in their "#" form
    EXPECT_DOUBLE_EQ(a.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(b.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(c.GetNormalized(), 0.0); // beyond the next group's marker
}
