/*
 * Checks how a plug-in's parameter list becomes the records a host sees: their order, names,
 * numbers and lookups. Parameters and group markers are first collected by the list plug-in, and
 * UpdateParameterOrder then builds the records from them, so the tests that read names or indices
 * call it after adding. No audio runs and no adapter is attached; each test works on a plug-in of
 * its own on the stack.
 */
#include "plugin/YAudioPluginBase.h"

#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

TEST(YAudioPluginBaseParametersTest, HostVisibleRecordsMoveToTheFront)
{
    YListPlugin plugin;
    YParameterDouble& a = plugin.AddDouble("a", false);
    YParameterDouble& b = plugin.AddDouble("b", false);
    YParameterDouble& c = plugin.AddDouble("c", false);
    YParameterDouble& d = plugin.AddDouble("D", true);
    // The move is a swap, not a stable sort: "D" goes from index 3 to 0 and "a" takes the place it
    // left, while "b" and "c" stay put. Code holding an index from before the build would then
    // address another parameter.
    plugin.UpdateParameterOrder(false);
    ASSERT_EQ(plugin.GetRecordCount(), 4);
    EXPECT_EQ(plugin.GetParameterName(0, true), YString("D"));
    EXPECT_EQ(plugin.GetParameterName(1, true), YString("b"));
    EXPECT_EQ(plugin.GetParameterName(2, true), YString("c"));
    EXPECT_EQ(plugin.GetParameterName(3, true), YString("a"));
    EXPECT_EQ(plugin.GetHostParameterCount(), 1);
    EXPECT_EQ(plugin.GetParameterIndex(&a), 3);
    EXPECT_EQ(plugin.GetParameterIndex(&d), 0);
    EXPECT_EQ(d.GetHostIndex(), 0);
    // Parameters hidden from the host get an index too, so a host index alone doesn't prove
    // visibility; the host's count of 1 marks where the visible records end.
    EXPECT_EQ(a.GetHostIndex(), 3);
    EXPECT_TRUE(b.HasFlag(YParameterBase::kHasRecord));
    EXPECT_EQ(a.GetOwner(), &plugin);
    EXPECT_EQ(plugin.GetParameterIndex(nullptr), -1);
    (void)c;
}

TEST(YAudioPluginBaseParametersTest, ChildListIsNotReordered)
{
    YListPlugin plugin;
    // The module flag has to be set before the build, which then keeps the order of adding
    // although "D" is host-visible.
    plugin.m_kindFlags |= YAudioPluginBase::kKindModule;
    plugin.AddDouble("a", false);
    plugin.AddDouble("D", true);
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.GetParameterName(0, true), YString("a"));
}

TEST(YAudioPluginBaseParametersTest, GroupsNameTheirParameters)
{
    YListPlugin plugin;
    plugin.AddMarker("Input", true, false);
    plugin.AddDouble("Gain");
    // This marker nests inside "Input" instead of replacing it, so "Cutoff" carries both groups.
    // The marker before "Mix" ends both.
    plugin.AddMarker("Filter", false, false);
    plugin.AddDouble("Cutoff");
    plugin.AddMarker("", true, true);
    plugin.AddDouble("Mix");
    plugin.UpdateParameterOrder(false);
    ASSERT_EQ(plugin.GetRecordCount(), 3); // markers are never published
    EXPECT_EQ(plugin.GetParameterName(0, true), YString("Input - Gain"));
    EXPECT_EQ(plugin.GetParameterName(1, true), YString("Input - Filter - Cutoff"));
    EXPECT_EQ(plugin.GetParameterName(2, true), YString("Mix"));
    // With false the parameter's own name comes first and its groups follow in brackets. An index
    // outside 0 to 2 yields an empty name in either form.
    EXPECT_EQ(plugin.GetParameterName(0, false), YString("Gain (Input)"));
    EXPECT_EQ(plugin.GetParameterName(1, false), YString("Cutoff (Input - Filter)"));
    EXPECT_EQ(plugin.GetParameterName(2, false), YString("Mix"));
    EXPECT_EQ(plugin.GetParameterName(3, false), YString());
    EXPECT_EQ(plugin.GetParameterName(-1, true), YString());
    EXPECT_EQ(plugin.GetParameterModuleName(1), YString("Input - Filter - Cutoff"));
}

TEST(YAudioPluginBaseParametersTest, LookupByName)
{
    YListPlugin plugin;
    plugin.AddDouble("Gain");
    plugin.AddDouble("Band 1 Freq");
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.FindParameter(YString("Gain")), 0);
    EXPECT_EQ(plugin.FindParameter(YString("gain")), -1);
    // FindParameter falls back to a partial match, so "Freq" finds "Band 1 Freq", yet case still
    // counts. LookupParameterName takes whole names only and returns -1 for the same text.
    EXPECT_EQ(plugin.FindParameter(YString("Freq")), 1);
    EXPECT_EQ(plugin.FindParameter(YString("Nothing")), -1);
    EXPECT_EQ(plugin.FindParameter(YString()), 0);
    EXPECT_EQ(plugin.LookupParameterName(YString("Freq")), -1);

    YListPlugin empty;
    // An empty name gives 0 even without records, so a result of 0 doesn't prove that a parameter
    // exists.
    EXPECT_EQ(empty.FindParameter(YString()), 0);
}

TEST(YAudioPluginBaseParametersTest, ClearingEmptiesEverythingAndLookupsRebuild)
{
    YListPlugin plugin;
    YParameterDouble& gain = plugin.AddDouble("Gain");
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.FindParameter(YString("Gain")), 0);
    EXPECT_EQ(plugin.GetParameterIndex(&gain), 0);
    // Clearing drops the records, not the parameters the list plug-in has collected. The next
    // build therefore publishes "Gain" again at 0 and puts "Width" at 1, and the reference to gain
    // stays usable.
    plugin.ClearParameters();
    EXPECT_EQ(plugin.GetRecordCount(), 0);
    EXPECT_EQ(plugin.GetHostParameterCount(), 0);
    EXPECT_EQ(plugin.LookupParameterName(YString("Gain")), -1);
    EXPECT_EQ(plugin.GetParameterIndex(&gain), -1);
    plugin.AddDouble("Width");
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.LookupParameterName(YString("Width")), 1);
    EXPECT_EQ(plugin.GetParameterIndex(&gain), 0);
}

TEST(YAudioPluginBaseParametersTest, BuildNeedsTheSwitchAndAnEmptyList)
{
    YListPlugin plugin;
    plugin.AddDouble("Gain");
    plugin.SetHostListEnabled(false);
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.GetRecordCount(), 0);
    plugin.SetHostListEnabled(true);
    plugin.UpdateParameterOrder(false);
    plugin.AddDouble("Width");
    // A build over existing records adds nothing: "Width" stays out and the count remains 1 until
    // the list is cleared.
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(plugin.GetRecordCount(), 1);
}

TEST(YAudioPluginBaseParametersTest, NamedAndRepublishedRecords)
{
    YListPlugin plugin;
    YParameterDouble& gain = plugin.AddDouble("Gain");
    // A number other than the 90 passed below shows which call overwrites it: the first leaves 500
    // in place, the second sets 90.
    gain.SetNumber(500);
    plugin.AddParameterNamed(&gain, YString("Macro"), 90, 0, true);
    EXPECT_EQ(gain.GetNumber(), 500);
    EXPECT_FALSE(gain.HasFlag(YParameterBase::kHostVisible));
    plugin.AddParameterNamed(&gain, YString(), 90, -1, false);
    EXPECT_EQ(gain.GetNumber(), 90);
    YAudioPluginBase::Parameter* other = plugin.AddParameter(&gain, YString("Band 2"));
    // Republishing puts the new prefix before the source record's full name and leaves the source
    // as it was. One parameter can thus stand behind several records with different names.
    YAudioPluginBase::Parameter* again = plugin.RepublishParameter(*other, YString("Split"));
    EXPECT_EQ(again->republished, 1);
    EXPECT_STREQ(again->name, "Split - Band 2 - Gain");
    EXPECT_STREQ(other->name, "Band 2 - Gain");
}
