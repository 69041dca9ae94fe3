/*
 * Checks the switch, bool, integer and choice parameters: how a normalized position becomes a
 * state, how text is shown and parsed, and what is saved to and loaded from an XML node.
 * SetNormalized returns whether the stored state changed, not whether the position differed. Store
 * saves when the context carries kSave and otherwise loads; a load with 2 looks for keys starting
 * with "#", one with 0 for the older keys starting with "parameter". A value at its default is
 * normally left out of a save, and a load that finds no key restores the default, so many tests
 * first move the value away from what they expect.
 */
#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"

#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YHashedName.h"
#include "presets/YPresetManager.h"
#include "runtime/events/YEventQueue.h"
#include "tests/support/YRecordingControl.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Three items, so indices 0, 1 and 2 stand at the positions 0, 0.5 and 1.
const char* const kModes[] = {"Peak", "RMS", "Energy"};

class Recorder : public YEventListener
{
public:
    void OnEvent(YParameterEventArgs&) { ++m_count; }
    int32_t m_count = 0;
};

// Counts the calls the panel switch forwards to its preset manager. While m_write is false it
// saves nothing, which leaves its element empty.
class Manager : public YPresetManager
{
public:
    void Store(const YStoreContext& context) override
    {
        ++m_stores;
        if (context.IsSaving() && m_write)
            context.m_node->SetAttribute(YHashedName::FromLiteral("Folder"), YVariant(YString("x")));
    }
    void UpdateAttached() override { ++m_updates; }
    void UpdatePresetDisplay() override { ++m_displays; }
    bool m_write = false;
    int32_t m_stores = 0;
    int32_t m_updates = 0;
    int32_t m_displays = 0;
};
} // namespace

TEST(YParameterSwitchTest, SetNormalizedSides)
{
    YParameterSwitch s;
    s.Init(nullptr, YString("Enabled"), YString("enabled"), YString(), false, false);
    Recorder recorder;
    s.GuiUpdateEvent().AddListener(&recorder, &Recorder::OnEvent);
    EXPECT_EQ(s.GetType(), 7);
    EXPECT_TRUE(s.HasFlag(YParameter::kImmediate));
    EXPECT_EQ(s.GetEditorWord(), 2);
    EXPECT_EQ(s.GetPanelFlags(), 0x50);
    // Exactly 0.5 already counts as on; 0.4999 below is off.
    EXPECT_TRUE(s.SetNormalized(0.5));
    EXPECT_TRUE(s.IsOn());
    EXPECT_FALSE(s.SetNormalized(0.9)) << "the same side";
    EXPECT_TRUE(s.SetNormalized(0.4999));
    EXPECT_FALSE(s.IsOn());
    // Two state changes have been made, but the second found the first one's update still waiting.
    EXPECT_EQ(s.GuiUpdateEvent().GetPendingCount(), 1);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.m_count, 1);
    EXPECT_EQ(s.GetStepCount(), 2);
    EXPECT_EQ(s.GetDisplayText(), "Off");
    EXPECT_EQ(s.FormatNormalized(0.5), "On");
}

TEST(YParameterSwitchTest, ParseNormalized)
{
    // The words a switch or a bool shows read back as what they say, in any case; so do "0",
    // "1", "false" and "true". Any other text (a number too) switches on.
    YParameterSwitch s;
    YParameterBool b;
    struct Case
    {
        const char* text;
        double number;
    };
    // Whole words are compared: "Offset" and "Of" are not "Off" and so switch on, as does the
    // empty text.
    const Case cases[] = {{"0", 0.0},     {"Off", 0.0}, {"off", 0.0},  {"OFF", 0.0}, {"false", 0.0}, {"False", 0.0},
                          {"1", 1.0},     {"On", 1.0},  {"oN", 1.0},   {"true", 1.0}, {"TRUE", 1.0},  {"", 1.0},
                          {"Offset", 1.0}, {"0.5", 1.0}, {"Of", 1.0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(s.ParseNormalized(YString(c.text)), c.number) << c.text;
        EXPECT_EQ(b.ParseNormalized(YString(c.text)), c.number) << c.text;
    }
    // What FormatNormalized shows must parse back to the same position.
    for (const double x : {0.0, 1.0})
    {
        EXPECT_EQ(s.ParseNormalized(s.FormatNormalized(x)), x);
        EXPECT_EQ(b.ParseNormalized(b.FormatNormalized(x)), x);
    }
}

TEST(YParameterSwitchTest, StoredStateCollapseAndPresetManager)
{
    YParameterSwitch s;
    s.Init(nullptr, YString("Band"), YString("band"), YString(), false, true);
    YXMLNode node;
    s.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    // The switch was initialised on and still is, so there is nothing to save.
    EXPECT_EQ(node.GetAttributeCount(), 0);
    s.SetNormalized(0.0);
    s.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#band")));
    // GetAttribute takes no key; it is read directly after HasAttribute has found one, so keep the
    // two together.
    EXPECT_EQ(node.GetAttribute().GetInt(), 0);
    // Turned on first, so that the off state below can only come from the stored 0.
    s.SetNormalized(1.0);
    s.Store(YStoreContext{2, &node}, false);
    EXPECT_FALSE(s.IsOn());

    YParameterSwitch panel;
    panel.InitMarker(nullptr, YString("Panel"), YString("panel"), YString(), true);
    EXPECT_TRUE(panel.HasFlag(YParameter::kExclude));
    EXPECT_EQ(panel.GetSwitchFlags() & YParameterSwitch::kShowsState, 0);
    EXPECT_NE(panel.GetSwitchFlags() & YParameterSwitch::kArgument, 0);
    // Added to the flags already there, so that the other panel flags are kept.
    panel.SetPanelFlags(panel.GetPanelFlags() | YParameterSwitch::kPanelCollapsible);
    YXMLNode panelNode;
    panel.Store(YStoreContext{YStoreContext::kSave, &panelNode}, false);
    EXPECT_EQ(panelNode.GetAttributeCount(), 0);
    // The collapse state has a key of its own, the id followed by "Collapse", and is written only
    // once the panel is collapsed.
    panel.SetCollapsed(YParameterSwitch::kCollapsed);
    panel.Store(YStoreContext{YStoreContext::kSave, &panelNode}, false);
    ASSERT_TRUE(panelNode.HasAttribute(YHashedName::FromLiteral("#panelCollapse")));
    YXMLNode empty;
    panel.SetPanelFlags(panel.GetPanelFlags() | YParameterSwitch::kPanelCollapsedDefault);
    // Opened first: the node holds no collapse key, so the collapsed state found after the load
    // comes from the default flag.
    panel.SetCollapsed(0);
    panel.Store(YStoreContext{2, &empty}, false);
    EXPECT_EQ(panel.GetCollapsed(), YParameterSwitch::kCollapsed) << "collapsed by default";

    auto manager = std::make_unique<Manager>();
    // Taken before the move, since the unique_ptr is empty afterwards. The panel now owns the
    // manager, so this pointer is good only while the panel keeps it.
    Manager* raw = manager.get();
    panel.SetPanelPresetManager(std::move(manager));
    YXMLNode withManager;
    panel.Store(YStoreContext{YStoreContext::kSave, &withManager}, false);
    EXPECT_EQ(raw->m_stores, 1);
    EXPECT_EQ(withManager.GetChildCount(), 0) << "an empty manager element is removed";
    raw->m_write = true;
    // Saves into the same node again. Exactly one child is expected, so the first save must have
    // left no empty element behind.
    panel.Store(YStoreContext{YStoreContext::kSave, &withManager}, false);
    ASSERT_EQ(withManager.GetChildCount(), 1);
    EXPECT_EQ(withManager.GetFirstChild()->GetName(), "#panelPresetManager");
    panel.UpdateAttached();
    EXPECT_EQ(raw->m_updates, 1);
    // Refreshing the panel's control also refreshes the manager's preset display.
    panel.RefreshControl();
    EXPECT_EQ(raw->m_displays, 1);
}

TEST(YParameterSwitchTest, ControlShowsTheState)
{
    YRecordingControl control("button");
    YParameterSwitch s;
    s.Init(nullptr, YString("Solo"), YString(), YString(), false, true);
    s.SetControl(&control);
    s.UpdateControl();
    EXPECT_TRUE(control.checked);
    s.SetNormalized(0.0);
    // The new state is checked on the control only after a refresh has carried it there.
    s.RefreshControl();
    EXPECT_FALSE(control.checked);
    s.DetachControl();
    EXPECT_EQ(s.GetControl(), nullptr);
    EXPECT_EQ(s.GetPanelControl(), nullptr);
}

TEST(YParameterBoolTest, ImmediateChangeAndStore)
{
    YParameterBool bypass;
    bypass.Init(nullptr, YString("Bypass"), YString("bypass"), YString(), false, 3, 0);
    EXPECT_EQ(bypass.GetType(), 4);
    EXPECT_EQ(bypass.GetBoolFlags(), 8 | 4);
    EXPECT_EQ(bypass.GetBoolNumber(), 3);
    Recorder changed;
    bypass.ChangedEvent().AddListener(&changed, &Recorder::OnEvent);
    EXPECT_TRUE(bypass.SetNormalized(1.0));
    // No queue is run here: unlike the GUI update, the changed event reaches its handler inside
    // SetNormalized.
    EXPECT_EQ(changed.m_count, 1) << "the changed step runs at once";
    // 0.7 is on the same side as 1.0, so neither a change nor an event follows.
    EXPECT_FALSE(bypass.SetNormalized(0.7));
    EXPECT_EQ(changed.m_count, 1);
    EXPECT_EQ(bypass.GetDisplayText(), "On");
    EXPECT_EQ(bypass.GetDefaultNormalized(), 0.0);

    YXMLNode node;
    bypass.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#bypass")));
    EXPECT_EQ(node.GetAttribute().GetType(), YVariantType::Int8);
    YParameterBool loaded;
    loaded.Init(nullptr, YString("Bypass"), YString("bypass"), YString(), false, 0, 1);
    // 8 is present after both Init calls; 4 came with the number 3, and 1 comes with the last
    // argument 1.
    EXPECT_EQ(loaded.GetBoolFlags(), 8 | 1);
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_TRUE(loaded.IsOn());
    // The bool is on at this point. A load without its key puts it back to its default, off,
    // instead of leaving it alone.
    YXMLNode empty;
    loaded.Store(YStoreContext{2, &empty}, false);
    EXPECT_FALSE(loaded.IsOn());
}

TEST(YParameterIntTest, HostMappingRoundsHalvesToEven)
{
    struct Case
    {
        int32_t max;
        double position;
        int32_t number;
    };
    // The position is held to 0..1, scaled by the maximum and rounded, with halves going to the
    // even number: 3 x 0.5 = 1.5 gives 2, 5 x 0.5 = 2.5 also gives 2, and 5 x 0.7 = 3.5 gives 4.
    // 1.4 is held to the top and -1.0 to the bottom.
    const Case cases[] = {{3, 0.5, 2}, {5, 0.5, 2}, {5, 0.7, 4}, {3, 1.4, 3}, {3, -1.0, 0}};
    for (const Case& c : cases)
    {
        YParameterInt p(YValueReference<int32_t>(0), 0, c.max);
        p.SetNormalized(c.position);
        EXPECT_EQ(p.Value().Get(), c.number) << c.max << " at " << c.position;
        // Counts the values, not the gaps between them: 0..3 has four.
        EXPECT_EQ(p.GetStepCount(), c.max + 1);
    }
    YParameterInt p(YValueReference<int32_t>(1), 0, 3);
    // A third of 3 is 1, the number already held, so nothing changes.
    EXPECT_FALSE(p.SetNormalized(1.0 / 3.0));
    // Infinity is held to the upper end like any position above 1, whereas NaN below falls back to
    // the default.
    EXPECT_TRUE(p.SetNormalized(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(p.Value().Get(), 3);
    p.SetNormalized(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(p.Value().Get(), 1) << "not-a-number gives the default";
    EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 1.0 / 3.0);
    EXPECT_EQ(p.FormatNormalized(0.5), "2");
    EXPECT_DOUBLE_EQ(p.ParseNormalized(YString("2")), 2.0 / 3.0);
    p.Value().SetFormat(YString("Band {0}"));
    // The text does not fit the format "Band {0}", so its 2 is not used and the result is position
    // 0. Parsing leaves the value alone, which is why the display below still shows 1.
    EXPECT_EQ(p.ParseNormalized(YString("Mode 2")), 0.0);
    EXPECT_EQ(p.GetDisplayText(), "Band 1");
}

TEST(YParameterIntTest, StoreAndRandomize)
{
    YParameterInt p(YValueReference<int32_t>(2), 0, 10);
    p.SetNames(nullptr, YString("Bands"), YString("bands"), YString());
    YXMLNode node;
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0);
    p.SetNormalized(1.0);
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#bands")));
    EXPECT_EQ(node.GetAttribute().GetType(), YVariantType::Int32);
    // Above the maximum of 10; the load holds it to the range.
    node.SetAttribute(YHashedName::FromLiteral("#bands"), YVariant(99));
    p.Store(YStoreContext{2, &node}, false);
    EXPECT_EQ(p.Value().Get(), 10);

    p.Randomize();
    EXPECT_EQ(p.Value().Get(), 10) << "only values with the random flag take part";
    p.Value().SetFlags(0x10);
    // Seeding the global generator makes the draw predictable: Advance computes from the same seed
    // the state that Randomize will use.
    YGlobalRandom::SetState(12345);
    const uint64_t next = YGlobalRandom::Advance(12345);
    p.Randomize();
    // The range 0..10 has eleven values, hence the remainder by 11.
    EXPECT_EQ(p.Value().Get(), static_cast<int32_t>((next >> 16) % 11));
}

TEST(YParameterChoiceTest, InitNormalisedAndDefaults)
{
    YParameterChoice c(YValueReference<int32_t>(0), kModes, 3);
    c.Init(nullptr, YString("Detector"), YString("detector"), YString(), 7);
    EXPECT_EQ(c.GetType(), 3);
    EXPECT_TRUE(c.HasFlag(YParameter::kImmediate));
    EXPECT_EQ(c.Value().Get(), 2);
    EXPECT_EQ(c.GetChoiceFlags(), 0x15);
    EXPECT_EQ(c.GetDefaultNormalized(), 1.0) << "the default index 7 is held to the list";
    EXPECT_TRUE(c.SetNormalized(0.0));
    // 0.1 still falls on the first item, so the index does not change.
    EXPECT_FALSE(c.SetNormalized(0.1));
    EXPECT_EQ(c.GetNormalized(), 0.0);
    EXPECT_EQ(c.GetStepCount(), 3);
    EXPECT_EQ(c.FormatNormalized(0.34), "RMS");
    // Item names are matched in any case: "energy" finds index 2, which is position 1.0.
    EXPECT_EQ(c.ParseNormalized(YString("energy")), 1.0);
}

TEST(YParameterChoiceTest, StoredForms)
{
    YParameterChoice c(YValueReference<int32_t>(0), kModes, 3);
    c.Init(nullptr, YString("Detector"), YString("detector"), YString(), 0);
    YXMLNode node;
    c.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0);
    c.SetNormalized(0.5);
    c.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    // The choice is saved by its item's text, not by its index.
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("#detector"), YString()), "RMS");

    // Its default is 2, so the 1 loaded below must come from the node.
    YParameterChoice loaded(YValueReference<int32_t>(0), kModes, 3);
    loaded.Init(nullptr, YString("Detector"), YString("detector"), YString(), 2);
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_EQ(loaded.Value().Get(), 1);

    node.SetAttribute(YHashedName::FromLiteral("#detector"), YVariant(YString("Nothing")));
    loaded.Store(YStoreContext{2, &node}, false);
    // The default is 2, so an unknown text does not restore the default as a missing key does
    // further down.
    EXPECT_EQ(loaded.Value().Get(), 0) << "a text that names no item selects the first item";

    YXMLNode old;
    old.SetAttribute(YHashedName::FromLiteral("parameterdetectorEnum"), YVariant(YString("energy")));
    // The number disagrees with the text on purpose: 1 would select "RMS", so the result 2 shows
    // that the text takes precedence.
    old.SetAttribute(YHashedName::FromLiteral("parameterdetector"), YVariant(1));
    loaded.Store(YStoreContext{0, &old}, false);
    EXPECT_EQ(loaded.Value().Get(), 2) << "the older form finds the text under the Enum key";

    // Without the Enum key the plain number is used. It is held to the list, so -4 below selects
    // the first item.
    YXMLNode numeric;
    numeric.SetAttribute(YHashedName::FromLiteral("parameterdetector"), YVariant(1));
    loaded.Store(YStoreContext{0, &numeric}, false);
    EXPECT_EQ(loaded.Value().Get(), 1);
    numeric.SetAttribute(YHashedName::FromLiteral("parameterdetector"), YVariant(-4));
    loaded.Store(YStoreContext{0, &numeric}, false);
    EXPECT_EQ(loaded.Value().Get(), 0);

    // The value is 0 here, so the 2 after the load is the default taking over for a missing key.
    YXMLNode absent;
    loaded.Store(YStoreContext{2, &absent}, false);
    EXPECT_EQ(loaded.Value().Get(), 2);

    loaded.SetChoiceFlags(0);
    YXMLNode asNumber;
    // The value 2 is also the default, which the first save above left out. With the choice flags
    // cleared and true passed it is written all the same, as a number instead of text.
    loaded.Store(YStoreContext{YStoreContext::kSave, &asNumber}, true);
    ASSERT_TRUE(asNumber.HasAttribute(YHashedName::FromLiteral("#detector")));
    EXPECT_EQ(asNumber.GetAttribute().GetType(), YVariantType::Int32);
    EXPECT_EQ(asNumber.GetAttribute().GetInt(), 2);
}
