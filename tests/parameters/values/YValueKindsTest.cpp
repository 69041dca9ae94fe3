/*
 * Checks the values that show a number in a unit or move it along a curve: percent, time,
 * frequency, gain, ratio and fourth-root kinds. A shared table ties position, stored number and
 * display text together and is used both for mapping and for storage round trips. Further cases
 * cover typed text, end captions, array forms, fine steps and tap input. Numbers are kept in
 * seconds, hertz or fractions throughout, whatever the display shows. Most checks go through the
 * base class, so they also prove that the behaviour of the particular kind is reached from there.
 */
#include "parameters/values/YValueDoubleFourthRoot.h"
#include "parameters/values/YValueDoubleFourthRootMaxText.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyFourthRoot.h"
#include "parameters/values/YValueFrequencyLinear.h"
#include "parameters/values/YValueFrequencyMaxText.h"
#include "parameters/values/YValueFrequencyMinText.h"
#include "parameters/values/YValueGainSqrt.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValuePercentsSqrt.h"
#include "parameters/values/YValueRatio.h"
#include "parameters/values/YValueTimeMs.h"
#include "parameters/values/YValueTimeMsFourthRoot.h"
#include "parameters/values/YValueTimeMsFourthRootMinText.h"
#include "parameters/values/YValueTimeMsSqrt.h"
#include "parameters/values/YValueTimeMsSqrtMinText.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
YValueReference<double> Holding(double number)
{
    return YValueReference<double>(number);
}

// One kind over one range: what a position maps to, what the number shows, what text parses to.
struct MappingCase
{
    // A label for the failure trace; no check depends on it.
    const char* kind;
    // Builds a new value on demand, so no row sees a number or flag left by another.
    std::function<std::unique_ptr<YValueDouble>()> make;
    double position;
    // In the unit the value stores, so 0.02 for the 20 ms that the text shows.
    double number;
    const char* text;
};

// Returns rows that hold true in both directions, number to position and position to number.
// Positions and numbers therefore stay inside the range of their kind.
std::vector<MappingCase> MappingCases()
{
    auto percents = [] { return std::make_unique<YValuePercents>(Holding(0.0), 0.0, 2.0); };
    // The square-root kinds put range x position squared above the minimum: 0.5 gives 0.25 here,
    // and over 0 to 2 seconds it gives 0.5.
    auto percentsSqrt = [] { return std::make_unique<YValuePercentsSqrt>(Holding(0.0), 0.0, 1.0); };
    auto timeMs = [] { return std::make_unique<YValueTimeMs>(Holding(0.0), 0.0, 1.0); };
    auto timeSqrt = [] { return std::make_unique<YValueTimeMsSqrt>(Holding(0.0), 0.0, 2.0); };
    // The fourth-root kinds use the fourth power, which spreads small numbers over much of the
    // travel: 0.5 gives 2 x 0.0625 = 0.125 seconds.
    auto timeFourth = [] { return std::make_unique<YValueTimeMsFourthRoot>(Holding(0.0), 0.0, 2.0); };
    auto doubleFourth = [] { return std::make_unique<YValueDoubleFourthRoot>(Holding(0.0), 0.0, 16.0); };
    // The odd maximum makes the range exactly 20000 wide, so the midpoint is 20 + 10000.
    auto freqLinear = [] { return std::make_unique<YValueFrequencyLinear>(Holding(20.0), 20.0, 20020.0); };
    auto freqFourth = [] { return std::make_unique<YValueFrequencyFourthRoot>(Holding(0.0), 0.0, 16000.0); };
    // The curve is logarithmic. The range spans a factor of 1000, so each third of the travel
    // multiplies the frequency by ten: 20, 200, 2000, 20000.
    auto freq = [] { return std::make_unique<YValueFrequency>(Holding(20.0), 20.0, 20000.0); };
    // The position is linear in the number, but the text shows the decibels of its square: 2 gives
    // 20 x log10(4), about 12.0 dB, and 0 has no logarithm and reads "silence".
    auto gain = [] { return std::make_unique<YValueGainSqrt>(Holding(1.0), 0.0, 2.0); };
    // The position is the root of the fraction of the range, so 4 of 20 sits at the root of 0.2.
    // Below 1 the text turns round and shows 2 minus the number: 0.5 reads "1 : 1.50".
    auto ratio = [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.0, 20.0); };
    // Decimals shrink as numbers grow: 20.00 Hz, 200.0 Hz, 2000 Hz, then 20.0 kHz. Percentages use
    // two decimals below 1%, and times drop trailing zeros.
    return {
        {"percents", percents, 0.0, 0.0, "0.00%"},
        {"percents", percents, 0.25, 0.5, "50.0%"},
        {"percents", percents, 0.004, 0.008, "0.80%"},
        {"percents", percents, 1.0, 2.0, "200.0%"},
        {"percentsSqrt", percentsSqrt, 0.5, 0.25, "25.0%"},
        {"percentsSqrt", percentsSqrt, 0.1, 0.01, "1.0%"},
        {"timeMs", timeMs, 0.0, 0.0, "0 ms"},
        {"timeMs", timeMs, 0.02, 0.02, "20 ms"},
        {"timeMs", timeMs, 0.0055, 0.0055, "5.5 ms"},
        {"timeMs", timeMs, 0.00025, 0.00025, "0.25 ms"},
        {"timeSqrt", timeSqrt, 0.5, 0.5, "500 ms"},
        {"timeSqrt", timeSqrt, 0.1, 0.02, "20 ms"},
        {"timeFourth", timeFourth, 0.5, 0.125, "125 ms"},
        {"timeFourth", timeFourth, 1.0, 2.0, "2000 ms"},
        {"doubleFourth", doubleFourth, 0.5, 1.0, "1.0000"},
        {"doubleFourth", doubleFourth, 0.25, 0.0625, "0.0625"},
        {"freqLinear", freqLinear, 0.5, 10020.0, "10.0 kHz"},
        {"freqLinear", freqLinear, 0.0, 20.0, "20.00 Hz"},
        {"freqFourth", freqFourth, 0.5, 1000.0, "1000 Hz"},
        {"freq", freq, 0.0, 20.0, "20.00 Hz"},
        {"freq", freq, 1.0, 20000.0, "20.0 kHz"},
        {"freq", freq, 1.0 / 3.0, 200.0, "200.0 Hz"},
        {"freq", freq, 2.0 / 3.0, 2000.0, "2000 Hz"},
        {"gain", gain, 0.5, 1.0, "0.00 dB"},
        {"gain", gain, 0.0, 0.0, "silence"},
        {"gain", gain, 1.0, 2.0, "12.0 dB"},
        {"ratio", ratio, std::sqrt(0.2), 4.0, "4.00 : 1"},
        {"ratio", ratio, std::sqrt(0.05), 1.0, "1.00 : 1"},
        {"ratio", ratio, std::sqrt(0.025), 0.5, "1 : 1.50"},
        {"ratio", ratio, 1.0, 20.0, "Infinity"},
    };
}
} // namespace

TEST(YValueKindsTest, PositionsNumbersAndTextsAgree)
{
    for (const MappingCase& c : MappingCases())
    {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.position);
        std::unique_ptr<YValueDouble> v = c.make();
        // The tolerance grows with the number, to 2e-5 at 20000, because the logarithm and power
        // steps lose a little in proportion to the size.
        EXPECT_NEAR(v->FromNormalized(c.position), c.number, 1e-9 * std::max(1.0, std::fabs(c.number)));
        EXPECT_NEAR(v->ToNormalized(c.number), c.position, 1e-12);
        EXPECT_EQ(v->FormatNormalized(c.position), c.text);
        // The checks above convert without storing. From here the same position goes through the
        // stored number, and both ways must give one text.
        v->SetNormalized(c.position);
        EXPECT_NEAR(v->Get(), c.number, 1e-9 * std::max(1.0, std::fabs(c.number)));
        EXPECT_EQ(v->GetDisplayText(), c.text);
        EXPECT_NEAR(v->GetNormalized(), c.position, 1e-12);
    }
}

TEST(YValueKindsTest, TypedTextsAreReadInTheKindsUnits)
{
    struct Case
    {
        const char* kind;
        std::function<std::unique_ptr<YValueDouble>()> make;
        const char* text;
        double number;
    };
    // Bare numbers are read in the displayed unit, so "50" is half and "125" is milliseconds.
    // Results outside the range end at its limits: "900" percent gives 2, and "5" Hz gives 20. For
    // ratios "1 : 1.25" reads as 2 - 1.25 = 0.75, the inverse of the display rule.
    const Case cases[] = {
        {"percents", [] { return std::make_unique<YValuePercents>(Holding(0.0), 0.0, 2.0); }, "50", 0.5},
        {"percents", [] { return std::make_unique<YValuePercents>(Holding(0.0), 0.0, 2.0); }, "12,5%", 0.125},
        {"percents", [] { return std::make_unique<YValuePercents>(Holding(0.0), 0.0, 2.0); }, "900", 2.0},
        {"timeMs", [] { return std::make_unique<YValueTimeMs>(Holding(0.0), 0.0, 1.0); }, "250 ms", 0.25},
        {"timeFourth", [] { return std::make_unique<YValueTimeMsFourthRoot>(Holding(0.0), 0.0, 2.0); }, "125", 0.125},
        {"freq", [] { return std::make_unique<YValueFrequency>(Holding(20.0), 20.0, 20000.0); }, "1.5 kHz", 1500.0},
        {"freq", [] { return std::make_unique<YValueFrequency>(Holding(20.0), 20.0, 20000.0); }, "440", 440.0},
        {"freq", [] { return std::make_unique<YValueFrequency>(Holding(100.0), 20.0, 20000.0); }, "5", 20.0},
        {"freqLinear", [] { return std::make_unique<YValueFrequencyLinear>(Holding(20.0), 20.0, 20000.0); }, "2khz", 2000.0},
        {"gain", [] { return std::make_unique<YValueGainSqrt>(Holding(1.0), 0.0, 2.0); }, "-6", std::sqrt(std::pow(10.0, -6.0 / 20.0))},
        {"gain", [] { return std::make_unique<YValueGainSqrt>(Holding(1.0), 0.0, 2.0); }, "0 dB", 1.0},
        {"ratio", [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.0, 20.0); }, "4.00 : 1", 4.0},
        {"ratio", [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.0, 20.0); }, "1 : 1.25", 0.75},
        {"ratio", [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.0, 20.0); }, "1 : 2", 0.0},
        {"ratio", [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.5, 20.0); }, "1 : 2", 0.5},
        {"ratio", [] { return std::make_unique<YValueRatio>(Holding(1.0), 0.0, 20.0); }, "1.5", 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " / " << c.text);
        std::unique_ptr<YValueDouble> v = c.make();
        // Taken before the value is altered, so the position comes from the text alone.
        const double parsed = v->ParseNormalized(YString(c.text));
        // Cleared so that the flag read below can only come from the parse.
        v->SetChanged(0);
        v->ParseDisplayText(YString(c.text));
        EXPECT_NEAR(v->Get(), c.number, 1e-9 * std::max(1.0, c.number));
        EXPECT_EQ(v->GetChanged(), 1);
        // The expected number is already clamped, so text beyond the range must give the position
        // of the end it passed.
        EXPECT_NEAR(parsed, v->ToNormalized(c.number), 1e-9);
    }
}

TEST(YValueKindsTest, ATypedValueIsReadAsTheNearestNumberToIt)
{
    // A percent or a millisecond count names its number exactly: "70 %" is 0.7, not the number
    // one step above it that 70 times 0.01 gives.
    struct Case
    {
        const char* kind;
        std::function<std::unique_ptr<YValueDouble>()> make;
        const char* text;
        double number;
    };
    auto percents = [] { return std::make_unique<YValuePercents>(Holding(0.0), 0.0, 2.0); };
    auto timeMs = [] { return std::make_unique<YValueTimeMs>(Holding(0.0), 0.0, 1.0); };
    auto freq = [] { return std::make_unique<YValueFrequency>(Holding(20.0), 20.0, 20000.0); };
    // 70 x 0.01 is 0.7000000000000001 in doubles, whereas 70 / 100 gives the double nearest to
    // 0.7. The scale therefore has to be a division for these rows to hold.
    const Case cases[] = {
        {"percents", percents, "70 %", 0.7},     {"percents", percents, "20 %", 0.2},
        {"percents", percents, "100%", 1.0},     {"percents", percents, "57", 0.57},
        {"percents", percents, "0.7%", 0.007},   {"timeMs", timeMs, "1.1 ms", 0.0011},
        {"timeMs", timeMs, "7 ms", 0.007},       {"timeMs", timeMs, "0.3 s", 0.3},
        {"timeMs", timeMs, "0,35 ms", 0.00035}, {"freq", freq, "2.5 kHz", 2500.0},
        {"freq", freq, "440 Hz", 440.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " / " << c.text);
        std::unique_ptr<YValueDouble> v = c.make();
        // True needs an actual change, which holds because no row parses to its starting number, 0
        // or 20.
        EXPECT_TRUE(v->ParseDisplayText(YString(c.text)));
        // An exact comparison on purpose: a tolerance would hide the very last-digit error this
        // case is about.
        EXPECT_EQ(v->Get(), c.number);
        EXPECT_EQ(v->ParseNormalized(YString(c.text)), v->ToNormalized(c.number));
    }
}

TEST(YValueKindsTest, TypedNotANumberGivesTheDefault)
{
    // 0.3 is both the number held and the default.
    YValueTimeMs time(Holding(0.3), 0.0, 1.0);
    time.ParseDisplayText(YString("nan"));
    EXPECT_EQ(time.Get(), 0.3);
    YValueGainSqrt gain(Holding(1.0), 0.0, 2.0);
    // An infinity is taken as the end it points to, so the gain lands on 2 and then on 0.
    gain.ParseDisplayText(YString("inf"));
    EXPECT_EQ(gain.Get(), 2.0);
    gain.ParseDisplayText(YString("-inf"));
    EXPECT_EQ(gain.Get(), 0.0);
    YValueFrequency freq(Holding(1000.0), 20.0, 20000.0);
    // The default goes through the same logarithmic kind, where a NaN would otherwise spread into
    // every later result.
    freq.SetNormalized(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(freq.Get(), 1000.0, 1e-9);
    freq.SetNormalized(std::numeric_limits<double>::infinity());
    EXPECT_NEAR(freq.Get(), 20000.0, 1e-9);
}

TEST(YValueKindsTest, LogarithmicFrequencyMapping)
{
    YValueFrequency v(Holding(20.0), 20.0, 20000.0);
    // On a logarithmic scale the middle is the geometric mean of the ends, not their average of
    // 10010.
    EXPECT_NEAR(v.FromNormalized(0.5), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_NEAR(v.FromNormalized(0.5), 632.455532, 1e-6);
    EXPECT_EQ(v.ToNormalized(10.0), 0.0);
    // This curve stops at 0 below the range but has no upper limit: 40000 gives about 1.1. Code
    // that needs a position within 0..1 must hold it there itself.
    EXPECT_GT(v.ToNormalized(40000.0), 1.0);
    EXPECT_DOUBLE_EQ(v.GetInc(), (20000.0 - 20.0) * 0.00025);

    // The curve uses logarithms of the ends, so a new range must refresh them. With stale ones the
    // middle would stay near 632 instead of about 316.
    v.SetMinMax(100.0, 1000.0);
    EXPECT_NEAR(v.FromNormalized(0.5), std::sqrt(100.0 * 1000.0), 1e-9);
    // The old number 20 lies below the new minimum, and changing the range clamps it.
    EXPECT_EQ(v.Get(), 100.0);

    std::vector<double> doubles = {0.0, 0.5, 1.0};
    std::vector<float> floats = {0.0f, 0.5f, 1.0f};
    // The arrays are converted in place and must follow the new range too.
    v.FromNormalizedDoubles(doubles.data(), 3);
    v.FromNormalizedFloats(floats.data(), 3);
    EXPECT_NEAR(doubles[0], 100.0, 1e-9);
    EXPECT_NEAR(doubles[1], std::sqrt(1e5), 1e-9);
    EXPECT_NEAR(doubles[2], 1000.0, 1e-9);
    // Looser tolerances than for the doubles, since a float near 1000 has steps of about 6e-5.
    EXPECT_NEAR(floats[0], 100.0f, 1e-3f);
    EXPECT_NEAR(floats[1], static_cast<float>(std::sqrt(1e5)), 1e-2f);
    EXPECT_NEAR(floats[2], 1000.0f, 1e-2f);
}

TEST(YValueKindsTest, FrequencyRangeFromZeroStaysFinite)
{
    // The logarithm of 0 is minus infinity, which would turn positions into infinities or NaN. The
    // kind has to stay finite and still reach both ends.
    YValueFrequency v(Holding(0.0), 0.0, 1000.0);
    EXPECT_TRUE(std::isfinite(v.ToNormalized(0.0)));
    EXPECT_TRUE(std::isfinite(v.FromNormalized(0.5)));
    EXPECT_EQ(v.ToNormalized(0.0), 0.0);
    EXPECT_NEAR(v.FromNormalized(1.0), 1000.0, 1e-9);
}

TEST(YValueKindsTest, CurveArrayFormsMatchTheScalarCurve)
{
    YValueTimeMsSqrt sqrtTime(Holding(0.0), 0.0, 2.0);
    // The minimum is not 0 here, so an array form that forgot to add it would fail: 0.5 should
    // give 1 + 2 x 0.0625 = 1.125.
    YValueTimeMsFourthRoot fourthTime(Holding(0.0), 1.0, 3.0);
    YValueRatio ratio(Holding(1.0), 0.0, 20.0);
    const std::vector<double> positions = {0.0, 0.1, 0.25, 0.5, 0.9, 1.0};
    // Calls go through the base type, so the array forms must use the curve of the actual kind and
    // not the plain one.
    for (const YValueDouble* v : {static_cast<const YValueDouble*>(&sqrtTime), static_cast<const YValueDouble*>(&fourthTime),
                                  static_cast<const YValueDouble*>(&ratio)})
    {
        std::vector<double> doubles = positions;
        std::vector<float> floats(positions.begin(), positions.end());
        v->FromNormalizedDoubles(doubles.data(), static_cast<int32_t>(doubles.size()));
        v->FromNormalizedFloats(floats.data(), static_cast<int32_t>(floats.size()));
        for (size_t i = 0; i < positions.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(doubles[i], v->FromNormalized(positions[i]));
            EXPECT_NEAR(floats[i], v->FromNormalized(positions[i]), 1e-5);
        }
    }
    // The root of a negative number is NaN, so the fraction has to be raised to 0 first.
    EXPECT_EQ(ratio.CurveToNormalized(-0.5), 0.0) << "negative fractions count as 0";
}

TEST(YValueKindsTest, NormalisedFineStepMovesOneFourThousandthOfTheTravel)
{
    YValueTimeMsFourthRoot v(Holding(0.0), 0.0, 2.0);
    v.SetNormalized(0.5);
    // On curved kinds a fine step moves the position and not the number, by 1 / 4000 = 0.00025. It
    // thus feels even along the whole travel, although the number changes faster near the top.
    EXPECT_TRUE(v.StepFine(1));
    EXPECT_NEAR(v.GetNormalized(), 0.50025, 1e-12);
    EXPECT_TRUE(v.StepFine(-2));
    EXPECT_NEAR(v.GetNormalized(), 0.49975, 1e-12);
    v.SetNormalized(1.0);
    // The position is held at 1, so no change is reported and the number stays exactly at the
    // maximum.
    EXPECT_FALSE(v.StepFine(1)) << "never past the end";
    EXPECT_EQ(v.Get(), 2.0);
    v.SetNormalized(0.0);
    EXPECT_FALSE(v.StepFine(-1));
    EXPECT_EQ(v.Get(), 0.0);

    YValueFrequency freq(Holding(20.0), 20.0, 20000.0);
    // 4000 x 0.00025 = 1, so the steps cross the whole range from the minimum.
    freq.StepFine(4000);
    EXPECT_NEAR(freq.Get(), 20000.0, 1e-9);

    YValueTimeMs linear(Holding(0.5), 0.0, 1.0);
    linear.StepFine(1);
    EXPECT_DOUBLE_EQ(linear.Get(), 0.50025) << "identity kinds step by inc";
}

TEST(YValueKindsTest, FrequencyIncrementsOfTheConstructor)
{
    YValueFrequencyLinear wide(Holding(1000.0), 20.0, 20000.0);
    // The constructor sets its own increments after the range rule, which would have given 4.995
    // here.
    EXPECT_EQ(wide.GetInc(), 1.0);
    EXPECT_EQ(wide.GetMaxInc(), 100.0);
    YValueFrequencyLinear narrow(Holding(1.0), 0.0, 50.0);
    // On a narrow range 1 Hz would be coarse, so smaller increments are used: 0.5 and 5 for a
    // width of 50.
    EXPECT_DOUBLE_EQ(narrow.GetInc(), 0.5);
    EXPECT_DOUBLE_EQ(narrow.GetMaxInc(), 5.0);
    // Replaces the constructor's increments for good, so any code that updates the range has to
    // set special increments again afterwards.
    narrow.SetRange();
    EXPECT_DOUBLE_EQ(narrow.GetInc(), 50.0 * 0.00025) << "a later range update applies the range rule";
}

TEST(YValueKindsTest, EndTexts)
{
    YValueFrequencyMinText minFreq(Holding(20.0), 20.0, 20000.0);
    minFreq.SetEndText(YString("Off"));
    // The caption replaces the number while the value sits at its minimum. The first step away
    // from it brings the number back.
    EXPECT_EQ(minFreq.GetDisplayText(), "Off");
    EXPECT_EQ(minFreq.FormatNormalized(0.0), "Off");
    EXPECT_TRUE(minFreq.Step(1, 0));
    EXPECT_EQ(minFreq.GetDisplayText(), "25.00 Hz");
    // A position of 1e-9 is already about 1.4e-7 Hz above the minimum and counts as a number,
    // while 1e-11 in the fourth-root case below still counts as the end.
    EXPECT_NE(minFreq.FormatNormalized(1e-9), "Off");
    // A tolerance of 0 makes this an exact check that the caption leads to the minimum.
    EXPECT_NEAR(minFreq.ParseNormalized(YString("Off")), 0.0, 0.0) << "the end text reads as a number";

    YValueFrequencyMaxText maxFreq(Holding(20000.0), 20.0, 20000.0);
    maxFreq.SetEndText(YString("Off"));
    EXPECT_EQ(maxFreq.GetDisplayText(), "Off");
    EXPECT_EQ(maxFreq.FormatNormalized(1.0), "Off");
    EXPECT_EQ(maxFreq.FormatNormalized(0.0), "20.00 Hz");

    YValueTimeMsSqrtMinText sqrtTime(Holding(0.0), 0.0, 1.0);
    sqrtTime.SetEndText(YString("Peak"));
    EXPECT_EQ(sqrtTime.GetDisplayText(), "Peak");
    EXPECT_EQ(sqrtTime.FormatNormalized(0.5), "250 ms");

    YValueTimeMsFourthRootMinText fourthTime(Holding(0.0), 0.0, 1.0);
    fourthTime.SetEndText(YString("Off"));
    EXPECT_EQ(fourthTime.FormatNormalized(1e-11), "Off");
    EXPECT_EQ(fourthTime.FormatNormalized(1.0), "1000 ms");

    YValueDoubleFourthRootMaxText decibel(Holding(0.0), -60.0, 0.0);
    decibel.SetFormat(YString("{+0.2} dB"));
    // The caption wins over the format at the end it belongs to. Everywhere else the format still
    // applies, as the last check shows.
    decibel.SetEndText(YString("Off"));
    EXPECT_EQ(decibel.GetDisplayText(), "Off");
    EXPECT_EQ(decibel.FormatNormalized(0.0), "-60.00 dB");
}

TEST(YValueKindsTest, PopupsAndTapInput)
{
    YValueTimeMs time(Holding(0.1), 0.0, 1.0);
    EXPECT_EQ(time.GetEditorPopup(), YValue::kSyncPopup);
    // The interval is in seconds. A time takes it as it is, and anything beyond the range is
    // clamped, so 3 becomes 1.
    EXPECT_TRUE(time.SetFromInterval(0.4));
    EXPECT_EQ(time.Get(), 0.4);
    EXPECT_TRUE(time.SetFromInterval(3.0));
    EXPECT_EQ(time.Get(), 1.0);

    YValueFrequency freq(Holding(20.0), 20.0, 20000.0);
    EXPECT_EQ(freq.GetEditorPopup(), YValue::kNoteToFrequencyPopup);
    // A frequency takes the inverse of the interval: 1 / 0.002 = 500 Hz.
    EXPECT_TRUE(freq.SetFromInterval(0.002));
    EXPECT_NEAR(freq.Get(), 500.0, 1e-9);
    // An interval this close to 0 is refused and the number kept. Inverted, it would be 1e11 Hz
    // and would clamp to the maximum.
    EXPECT_FALSE(freq.SetFromInterval(1e-11));
    EXPECT_NEAR(freq.Get(), 500.0, 1e-9);

    YValueFrequencyLinear low(Holding(5.0), 1.0, 20.0);
    EXPECT_EQ(low.GetEditorPopup(), YValue::kNoPopup) << "a range below 20 Hz opens no note popup";
    // The range starts at 20000 Hz, where the note popup is not offered either. Only the range
    // decides, not the current number.
    YValueFrequencyLinear high(Holding(30000.0), 20000.0, 40000.0);
    EXPECT_EQ(high.GetEditorPopup(), YValue::kNoPopup);

    YValuePercents percent(Holding(0.0), 0.0, 1.0);
    EXPECT_EQ(percent.GetEditorPopup(), YValue::kNoPopup);
    EXPECT_FALSE(percent.SetFromInterval(0.5));
}

TEST(YValueKindsTest, GuiDescriptionForms)
{
    // Without attributes, each kind falls back on its own starting numbers, which the next checks
    // list.
    YXMLNode empty;
    YValueTimeMs time(empty);
    EXPECT_EQ(time.Get(), 1.0);
    EXPECT_EQ(time.GetDefault(), 1.0);
    EXPECT_EQ(time.GetMax(), 1.0);
    EXPECT_DOUBLE_EQ(time.GetInc(), 0.00025);

    YValueFrequencyLinear linear(empty);
    EXPECT_EQ(linear.Get(), 1000.0);
    // Unlike the number constructor, loading ends with the range rule, so the increment is 4.995
    // and not 1.
    EXPECT_DOUBLE_EQ(linear.GetInc(), (20000.0 - 20.0) * 0.00025) << "the load's range update sets the increments";

    YValueFrequency freq(empty);
    EXPECT_EQ(freq.Get(), 20.0);
    // The number is clamped to the minimum of 20 but the default is not, so the two differ even
    // though nothing was described.
    EXPECT_EQ(freq.GetDefault(), 0.0);

    YXMLNode element;
    element.SetAttribute(YHashedName::FromLiteral("max"), YVariant(2.0));
    element.SetAttribute(YHashedName::FromLiteral("value"), YVariant(0.5));
    YValuePercents percent(element);
    EXPECT_EQ(percent.GetDisplayText(), "50.0%");
    EXPECT_EQ(percent.GetDefault(), 0.5);

    YXMLNode range;
    range.SetAttribute(YHashedName::FromLiteral("min"), YVariant(100.0));
    range.SetAttribute(YHashedName::FromLiteral("max"), YVariant(1000.0));
    // The range arrives during loading, after the kind's own initial range. The middle, about 316,
    // is right only if the logarithms are computed again.
    YValueFrequency ranged(range);
    EXPECT_NEAR(ranged.FromNormalized(0.5), std::sqrt(1e5), 1e-9) << "the logarithms follow the loaded range";
}

TEST(YValueKindsTest, StoredFormsKeepTheNumberInItsUnit)
{
    for (const MappingCase& c : MappingCases())
    {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.position);
        std::unique_ptr<YValueDouble> saved = c.make();
        // Saver and loader need the same name, and the shared factory gives them the same range
        // and default.
        saved->SetName(YString("v"));
        saved->SetNormalized(c.position);
        YXMLNode node;
        saved->Store(YStoreContext{YStoreContext::kSave, &node});
        std::unique_ptr<YValueDouble> loaded = c.make();
        loaded->SetName(YString("v"));
        loaded->Store(YStoreContext{0, &node});
        // Ten stored digits keep a relative error below 1e-9, which is why this tolerance suffices
        // for frequencies as well as for small times.
        EXPECT_NEAR(loaded->Get(), saved->Get(), 1e-9 * std::max(1.0, std::fabs(saved->Get())));
        // Rows that sit at the default, such as 0 percent, write nothing, and the loader gets the
        // number back from its own default.
        EXPECT_EQ(node.GetAttributeCount(), saved->IsDefault() ? 0 : 1);
        if (!saved->IsDefault())
        {
            // The expected text is built from the stored number with ten digits. 125 ms must
            // therefore appear as 0.125 and not in the displayed unit.
            YString expected;
            expected.FromDouble(saved->Get(), 10);
            EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("v"), YString()), expected) << "seconds, Hz, fractions";
        }
    }
}

namespace
{
// Every unit a kind shows is read back as typed; any other text leaves the value as it was.
TEST(YValueKindsTest, TypedTextsTakeTheUnitsTheDisplayShows)
{
    struct Case
    {
        const char* text;
        bool accepted;
        double number; // the value's own unit (Hz, seconds, fraction, amplitude)
    };
    // Takes the value by generic reference, so one routine serves unrelated kinds without a
    // factory. The same object is used for every row.
    const auto run = [](auto& v, double start, const std::vector<Case>& cases) {
        for (const Case& c : cases)
        {
            // Puts the start number back before each row, so a refused text can be checked against
            // it.
            v.SetNormalized(v.ToNormalized(start));
            // A failed assertion leaves just this lambda: the remaining rows of the kind are
            // skipped, and the other kinds still run.
            ASSERT_NEAR(v.Get(), start, 1e-6);
            // Has to follow the reset above, which sets the flag itself.
            v.SetChanged(0);
            // Asked before parsing, so the answer is compared with what the parse then does to the
            // same starting state.
            EXPECT_EQ(v.AcceptsDisplayText(YString(c.text)), c.accepted) << c.text;
            v.ParseDisplayText(YString(c.text));
            EXPECT_NEAR(v.Get(), c.accepted ? c.number : start, 1e-6) << c.text;
            if (!c.accepted)
            {
                // A refused text must not even mark the value as changed, or listeners to the flag
                // would react to nothing.
                EXPECT_EQ(v.GetChanged(), 0) << c.text;
            }
        }
    };
    {
        YValueFrequency v(Holding(1000.0), 20.0, 20000.0);
        // Unit case and the space before the unit do not matter, and "1k" is enough for kHz. A
        // trailing dot, an empty text or a unit of time is refused.
        run(v, 1000.0,
            {{"2 kHz", true, 2000.0}, {"2kHz", true, 2000.0}, {"2,5 KHZ", true, 2500.0}, {"440 Hz", true, 440.0},
             {"440", true, 440.0}, {"1k", true, 1000.0}, {"12.0 kHz", true, 12000.0}, {"2 kHz.", false, 0.0},
             {"abc", false, 0.0}, {"", false, 0.0}, {"2 ms", false, 0.0}});
        EXPECT_TRUE(v.AcceptsDisplayText(v.FormatDisplayText())) << "its own display text";
    }
    {
        YValueTimeMs v(Holding(0.1), 0.0, 5.0);
        // Seconds are read as well as milliseconds, and a bare number means milliseconds. The
        // maximum of 5 leaves "1.5 s" and "2s" unclamped.
        run(v, 0.1,
            {{"250 ms", true, 0.25}, {"250", true, 0.25}, {"1.5 s", true, 1.5}, {"2s", true, 2.0},
             {"0.050 ms", true, 0.00005}, {"1.5 sec", false, 0.0}, {"fast", false, 0.0}});
        EXPECT_TRUE(v.AcceptsDisplayText(v.FormatDisplayText()));
    }
    {
        YValuePercents v(Holding(0.5), 0.0, 1.0);
        // All accepted spellings give the same quarter, with or without the sign and the space.
        run(v, 0.5,
            {{"25 %", true, 0.25}, {"25%", true, 0.25}, {"25", true, 0.25}, {"25 pc", false, 0.0}});
        EXPECT_TRUE(v.AcceptsDisplayText(v.FormatDisplayText()));
    }
    {
        YValueGainSqrt v(Holding(1.0), 0.0, 2.0);
        const double minus6 = std::sqrt(std::pow(10.0, -6.0 / 20.0)); // the display's dB are of gain squared
        // The word shown for 0 can be typed back and gives 0 again. Text after the unit makes the
        // whole entry invalid.
        run(v, 1.0,
            {{"-6 dB", true, minus6}, {"-6dB", true, minus6}, {"-6", true, minus6}, {"silence", true, 0.0},
             {"-6 dB x", false, 0.0}});
        EXPECT_TRUE(v.AcceptsDisplayText(v.FormatDisplayText()));
    }
    {
        YValueFrequencyMaxText v(Holding(1000.0), 20.0, 20000.0);
        v.SetEndText(YString("Off"));
        // The caption is matched without regard to case and leads to the maximum. A part of it is
        // not enough, so "Of" leaves 1000 in place.
        run(v, 1000.0, {{"off", true, 20000.0}, {"2 kHz", true, 2000.0}, {"Of", false, 0.0}});
    }
}
} // namespace
