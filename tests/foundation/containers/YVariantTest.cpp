/*
 * Checks a variant that holds text, integers of several widths or floating values, and the Base64
 * routines. Most tests walk a table of cases: each builds a variant, reads it as another type and
 * compares the result with a fixed value, including values that do not fit the target. Further
 * tests cover comparison, copying and moving. The Base64 tests run encoding and decoding
 * separately, each against known texts.
 */
#include "foundation/containers/YVariant.h"

#include "foundation/containers/YBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

TEST(YVariantTest, NewVariantIsTheEmptyText)
{
    const YVariant v;
    EXPECT_EQ(v.GetType(), YVariantType::String);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetString(), "");
    EXPECT_EQ(v.GetBlock(), nullptr);
    // A number is not empty even when it is zero.
    EXPECT_FALSE(YVariant(int32_t{0}).IsEmpty());
}

TEST(YVariantTest, TextToIntegerReadsTheLeadingDigits)
{
    struct Case
    {
        const char16_t* text;
        bool b;
        int32_t i;
        int16_t s;
        int64_t i64;
    };
    // Text is parsed as a 64-bit number and the narrower results are its low bits. 70000 is
    // 0x11170, so the short is 0x1170 = 4464; 3000000000 less 2^32 is -1294967296. The bool column
    // follows the lowest byte, which is 0 for both 256 and 3000000000. A leading plus sign or
    // space ends the parse at once and gives 0.
    const Case cases[] = {
        {u"1", true, 1, 1, 1},
        {u"-1", true, -1, -1, -1},
        {u"7", true, 7, 7, 7},
        {u"0", false, 0, 0, 0},
        {u"", false, 0, 0, 0},
        {u"x1", false, 0, 0, 0},
        {u"256", false, 256, 256, 256},
        {u"12abc", true, 12, 12, 12},
        {u"+5", false, 0, 0, 0},
        {u" 5", false, 0, 0, 0},
        {u"70000", true, 70000, 4464, 70000},
        {u"3000000000", false, -1294967296, 24064, 3000000000},
    };
    for (const Case& c : cases)
    {
        const YVariant v{YString(c.text)};
        EXPECT_EQ(v.GetBool(), c.b) << "case " << (&c - cases);
        EXPECT_EQ(v.GetInt(), c.i) << "case " << (&c - cases);
        EXPECT_EQ(v.GetShort(), c.s) << "case " << (&c - cases);
        EXPECT_EQ(v.GetInt64(), c.i64) << "case " << (&c - cases);
    }
}

TEST(YVariantTest, FloatingValuesRoundHalfToEven)
{
    struct Case
    {
        double value;
        int32_t i;
        int64_t i64;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value outside the 32-bit
    // range gives the smallest int32_t, while the 64-bit read still returns it exactly.
    const Case cases[] = {
        {2.5, 2, 2}, {3.5, 4, 4}, {-2.5, -2, -2}, {-3.5, -4, -4}, {2.4999, 2, 2}, {0.5, 0, 0},
        {3e9, std::numeric_limits<int32_t>::min(), 3000000000}, {-3e9, std::numeric_limits<int32_t>::min(), -3000000000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(YVariant(c.value).GetInt(), c.i) << c.value;
        EXPECT_EQ(YVariant(c.value).GetInt64(), c.i64) << c.value;
        EXPECT_EQ(YVariant(static_cast<float>(c.value)).GetInt(), c.i) << c.value;
    }
    EXPECT_EQ(YVariant(2147483647.0).GetInt(), 2147483647);
    EXPECT_EQ(YVariant(2147483647.0f).GetInt(), std::numeric_limits<int32_t>::min()) << "the float is 2^31";
    // The short is cut from the 32-bit result: 3e9 first becomes the smallest int32_t, whose low
    // 16 bits are 0.
    EXPECT_EQ(YVariant(3e9).GetShort(), 0);
    EXPECT_EQ(YVariant(70000.0).GetShort(), 4464);
    EXPECT_EQ(YVariant(std::numeric_limits<double>::quiet_NaN()).GetInt(), std::numeric_limits<int32_t>::min());
}

TEST(YVariantTest, IntegersConvertBetweenWidths)
{
    EXPECT_EQ(YVariant(int64_t{0x123456789}).GetInt(), 0x23456789);
    EXPECT_EQ(YVariant(int64_t{0x12345}).GetShort(), 0x2345);
    EXPECT_EQ(YVariant(int8_t{-5}).GetInt64(), -5);
    EXPECT_EQ(YVariant(int16_t{-300}).GetInt(), -300);
    EXPECT_EQ(YVariant(int8_t{-5}).GetShort(), -5);
    EXPECT_FLOAT_EQ(YVariant(int32_t{7}).GetFloat(), 7.0f);
    EXPECT_DOUBLE_EQ(YVariant(int16_t{-7}).GetDouble(), -7.0);
    // A comma also counts as the decimal mark, and the text after the number is ignored.
    EXPECT_DOUBLE_EQ(YVariant(YString(u"2,5 dB")).GetDouble(), 2.5);
    EXPECT_FLOAT_EQ(YVariant(YString(u"1.5")).GetFloat(), 1.5f);
    EXPECT_DOUBLE_EQ(YVariant(0.1f).GetDouble(), static_cast<double>(0.1f));
}

TEST(YVariantTest, TruthOfFloatingValuesUsesTheTolerance)
{
    // The limit itself counts as true: 1e-10 passes and 1e-11 is taken as zero.
    EXPECT_FALSE(YVariant(1e-11).GetBool());
    EXPECT_TRUE(YVariant(1e-10).GetBool());
    EXPECT_TRUE(YVariant(-0.5f).GetBool());
    EXPECT_FALSE(YVariant(0.0f).GetBool());
}

TEST(YVariantTest, NumbersToText)
{
    struct Case
    {
        YVariant value;
        const char* text;
    };
    // Floats print with six decimals, and a tiny negative one loses its minus sign when it rounds
    // to zero. Doubles print at most 12 significant digits without trailing zeros, and switch to
    // an exponent for very small or large values.
    const Case cases[] = {
        {YVariant(int64_t{-9000000000}), "-9000000000"}, {YVariant(int32_t{42}), "42"},
        {YVariant(int16_t{-7}), "-7"},                   {YVariant(int8_t{-128}), "-128"},
        {YVariant(0.5f), "0.500000"},                    {YVariant(12.5f), "12.500000"},
        {YVariant(1e-7f), "0.000000"},                   {YVariant(-1e-7f), "0.000000"},
        {YVariant(0.1), "0.1"},                          {YVariant(2.0), "2"},
        {YVariant(1e-5), "1e-05"},                       {YVariant(1e-7), "1e-07"},
        {YVariant(1.23456789012345e14), "1.23456789012e+14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.GetString(), c.text) << c.text;
}

TEST(YVariantTest, CompareOrdersByTypeRules)
{
    struct Case
    {
        YVariant a;
        YVariant b;
        int sign;
    };
    // The first case guards against comparing by subtraction, since the smallest int32_t minus 1
    // would overflow. For text, an accent makes no difference but case does. Doubles that differ
    // by 1e-11 are equal, by 1e-9 they are not.
    const Case cases[] = {
        {YVariant(int32_t{-2147483647 - 1}), YVariant(int32_t{1}), -1},
        {YVariant(int64_t{5}), YVariant(int64_t{3}), 1},
        {YVariant(int32_t{5}), YVariant(5.00000000001), 0},
        {YVariant(int8_t{1}), YVariant(YString(u"1")), 0},
        {YVariant(YString(u"\u00c9lan")), YVariant(YString(u"Elan")), 0},
        {YVariant(YString(u"elan")), YVariant(YString(u"Elan")), 1},
        {YVariant(YString::FromLiteral("Elan")), YVariant(YString(u"\u00c9lan")), 0},
        {YVariant(1.0), YVariant(1.0 + 1e-11), 0},
        {YVariant(1.0), YVariant(1.0 + 1e-9), -1},
        {YVariant(2.0f), YVariant(1.0f), 1},
        {YVariant(int16_t{-3}), YVariant(int16_t{4}), -1},
        {YVariant(int32_t{3}), YVariant(2.5f), 1},
    };
    for (const Case& c : cases)
    {
        const int32_t r = c.a.Compare(c.b);
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << "case " << (&c - cases);
    }
}

TEST(YVariantTest, CopiesAndMovesKeepTypeAndText)
{
    YVariant a{YString(u"a text that is longer than the inline room of a short string")};
    YVariant b(a);
    EXPECT_EQ(b.GetString(), a.GetString());
    YVariant c(int32_t{3});
    c = a;
    EXPECT_EQ(c.GetType(), YVariantType::String);
    // Assigning a number must also drop the old text, while the copies in b and c keep theirs.
    a = YVariant(2.5);
    EXPECT_EQ(a.GetType(), YVariantType::Double);
    EXPECT_TRUE(a.GetText().IsEmpty());
    YVariant d(std::move(b));
    EXPECT_EQ(d.GetString(), c.GetString());
    EXPECT_TRUE(b.IsEmpty());
    // Self-assignment must not release the text before copying it.
    c = c;
    EXPECT_EQ(c.GetString(), d.GetString());
}

TEST(YBase64Test, EncodesInTheFrameworkAlphabet)
{
    struct Case
    {
        const char* bytes;
        int32_t count;
        const char* text;
    };
    // The alphabet has a minus sign for 63 where the usual one has a slash: fb ff ff splits into
    // 62, 63, 63, 63, giving "+---". The count is passed separately because the bytes may contain
    // zeros.
    const Case cases[] = {
        {"\x00\xff\x10", 3, "AP8Q"}, {"\xfb\xff\xff", 3, "+---"}, {"A", 1, "QQ=="}, {"AB", 2, "QUI="}, {"", 0, ""},
        {"ABCD", 4, "QUJDRA=="},
    };
    for (const Case& c : cases)
    {
        char out[16] = {};
        const int32_t n = Base64EncodeBlock(reinterpret_cast<const uint8_t*>(c.bytes), c.count, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.text);
    }
}

TEST(YBase64Test, DecodesAndStopsAtBadCharacters)
{
    struct Case
    {
        const char16_t* text;
        const char* bytes;
    };
    // A line feed is skipped, but a space, a carriage return or a slash ends decoding, and an
    // unfinished group before such a stop yields nothing. At the end of the text an unpadded group
    // still counts, so "QUJDRA" gives four bytes, while a single character holds too few bits for
    // one. U+0141 has the low byte of "A" and must not be mistaken for it.
    const Case cases[] = {
        {u"QUJD", "ABC"}, {u"QU\nJD", "ABC"}, {u"QU JD", ""},   {u"QQ==", "A"},     {u"QUI=", "AB"},
        {u"QUJDRA", "ABCD"}, {u"QUJD/A", "ABC"}, {u"Q", ""}, {u"QUJD=QUJD", "ABC"}, {u"QU\rJD", ""},
        {u"QUJD\u0141A", "ABC"},
    };
    for (const Case& c : cases)
    {
        uint8_t out[16] = {};
        const YString text(c.text);
        const int64_t n = Base64DecodeText(text, 0, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.bytes) << text.Length();
    }
}
