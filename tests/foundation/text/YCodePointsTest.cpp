/*
 * Checks stepping through UTF-16 text by whole code points, simple case folding and the test for
 * word characters. Positions are unit indexes, and an unpaired surrogate counts as a code point of
 * its own, so broken text can still be walked from end to end. The last test compares the
 * committed Unicode tables with the script that generates them.
 */
#include "foundation/text/YCodePoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
TEST(YCodePointsTest, StepsOverWholeCodePoints)
{
    // "a", a pair (U+1F3B9), a lone high surrogate, "b", a lone low surrogate.
    const YString text(std::u16string_view(u"a\xD83C\xDFB9\xD800" u"b\xDC00"));
    // Index 2 lies inside the pair at 1 and 2: the next step goes to 3, while the previous step
    // and the boundary both give 1.
    const int32_t next[] = {1, 3, 3, 4, 5, 6};
    const int32_t previous[] = {0, 0, 1, 1, 3, 4, 5};
    const int32_t boundary[] = {0, 1, 1, 3, 4, 5, 6};
    for (int32_t i = 0; i < text.Length(); ++i)
        EXPECT_EQ(NextCodePoint(text, i), next[i]) << i;
    // Runs one further than the loop above, because the end of the text is a valid position to
    // step back from.
    for (int32_t i = 0; i <= text.Length(); ++i)
    {
        EXPECT_EQ(PreviousCodePoint(text, i), previous[i]) << i;
        EXPECT_EQ(CodePointBoundary(text, i), boundary[i]) << i;
    }
    int32_t units = 0;
    // D83C gives 3C * 400 and DFB9 gives 3B9, all in hexadecimal; together with 10000 that is
    // 1F3B9.
    EXPECT_EQ(CodePointAt(text, 1, &units), U'\U0001F3B9');
    EXPECT_EQ(units, 2);
    EXPECT_EQ(CodePointAt(text, 3, &units), char32_t{0xD800});
    EXPECT_EQ(units, 1);
    EXPECT_FALSE(IsValidUtf16(text));
    EXPECT_TRUE(IsValidUtf16(YString(std::u16string_view(u"a\xD83C\xDFB9"))));
    // Both halves are present but in the wrong order, so they do not form a pair.
    EXPECT_FALSE(IsValidUtf16(YString(std::u16string_view(u"\xDFB9\xD83C"))));
}

TEST(YCodePointsTest, FoldsCaseInEveryCasedScript)
{
    // Each code point folds to exactly one other, so U+00DF stays as it is and does not become
    // "ss". Forms that differ only by position or title case meet in one result: U+03A3 and U+03C2
    // both give U+03C3. U+0130 is left alone, and U+13F8 folds to the capital U+13F0.
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'},           {U'z', U'z'},           {U'\u00C9', U'\u00E9'}, {U'\u0100', U'\u0101'},
        {U'\u0101', U'\u0101'}, {U'\u01C4', U'\u01C6'}, {U'\u01C5', U'\u01C6'}, {U'\u0243', U'\u0180'},
        {U'\u1E9E', U'\u00DF'}, {U'\u00DF', U'\u00DF'}, {U'\u0130', U'\u0130'}, {U'\u0391', U'\u03B1'},
        {U'\u03A3', U'\u03C3'}, {U'\u03C2', U'\u03C3'}, {U'\u0388', U'\u03AD'}, {U'\u0416', U'\u0436'},
        {U'\u0401', U'\u0451'}, {U'\u0460', U'\u0461'}, {U'\u0531', U'\u0561'}, {U'\u10A0', U'\u2D00'},
        {U'\u13F8', U'\u13F0'}, {U'\uFF21', U'\uFF41'}, {U'\U00010400', U'\U00010428'},
        {U'\U0001E900', U'\U0001E922'}, {U'\u30D4', U'\u30D4'}, {U'\u65E5', U'\u65E5'}, {U'1', U'1'},
    };
    for (const auto& [c, folded] : cases)
        EXPECT_EQ(FoldCase(c), folded) << std::hex << uint32_t(c);
}

TEST(YCodePointsTest, WordCharactersAreLettersDigitsMarksAndConnectors)
{
    const char32_t words[] = {U'a', U'Z', U'0', U'_', U'\u00E9', U'\u043F', U'\u03BC', U'\u0301', U'\u0903',
                              U'\u0661', U'\u2160', U'\u00B2', U'\u65E5', U'\u30D4', U'\u203F', U'\uFF3F',
                              U'\U00020000', U'\U0001D400'};
    const char32_t others[] = {U' ', U'-', U'.', U',', U'\u00A0', U'\u2014', U'\u3001', U'\U0001F3B9',
                               U'\u00B7', char32_t{0xD800}, U'\u200D'};
    for (char32_t c : words)
        EXPECT_TRUE(IsWordCharacter(c)) << std::hex << uint32_t(c);
    for (char32_t c : others)
        EXPECT_FALSE(IsWordCharacter(c)) << std::hex << uint32_t(c);
}

TEST(YCodePointsTest, CommittedTablesMatchTheirGenerator)
{
    // Tests run from the source root; the generator needs Python's Unicode data.
    const char* script = "scripts/make-unicode-tables.py";
    // The script is looked for first, so no shell is started when it is absent. A missing tool
    // skips the test and does not fail it.
    if (!std::filesystem::exists(script) || std::system("python3 -c 'import unicodedata' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "generator or python3 not available";
    EXPECT_EQ(std::system("python3 scripts/make-unicode-tables.py --check"), 0);
}
} // namespace
