/*
 * Checks a tempo in beats per minute that is held to a range, first as a bare value and then
 * inside a parameter that writes it to an XML node and reads it back. Both tests set the number
 * from a tapped interval and read it back as a number or as text.
 */
#include "parameters/values/YValueTempo.h"

#include "parameters/classes/YParameterDoubleKind.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(YValueTempoTest, RangeTextsAndTappedIntervals)
{
    YValueTempo tempo(YValueReference<double>(300.0), 20.0, 240.0);
    EXPECT_EQ(tempo.Get(), 240.0) << "the source's number is clamped into the range";
    // The step follows the range's width, 240 - 20 = 220, giving 0.055; the largest step is ten
    // times that.
    EXPECT_DOUBLE_EQ(tempo.GetInc(), 220.0 * 0.00025);
    EXPECT_DOUBLE_EQ(tempo.GetMaxInc(), 2200.0 * 0.00025);
    EXPECT_EQ(tempo.GetDisplayText(), YString("240.0000 bpm"));
    // Half way along the range is 20 + 0.5 * 220 = 130.
    EXPECT_EQ(tempo.FormatNormalized(0.5), YString("130.0000 bpm"));

    // A tapped interval x sets 60 / max(x, 1), held to the range.
    const struct
    {
        double interval;
        // NaN gives 60 like an interval of 1, and 6.0 gives 10, which the range lifts to 20.
        double number;
    } taps[] = {{2.0, 30.0}, {0.5, 60.0}, {0.0, 60.0}, {-4.0, 60.0}, {NAN, 60.0}, {6.0, 20.0}};
    for (const auto& t : taps)
    {
        // Four taps in a row end at 60, so clearing the flag first shows that setting an equal
        // number still marks a change.
        tempo.SetChanged(0);
        EXPECT_TRUE(tempo.SetFromInterval(t.interval)) << t.interval;
        EXPECT_DOUBLE_EQ(tempo.Get(), t.number) << t.interval;
        EXPECT_EQ(tempo.GetChanged(), 1) << t.interval;
    }
}

TEST(YValueTempoTest, ZeroTextAtTheLowerEnd)
{
    YParameterDoubleKind<YValueTempoZeroText> p(YValueReference<double>(0.0), 0.0, 200.0);
    YValueTempoZeroText& v = p.KindValue();
    v.SetEndText(YString("Off"));
    EXPECT_EQ(v.GetDisplayText(), YString("Off"));
    EXPECT_EQ(v.FormatNormalized(0.0), YString("Off"));
    // This is 2e-9 bpm, not exactly zero, yet it still takes the end text.
    EXPECT_EQ(v.FormatNormalized(1e-11), YString("Off"));
    EXPECT_EQ(v.FormatNormalized(0.25), YString("50.0000 bpm"));
    EXPECT_EQ(p.FormatNormalized(0.0), YString("Off"));
    EXPECT_TRUE(v.SetFromInterval(0.25));
    EXPECT_EQ(v.GetDisplayText(), YString("60.0000 bpm"));

    // The stored form is the number itself and comes back as written.
    p.SetNames(nullptr, YString("Tempo"), YString("tempo"), YString());
    YXMLNode node;
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    // Starts at 0, so the 60 checked below can only come from the node.
    YParameterDoubleKind<YValueTempoZeroText> loaded(YValueReference<double>(0.0), 0.0, 200.0);
    loaded.SetNames(nullptr, YString("Tempo"), YString("tempo"), YString());
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_DOUBLE_EQ(loaded.KindValue().Get(), 60.0);
}
