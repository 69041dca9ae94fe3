/*
 * Tests finding one pattern in a text and, built on such patterns, a filter that accepts or
 * rejects whole texts. YTextSearch takes its pattern and case rule once and then returns the index
 * of the first match at or after a start. YTextSearchFilter parses '|' into groups and '&' into
 * patterns joined within a group. A text passes if one group has all its patterns in it, in
 * whatever order.
 */
#include "foundation/text/YTextSearch.h"
#include "foundation/text/YTextSearchFilter.h"

#include <gtest/gtest.h>

TEST(YTextSearchTest, FindsIgnoringAccentsAndCase)
{
    // start and expected count UTF-16 units, so a character outside the Basic Multilingual Plane
    // takes two; -1 means not found.
    struct Case
    {
        const char16_t* pattern;
        bool matchCase;
        const char16_t* text;
        int32_t start;
        int32_t expected;
    };
    // Accents fold even when case matters: "eclair" is found at 3 in the third accented row. An
    // empty pattern matches at the start itself, up to the end of the text at 3 but not at 4.
    // U+1F3B9 and U+1F3BA share their first unit, so both units must agree. A start of 1 inside
    // such a pair still finds the 'b' at 2.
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
        // Every character of the pattern counts whole, not only its low 8 bits.
        {u"\u20ac", false, u"price \u20ac", 0, 6},
        {u"\u20ac", false, u"price \u00ac", 0, -1},
        // Case folding in every cased script, accents folded as for Latin.
        {u"\u041f\u0430\u0434", false, u"\u0422\u0451\u043f\u043b\u044b\u0439 \u043f\u0430\u0434", 0, 7},
        {u"\u043f\u0430\u0434", false, u"\u041f\u0410\u0414 1", 0, 0},
        {u"\u043f\u0430\u0434", true, u"\u041f\u0410\u0414 1", 0, -1},
        {u"\u0451\u043b\u043a\u0430", false, u"\u0415\u041b\u041a\u0410", 0, 0},
        {u"\u03bc\u03ad\u03b3\u03b1", false, u"\u039c\u0388\u0393\u0391 pad", 0, 0},
        {u"\u03c3", false, u"\u03b2\u03b1\u03c2", 0, 2},
        {u"\u0561\u0580", false, u"\u0531\u0550", 0, 0},
        {u"\u0180\u01c6", false, u"\u0243\u01c4", 0, 0},
        {u"\u30d4\u30a2\u30ce", false, u"\u30b0\u30e9\u30f3\u30c9\u30d4\u30a2\u30ce", 0, 4},
        // A character outside the Basic Multilingual Plane matches whole, and only whole.
        {u"\U0001F3B9", false, u"Keys \U0001F3B9 soft", 0, 5},
        {u"\U0001F3B9", false, u"Keys \U0001F3BA soft", 0, -1},
        {u"soft", false, u"\U0001F3B9\U0001F3B9 SOFT", 0, 5},
        {u"\U00010428", false, u"\U00010400", 0, 0},
        {u"b", false, u"\U0001F3B9b", 1, 2},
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
    // Order and case are free: "soft" and "bass" only have to occur somewhere. "Soft Lead" below
    // has one of the two and no "pad", so both groups fail.
    EXPECT_TRUE(filter.Matches(YString(u"Soft Bass 2")));
    EXPECT_TRUE(filter.Matches(YString(u"Pad 1")));
    EXPECT_FALSE(filter.Matches(YString(u"Soft Lead")));
    EXPECT_TRUE(filter.Matches(YString(u"\u00e9P\u00c1D")));
}

TEST(YTextSearchFilterTest, EmptyTextsAndPieces)
{
    YTextSearchFilter filter;
    // A filter without groups lets all texts through, so an empty search field hides nothing.
    filter.Parse(YString());
    EXPECT_EQ(filter.GroupCount(), 0);
    EXPECT_TRUE(filter.Matches(YString(u"anything")));

    filter.Parse(YString(u"&a"));
    ASSERT_EQ(filter.GroupCount(), 1);
    EXPECT_EQ(filter.PatternCount(0), 2) << "the empty pattern is kept";
    // The empty pattern is found in each text, so the other pattern 'a' alone decides.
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
    // After this the filter acts like one parsed from an empty text: "zzz" has neither 'a' nor 'b'
    // and still passes.
    filter.Clear(false, false);
    EXPECT_EQ(filter.GroupCount(), 0);
    EXPECT_TRUE(filter.Matches(YString(u"zzz")));
}
