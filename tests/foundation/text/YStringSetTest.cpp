/*
 * Checks how a YStringSet turns texts into stored 8-bit strings, what address Add hands back, and
 * how its pages fill, fail and are freed. Each test builds its own set and watches it through the
 * returned pointer and PageCount. The results fit pages of 8192 bytes, the terminating zero
 * included.
 */
#include "foundation/text/YStringSet.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

YString Text(int32_t n, char16_t c = u'x')
{
    return YString(std::u16string(static_cast<size_t>(n), c));
}

} // namespace

TEST(YStringSetTest, StoresTheEightBitFormZeroTerminated)
{
    YStringSet set;
    // U+00E9 keeps its value as one byte, U+0100 becomes its base letter A, and U+20AC has no base
    // letter, so its low byte 0xAC remains.
    const char* a = set.Add(YString(u"Gain \u00e9 \u0100 \u20ac"));
    EXPECT_STREQ(a, "Gain \xe9 A \xac");
    const char* b = set.Add(YString(u"Mix"));
    EXPECT_STREQ(b, "Mix");
    EXPECT_STREQ(a, "Gain \xe9 A \xac") << "stored texts keep their address";
    EXPECT_EQ(set.PageCount(), 1);
}

TEST(YStringSetTest, ALiteralComesBackAsItsOwnAddress)
{
    YStringSet set;
    static const char kName[] = "Threshold";
    const YString literal = YString::FromLiteral(kName);
    EXPECT_EQ(set.Add(literal), kName);
    EXPECT_EQ(set.PageCount(), 0);
}

TEST(YStringSetTest, TextsNeverSpanTwoPages)
{
    YStringSet set;
    // With its zero each text takes 5001 bytes; the second would end at 10002, so it opens a new
    // page.
    const char* a = set.Add(Text(5000, u'a'));
    const char* b = set.Add(Text(5000, u'b'));
    EXPECT_EQ(set.PageCount(), 2);
    EXPECT_EQ(std::strlen(a), 5000u);
    EXPECT_EQ(std::strlen(b), 5000u);
    EXPECT_EQ(a[0], 'a');
    EXPECT_EQ(b[4999], 'b');

    YStringSet fresh;
    // The longest text that fits: 8191 characters and the zero.
    EXPECT_EQ(std::strlen(fresh.Add(Text(8191))), 8191u);
    EXPECT_EQ(fresh.PageCount(), 1);
}

TEST(YStringSetTest, TooLongATextFailsAndLeavesTheSetUnchanged)
{
    YStringSet set;
    set.Add(YString(u"a"));
    try
    {
        set.Add(Text(8192));
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "YStringSet failure");
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
    EXPECT_EQ(set.PageCount(), 1);
}

TEST(YStringSetTest, ClearFreesThePagesAndStartsAgain)
{
    YStringSet set;
    set.Add(YString(u"one"));
    set.Clear();
    EXPECT_EQ(set.PageCount(), 0);
    EXPECT_STREQ(set.Add(YString(u"two")), "two");
    EXPECT_EQ(set.PageCount(), 1);
}
