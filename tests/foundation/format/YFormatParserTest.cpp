#include "foundation/format/YFormatParser.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace
{
constexpr int32_t kUntouched = 12345;

// Reads every field of input by format through GetInt, each variable pre-loaded with kUntouched.
std::vector<int32_t> ReadInts(const char* format, const char* input, int count)
{
    YFormatParser parser(YString::FromLiteral(format), YString(input));
    std::vector<int32_t> values(static_cast<size_t>(count), kUntouched);
    for (int32_t& v : values)
        parser.GetInt(v);
    return values;
}

struct IntCase
{
    const char* format;
    const char* input;
    std::vector<int32_t> expected;
};

void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << '"' << c.format << "\" on \"" << c.input << '"';
}

class FormatParserIntTest : public testing::TestWithParam<IntCase>
{
};

TEST_P(FormatParserIntTest, ReadsFields)
{
    const IntCase& c = GetParam();
    EXPECT_EQ(ReadInts(c.format, c.input, static_cast<int>(c.expected.size())), c.expected)
        << c.format << " on " << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatParserIntTest,
    testing::Values(IntCase{"{0},{1}", "640,480", {640, 480}},
                    IntCase{"{0},{1}", "640", {640, kUntouched}},
                    // The first field runs to the first ',', which never comes: the whole rest is field 0.
                    IntCase{"{0},{1}", "640;480", {640, kUntouched}},
                    IntCase{"{0};{1}", "-3;7", {-3, 7}},
                    IntCase{"{0:x}", "ff", {255}},
                    IntCase{"{0x}", "7FfZ", {0x7ff}},
                    // A field without a number stores 0 and stops every later read.
                    IntCase{"{0},{1}", "abc,5", {0, kUntouched}},
                    // A blank in the format against a letter ends matching there.
                    IntCase{"a {0}", "ab5", {kUntouched}},
                    IntCase{"{0}, {1}", "5,x7", {5, kUntouched}},
                    // A run of blanks is skipped as one, tabs and line breaks included.
                    IntCase{"{0} {1}", "12 \t\n  34", {12, 34}},
                    IntCase{"{0}\t\t{1}", "12 34", {12, 34}},
                    IntCase{"{0}", "", {kUntouched}},
                    IntCase{"{0},{1}", "", {kUntouched, kUntouched}},
                    // The field stops at the first blank when the placeholder ends the format.
                    IntCase{"{0}", "42 rest", {42}},
                    IntCase{"x={0}", "x=9", {9}},
                    IntCase{"x={0}", "y=9", {kUntouched}},
                    IntCase{"{{{0}}}", "{8}", {8}},
                    // Widths do not limit a field; the text after the number is ignored.
                    IntCase{"{0:02}-{1:02}", "2024-5", {2024, 5}},
                    IntCase{"{0}", "17px", {17}},
                    // Values wrap silently in the width of the output.
                    IntCase{"{0}", "4294967297", {1}},
                    // Placeholders read in index order, whatever their order in the format.
                    IntCase{"{1},{0}", "1,2", {2, 1}},
                    // Indexes outside 0..31 consume their field but capture nothing.
                    IntCase{"{40},{0}", "9,3", {3}}));

TEST(FormatParserTest, IntegerWidthsWrap)
{
    int16_t s = 0;
    int8_t c = 0;
    YFormatParser(YString::FromLiteral("{0} {1}"), YString("65537 -129")).GetShort(s).GetChar(c);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 127);
}

TEST(FormatParserTest, UInt64ReadsHexAndMovesOnAfterMissingNumber)
{
    uint64_t a = 7, b = 7, d = 7;
    YFormatParser(YString::FromLiteral("{0x};{1};{2}"), YString("FFFFFFFFFFFFFFFF;abc;12"))
        .GetUInt64(a)
        .GetUInt64(b)
        .GetUInt64(d);
    EXPECT_EQ(a, UINT64_MAX);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(d, 12u);
}

TEST(FormatParserTest, DoublesAcceptCommaAndMoveOn)
{
    double a = -1, b = -1;
    float f = -1;
    YFormatParser(YString::FromLiteral("{0};{1};{2}"), YString("2,5;abc;0.25")).GetDouble(a).GetDouble(b).GetFloat(f);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(f, 0.25f);
}

TEST(FormatParserTest, WideTextsMatchUnitByUnit)
{
    int32_t a = 0, b = 0;
    YFormatParser(YString(u"{0}\u00e9{1}"), YString(u"3\u00e95")).GetInt(a).GetInt(b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
}

TEST(FormatParserTest, FormatEndingInsidePlaceholderThrows)
{
    try
    {
        YFormatParser parser(YString::FromLiteral("{0},{1"), YString("1,2"));
        FAIL() << "expected YException";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Formatting string ends in an argument specification.");
        EXPECT_EQ(e.Code(), 0);
    }
}
} // namespace
