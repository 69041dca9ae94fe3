/*
 * Checks how a plug-in's parameter list turns a requested name into an index, what the lookup
 * writes to the replacement log, and when a failed exact match shows a message box. The fixture's
 * tests share one list built from kNames, so their expected numbers are positions in that table.
 * Boxes are diverted into s_boxes for as long as a BoxRecorder lives. The remaining tests build
 * small lists of their own for the empty list, for reports held back by a plug-in lock, and for a
 * child module that reports to its parent. Where parameters are added, UpdateParameterOrder runs
 * before the first lookup.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YScopedLock.h"
#include "platform/system/YSystemMessageBox.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Kept at namespace scope because ReceiveBox is a free function with no object to write to.
std::vector<std::u16string> s_boxes;

void ReceiveBox(std::u16string_view text)
{
    // Copies the characters, since the view does not own them and the tests compare them after the
    // call has returned.
    s_boxes.emplace_back(text);
}

/// Records the message boxes shown while it lives.
struct BoxRecorder
{
    BoxRecorder()
    {
        // Without this, boxes recorded by an earlier test would count in the next one.
        s_boxes.clear();
        YSystemMessageBox::SetReceiver(&ReceiveBox);
    }
    ~BoxRecorder() { YSystemMessageBox::SetReceiver(nullptr); }
};

// The position here is the index the tests expect, so inserting a name anywhere but at the end
// shifts the numbers in the cases below.
const char* const kNames[] = {
    "Input - Gain",                                   // 0
    "Compressor - Left Attack",                       // 1
    "MIDI controllers - 5 - Amount",                  // 2
    "MIDI note controllers - 2 - Velocity",           // 3
    "Modulators - Mod 3 - Parameter 1 MaxValue",      // 4
    "Modulators - Mod 12 - Rate",                     // 5
    "EQ 2 - Gain",                                    // 6
    "Gate - Enable",                                  // 7
    "Legato - Time",                                  // 8
    "MultiParameters - Param 12 - Parameter 1 Value", // 9
    "Band 1 - Threshold",                             // 10
    "Output",                                         // 11
    "Output - Ceiling Level",                         // 12
    "Distortion - Drive",                             // 13
    "MultiParameters - Param 4",                      // 14
    "Band 1 Mix",                                     // 15
};

class YParameterNameResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kNames)
            m_plugin.AddDouble(name);
        m_plugin.UpdateParameterOrder(false);
        // The expected indices only hold if every name became exactly one record.
        ASSERT_EQ(m_plugin.GetRecordCount(), static_cast<int32_t>(std::size(kNames)));
    }

    // Declared before m_plugin, so the receiver is in place before the plug-in is built and stays
    // until it has been destroyed.
    BoxRecorder m_boxes;
    YListPlugin m_plugin;
};

struct Case
{
    const char* asked;
    int32_t index;
    // Whether the lookup leaves a line in the replacement log. A changed name alone does not
    // decide it: "Region selection - Time" resolves to 8, "Legato - Time", without one.
    bool logged;
};

TEST_F(YParameterNameResolutionTest, OldNameFormsResolveToTheirParameters)
{
    const Case cases[] = {
        {"Input - Gain", 0, false},
        {"Compressor - Left Attack", 1, false},
        {"Compressor - Attack (Left)", 1, true},
        {"MIDI controllers - Controller 5 - Amount", 2, true},
        {"MIDI note controllers - Note controller 2 - Velocity", 3, true},
        {"LFO 3 - MaxValue", 4, true},
        {"Modulators - LFO 3 - MaxValue", 4, true},
        {"LFO 12 - Rate", 5, true},
        {"Equalizer band 2 - Gain", 6, true},
        {"equalizer BAND 2 - Gain", 6, true},
        {"Gate - Velocity max", 7, true},
        {"Gate - velocity MAX", 7, true},
        {"Region selection - Time", 8, false},
        {"MultiParameter 12 - Value", 9, true},
        {"MultiParameter 4", 14, true}, // too short for the group prefix: found inside a host name
        {"Threshold", 10, true},
        {"Band 1 - Output", 11, true},
        {"ceiling", 12, true},
        {"Mix", 15, false}, // the exact lookup's own "Band 1 " form
        {"Drive Strength Old", 13, true},
    };
    for (const Case& c : cases)
    {
        // The log grows with each replacement, so a line left by the previous case would break
        // both the emptiness check and the exact comparison.
        m_plugin.ClearReplacementLog();
        YString found;
        EXPECT_EQ(m_plugin.FindParameterByName(YString(c.asked), &found), c.index) << c.asked;
        EXPECT_EQ(!m_plugin.GetReplacementLog().IsEmpty(), c.logged) << c.asked;
        if (c.logged)
        {
            EXPECT_EQ(found, YString(kNames[c.index])) << c.asked;
            const std::string line = std::string(c.asked) + "   >>>>   " + kNames[c.index];
            const YString log = m_plugin.GetReplacementLog();
            // Either ending is accepted because the table does not say which step found the name.
            // For "ceiling" the line starts "ceiling   >>>>   Output - Ceiling Level".
            EXPECT_TRUE(log == YString((line + "\n").c_str()) || log == YString((line + "   (similarity!)\n").c_str()))
                << c.asked;
        }
    }
}

TEST_F(YParameterNameResolutionTest, OnlyTheWordMatchIsMarkedAsSimilarity)
{
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Drive Strength Old")), 13);
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Threshold")), 10);
    // "Drive Strength Old" shares only the word "Drive" with its match and is marked, while
    // "Threshold" stands whole inside "Band 1 - Threshold" and is not. The lines keep the order of
    // the lookups.
    EXPECT_EQ(m_plugin.GetReplacementLog(), YString("Drive Strength Old   >>>>   Distortion - Drive   (similarity!)\n"
                                                    "Threshold   >>>>   Band 1 - Threshold\n"));
}

TEST_F(YParameterNameResolutionTest, ANameSharingNoWordResolvesToNoParameterAndIsLogged)
{
    // Starts with a text of its own, so that a failed lookup writing to it would show.
    YString found("unchanged");
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Zzz Qqq"), &found), -1);
    EXPECT_EQ(found, YString("unchanged"));
    EXPECT_EQ(m_plugin.GetReplacementLog(), YString("Zzz Qqq   >>>>   (no parameter)\n"));
}

TEST_F(YParameterNameResolutionTest, AnEmptyNameResolvesToNoParameter)
{
    // An empty name also gives -1, but unlike an unknown one it leaves neither a log line nor a
    // box.
    EXPECT_EQ(m_plugin.FindParameterByName(YString()), -1);
    EXPECT_TRUE(m_plugin.GetReplacementLog().IsEmpty());
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(YParameterNameResolutionTest, TheLogIsEmptiedWhenTheListIsBuilt)
{
    m_plugin.FindParameterByName(YString("Threshold"));
    ASSERT_FALSE(m_plugin.GetReplacementLog().IsEmpty());
    // The names are not added again, yet index 13 is expected below, so the rebuild has to bring
    // back the parameters the fixture registered.
    m_plugin.ClearParameters();
    m_plugin.UpdateParameterOrder(false);
    EXPECT_TRUE(m_plugin.GetReplacementLog().IsEmpty());
    // The word profiles follow the new list.
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Drive Strength Old")), 13);
}

TEST_F(YParameterNameResolutionTest, AResolutionShowsItsReportsInOneMessage)
{
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Compressor - Attack (Left)")), 1);
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Zzz")), -1);
    EXPECT_EQ(m_plugin.FindParameterByName(YString("Input - Gain")), 0);
    // Three lookups give two boxes: the old form is reported although it resolves to 1, and the
    // exact name is not reported.
    EXPECT_EQ(s_boxes, (std::vector<std::u16string>{
                           u"Parameter doesn't exist! Module 'Test Plugin', parameter 'Compressor - Attack (Left)'",
                           u"Parameter doesn't exist! Module 'Test Plugin', parameter 'Zzz'"}));
}

TEST(YParameterNameResolutionEmptyTest, AnEmptyListResolvesNothingAndLogsNothing)
{
    BoxRecorder boxes;
    YListPlugin plugin;
    // With no parameters at all, not even the "(no parameter)" line is written.
    EXPECT_EQ(plugin.FindParameterByName(YString("Gain")), -1);
    EXPECT_TRUE(plugin.GetReplacementLog().IsEmpty());
}

TEST(YParameterReportsTest, AMissingNameShowsOneMessageAndStillFindsTheBandForm)
{
    BoxRecorder boxes;
    YListPlugin plugin;
    plugin.AddDouble("Band 1 Freq");
    plugin.UpdateParameterOrder(false);
    // "Freq" is found through "Band 1 Freq", but the name as asked is still reported as missing.
    EXPECT_EQ(plugin.FindParameter(YString("Freq")), 0);
    EXPECT_EQ(s_boxes, (std::vector<std::u16string>{u"Parameter doesn't exist! Module 'Test Plugin', parameter 'Freq'"}));
}

TEST(YParameterReportsTest, ReportsWaitWhileAPluginLockIsHeld)
{
    BoxRecorder boxes;
    YListPlugin plugin;
    plugin.AddDouble("Gain");
    plugin.UpdateParameterOrder(false);
    {
        YScopedLock processing(plugin.GetProcessingLock());
        YScopedLock events(plugin.GetEventLock());
        EXPECT_EQ(plugin.FindParameter(YString("Width")), -1);
        EXPECT_EQ(plugin.FindParameterByName(YString("Zzz")), -1);
        // Repeats the first lookup. The pending count of 2 below shows that an identical report is
        // kept once.
        EXPECT_EQ(plugin.FindParameter(YString("Width")), -1);
        // Must show nothing and drop nothing while the locks are held, since the reports are still
        // expected afterwards.
        EXPECT_EQ(plugin.ShowPendingParameterReports(), 0);
        EXPECT_TRUE(s_boxes.empty());
        EXPECT_EQ(plugin.GetPendingParameterReports().Count(), 2);
    }
    // Returns the number of reports, not of boxes: the two are joined by a line break into one
    // message.
    EXPECT_EQ(plugin.ShowPendingParameterReports(), 2);
    EXPECT_EQ(s_boxes, (std::vector<std::u16string>{u"Parameter doesn't exist! Module 'Test Plugin', parameter 'Width'\n"
                                                    u"Parameter doesn't exist! Module 'Test Plugin', parameter 'Zzz'"}));
    // The call above emptied the queue, so a second one adds no box.
    EXPECT_EQ(plugin.ShowPendingParameterReports(), 0);
    EXPECT_EQ(s_boxes.size(), 1u);
}

TEST(YParameterReportsTest, AModuleReportsToItsTopLevelPluginUnderTheModulePath)
{
    BoxRecorder boxes;
    YListPlugin parent;
    YListPlugin child;
    child.SetNameForm(0, YString("Compressor"));
    child.m_parent = &parent;
    child.AddDouble("Gain");
    child.UpdateParameterOrder(false);
    EXPECT_EQ(child.GetModulePath(), YString("Test Plugin - Compressor"));
    {
        // The parent's locks stall the audio thread as much as the module's own.
        YScopedLock processing(parent.GetProcessingLock());
        // Only the parent's lock is held here, so a check of the child's own locks alone would
        // show the box at once.
        EXPECT_EQ(child.FindParameter(YString("Width")), -1);
    }
    EXPECT_TRUE(s_boxes.empty());
    // The report waits in the parent's queue, yet its text carries the child's path, "Test Plugin
    // - Compressor".
    EXPECT_EQ(parent.GetPendingParameterReports().Count(), 1);
    EXPECT_EQ(parent.ShowPendingParameterReports(), 1);
    EXPECT_EQ(s_boxes, (std::vector<std::u16string>{
                           u"Parameter doesn't exist! Module 'Test Plugin - Compressor', parameter 'Width'"}));
    // The link was set by hand, so it is undone by hand before the two plug-ins are destroyed.
    child.m_parent = nullptr;
}

} // namespace
