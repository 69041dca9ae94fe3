/*
 * Drives a time graph through three stub participants, a source, a display and a listener, that
 * record the calls reaching them. The graph takes each participant as a unique_ptr and hands back
 * a reference, so the tests keep changing and reading objects that the graph owns. Shape, reset,
 * activity and stored settings are checked both on the graph and on the participants. Loading and
 * saving share one Store call, and the context's flag decides the direction.
 */
#include "foundation/core/YException.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "modulation/timegraph/YTimeGraphDisplay.h"
#include "modulation/timegraph/YTimeGraphListener.h"
#include "modulation/timegraph/YTimeGraphSource.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/support/YRecordingControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The start values cannot come from a valid set-up, so a SetShape that never arrived shows up as
// -1 channels at rate 0.
struct RecordingSource : YTimeGraphSource
{
    void SetShape(int32_t c, double rate) override
    {
        channels = c;
        sampleRate = rate;
    }
    void Reset() override { ++resets; }
    void Push(float**, int32_t, int32_t) override {}
    int32_t channels = -1;
    double sampleRate = 0.0;
    int32_t resets = 0;
};

// A display that stores one setting, "Scale" (default 1), in its element.
struct ScaleDisplay : YTimeGraphDisplay
{
    void SetShape(int32_t c, double) override { channels = c; }
    void Reset() override { ++resets; }
    void Store(const YStoreContext& context) override
    {
        const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("Scale");
        if (context.IsSaving())
        {
            // The default is left out, so an untouched display adds nothing to its element;
            // loading reads a missing attribute as 1.0 again.
            if (scale != 1.0)
                context.m_node->SetAttribute(key, YVariant(scale));
        }
        else
            scale = context.m_node->HasAttribute(key) ? context.m_node->GetAttribute().GetDouble() : 1.0;
    }
    void Update() override { ++updates; }
    int32_t channels = -1;
    int32_t resets = 0;
    int32_t updates = 0;
    double scale = 1.0;
};

struct CountingListener : YTimeGraphListener
{
    void SetShape(int32_t, double) override {}
    void Store(const YStoreContext& context) override
    {
        if (!context.IsSaving())
        {
            const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("Length");
            // GetAttribute takes no key and reads what the HasAttribute call before it found, so
            // the check has to come first. Without the attribute the setting returns to 0, the
            // value that saving skips.
            m_settings[0] = context.m_node->HasAttribute(key) ? context.m_node->GetAttribute().GetInt() : 0;
        }
        else if (m_settings[0] != 0)
            context.m_node->SetAttribute(YXMLAttributeKey::FromLiteral("Length"), YVariant(m_settings[0]));
    }
    void Update() override { ++updates; }
    int32_t updates = 0;
};

} // namespace

TEST(YTimeGraphTest, ChannelsAndSamplesPerPixelFollowTheShape)
{
    YTimeGraph graph;
    auto& source = graph.AddSource(std::make_unique<RecordingSource>());
    auto& display = graph.AddDisplay(std::make_unique<ScaleDisplay>());

    // The default scale is 0.005 seconds per pixel: 44100 x 0.005 = 220.5, and the tie goes to the
    // even 220.
    graph.SetChannels(2, 44100.0);
    EXPECT_EQ(graph.GetShownChannels(), 2);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 220) << "220.5 rounds to even";
    EXPECT_EQ(source.channels, 2);
    EXPECT_EQ(source.sampleRate, 44100.0);
    EXPECT_EQ(display.channels, 2);

    // Twelve channels with eight shown leave 12 - 8 = 4 as the last possible first channel, so the
    // 6 set here is read back as 4.
    graph.m_firstChannel = 6;
    graph.SetChannels(12, 48000.0);
    EXPECT_EQ(graph.GetShownChannels(), 8);
    EXPECT_EQ(graph.GetFirstChannel(), 4);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 240);

    // Below 1 Hz the participants keep their shape.
    graph.SetChannels(1, 100.0);
    // 100 x 0.005 = 0.5 would round to 0; the result is held at one sample per pixel.
    EXPECT_EQ(graph.GetSamplesPerPixel(), 1);
    EXPECT_EQ(source.channels, 1);
    graph.SetChannels(3, 0.5);
    EXPECT_EQ(source.channels, 1);

    graph.Reset();
    // A count of exactly one also shows that the SetChannels calls above did not reset the
    // participants.
    EXPECT_EQ(source.resets, 1);
    EXPECT_EQ(display.resets, 1);
}

TEST(YTimeGraphTest, ActivityRulesOfLiveDisplaysAndStaticListeners)
{
    YTimeGraph graph;
    auto& display = graph.AddDisplay(std::make_unique<ScaleDisplay>());
    auto& listener = graph.AddListener(std::make_unique<CountingListener>());
    EXPECT_FALSE(graph.IsSourceActive(display)) << "a graph its owner does not use";
    graph.m_attached = true;
    EXPECT_TRUE(graph.IsSourceActive(display));
    EXPECT_TRUE(graph.IsSourceActiveStatic(listener));

    YRecordingControl host("Host");
    // Until a host control is set, displays and listeners are both live; from here on the mode
    // decides between them.
    graph.m_hostControl = &host;
    EXPECT_TRUE(graph.IsSourceActive(display));
    EXPECT_FALSE(graph.IsSourceActiveStatic(listener)) << "mode off: only the displays are live";
    graph.m_processHiddenGraphs = true;
    EXPECT_TRUE(graph.IsSourceActiveStatic(listener));
    // Switched off again so that the mode flag alone accounts for the listener being live below.
    graph.m_processHiddenGraphs = false;
    bool mode = true;
    graph.SetModeFlag(&mode);
    EXPECT_FALSE(graph.IsSourceActive(display)) << "mode on: the displays rest";
    EXPECT_TRUE(graph.IsSourceActiveStatic(listener));
    // Each switch is put back before the next one is tried, so every expected false has a single
    // cause.
    listener.m_enabled = false;
    EXPECT_FALSE(graph.IsSourceActiveStatic(listener));
    listener.m_enabled = true;
    graph.m_frozen = true;
    EXPECT_FALSE(graph.IsSourceActiveStatic(listener));
    graph.m_frozen = false;
    display.m_active = false;
    // Without a flag the mode counts as off, which would make the display live; only its own
    // m_active keeps it at rest.
    graph.SetModeFlag(nullptr);
    EXPECT_FALSE(graph.IsSourceActive(display));
}

TEST(YTimeGraphTest, SettingsRoundTripWithTheParticipantsElements)
{
    YTimeGraph graph;
    graph.m_attached = true;
    auto& display = graph.AddDisplay(std::make_unique<ScaleDisplay>());
    // The element's name is built from this one: the space is dropped and "M" appended, giving
    // "InputlevelM". The listener's bound name loses its hyphen and gains a "T".
    display.m_name = YString("Input level");
    auto& listener = graph.AddListener(std::make_unique<CountingListener>());
    listener.m_boundName = YString("Gain-reduction");
    listener.m_enabledDefault = true;

    YXMLNode fresh(nullptr, YString("Meters"));
    graph.Store(YStoreContext{YStoreContext::kSave, &fresh});
    EXPECT_EQ(fresh.GetAttributeCount(), 0) << "defaults write nothing";
    EXPECT_EQ(fresh.GetChildCount(), 0) << "participants without settings leave no element";

    // Every value set here differs from its default, since a default would not be written and the
    // load could not be told from a fresh graph.
    graph.m_secondsPerPixel = 0.01;
    graph.m_enabled = false;
    graph.m_timeGraphStatic = false;
    graph.m_guides[2] = 0.5;
    display.scale = 2.0;
    listener.m_settings[0] = 7;
    YXMLNode node(nullptr, YString("Meters"));
    graph.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_NE(node.FindSubItem(YString("InputlevelM")), nullptr);
    EXPECT_NE(node.FindSubItem(YString("GainreductionT")), nullptr);
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Guide2")));
    EXPECT_FALSE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Guide1")));

    YTimeGraph loaded;
    loaded.m_attached = true;
    auto& display2 = loaded.AddDisplay(std::make_unique<ScaleDisplay>());
    // Elements are found by the participants' names, so the second graph needs the same names
    // before it loads.
    display2.m_name = display.m_name;
    auto& listener2 = loaded.AddListener(std::make_unique<CountingListener>());
    listener2.m_boundName = listener.m_boundName;
    loaded.Store(YStoreContext{0, &node});
    EXPECT_DOUBLE_EQ(loaded.m_secondsPerPixel, 0.01);
    EXPECT_FALSE(loaded.m_enabled);
    EXPECT_FALSE(loaded.m_timeGraphStatic);
    EXPECT_DOUBLE_EQ(loaded.m_guides[2], 0.5);
    EXPECT_DOUBLE_EQ(loaded.m_guides[0], 1.0);
    EXPECT_DOUBLE_EQ(display2.scale, 2.0);
    EXPECT_EQ(listener2.m_settings[0], 7);

    // A guide in a child element with its "value"; a load without the listener's element takes
    // its defaults back.
    YXMLNode other(nullptr, YString("Meters"));
    YXMLNode* guide = other.GetOrAddSubItem(YString("Guide3"));
    // The value is text with a decimal comma, which has to read as 0.25.
    guide->SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(YString("0,25")));
    // Moved off its default so that the load has something to restore.
    listener2.m_enabled = false;
    loaded.Store(YStoreContext{0, &other});
    EXPECT_DOUBLE_EQ(loaded.m_guides[3], 0.25);
    // The earlier load left 0.5 here; a guide absent from the node goes back to 1.0 rather than
    // keeping its last value.
    EXPECT_DOUBLE_EQ(loaded.m_guides[2], 1.0);
    EXPECT_TRUE(listener2.m_enabled);
    EXPECT_EQ(listener2.m_settings[0], 0);
    EXPECT_TRUE(loaded.m_enabled);
}

TEST(YTimeGraphTest, AGraphNotInUseGivesBackExactlyWhatItLoaded)
{
    YXMLNode stored(nullptr, YString("Meters"));
    stored.SetAttribute(YXMLAttributeKey::FromLiteral("Anything"), YVariant(YString("kept")));
    stored.GetOrAddSubItem(YString("Child"))->SetAttribute(YXMLAttributeKey::FromLiteral("x"), YVariant(3));
    YTimeGraph graph;
    // The graph is not attached, so it keeps the node's content, including names that no setting
    // uses, and the save below writes it out again.
    graph.Store(YStoreContext{0, &stored});
    EXPECT_TRUE(graph.HasSavedSettings());
    YXMLNode saved(nullptr, YString("Meters"));
    graph.Store(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_EQ(saved.GetAttributeString(YXMLAttributeKey::FromLiteral("Anything"), YString()), YString("kept"));
    ASSERT_NE(saved.FindSubItem(YString("Child")), nullptr);
    EXPECT_EQ(saved.GetName(), YString("Meters"));
}

TEST(YTimeGraphTest, ARequiredGuideValueThatIsMissingFailsTheLoad)
{
    YTimeGraph graph;
    // Only an attached graph reads its settings out of the node; an unattached one would just keep
    // it.
    graph.m_attached = true;
    YXMLNode node(nullptr, YString("Meters"));
    // A guide with no element at all falls back to its default, but an element that is present
    // must carry its "value".
    node.GetOrAddSubItem(YString("Guide0"));
    EXPECT_THROW(graph.Store(YStoreContext{0, &node}), YException);
}
