/*
 * Checks the texts that show parameter values such as levels, times, pitches and pan positions,
 * and the reverse step from typed text to a number. Formatting picks the unit and the number of
 * decimals from the size of the value and has fixed answers for zero, NaN and out-of-domain input.
 * Reading accepts a comma or a point as decimal mark, ignores case in units and refuses a text
 * with anything left over. Most tests are tables of an input and its exact expected text.
 */
#include "foundation/format/YValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

std::u16string U(const YString& text) { return text.ToStdU16(); }

struct DoubleCase
{
    const char* name;
    std::function<YString(double)> format;
    double value;
    const char16_t* expected;
};

TEST(YValueTextsTest, DoubleValuesShowInTheirUnits)
{
    // The lambdas give every function the one signature that the case table stores. Percentages
    // below one percent get a second decimal: 0.0123 gives "1.2%" but 0.00123 gives "0.12%".
    const auto percent = [](double x) { return FormatPercent(x); };
    const auto percentSigned = [](double x) { return FormatPercentSigned(x); };
    const auto time = [](double x) { return FormatTimeMs(x); };
    // The level is 20 * log10(x), so 0.5 gives -6.02. Zero, negative and NaN amplitudes have no
    // usable logarithm and read "silence", and the number-only form shows "-inf" for zero.
    const auto db = [](double x) { return AmplitudeToDecibelText(x); };
    const auto dbNumber = [](double x) { return AmplitudeToDecibelNumberText(x); };
    // The format is chosen before rounding: 999.99 still counts as below 1000 and shows "1000.0
    // Hz", while 1000 itself shows "1000 Hz". From 10000 on the cases are in kHz.
    const auto frequency = [](double x) { return FrequencyToText(x); };
    const auto note = [](double x) { return FrequencyToNoteText(x); };
    // Cents are 1200 * log2 of the ratio to the nearest note: 445 / 440 gives about 19.6, shown as
    // +20. Frequencies of zero or less have no note and give an empty text.
    const auto cents = [](double x) { return FrequencyToCentsText(x); };
    const auto noteCents = [](double x) { return FrequencyToNoteAndCentsText(x); };
    // The sign becomes the side and the number loses it. 0.004 rounds to 0% but keeps "right";
    // only a value as tiny as 1e-12, or NaN, reads "center".
    const auto pan = [](double x) { return PanToText(x); };
    // One full turn is 1.0, so 0.25 gives 90 degrees. For huge values the degrees are held to the
    // 32-bit range, since converting a larger double to an integer is undefined, while the
    // percentage is printed in full.
    const auto phase = [](double x) { return PhaseToText(x); };
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const DoubleCase cases[] = {
        {"percent", percent, 0.0123, u"1.2%"},
        {"percent", percent, 0.00123, u"0.12%"},
        {"percent", percent, 0.0, u"0.00%"},
        {"percent", percent, -0.5, u"-50.0%"},
        {"percent signed", percentSigned, 0.5, u"+50.0%"},
        {"percent signed", percentSigned, 0.00123, u"+0.12%"},
        {"percent signed", percentSigned, -0.5, u"-50.0%"},
        {"percent signed", percentSigned, 0.0, u"0.00%"},
        {"time", time, 0.02, u"20 ms"},
        {"time", time, 0.0055, u"5.5 ms"},
        {"time", time, 0.00025, u"0.25 ms"},
        {"time", time, 0.00005, u"0.050 ms"},
        {"time", time, -0.02, u"-20 ms"},
        {"time", time, 0.0, u"0 ms"},
        {"time", time, 1e-11, u"0 ms"},
        {"decibels", db, 1.0, u"0.00 dB"},
        {"decibels", db, 0.5, u"-6.02 dB"},
        {"decibels", db, 0.1, u"-20.0 dB"},
        {"decibels", db, 0.0, u"silence"},
        {"decibels", db, -1.0, u"silence"},
        {"decibels", db, nan, u"silence"},
        {"decibel number", dbNumber, 0.5, u"-6.02"},
        {"decibel number", dbNumber, 0.0, u"-inf"},
        {"frequency", frequency, 0.0, u"0 Hz"},
        {"frequency", frequency, 0.5, u"0.5000 Hz"},
        {"frequency", frequency, 2.5, u"2.500 Hz"},
        {"frequency", frequency, 50.0, u"50.00 Hz"},
        {"frequency", frequency, 100.0, u"100.0 Hz"},
        {"frequency", frequency, 999.99, u"1000.0 Hz"},
        {"frequency", frequency, 1000.0, u"1000 Hz"},
        {"frequency", frequency, 10000.0, u"10.0 kHz"},
        {"frequency", frequency, 12345.0, u"12.3 kHz"},
        {"note", note, 261.63, u"C4"},
        {"note", note, 440.0, u"A4"},
        {"note", note, 0.0, u""},
        {"note", note, -5.0, u""},
        {"cents", cents, 440.0, u"0 cents"},
        {"cents", cents, 445.0, u"+20 cents"},
        {"cents", cents, 435.0, u"-20 cents"},
        {"cents", cents, 0.0, u""},
        {"note and cents", noteCents, 440.0, u"A4 (0 cents)"},
        {"note and cents", noteCents, 445.0, u"A4 (+20 cents)"},
        {"note and cents", noteCents, 0.0, u""},
        {"pan", pan, 0.5, u"50% right"},
        {"pan", pan, -0.25, u"25% left"},
        {"pan", pan, 0.004, u"0% right"},
        {"pan", pan, 1e-12, u"center"},
        {"pan", pan, nan, u"center"},
        {"phase", phase, 0.25, u"90\u00B0 (25.0%)"},
        {"phase", phase, -0.5, u"-180\u00B0 (-50.0%)"},
        {"phase", phase, 0.0, u"0\u00B0 (0%)"},
        // Numbers far beyond any range the controls give are held to the integer range.
        {"pan", pan, 1.27778e10, u"2147483647% right"},
        {"pan", pan, -1e300, u"2147483647% left"},
        {"phase", phase, -1e12, u"-2147483648\u00B0 (-100000000000000.0%)"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(U(c.format(c.value)), std::u16string(c.expected)) << c.name << " of " << c.value;
}

TEST(YValueTextsTest, TimeTicks)
{
    struct Case
    {
        int32_t ms;
        bool shortForm;
        const char16_t* expected;
    };
    // Whole seconds read the same in both forms. Otherwise the short form stays in milliseconds,
    // and the long form uses a decimal comma and drops trailing zeros only: 1250 gives "1,25" but
    // 1005 keeps "1,005". For -250 the integer division yields 0, which has no sign, so the minus
    // must be added separately.
    const Case cases[] = {{0, false, u"0 s"},     {0, true, u"0 s"},       {250, true, u"250ms"},
                          {1500, true, u"1500ms"}, {2000, true, u"2 s"},   {2000, false, u"2 s"},
                          {1500, false, u"1,5"},   {1250, false, u"1,25"}, {1005, false, u"1,005"},
                          {250, false, u"0,25"},   {-1500, false, u"-1,5"}, {-250, false, u"-0,25"}};
    for (const Case& c : cases)
        EXPECT_EQ(U(FormatTimeTickMs(c.ms, c.shortForm)), std::u16string(c.expected)) << c.ms;
}

TEST(YValueTextsTest, NoteNumbers)
{
    // The octave is the number divided by 12, minus 1: 127 / 12 is 10 with remainder 7, hence G in
    // octave 9.
    EXPECT_EQ(U(NoteNumberToText(0)), u"C-1");
    EXPECT_EQ(U(NoteNumberToText(60)), u"C4");
    EXPECT_EQ(U(NoteNumberToText(69)), u"A4");
    EXPECT_EQ(U(NoteNumberToText(127)), u"G9");
    EXPECT_EQ(U(NoteNumberToText(61)), u"C#4");
    EXPECT_EQ(U(NoteNumberToText(-1)), u"");
}

TEST(YValueTextsTest, TextToFrequencyReadsUnits)
{
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("2.5 kHz")), 2500.0);
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("2,5 KHZ")), 2500.0);
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("440 Hz")), 440.0);
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("440")), 440.0);
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("1k")), 1000.0);
    EXPECT_DOUBLE_EQ(TextToFrequency(YString("1.5 K")), 1500.0);
    // A text without its number, or with anything but a frequency unit, is refused.
    for (const char* refused : {"kHz", "", "2 kHz!", "2 MHz", "two", "2 k Hz", "- 2"})
        EXPECT_TRUE(std::isnan(TextToFrequency(YString(refused)))) << refused;
}

TEST(YValueTextsTest, TypedNumbersTakeOnlyTheirUnits)
{
    struct Case
    {
        const char* text;
        bool accepted;
        double number;
    };
    // The number is multiplied by the factor of its unit, and the empty unit counts as
    // milliseconds: "2" gives 0.002 and "1e3 ms" gives 1.0. Infinity is accepted and survives the
    // scaling, NaN is refused in any spelling, and an exponent without digits, as in "2e", is
    // refused too.
    const Case cases[] = {
        {"2", true, 0.002},          {" 2.5 ms ", true, 0.0025}, {"2,5ms", true, 0.0025}, {"1.5 s", true, 1.5},
        {"1.5 S", true, 1.5},      {"+3", true, 0.003},          {"-.5", true, -0.0005},     {"1e3 ms", true, 1.0},
        {"2e", false, 0.0},        {"2 sec", false, 0.0},      {"ms", false, 0.0},      {"", false, 0.0},
        {"1.5 s s", false, 0.0},   {"1 2", false, 0.0},        {"x2", false, 0.0},      {"-inf", true, -INFINITY},
        {"inf ms", true, INFINITY}, {"info", false, 0.0},     {"nan", false, 0.0},     {"-NaN ms", false, 0.0},
    };
    for (const Case& c : cases)
    {
        // A refused text must leave the output untouched, which the preset -7.0 shows.
        double number = -7.0;
        EXPECT_EQ(ReadTypedNumber(YString(c.text), {{"", 0.001}, {"ms", 0.001}, {"s", 1.0}}, number), c.accepted)
            << c.text;
        EXPECT_DOUBLE_EQ(number, c.accepted ? c.number : -7.0) << c.text;
    }
}

} // namespace
