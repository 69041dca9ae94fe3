/*
 * Checks the building of texts from a format with numbered placeholders and options for sign,
 * hexadecimal, width and decimals. The constructor reads the format and throws if it ends inside a
 * placeholder; each later argument call then supplies the next index, counting from 0, and the
 * result is fetched at the end. Cases are tables of a format, typed arguments and the expected
 * text. Each table case runs twice, from an 8-bit literal and from UTF-16 text, as both must give
 * the same result.
 */
#include "foundation/format/YFormatter.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One argument call of a case.
struct Argument
{
    enum class Type
    {
        Text,
        Int,
        Unsigned,
        Double
    };
    Type type;
    std::u16string text;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0.0;
};

Argument Text(std::u16string text)
{
    return {Argument::Type::Text, std::move(text)};
}
Argument Int(int64_t value)
{
    return {Argument::Type::Int, {}, value};
}
Argument Unsigned(uint64_t value)
{
    return {Argument::Type::Unsigned, {}, 0, value};
}
Argument Double(double value)
{
    return {Argument::Type::Double, {}, 0, 0, value};
}

struct FormatCase
{
    const char* format;
    std::vector<Argument> arguments;
    std::u16string expected;
};

// Makes one argument call per entry, in list order, so the entry at position n fills {n}. The type
// picks the call, because signed, unsigned and floating-point values are formatted by different
// rules.
YString Format(YStringRef format, const std::vector<Argument>& arguments)
{
    YFormatter formatter(format);
    for (const Argument& a : arguments)
    {
        switch (a.type)
        {
        case Argument::Type::Text:
            formatter.Arg(YString(std::u16string_view(a.text)));
            break;
        case Argument::Type::Int:
            formatter.ArgInt(a.integer);
            break;
        case Argument::Type::Unsigned:
            formatter.ArgUnsigned(a.unsignedInteger);
            break;
        case Argument::Type::Double:
            formatter.ArgDouble(a.real);
            break;
        }
    }
    return formatter.GetResult();
}

// The format both as a borrowed 8-bit literal and as UTF-16 units: the result must not differ.
void ExpectFormat(const FormatCase& c)
{
    SCOPED_TRACE(c.format);
    // The length is measured at run time because a const char* no longer carries the size of its
    // literal.
    EXPECT_EQ(Format(YString::FromLiteral(c.format, static_cast<int32_t>(std::char_traits<char>::length(c.format))),
                     c.arguments),
              std::u16string_view(c.expected));
    EXPECT_EQ(Format(YString(c.format), c.arguments), std::u16string_view(c.expected));
}
} // namespace

TEST(YFormatterTest, ArgumentsFillTheirPlaceholders)
{
    // When an index occurs more than once, only its last placeholder is filled and the earlier
    // ones vanish: "a{0}b{0}c" with X gives "abXc", and "{0}{1}{0}" with A and B gives "BA". The
    // order of the placeholders is free, since arguments go by index.
    const FormatCase cases[] = {
        {"{0}{1}", {Text(u"A"), Text(u"B")}, u"AB"},
        {"{1}{0}", {Text(u"A"), Text(u"B")}, u"BA"},
        {"a{0}b{0}c", {Text(u"X")}, u"abXc"},
        {"{0}{0}{1}", {Text(u"A"), Text(u"B")}, u"AB"},
        {"{0}{1}{0}", {Text(u"A"), Text(u"B")}, u"BA"},
        {"{2}{0}{1}", {Text(u"A"), Text(u"B"), Text(u"C")}, u"CAB"},
        {"Could not create plugin {0}.\n\nError: {1}",
         {Text(u"Dyna"), Text(u"Out of memory.")},
         u"Could not create plugin Dyna.\n\nError: Out of memory."},
        {"Window_{0}.winstate", {Int(3)}, u"Window_3.winstate"},
        {"{0}% x {1}%", {Int(50), Int(25)}, u"50% x 25%"},
        {"SYSTEM EXCEPTION! {0}", {Text(u"YEvent::ExecuteImmediately")},
         u"SYSTEM EXCEPTION! YEvent::ExecuteImmediately"},
        {"{0}-{1}", {Text(u""), Text(u"B")}, u"-B"},
        {"Caf\xe9 {0}", {Text(u"\u20ac")}, u"Caf\u00e9 \u20ac"},
    };
    for (const FormatCase& c : cases)
        ExpectFormat(c);
}

TEST(YFormatterTest, BracesAndMissingArguments)
{
    // Doubled braces stand for one literal brace and use up no argument, while a single closing
    // brace in the text is dropped. A placeholder without an argument leaves nothing behind, and
    // an argument without a placeholder is ignored: in "{1;03}" the first is lost and 7 becomes
    // "007". Indexes 40 and -1 disappear from the text in the same way.
    const FormatCase cases[] = {
        {"{{0}}", {}, u"{0}"},
        {"{{0}}", {Text(u"X")}, u"{0}"},
        {"a}}b", {}, u"a}b"},
        {"}x", {}, u"x"},
        {"ab}", {}, u"ab"},
        {"{0}", {}, u""},
        {"Total: {0}\nUndefined: {1}\n", {Text(u"5")}, u"Total: 5\nUndefined: \n"},
        {"{0}", {Text(u"A"), Text(u"B")}, u"A"},
        {"{1;03}", {Text(u"dropped"), Int(7)}, u"007"},
        {"{40}a{0}{-1}", {Text(u"X")}, u"aX"},
        {"{0123}", {Double(1.0)}, u""},
    };
    for (const FormatCase& c : cases)
        ExpectFormat(c);
}

TEST(YFormatterTest, IntegerOptions)
{
    // Width counts digits only and the sign comes in front of the fill: -5 with 03 gives "-005",
    // and -12 with a blank-filled 4 gives "-  12". It is a minimum, so 4096 in hexadecimal stays
    // "1000" at width 2. A plus is shown for positive values but not for 0. Negative hexadecimal
    // is a sign and a magnitude, -FF for -255, and decimals are ignored for integers. INT64_MIN
    // has its own case because its magnitude does not fit a signed 64-bit integer.
    const FormatCase cases[] = {
        {"{0+}", {Int(0)}, u"0"},
        {"{0+}", {Int(3)}, u"+3"},
        {"{0+}", {Int(-3)}, u"-3"},
        {"{0x;02}", {Int(10)}, u"0A"},
        {"{0x;02}", {Int(255)}, u"FF"},
        {"{0x;02}", {Int(4096)}, u"1000"},
        {"{0:02}:{1:02}", {Int(5), Int(7)}, u"05:07"},
        {"{0:02}:{1:02}:{2:02}.{3}", {Int(9), Int(5), Int(3), Int(42)}, u"09:05:03.42"},
        {"{0:04}", {Int(12)}, u"0012"},
        {"{0:03}", {Int(-5)}, u"-005"},
        {"{0+:03}", {Int(5)}, u"+005"},
        {"{0 4}", {Int(-12)}, u"-  12"},
        {"{0x}", {Int(-255)}, u"-FF"},
        {"{0.2}", {Int(7)}, u"7"},
        {"{0}", {Int(INT64_MIN)}, u"-9223372036854775808"},
        {"{0+}", {Unsigned(0)}, u"0"},
        {"{0+}", {Unsigned(5)}, u"+5"},
        {"{0}", {Unsigned(UINT64_MAX)}, u"18446744073709551615"},
        {"{0x}", {Unsigned(UINT64_MAX)}, u"FFFFFFFFFFFFFFFF"},
        {"{0:022}", {Unsigned(UINT64_MAX)}, u"0018446744073709551615"},
        {"{0:03}", {Unsigned(9)}, u"009"},
    };
    for (const FormatCase& c : cases)
        ExpectFormat(c);
}

TEST(YFormatterTest, DoubleOptions)
{
    // Without options 3.14159 is rounded to four decimals, and a bare point asks for none, with
    // ties going to the even digit: 2.5 gives "2" but 3.5 gives "4". The plus may stand before or
    // after the index. It is left out for 0 and also for 1e-11, which would otherwise read
    // "+0.00". Width has no effect on doubles, so 08.2 gives "1.50", and twelve decimals of 0.1
    // come out as "0.1" without padding.
    const FormatCase cases[] = {
        {"{0}", {Double(3.14159)}, u"3.1416"},
        {"{0.}", {Double(2.5)}, u"2"},
        {"{0.}", {Double(3.5)}, u"4"},
        {"{0+.1}%", {Double(0.0)}, u"0.0%"},
        {"{0+.1}%", {Double(5.0)}, u"+5.0%"},
        {"{0+.1}%", {Double(-5.0)}, u"-5.0%"},
        {"{0.2} Hz", {Double(440.0)}, u"440.00 Hz"},
        {"{+0.2} dB", {Double(3.0)}, u"+3.00 dB"},
        {"{0+.2} dB", {Double(3.0)}, u"+3.00 dB"},
        {"{+0.2} dB", {Double(-0.5)}, u"-0.50 dB"},
        {"{+0.2} dB", {Double(1e-11)}, u"0.00 dB"},
        {"{0;+.02}", {Double(1.5)}, u"+1.50"},
        {"{0.6}", {Double(1.0 / 3.0)}, u"0.333333"},
        {"{0.12}", {Double(0.1)}, u"0.1"},
        {"{0:08.2}", {Double(1.5)}, u"1.50"},
    };
    for (const FormatCase& c : cases)
        ExpectFormat(c);
}

TEST(YFormatterTest, LiteralArgumentIsWidened)
{
    YFormatter formatter(YString::FromLiteral("<{0}>"));
    // The byte E9 must arrive as the single unit U+00E9, as an 8-bit text is read as Latin-1.
    formatter.Arg(YString::FromLiteral("Caf\xe9"));
    EXPECT_EQ(formatter.GetResult(), std::u16string_view(u"<Caf\u00e9>"));
}

TEST(YFormatterTest, LongLiteralTextKeepsPlaceholderPositions)
{
    // Longer than one batch of literal characters on both sides of the placeholder.
    const std::string head(300, 'a');
    const std::string tail(400, 'b');
    const std::string format = head + "{0}" + tail + "{1}";
    const YString result = Format(YString(format.c_str()), {Text(u"X"), Text(u"Y")});
    // X lands at position 300 and moves everything behind it by one, so Y must land at 701, not
    // 700.
    EXPECT_EQ(result, std::u16string(300, u'a') + u"X" + std::u16string(400, u'b') + u"Y");
}

TEST(YFormatterTest, UnterminatedPlaceholderThrows)
{
    // The formats break off at different points: right after the brace, after the index, and
    // within the decimals or the width.
    for (const char* format : {"{", "abc{", "{0.2", "a{0", "{0:0"})
    {
        SCOPED_TRACE(format);
        try
        {
            // Braces are needed here: with parentheses the line would declare a function and
            // construct nothing.
            YFormatter formatter{YString(format)};
            // Unlike FAIL, this does not leave the test, so the remaining formats are still tried.
            ADD_FAILURE() << "no exception";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "Formatting string ends in an argument specification.");
            EXPECT_EQ(e.Code(), 0);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
    }
}

TEST(YFormatterTest, ExceptionTakesTheFormattedMessage)
{
    // The formatter is handed over without fetching its result first; the exception must end up
    // with the finished text, and the code 256 must stay unchanged.
    const YException e(YString(),
                       YFormatter(YString("Error reading from file \"{0}\", error \"{1}\"."))
                           .Arg(YString("C:/x.preset"))
                           .Arg(YString("No such file")),
                       256);
    EXPECT_EQ(e.Message(), "Error reading from file \"C:/x.preset\", error \"No such file\".");
    EXPECT_TRUE(e.Context().IsEmpty());
    EXPECT_EQ(e.Code(), 256);
}
