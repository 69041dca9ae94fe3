#include "foundation/text/YCharFilter.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace
{

// The three ways a text may start: a borrowed literal, inline units, or a block.
enum class Start
{
    Literal,
    Inline,
    Shared
};

YString MakeText(const char* bytes, Start start)
{
    if (start == Start::Literal)
        return YString::FromLiteral(bytes);
    YString text(bytes);
    if (start == Start::Shared)
        text.SetLength(100); // a private block holding a short text
    return text;
}

struct EditCase
{
    const char* name;
    const char* before;
    std::function<void(YString&)> edit;
    const char16_t* after;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class YStringEditTest : public testing::TestWithParam<EditCase>
{
};

TEST_P(YStringEditTest, GivesTheResultFromEveryKind)
{
    const EditCase& c = GetParam();
    for (Start start : {Start::Literal, Start::Inline, Start::Shared})
    {
        YString text = MakeText(c.before, start);
        c.edit(text);
        EXPECT_EQ(text, std::u16string_view(c.after)) << c.name << " from kind " << static_cast<int>(start);
        EXPECT_EQ(text[text.Length()], 0) << c.name;
    }
}

TEST_P(YStringEditTest, LeavesOtherHoldersOfABlockAlone)
{
    const EditCase& c = GetParam();
    const std::string before = std::string(70, '=') + c.before;
    YString text(before.c_str());
    const YString other(text);
    ASSERT_EQ(other.ShareCount(), 2);
    c.edit(text);
    EXPECT_EQ(other, before.c_str()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YStringEditTest,
    testing::Values(
        EditCase{"DeleteNegativeStart", "abcdef", [](YString& s) { s.Delete(-1, 5); }, u"abcdef"},
        EditCase{"DeleteNothing", "abcdef", [](YString& s) { s.Delete(3, 0); }, u"abcdef"},
        EditCase{"DeleteToEnd", "abcdef", [](YString& s) { s.Delete(2, 100); }, u"ab"},
        EditCase{"DeleteMiddle", "abcdef", [](YString& s) { s.Delete(1, 2); }, u"adef"},
        EditCase{"DeleteBeyond", "abc", [](YString& s) { s.Delete(3, 2); }, u"abc"},
        EditCase{"Replace", "abcdef", [](YString& s) { s.Replace(1, 2, YString::FromLiteral("XY")); }, u"aXYdef"},
        EditCase{"ReplaceBeyondAppends", "abc", [](YString& s) { s.Replace(10, 0, YString::FromLiteral("Z")); },
                 u"abcZ"},
        EditCase{"ReplaceIsDeletion", "abcdef", [](YString& s) { s.Replace(0, 3, YString()); }, u"def"},
        EditCase{"ReplaceIsInsertion", "abc", [](YString& s) { s.Replace(1, 0, YString(u"\u00E9")); },
                 u"a\u00E9bc"},
        EditCase{"ReplaceAll", "Banana",
                 [](YString& s) { EXPECT_EQ(s.ReplaceAll(u'a', YString::FromLiteral("xa")), 3); }, u"Bxanxanxa"},
        EditCase{"ReplaceAllUpperCase", "AAA",
                 [](YString& s) { EXPECT_EQ(s.ReplaceAll(u'a', YString::FromLiteral("b")), 3); }, u"bbb"},
        EditCase{"ReplaceAllNone", "xyz", [](YString& s) { EXPECT_EQ(s.ReplaceAll(u'a', YString("b")), 0); },
                 u"xyz"},
        EditCase{"ReplaceChar", "a.b.c", [](YString& s) { EXPECT_EQ(s.ReplaceChar(u'.', u','), 2); }, u"a,b,c"},
        EditCase{"ReplaceCharExact", "aAa", [](YString& s) { EXPECT_EQ(s.ReplaceChar(u'A', u'-'), 1); }, u"a-a"},
        EditCase{"Append", "ab", [](YString& s) { s.Append(YString(u"c\u00E9")); }, u"abc\u00E9"},
        EditCase{"AppendLiteral", "ab", [](YString& s) { s.Append(YString::FromLiteral("\xE9")); }, u"ab\u00E9"},
        EditCase{"AppendSelf", "ab", [](YString& s) { s.Append(s).Append(s); }, u"abababab"},
        EditCase{"AppendEmpty", "ab", [](YString& s) { s.Append(YString()); }, u"ab"},
        EditCase{"ReplaceWithSelf", "abc", [](YString& s) { s.Replace(1, 1, s); }, u"aabcc"},
        EditCase{"MakeLower", "Caf\xC9 ABC", [](YString& s) { s.MakeLower(); }, u"caf\u00C9 abc"},
        EditCase{"RemoveAccents", "Caf\xC9 \xE0", [](YString& s) { s.RemoveAccents(); }, u"CafE a"},
        EditCase{"TrimRight", "a \t\n", [](YString& s) { s.TrimRight(); }, u"a"},
        EditCase{"TrimRightAll", " \t", [](YString& s) { s.TrimRight(); }, u""},
        EditCase{"TrimLeftAll", "   ", [](YString& s) { s.TrimLeft(); }, u""},
        EditCase{"TrimLeft", "\t\r x y ", [](YString& s) { s.TrimLeft(); }, u"x y "},
        EditCase{"RemoveWhitespace", " a b\tc\n", [](YString& s) { s.RemoveWhitespace(); }, u"abc"},
        EditCase{"RemoveControlChars", "one\r\ntwo\r\n\x01\x1F\t", [](YString& s) { s.RemoveControlChars(); },
                 u"one\ntwo\n\t"},
        EditCase{"MakeUnique", "Main Out (L)", [](YString& s) { s.MakeUnique(); }, u"MainOutL"},
        EditCase{"RemoveIfInteger", "-12.5 dB", [](YString& s) { s.RemoveIf(IntegerFilter); }, u"-125"},
        EditCase{"RemoveIfDecimal", "-12,5 dB.", [](YString& s) { s.RemoveIf(DecimalNumberFilter); }, u"-12,5."},
        EditCase{"RemoveIfAny", "a\x01 b", [](YString& s) { s.RemoveIf(AnyCharacterFilter); }, u"a\u0001 b"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(YStringEditTest, InPlaceChangesWidenLiterals)
{
    static const char kText[] = "Gain";
    YString s = YString::FromLiteral(kText);
    s.MakeLower();
    EXPECT_EQ(s.Kind(), YStringKind::Inline);
    EXPECT_EQ(s, "gain");
    EXPECT_STREQ(kText, "Gain");
    YString t = YString::FromLiteral(kText);
    t.Delete(3, 0);
    EXPECT_EQ(t.Kind(), YStringKind::Literal); // nothing to delete: not detached
    t.Append(YString());
    EXPECT_EQ(t.Kind(), YStringKind::Literal);
    YString empty;
    EXPECT_EQ(empty.ReplaceChar(u'a', u'b'), 0);
    EXPECT_EQ(empty.Kind(), YStringKind::Literal);
}

TEST(YStringEditTest, Mid)
{
    static const char kText[] = "abcdef";
    const YString literal = YString::FromLiteral(kText);
    EXPECT_EQ(literal.Mid(-3, 2), "ab");
    EXPECT_EQ(literal.Mid(0, 100).LiteralBytes(), kText);
    EXPECT_EQ(literal.Mid(6, 1), "");
    EXPECT_EQ(literal.Mid(6, 1).Kind(), YStringKind::Literal);
    EXPECT_EQ(literal.Mid(2, 3), "cde");
    EXPECT_EQ(literal.Mid(2, 3).Kind(), YStringKind::Inline);
    EXPECT_EQ(literal.Mid(4, 100), "ef");
    EXPECT_EQ(literal.Mid(1, 0), "");

    YString wide(std::u16string(200, u'w'));
    YString whole = wide.Mid(0, 1000);
    EXPECT_EQ(whole.Units(), wide.Units()); // shared, not copied
    YString part = wide.Mid(10, 100);
    EXPECT_EQ(part.Kind(), YStringKind::Shared);
    EXPECT_EQ(part.BlockSize(), 256);
    EXPECT_EQ(part.Length(), 100);
    EXPECT_EQ(wide.Mid(10, 59).Kind(), YStringKind::Inline);

    const YShortString shortText(u"0123456789");
    EXPECT_EQ(shortText.Mid(3, 2), "34");
}

TEST(YStringEditTest, ConcatWithDash)
{
    EXPECT_EQ(ConcatWithDash(YString("EQ"), YString("Gain")), "EQ - Gain");
    EXPECT_EQ(ConcatWithDash(YString("EQ - "), YString("Gain")), "EQ - Gain");
    EXPECT_EQ(ConcatWithDash(YString("EQ"), YString()), "EQ");
    EXPECT_EQ(ConcatWithDash(YString(), YString("Gain")), "Gain");
    static const char kGain[] = "Gain";
    EXPECT_EQ(ConcatWithDash(YString(), YString::FromLiteral(kGain)).LiteralBytes(), kGain);
    EXPECT_EQ(ConcatWithDash(YString("A-"), YString("B")), "A- - B");
}

TEST(YStringEditTest, FindNoCase)
{
    const YString hello = YString::FromLiteral("Hello");
    EXPECT_EQ(hello.FindNoCase(YString("LO"), 0), 3);
    EXPECT_EQ(hello.FindNoCase(YString("lo"), 4), -1);
    EXPECT_EQ(hello.FindNoCase(YString("h"), 0), 0);
    EXPECT_EQ(hello.FindNoCase(YString(), 0), -1);
    EXPECT_EQ(hello.FindNoCase(YString("o"), 6), -1);
    EXPECT_EQ(hello.FindNoCase(YString("o"), -2), 4);
    EXPECT_EQ(hello.FindLastNoCase(YString("l"), 10), 3);
    EXPECT_EQ(hello.FindLastNoCase(YString("L"), 2), 2);
    EXPECT_EQ(hello.FindLastNoCase(YString("hello!"), 10), -1);
    EXPECT_EQ(hello.FindLastNoCase(YString(), 10), -1);
    const YString wide(u"\u00C9t\u00E9 \u00C9T\u00C9");
    EXPECT_EQ(wide.FindNoCase(YString(u"\u00C9T\u00C9"), 0), 4); // only 'A'-'Z' fold
    EXPECT_EQ(wide.FindNoCase(YString(u"\u00E9t\u00E9"), 1), -1);
}

TEST(YStringEditTest, AppendGrowsInPowerOfTwoBlocks)
{
    YString s;
    for (int i = 0; i < 1000; ++i)
        s.Append(YString::FromLiteral("x"));
    EXPECT_EQ(s.Length(), 1000);
    EXPECT_EQ(s.BlockSize(), 2048);
    EXPECT_EQ(s[999], u'x');
}

TEST(YStringEditTest, FilterKinds)
{
    struct FilterCase
    {
        const YCharFilter& filter;
        uint8_t kind;
        const char16_t* accepted;
        const char16_t* refused;
    };
    const FilterCase cases[] = {
        {AnyCharacterFilter, 23, u"aZ09 -,.\u00E9\u0001", u""},
        {AlphanumericFilter, 3, u"azAZ09", u" -,._\u00E9"},
        {IntegerFilter, 2, u"-0123456789", u"+.,a "},
        {DecimalNumberFilter, 6, u",-.0123456789", u"+ae "},
    };
    for (const FilterCase& c : cases)
    {
        uint8_t kind = 0;
        EXPECT_EQ(&c.filter.GetKind(kind), &kind);
        EXPECT_EQ(kind, c.kind);
        for (const char16_t* p = c.accepted; *p; ++p)
            EXPECT_TRUE(c.filter.Accepts(*p)) << int(c.kind) << " " << int(*p);
        for (const char16_t* p = c.refused; *p; ++p)
            EXPECT_FALSE(c.filter.Accepts(*p)) << int(c.kind) << " " << int(*p);
    }
}

} // namespace
