#include "foundation/text/YTextSearch.h"
#include "foundation/text/YTextSearchFilter.h"

#include <gtest/gtest.h>

TEST(YTextSearchTest, FindsIgnoringAccentsAndCase)
{
    struct Case
    {
        const char16_t* pattern;
        bool matchCase;
        const char16_t* text;
        int32_t start;
        int32_t expected;
    };
    const Case cases[] = {
        {u"eclair", false, u"\u00c9clair", 0, 0},
        {u"eclair", false, u"the ECLAIR", 0, 4},
        {u"eclair", true, u"\u00c9clair", 0, -1},
        {u"eclair", true, u"the ECLAIR", 0, -1},
        {u"eclair", true, u"an \u00e9clair", 0, 3},
        {u"\u00c9CLAIR", false, u"eclair", 0, 0},
        {u"ab", false, u"xxabxxab", 3, 6},
        {u"ab", false, u"xxabxxab", 7, -1},
        {u"abc", false, u"ab", 0, -1},
        {u"", false, u"abc", 2, 2},
        {u"", false, u"abc", 3, 3},
        {u"", false, u"abc", 4, -1},
        {u"\u20ac", false, u"price \u20ac", 0, -1},
        {u"na", false, u"banana", 0, 2},
        {u"ana", false, u"bananas", 2, 3},
    };
    for (const Case& c : cases)
    {
        const YTextSearch search(YString(c.pattern), c.matchCase);
        EXPECT_EQ(search.Find(YString(c.text), c.start), c.expected)
            << "case index " << (&c - cases);
    }
}

TEST(YTextSearchTest, ReadsLiteralTextsAsLatin1)
{
    const YTextSearch search(YString(u"cafe"), false);
    EXPECT_EQ(search.Find(YString::FromLiteral("Le Caf\xe9"), 0), 3);
}

TEST(YTextSearchFilterTest, GroupsOfJoinedPatterns)
{
    YTextSearchFilter filter;
    filter.Parse(YString(u"bass&soft|pad"));
    EXPECT_EQ(filter.GroupCount(), 2);
    EXPECT_TRUE(filter.Matches(YString(u"Soft Bass 2")));
    EXPECT_TRUE(filter.Matches(YString(u"Pad 1")));
    EXPECT_FALSE(filter.Matches(YString(u"Soft Lead")));
    EXPECT_TRUE(filter.Matches(YString(u"\u00e9P\u00c1D")));
}

TEST(YTextSearchFilterTest, EmptyTextsAndPieces)
{
    YTextSearchFilter filter;
    filter.Parse(YString());
    EXPECT_EQ(filter.GroupCount(), 0);
    EXPECT_TRUE(filter.Matches(YString(u"anything")));

    filter.Parse(YString(u"&a"));
    ASSERT_EQ(filter.GroupCount(), 1);
    EXPECT_EQ(filter.PatternCount(0), 2) << "the empty pattern is kept";
    EXPECT_TRUE(filter.Matches(YString(u"a")));
    EXPECT_FALSE(filter.Matches(YString(u"b")));

    filter.Parse(YString(u"|lead|"));
    EXPECT_EQ(filter.GroupCount(), 1) << "empty group texts give no group";
    EXPECT_TRUE(filter.Matches(YString(u"Lead 3")));

    filter.Parse(YString(u"soft pad"));
    EXPECT_FALSE(filter.Matches(YString(u"Soft Lead Pad"))) << "spaces belong to the pattern";
    EXPECT_TRUE(filter.Matches(YString(u"A Soft Pad")));
}

TEST(YTextSearchFilterTest, ClearForgetsOrDeletesGroups)
{
    YTextSearchFilter filter;
    filter.Parse(YString(u"a|b"));
    filter.Clear(false, false);
    EXPECT_EQ(filter.GroupCount(), 0);
    EXPECT_TRUE(filter.Matches(YString(u"zzz")));
}
