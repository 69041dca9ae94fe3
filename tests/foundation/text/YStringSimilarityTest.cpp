/*
 * Pins the numbers given by three YString helpers: the similarity score of two texts, the prefix
 * match it reports in letters, and the splitting of a text into integers. Split wraps the last one
 * so that a whole result compares with one vector. The tables hold the expected values, so a
 * change of weighting or parsing shows up here.
 */
#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

struct ScoreCase
{
    const char* a;
    const char* b;
    int32_t score;
};

std::vector<int32_t> Split(const char* text, char16_t separator, int32_t defaultValue)
{
    YSmallArray<int32_t, 32> target;
    YString::SplitIntegers(YString(text), separator, target, defaultValue);
    return std::vector<int32_t>(target.begin(), target.end());
}

} // namespace

TEST(YStringSimilarityTest, ScoreTable)
{
    // Without containment the prefix lengths add up: for "Low Cut" in "Cutoff low", "low" gives 3
    // and "cut" gives 3, so 6. "x-ratio 2" does contain "Ratio", hence 5 * 1000 - 9 - 5 = 4986.
    const ScoreCase cases[] = {
        // Equal texts: each contains the other once, 8 * 1000 - 4 - 4.
        {"Gain", "Gain", 7992},
        {"gain", "GAIN", 7992},
        // Contained once: 4 * 1000 - 4 - 11.
        {"Gain", "Output Gain", 3985},
        {"Output Gain", "Gain", 3985},
        // Overlapping finds count: "aa" occurs twice in "aaa", 2 * 2 * 1000 - 2 - 3.
        {"aa", "aaa", 3995},
        // Neither contains the other: per word of a its longest prefix found in b.
        {"Low Cut", "Cutoff low", 6},
        {"Lowpass", "Cutoff low", 3},
        {"Attack time", "Release", 1},
        {"Attack time", "Hold", 0},
        {"x-ratio 2", "Ratio", 4986},
        {"", "", 0},
        {"", "Gain", 0},
    };
    for (const ScoreCase& c : cases)
        EXPECT_EQ(YString::SimilarityScore(YString(c.a), YString(c.b)), c.score) << c.a << " / " << c.b;
}

TEST(YStringSimilarityTest, LongestPrefixMatchComparesOnlyLettersWithoutCase)
{
    const YString a("Band-2 FREQ");
    // "FREQ" at 7: "freq" found in full; the word limit caps it.
    EXPECT_EQ(YString::LongestPrefixMatch(a, 7, YString("Frequency"), 4), 4);
    EXPECT_EQ(YString::LongestPrefixMatch(a, 7, YString("Frequency"), 2), 2);
    // The first 'f' of "offre" fails at its second letter; the search goes on and finds "fre", 3
    // letters.
    EXPECT_EQ(YString::LongestPrefixMatch(a, 7, YString("offre"), 4), 3);
    // "Band-2" from 0: the '-' compares exactly.
    EXPECT_EQ(YString::LongestPrefixMatch(a, 0, YString("band-3"), 6), 5);
    EXPECT_EQ(YString::LongestPrefixMatch(a, 0, YString("band_2"), 6), 4);
    EXPECT_EQ(YString::LongestPrefixMatch(a, 0, YString(), 6), 0);
    // A start beyond the end matches nothing.
    EXPECT_EQ(YString::LongestPrefixMatch(a, 40, YString("band"), 6), 0);
}

TEST(YStringSimilarityTest, SplitIntegersTable)
{
    // An empty piece takes the default, but nothing follows a trailing separator.
    EXPECT_EQ(Split("1,,3,", u',', 0), (std::vector<int32_t>{1, 0, 3}));
    EXPECT_EQ(Split(",5", u',', 0), (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(Split("", u',', 9), (std::vector<int32_t>{}));
    EXPECT_EQ(Split(",", u',', 9), (std::vector<int32_t>{9}));
    // The default is for empty pieces only; a piece without a number gives 0.
    EXPECT_EQ(Split("7,x", u',', 9), (std::vector<int32_t>{7, 0}));
    // Digits count up to the first other character, so "4b" is 4. A lone '-' and the unaccepted
    // '+' give 0.
    EXPECT_EQ(Split("-12;4b;-;;+3", u';', -1), (std::vector<int32_t>{-12, 4, 0, -1, 0}));
    // Values out of range stop at the int32_t limits.
    EXPECT_EQ(Split("99999999999,-99999999999", u',', 0), (std::vector<int32_t>{INT32_MAX, INT32_MIN}));
}

TEST(YStringSimilarityTest, SplitIntegersAppendsBeyondTheInlineRoom)
{
    YString text;
    for (int32_t i = 0; i < 40; ++i)
    {
        YString number;
        number.FromInteger(i, 10, 0, u' ');
        text.Append(number);
        text.Append(YString::FromLiteral(","));
    }
    // One value is already there, so 40 more make 41 and pass the 32 inline places; the trailing
    // comma adds none.
    YSmallArray<int32_t, 32> target;
    target.Add(-5);
    YString::SplitIntegers(text, u',', target, 0);
    ASSERT_EQ(target.Count(), 41);
    EXPECT_EQ(target[0], -5);
    for (int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(target[i + 1], i);
}
