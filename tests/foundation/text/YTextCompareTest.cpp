/*
 * Tests the comparison functions that ignore accents, case or both, the natural order that reads
 * numbers by value, and the name hash. They all rest on CharToBaseLetter, whose table is checked
 * first, row by row, as a whole and against its generator. Most functions exist for each mix of
 * 8-bit and 16-bit sides, and the tests demand the same answer from the mixes. Exact results are
 * differences of folded characters, in which the terminating zero takes part.
 */
#include "foundation/text/YTextCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace
{

YString Wide(std::u16string_view units)
{
    return YString(units);
}

} // namespace

TEST(YTextCompareTest, FoldingTableTellingRows)
{
    struct Row
    {
        char16_t character;
        char16_t base;
    };
    // Folding goes down to the last base: U+1EC7 carries two marks and still gives 'e'. Symbols
    // fold too, as U+2260 to '='.
    const Row rows[] = {
        {0x00C0, u'A'},   {0x00C7, u'C'},   {0x00E9, u'e'},   {0x00F1, u'n'},   {0x0100, u'A'},
        {0x0419, 0x0418}, {0x1E9B, 0x017F}, {0x1EC7, u'e'},   {0x1F00, 0x03B1}, {0x2260, u'='},
        {0x226E, u'<'},   {0x3094, 0x3046}, {0xFB4E, 0x05E4}, {0x00E0, u'a'},
        // No decomposition, or excluded from the table: unchanged.
        {0x00C6, 0x00C6}, {0x00D0, 0x00D0}, {0x00D8, 0x00D8}, {0x00DF, 0x00DF}, {0x00E6, 0x00E6},
        {0x00F8, 0x00F8}, {0xAC00, 0xAC00}, {0x0344, 0x0344}, {0x1B06, 0x1B06}, {0x00BF, 0x00BF},
        {u'A', u'A'},     {0xFFFF, 0xFFFF}, {0x0000, 0x0000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CharToBaseLetter(row.character), row.base) << std::hex << int(row.character);
}

TEST(YTextCompareTest, FoldingTableHasItsRowsInOrder)
{
    int32_t changed = 0;
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (uint32_t c = 0; c <= 0xFFFF; ++c)
    {
        const char16_t base = CharToBaseLetter(static_cast<char16_t>(c));
        if (base != c)
        {
            ++changed;
            EXPECT_GE(c, 0xC0u);
            EXPECT_EQ(CharToBaseLetter(base), base) << std::hex << c; // a base letter is folded already
        }
    }
    // Pins the number of characters the table changes, so a lost or added row shows even if no
    // sample covers it.
    EXPECT_EQ(changed, 988);
}

TEST(YTextCompareTest, CommittedFoldingTableMatchesItsGenerator)
{
    // Tests run from the source root; the generator needs Python's Unicode data.
    const char* script = "foundation/text/detail/make_fold_table.py";
    // The file test comes first and spares the shell call when the script is absent. The probe
    // imports unicodedata, so a Python without it skips the test instead of failing it.
    if (!std::filesystem::exists(script) || std::system("python3 -c 'import unicodedata' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "generator or python3 not available";
    EXPECT_EQ(std::system("python3 foundation/text/detail/make_fold_table.py --check"), 0);
}

TEST(YTextCompareTest, CompareNoCaseAndNoAccent)
{
    const YString eclairAccent = Wide(u"\u00C9clair");
    const YString eclair = Wide(u"eclair");
    EXPECT_EQ(CompareNoCaseWW(eclairAccent.Units(), eclair.Units(), kWholeText), 0);
    // CompareNoAccent folds the accent but keeps the case, so 'E' - 'e' = -32 remains where
    // CompareNoCase gives 0.
    EXPECT_EQ(CompareNoAccentWW(eclairAccent.Units(), eclair.Units(), kWholeText), 'E' - 'e');

    // 100 is no fixed code: the shorter text ends in zero, and 0 - 'd' = -100.
    EXPECT_EQ(CompareNoCaseWW(u"abc", u"abcd", kWholeText), -100);
    EXPECT_EQ(CompareNoCaseWW(u"abcd", u"abc", kWholeText), 100);
    // A limit of 3 stops before the differing fourth character.
    EXPECT_EQ(CompareNoCaseWW(u"abc", u"abcd", 3), 0);
    EXPECT_EQ(CompareNoCaseWW(u"abcd", u"abc", 3), 0);
    // The difference is taken after folding to small letters, so "ABC" and "abd" give -1.
    EXPECT_EQ(CompareNoCaseAA("ABC", "abd", kWholeText), 'c' - 'd');
    EXPECT_EQ(CompareNoAccentAA("ABC", "abc", kWholeText), 'A' - 'a');
    EXPECT_EQ(CompareNoCaseAA("", "", kWholeText), 0);
    EXPECT_EQ(CompareNoCaseAA("x", "y", 0), 0);
}

TEST(YTextCompareTest, NarrowAndWideSidesMeet)
{
    const char bytes[] = "Caf\xE9";
    EXPECT_EQ(CompareNoCaseAW(bytes, u"CAFE", kWholeText), 0);
    EXPECT_EQ(CompareNoCaseWA(u"CAFE", bytes, kWholeText), 0);
    EXPECT_EQ(CompareNoAccentAW(bytes, u"Cafe", kWholeText), 0);
    EXPECT_EQ(CompareNoAccentWA(u"CAFE", bytes, kWholeText), 'A' - 'a');
    // The hash depends on the characters and not on how they are stored. Unlike the comparisons it
    // keeps accents, so the next line differs.
    EXPECT_EQ(NameHash(YString::FromLiteral(bytes)), NameHash(Wide(u"Caf\u00E9")));
    EXPECT_NE(NameHash(YString::FromLiteral(bytes)), NameHash(Wide(u"Cafe")));
}

TEST(YTextCompareTest, LettersWithoutDecompositionEqualOnlyThemselves)
{
    const char16_t letters[] = {0x00DF, 0x00C6, 0x00D8};
    // U+00E6 and U+00F8 are the small forms of two of the letters, and even they must differ:
    // CompareNoCase does not fold the case of these letters.
    const char16_t others[] = {u's', u'A', u'O', 0x00E6, 0x00F8};
    for (char16_t letter : letters)
    {
        // The zero matters, because kWholeText lets the comparison run to the terminator.
        const char16_t self[] = {letter, 0};
        EXPECT_EQ(CompareNoCaseWW(self, self, kWholeText), 0);
        for (char16_t other : others)
        {
            const char16_t text[] = {other, 0};
            EXPECT_NE(CompareNoCaseWW(self, text, kWholeText), 0);
        }
    }
}

TEST(YTextCompareTest, MemberComparisonsFromStartIndexes)
{
    const YString a = Wide(u"xx\u00C9clair");
    const YString b = YString::FromLiteral("ECLAIRS");
    EXPECT_EQ(a.CompareNoCase(2, b, 0, 6), 0);
    // Past the six equal letters, a ends while b still has an 'S', so the result is 0 - 's'.
    EXPECT_EQ(a.CompareNoCase(2, b, 0, kWholeText), -'s');
    EXPECT_EQ(a.CompareNoAccent(2, b, 0, 1), 0);
    EXPECT_EQ(a.CompareNoAccent(2, b, 0, 2), 'c' - 'C');
    // Index 1 of "ECLAIRS" is 'C' and index 2 of "lair" is 'i'.
    EXPECT_EQ(b.CompareNoCase(1, YString("lair"), 2, kWholeText), 'c' - 'i');
    EXPECT_EQ(b.CompareNoCase(7, YString(), 0, kWholeText), 0);
    // A start past the end reads as an empty text.
    EXPECT_EQ(b.CompareNoCase(99, YString(), 0, kWholeText), 0);
}

struct NaturalCase
{
    const char* a;
    const char* b;
    int sign; // -1, 0, +1
};

void PrintTo(const NaturalCase& c, std::ostream* os)
{
    *os << '"' << c.a << "\" and \"" << c.b << '"';
}

class YNaturalOrderTest : public testing::TestWithParam<NaturalCase>
{
};

// Each pair runs through all four mixes of narrow and wide storage. Only the sign is compared, as
// the size of the result carries no order.
TEST_P(YNaturalOrderTest, OrdersLikeTheTable)
{
    const NaturalCase& c = GetParam();
    auto sign = [](int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    const YString narrowA = YString::FromLiteral(c.a);
    const YString narrowB = YString::FromLiteral(c.b);
    const YString wideA(c.a);
    const YString wideB(c.b);
    EXPECT_EQ(sign(CompareNatural(narrowA, narrowB)), c.sign);
    EXPECT_EQ(sign(CompareNatural(narrowA, wideB)), c.sign);
    EXPECT_EQ(sign(CompareNatural(wideA, narrowB)), c.sign);
    EXPECT_EQ(sign(CompareNatural(wideA, wideB)), c.sign);
}

// A number counts by value at the start or after a space: "a 2" comes before "a 10". Straight
// after a letter digits compare as characters, so "Track9" comes after "Track10". Leading zeros do
// not matter, a minus sign does, and twenty digits must not wrap to a small value.
INSTANTIATE_TEST_SUITE_P(
    Cases, YNaturalOrderTest,
    testing::Values(NaturalCase{"a10", "a2", -1}, NaturalCase{"a 2", "a 10", -1}, NaturalCase{"Track 9", "Track 10", -1},
                    NaturalCase{"Track9", "Track10", 1}, NaturalCase{"10", "10 dB", -1},
                    NaturalCase{"10 dB", "10", 1}, NaturalCase{"010", "10", 0}, NaturalCase{"007 x", "7 y", -1},
                    NaturalCase{"2", "10", -1}, NaturalCase{"", "", 0}, NaturalCase{"", "a", -1},
                    NaturalCase{"abc", "ABC", 0}, NaturalCase{"-5", "-3", -1}, NaturalCase{"1 b", "1 a", 1},
                    NaturalCase{"x 1 2", "x 1 10", -1}, NaturalCase{"99999999999999999999", "1", 1}));

TEST(YTextCompareTest, NaturalExactResults)
{
    // The ended text meets the space, 0 - 32 = -32, while the reverse gives 1. The two directions
    // are not mirror values, so callers can rely on the sign only.
    EXPECT_EQ(CompareNaturalAA("10", "10 dB", kWholeText), -32);
    EXPECT_EQ(CompareNaturalAA("10 dB", "10", kWholeText), 1);
    EXPECT_EQ(CompareNaturalAA("010", "10", kWholeText), 0);
    EXPECT_EQ(CompareNaturalAA("abc", "abd", 2), 0);
    EXPECT_EQ(CompareNaturalAW("a\xE9", u"AE", kWholeText), 0);
}

TEST(YTextCompareTest, NameHashValues)
{
    struct HashCase
    {
        const char* name;
        uint32_t hash;
    };
    // "abc" and "ABC", like "min" and "MIN", share a hash, so names match without case; the empty
    // name gives 0.
    const HashCase cases[] = {
        {"min", 0xfe30e6f3},      {"max", 0x606068c4},       {"default", 0xe4df46d5},   {"value", 0x1e720953},
        {"format", 0x6061d4fa},   {"id", 0x1b60404d},        {"text", 0x7f3b51ab},      {"wraplines", 0x187e6982},
        {"readonly", 0xf8408dc9}, {"multiline", 0x510eb8a1}, {"maxlength", 0xaf2bf4f0}, {"cursorpos", 0x40d72d59},
        {"abc", 0xed131f5b},      {"ABC", 0xed131f5b},       {"MIN", 0xfe30e6f3},       {"", 0},
    };
    for (const HashCase& c : cases)
    {
        EXPECT_EQ(NameHash(YString(c.name)), c.hash) << c.name;
        EXPECT_EQ(NameHash(YString::FromLiteral(c.name)), c.hash) << c.name;
        EXPECT_EQ(NameHash(std::string_view(c.name)), c.hash) << c.name;
    }
    // Proves that the hash can be computed at compile time, with the same value as at run time.
    static_assert(NameHash("default") == 0xe4df46d5);
    EXPECT_EQ(NameHash(YString()), 0u);
}
