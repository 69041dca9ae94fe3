#include "foundation/core/YException.h"
#include "foundation/text/YStringArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{

YStringArray ArrayOf(std::initializer_list<const char16_t*> texts)
{
    YStringArray array;
    for (const char16_t* text : texts)
        array.Add(YString(std::u16string_view(text)));
    return array;
}

std::vector<std::u16string> TextsOf(const YStringArray& array)
{
    std::vector<std::u16string> texts;
    for (const YString& text : array)
        texts.push_back(text.ToStdU16());
    return texts;
}

TEST(YStringArrayTest, GrowsByPowersOfTwoAndShrinksWhenAsked)
{
    YStringArray array;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        array.Add(YString::FromLiteral("x"));
        capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));
    array.RemoveAt(1, false, true);
    EXPECT_EQ(array.Count(), 4);
    EXPECT_EQ(array.Capacity(), 4);

    YStringArray three = ArrayOf({u"a", u"b", u"c"});
    three.RemoveAt(1, false, true);
    EXPECT_EQ(three.Count(), 2);
    EXPECT_EQ(three.Capacity(), 2);
    EXPECT_EQ(TextsOf(three), (std::vector<std::u16string>{u"a", u"c"}));
}

// A copy fits its count (exact up to 2, then the next power of two; nothing for none) and its
// texts share the original's storage.
TEST(YStringArrayTest, ACopyFitsItsCountAndSharesTheTexts)
{
    const YStringArray empty;
    const YStringArray emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Capacity(), 0);
    EXPECT_EQ(emptyCopy.Data(), nullptr);

    struct Case
    {
        int32_t count;
        int32_t capacity;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{5, 8}, Case{9, 16}})
    {
        YStringArray original;
        for (int32_t i = 0; i < c.count; ++i)
            original.Add(YString(std::u16string(80, u'x') + std::u16string(1, u'A' + i)));
        const YStringArray copy(original);
        EXPECT_EQ(copy.Count(), c.count);
        EXPECT_EQ(copy.Capacity(), c.capacity) << c.count;
        EXPECT_EQ(TextsOf(copy), TextsOf(original));
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(YStringRef(copy[i]).Data(), YStringRef(original[i]).Data());
    }
}

TEST(YStringArrayTest, RemoveAtChecksTheIndexAndCanHandTheTextOver)
{
    YStringArray array = ArrayOf({u"one", u"two", u"three"});
    for (const int32_t index : {-1, 3})
    {
        try
        {
            array.RemoveAt(index, false, false);
            FAIL() << "no exception for " << index;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "Index out of range.");
            EXPECT_EQ(e.Code(), 0);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
    }
    EXPECT_EQ(TextsOf(array), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    const YString kept = array.RemoveAt(1, true, false);
    EXPECT_EQ(kept, "two");
    EXPECT_TRUE(array.RemoveAt(0, false, false).IsEmpty());
    EXPECT_EQ(TextsOf(array), (std::vector<std::u16string>{u"three"}));
}

TEST(YStringArrayTest, InsertSortedGoesBeforeAnEqualText)
{
    YStringArray array = ArrayOf({u"a", u"B", u"c"});
    EXPECT_EQ(array.InsertSorted(YString("b")), 1);
    EXPECT_EQ(TextsOf(array), (std::vector<std::u16string>{u"a", u"b", u"B", u"c"}));
    EXPECT_EQ(array.InsertSorted(YString("z")), 4);

    YStringArray longer = ArrayOf({u"b", u"d", u"f", u"h", u"j", u"l", u"n", u"p"});
    EXPECT_EQ(longer.InsertSorted(YString("q")), 8) << "a text that sorts last is appended";
    EXPECT_EQ(longer.InsertSorted(YString("A")), 0);
    EXPECT_EQ(longer.InsertSorted(YString("g")), 4);
    EXPECT_EQ(longer.InsertSorted(YString(u"\u00e9")), 3) << "accents are ignored: e sorts after d";
}

TEST(YStringArrayTest, SortsAreStable)
{
    YStringArray array = ArrayOf({u"beta", u"Alpha", u"alpha", u"\u00c4lpha", u"gamma", u"ALPHA"});
    array.SortNoCase();
    EXPECT_EQ(TextsOf(array), (std::vector<std::u16string>{u"Alpha", u"alpha", u"\u00c4lpha", u"ALPHA", u"beta", u"gamma"}));

    YStringArray many;
    for (int i = 0; i < 2000; ++i)
    {
        YString text;
        text.FromInteger(i, 10, 0, u' ');
        many.Add(text);
    }
    many.Sort([](const YString&, const YString&) { return int32_t{0}; });
    for (int i = 0; i < 2000; ++i)
    {
        YString text;
        text.FromInteger(i, 10, 0, u' ');
        ASSERT_EQ(many[i], text) << "equal elements keep their order, also with heap scratch";
    }
    many.Sort([](const YString& l, const YString& r) { return r.Length() - l.Length(); });
    EXPECT_EQ(many[0], "1000");
    EXPECT_EQ(many[1000], "100");
    EXPECT_EQ(many[1999], "9");
}

struct SplitCase
{
    const char16_t* text;
    std::vector<std::u16string> pieces;
};

TEST(YStringArrayTest, SplitTable)
{
    const SplitCase cases[] = {
        {u"", {}},
        {u"a,b,,c", {u"a", u"b", u"-", u"c"}},
        {u",a", {u"-", u"a"}},
        {u"a,", {u"a"}},
        {u"a,,", {u"a", u"-"}},
        {u",,", {u"-", u"-"}},
        {u"word", {u"word"}},
    };
    for (const SplitCase& c : cases)
    {
        YStringArray array;
        YStringArray::Split(YString(std::u16string_view(c.text)), u',', array, YString("-"));
        EXPECT_EQ(TextsOf(array), c.pieces) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    YStringArray kept = ArrayOf({u"first"});
    YStringArray::Split(YString::FromLiteral("x;y"), u';', kept, YString());
    EXPECT_EQ(TextsOf(kept), (std::vector<std::u16string>{u"first", u"x", u"y"})) << "the array is not cleared";
}

TEST(YStringArrayTest, SplitWordsTakesEveryControlAndBlankAsSeparator)
{
    YStringArray words;
    YStringArray::SplitWords(YString(u"Gain\tdB  out\n"), words, YString());
    EXPECT_EQ(TextsOf(words), (std::vector<std::u16string>{u"Gain", u"dB", u"", u"out"}));
}

TEST(YStringArrayTest, JoinAndConcatenate)
{
    const YString separator(", ");
    EXPECT_EQ(ArrayOf({u"a", u"b", u"c"}).Join(separator), "a, b, c");
    EXPECT_EQ(ArrayOf({u"solo"}).Join(separator), "solo");
    EXPECT_TRUE(YStringArray().Join(separator).IsEmpty());
    EXPECT_TRUE(YStringArray().Concatenate().IsEmpty());
    const std::u16string long600(600, u'q');
    YStringArray one;
    one.Add(YString(long600));
    EXPECT_EQ(one.Join(separator), long600);
    YStringArray mixed;
    mixed.Add(YString::FromLiteral("lit\xe9"));
    mixed.Add(YString(u"wide\u20ac"));
    EXPECT_EQ(mixed.Concatenate(), u"lit\u00e9wide\u20ac");
}

TEST(YStringArrayTest, FindSortedBisects)
{
    const YStringArray sorted = ArrayOf({u"aif", u"flac", u"mp3", u"wav", u"yaf"});
    EXPECT_EQ(sorted.FindSorted(0, 4, YString("WAV")), 3);
    EXPECT_EQ(sorted.FindSorted(0, 4, YString("aif")), 0);
    EXPECT_EQ(sorted.FindSorted(0, 4, YString("yaf")), 4);
    EXPECT_EQ(sorted.FindSorted(0, 4, YString("ogg")), -1);
    EXPECT_EQ(sorted.FindSorted(0, 2, YString("wav")), -1);
}

TEST(YStringArrayTest, CountMatchesIgnoresAccentsButNotCase)
{
    EXPECT_EQ(ArrayOf({u"Band 1", u"Gain"}).CountMatches(ArrayOf({u"Gain", u"Band 1", u"Q"})), 2);
    EXPECT_EQ(ArrayOf({u"Ga\u00efn"}).CountMatches(ArrayOf({u"Gain"})), 1);
    EXPECT_EQ(ArrayOf({u"gain"}).CountMatches(ArrayOf({u"Gain"})), 0);
    EXPECT_EQ(ArrayOf({u"Gain", u"Gain"}).CountMatches(ArrayOf({u"Gain"})), 2);
    EXPECT_EQ(ArrayOf({}).CountMatches(ArrayOf({u"Gain"})), 0);
    EXPECT_EQ(ArrayOf({u"Gain"}).CountMatches(ArrayOf({})), 0);
}

TEST(YStringArrayTest, MatchScore)
{
    EXPECT_EQ(YStringArray::MatchScore(ArrayOf({u"gain"}), ArrayOf({u"Gain", u"dB"})), 16384);
    EXPECT_EQ(YStringArray::MatchScore(ArrayOf({u"Gain"}), ArrayOf({u"Gain"})), 0x7fffffff);
    EXPECT_EQ(YStringArray::MatchScore(ArrayOf({u"Gain"}), ArrayOf({u"Gain", u"dB", u"x"})), 0x7fffffff - 2);
    EXPECT_EQ(YStringArray::MatchScore(YStringArray(), ArrayOf({u"a"})), 0x7fffffff - 1);
    EXPECT_EQ(YStringArray::MatchScore(ArrayOf({u"caf\u00e9"}), ArrayOf({u"cafe", u"x"})), 0x7fffffff - 1)
        << "accents are ignored when counting equal words";
    // A run of two words, (128 * 2)^2, a single equal word, (128 * 1)^2, and "out"/"output" sharing 3.
    EXPECT_EQ(YStringArray::MatchScore(ArrayOf({u"attack", u"time", u"out", u"q"}), ArrayOf({u"ATTACK", u"Time", u"output"})),
              65536 + 16384 + 3 + 0 + 0 + 0);
}

} // namespace
