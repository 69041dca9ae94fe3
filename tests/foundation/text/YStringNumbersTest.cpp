#include "foundation/text/YString.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
YString Integer(int64_t value, uint8_t radix, int8_t width, char16_t pad)
{
    YString s;
    s.FromInteger(value, radix, width, pad);
    return s;
}

YString Double(double value, int8_t decimals)
{
    YString s;
    s.FromDouble(value, decimals);
    return s;
}
} // namespace

TEST(YStringNumbersTest, FromInteger)
{
    struct Case
    {
        int64_t value;
        uint8_t radix;
        int8_t width;
        char16_t pad;
        const char* expected;
    };
    const Case cases[] = {
        {255, 16, 0, u' ', "FF"},
        {-5, 10, 3, u'0', "-005"},
        {5, 2, 3, u'0', "101"},
        {0, 10, 0, u' ', "0"},
        {-255, 16, 4, u' ', "-  FF"},
        {48879, 16, 0, u' ', "BEEF"},
        {7, 8, 0, u' ', "7"},
        {8, 8, 0, u' ', "10"},
        {12345, 10, 2, u'0', "12345"},
        {42, 10, -3, u'0', "42"},
        {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
        {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
        {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Integer(c.value, c.radix, c.width, c.pad), c.expected);
    }
}

TEST(YStringNumbersTest, FromIntegerStorageAndLongResults)
{
    const YString inlineText = Integer(1, 10, 59, u'0');
    EXPECT_EQ(inlineText.Length(), 59);
    EXPECT_EQ(inlineText.Kind(), YStringKind::Inline);

    const YString blockText = Integer(-1, 10, 59, u'0');
    EXPECT_EQ(blockText.Length(), 60);
    EXPECT_EQ(blockText.Kind(), YStringKind::Shared);
    EXPECT_EQ(blockText.BlockSize(), 256);

    // The most negative value in binary: sign and 64 digits.
    const YString binary = Integer(INT64_MIN, 2, 0, u' ');
    EXPECT_EQ(binary, ("-1" + std::string(63, '0')).c_str());

    EXPECT_EQ(Integer(3, 10, 127, u' '), (std::string(126, ' ') + "3").c_str());
    EXPECT_EQ(Integer(-3, 10, 127, u' '), ("-" + std::string(126, ' ') + "3").c_str());
}

TEST(YStringNumbersTest, FromIntegerPadCanBeAnyUnit)
{
    EXPECT_EQ(Integer(7, 10, 3, u'\u2007'), std::u16string_view(u"\u2007\u20077"));
}

TEST(YStringNumbersTest, FromIntegerReplacesTheOldText)
{
    YString s(std::u16string_view(std::u16string(100, u'x')));
    s.FromInteger(12, 10, 0, u' ');
    EXPECT_EQ(s, "12");
    EXPECT_EQ(s.Kind(), YStringKind::Inline);
}

TEST(YStringNumbersTest, FromDouble)
{
    struct Case
    {
        double value;
        int8_t decimals;
        const char* expected;
    };
    const Case cases[] = {
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-2.5, 0, "-2"},
        {-3.5, 0, "-4"},
        {2.4999, 0, "2"},
        {-0.4, 0, "0"},
        {1e-7, 2, "0.00"},
        {3.14159, 2, "3.14"},
        {-0.0000004, 3, "0.000"},
        {-0.0004, 3, "-0.000"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},
        {1.0, 9, "1.000000000"},
        {-12.5, 1, "-12.5"},
        {0.1, 12, "0.1"},
        {1.0 / 3.0, 15, "0.333333333333333"},
        {1e20, 12, "1e+20"},
        {1.5e-5, 10, "1.5e-05"},
        {123456.0, 10, "123456"},
        {0.1, 17, "0.10000000000000001"},
        {0.1, 99, "0.1000000000000000055511151231257827021181583404541015625"},
        // Beyond the 32-bit integer, no decimals still round to the nearest integer.
        {1e10, 0, "10000000000"},
        {-4294967296.5, 0, "-4294967296"},
        {std::numeric_limits<double>::infinity(), 0, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
        // Negative decimal counts mean none; counts above 99 mean 99.
        {2.5, -3, "2"},
        {0.1, 120, "0.1000000000000000055511151231257827021181583404541015625"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Double(c.value, c.decimals), c.expected);
    }
}

TEST(YStringNumbersTest, FromDoubleLongTextGoesToABlock)
{
    const YString s = Double(1e300, 2);
    EXPECT_EQ(s.Length(), 301 + 3);
    EXPECT_EQ(s.Kind(), YStringKind::Shared);
    EXPECT_EQ(s[0], u'1');
    EXPECT_EQ(s[301], u'.');
    EXPECT_EQ(Double(-1.5, 4).Kind(), YStringKind::Inline);
}

TEST(YStringNumbersTest, ToDouble)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"  -2.5e2", -250.0},
        {"abc", 0.0},
        {"3,25", 3.25},
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"2,5 dB", 2.5},
        {"1,000.5", 1.0},
        {"", 0.0},
        {"+7", 7.0},
        {"\t\n 12", 12.0},
        {"1e", 1.0},
        {"0x1p4", 16.0},
        {"-inf", -std::numeric_limits<double>::infinity()},
        {"440 Hz", 440.0},
        {"- 5", 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(c.text));
        EXPECT_EQ(YString::FromLiteral(c.text, length).ToDouble(), c.expected);
        EXPECT_EQ(YString(c.text).ToDouble(), c.expected);
        EXPECT_EQ(YShortString(c.text).ToDouble(), c.expected);
    }
    EXPECT_TRUE(std::isnan(YString("nan").ToDouble()));
}

TEST(YStringNumbersTest, ToDoubleStopsAtOtherCharacters)
{
    EXPECT_EQ(YString(std::u16string_view(u"5\u20ac")).ToDouble(), 5.0);
    EXPECT_EQ(YString(std::u16string_view(u"\u20ac5")).ToDouble(), 0.0);
    EXPECT_EQ(YString(std::u16string_view(u"2,5\u00a0dB")).ToDouble(), 2.5);
    EXPECT_EQ(YString::FromLiteral("1,5\xe9").ToDouble(), 1.5);
    // A zero unit inside the text ends the number.
    EXPECT_EQ(YString(std::u16string_view(u"1\0" u"5", 3)).ToDouble(), 1.0);
}

TEST(YStringNumbersTest, ToDoubleOfLongNumberText)
{
    const std::string text = "0," + std::string(500, '0') + "1e501";
    EXPECT_EQ(YString(text.c_str()).ToDouble(), 1.0);
}

TEST(YStringNumbersTest, NumbersRoundTrip)
{
    for (double value : {0.0, 1.0, -1.0, 0.1, 123.456, -98765.4321, 1e-5, 6.02214076e23})
    {
        SCOPED_TRACE(value);
        EXPECT_EQ(Double(value, 17).ToDouble(), value);
        EXPECT_NEAR(Double(value, 9).ToDouble(), value, 1e-9 * std::max(1.0, std::fabs(value)));
    }
}

TEST(YStringNumbersTest, HexDigitValue)
{
    const std::u16string digits = u"0123456789ABCDEFabcdef";
    const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexDigitValue(digits[i]), values[i]) << static_cast<char>(digits[i]);

    for (char16_t bad : {u'g', u'G', u' ', u'/', u':', u'@', u'`', u'\u0660', u'\0'})
    {
        try
        {
            HexDigitValue(bad);
            ADD_FAILURE() << "no exception for " << static_cast<int>(bad);
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "Invalid character to be converted to a number.");
            EXPECT_EQ(e.Code(), 0);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
    }
}
