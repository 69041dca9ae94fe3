/*
 * Exercises double-valued parameters through three numbers they keep apart: the value, the applied
 * copy that processing reads, and the ramp start from which a gain ramp departs. SetNormalized
 * moves the value, OnChanged carries a position into the applied copy, and SyncApplied or a load
 * brings the copies level with the value. Further tests take the same parameters through XML
 * nodes, where the context picks saving or one of two key forms for loading. The rest covers texts
 * and curves of the derived kinds, gain ramps, meter decay, and the write count at the owner.
 */
#include "parameters/classes/YParameterDouble.h"

#include "foundation/text/YHashedName.h"
#include "parameters/base/YParameterModulation.h"
#include "parameters/base/YParameterOwner.h"
#include "parameters/classes/YMeterParameter.h"
#include "parameters/classes/YMeterUpdates.h"
#include "parameters/classes/YParameterDecibelMaxTextRamped.h"
#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/classes/YParameterDecibelRamped.h"
#include "parameters/classes/YParameterFrequencyDecades.h"
#include "parameters/classes/YParameterFrequencyMaxText.h"
#include "parameters/classes/YParameterFrequencyMinText.h"
#include "parameters/classes/YParameterFrequencyMinTextLog.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterRatio.h"
#include "parameters/classes/YParameterTimeMs.h"
#include "parameters/classes/YParameterTimeMsFourthRootMinText.h"
#include "parameters/values/YValueFrequency.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
// The reference is built from a number, not from an address, so the tests need no outside variable
// for the value.
YValueReference<double> Holding(double number)
{
    return YValueReference<double>(number);
}

// Writes its attribute only while saving and only for a non-zero amount. An untouched instance
// therefore leaves its element empty, the case the modulation store test starts from.
class Modulation : public YParameterModulation
{
public:
    void Store(const YStoreContext& context) override
    {
        if (context.IsSaving() && m_amount != 0.0)
            context.m_node->SetAttribute(YHashedName::FromLiteral("Amount"), YVariant(m_amount));
    }
    double m_amount = 0.0;
};
} // namespace

TEST(YParameterDoubleTest, InitAndNormalisedViews)
{
    YParameterOwner owner;
    YParameterDouble p(Holding(0.25), 0.0, 2.0);
    p.Init(&owner, YString("Mix"), YString("mix"), YString());
    EXPECT_EQ(p.GetType(), 1);
    EXPECT_EQ(p.GetValueObject(), &p.Value());
    EXPECT_FALSE(p.HasFlag(YParameter::kImmediate));
    EXPECT_EQ(p.GetApplied(), 0.25);
    EXPECT_EQ(p.GetRampStart(), 0.25);
    // The position is linear over the range: (0.25 - 0.0) / (2.0 - 0.0) = 0.125.
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.125);
    EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.125);

    // Returns true because the value moved, from 0.25 to 1.0. The same call further down returns
    // false, as the value is already there.
    EXPECT_TRUE(p.SetNormalized(0.5));
    EXPECT_EQ(p.Value().Get(), 1.0);
    EXPECT_EQ(p.GetApplied(), 0.25) << "the applied value waits for the change step";
    // OnChanged takes a position, not a value: 0.5 of 0..2 applies 1.0. It is also the step after
    // which the owner reports changed parameters.
    p.OnChanged(0.5);
    EXPECT_EQ(p.GetApplied(), 1.0);
    EXPECT_DOUBLE_EQ(p.GetAppliedNormalized(), 0.5);
    EXPECT_TRUE(owner.AreParametersChanged());
    EXPECT_FALSE(p.SetNormalized(0.5));

    p.SetNormalized(0.75);
    // SyncApplied needs no position. It takes the value, here 0.75 x 2 = 1.5, into both the
    // applied copy and the ramp start, so no ramp remains to be run.
    p.SyncApplied();
    EXPECT_EQ(p.GetApplied(), 1.5);
    EXPECT_EQ(p.GetRampStart(), 1.5);
    EXPECT_EQ(p.GetDisplayText(), "1.5000");
    EXPECT_EQ(p.FormatNormalized(0.25), "0.5000");
    EXPECT_DOUBLE_EQ(p.ParseNormalized(YString("1")), 0.5);
    EXPECT_EQ(p.GetLimit(), 1.7e308);

    // A not-a-number position must not reach the applied value, since processing would carry it
    // into everything it computes. The test asks for a finite result and leaves open which one.
    p.OnChanged(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(p.GetApplied()));

    // With min equal to max the linear formula would divide zero by zero, so an empty range has to
    // read as position 0.
    YParameterDouble empty(Holding(1.0), 1.0, 1.0);
    EXPECT_EQ(empty.GetNormalized(), 0.0);
}

TEST(YParameterDoubleTest, AppliedValueBindsToTheProcessingVariable)
{
    // Declared before the parameter that keeps its address, so it is destroyed after it.
    double processing = 0.0;
    YParameterDouble p(Holding(0.5), 0.0, 1.0);
    p.BindApplied(&processing);
    p.Init(nullptr, YString("Drive"), YString(), YString());
    // After Init the bound variable already holds the value, without any OnChanged, so processing
    // has a valid start.
    EXPECT_EQ(processing, 0.5);
    p.OnChanged(0.2);
    EXPECT_DOUBLE_EQ(processing, 0.2);
}

TEST(YParameterDoubleTest, StoredForm)
{
    YParameterDouble p(Holding(0.5), 0.0, 1.0);
    p.Init(nullptr, YString("Input gain"), YString("inputgain"), YString());
    YXMLNode node;
    // The last argument asks for defaults to be written as well. With false, a value still at its
    // default of 0.5 leaves the node untouched.
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0);
    p.Store(YStoreContext{YStoreContext::kSave, &node}, true);
    EXPECT_EQ(node.GetAttributeCount(), 1) << "generic stores write defaults too";
    p.SetNormalized(0.75);
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    // The saved key is "#" followed by the id. ASSERT stops the test here because the next line
    // reads an attribute without naming a key.
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#inputgain")));
    EXPECT_EQ(node.GetAttribute().GetDouble(), 0.75);

    YParameterDouble loaded(Holding(0.5), 0.0, 1.0);
    loaded.Init(nullptr, YString("Input gain"), YString("inputgain"), YString());
    // Mode 2 loads by the "#" key. The load moves the applied value along with the value, so no
    // OnChanged has to follow.
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_EQ(loaded.Value().Get(), 0.75);
    EXPECT_EQ(loaded.GetApplied(), 0.75);

    loaded.Store(YStoreContext{0, &node}, false);
    EXPECT_EQ(loaded.Value().Get(), 0.5) << "the older key form reads parameterinputgain, absent here";
    EXPECT_EQ(loaded.GetApplied(), 0.5);

    YXMLNode old;
    old.SetAttribute(YHashedName::FromLiteral("parameterinputgain"), YVariant(7.0));
    loaded.Store(YStoreContext{0, &old}, false);
    EXPECT_EQ(loaded.Value().Get(), 1.0) << "clamped";
    // Comparisons with not-a-number are false, so clamping alone could let it through. It has to
    // be caught separately and replaced by the default.
    old.SetAttribute(YHashedName::FromLiteral("parameterinputgain"), YVariant(std::numeric_limits<double>::quiet_NaN()));
    loaded.Store(YStoreContext{0, &old}, false);
    EXPECT_EQ(loaded.Value().Get(), 0.5) << "a stored not-a-number gives the default";
}

TEST(YParameterDoubleTest, StoreGates)
{
    YParameterDouble p(Holding(0.5), 0.0, 1.0);
    p.Init(nullptr, YString("Gain"), YString("gain"), YString());
    p.SetNormalized(1.0);
    YXMLNode preset;
    preset.SetDocumentFlags(YXMLNode::kPresetDocument);
    // The flag matters together with the document kind: the node is marked as a preset, and this
    // parameter is taken out of presets.
    p.SetFlag(YParameter::kInPresets, false);
    p.Store(YStoreContext{YStoreContext::kSave, &preset}, false);
    EXPECT_EQ(preset.GetAttributeCount(), 0);
    // Planted by hand so that the load has something to ignore. If it were read, the value would
    // drop from 1.0 to 0.0.
    preset.SetAttribute(YHashedName::FromLiteral("#gain"), YVariant(0.0));
    p.Store(YStoreContext{2, &preset}, false);
    EXPECT_EQ(p.Value().Get(), 1.0) << "preset documents skip it in both passes";

    YParameterDouble hidden(Holding(0.5), 0.0, 1.0);
    // The id "~" marks a parameter that is not stored. The save below gives it both reasons to
    // write, a value away from the default and the request for defaults, and still nothing
    // appears.
    hidden.Init(nullptr, YString("Meter"), YString("~"), YString());
    hidden.SetNormalized(1.0);
    YXMLNode node;
    hidden.Store(YStoreContext{YStoreContext::kSave, &node}, true);
    EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST(YParameterDoubleTest, ModulationIsStoredInItsOwnElement)
{
    YParameterDouble p(Holding(0.5), 0.0, 1.0);
    p.Init(nullptr, YString("Gain"), YString("gain"), YString());
    auto modulation = std::make_unique<Modulation>();
    // Ownership moves into the parameter on the next line. The raw pointer stays usable as long as
    // the parameter keeps this object.
    Modulation* raw = modulation.get();
    p.SetModulation(std::move(modulation));
    EXPECT_EQ(p.GetModulation(), raw);
    YXMLNode node;
    // The parameter is at its default and writes no attribute of its own, so the child count shows
    // the modulation's part alone.
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetChildCount(), 0) << "an empty modulation element is removed";
    // With an amount to write the element is no longer empty and stays. Its name is "MOD#"
    // followed by the id.
    raw->m_amount = 0.5;
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_EQ(node.GetChildCount(), 1);
    EXPECT_EQ(node.GetFirstChild()->GetName(), "MOD#gain");
}

TEST(YParameterDoubleTest, KindParametersUseTheirValuesTexts)
{
    YParameterPercents percent(Holding(0.5), 0.0, 1.0);
    EXPECT_EQ(percent.FormatNormalized(0.25), "25.0%");
    EXPECT_DOUBLE_EQ(percent.ParseNormalized(YString("75")), 0.75);

    // The value is in seconds while texts are in milliseconds: 0.1 shows as 100 ms, and a typed
    // 250 is 0.25 s, a quarter of the range.
    YParameterTimeMs time(Holding(0.1), 0.0, 1.0);
    EXPECT_EQ(time.GetDisplayText(), "100 ms");
    EXPECT_DOUBLE_EQ(time.ParseNormalized(YString("250")), 0.25);

    YParameterTimeMsFourthRootMinText release(Holding(0.0), 0.0, 2.0, YString("Peak"));
    EXPECT_EQ(release.FormatNormalized(0.0), "Peak");
    // The position is the fourth root of the share of the range, so 0.5 gives 2.0 x 0.5^4 = 0.125
    // s. A linear curve would give 1 s.
    EXPECT_EQ(release.FormatNormalized(0.5), "125 ms");
    release.Init(nullptr, YString("Release"), YString(), YString());
    release.SetNormalized(0.5);
    release.OnChanged(0.5);
    EXPECT_DOUBLE_EQ(release.GetApplied(), 0.125) << "the applied value follows the curve";
    EXPECT_DOUBLE_EQ(release.GetAppliedNormalized(), 0.5);

    YParameterRatio ratio(Holding(4.0), 1.0, 20.0);
    EXPECT_EQ(ratio.GetDisplayText(), "4.00 : 1");
    // The top of the range reads as a word, not as 20.00 : 1.
    EXPECT_EQ(ratio.FormatNormalized(1.0), "Infinity");
}

TEST(YParameterDoubleTest, LogarithmicFrequencyParameters)
{
    YParameterFrequencyMinText p(Holding(20.0), 20.0, 20000.0, YString("Off"));
    p.Init(nullptr, YString("Low cut"), YString("lowcut"), YString());
    EXPECT_EQ(p.FormatNormalized(0.0), "Off");
    EXPECT_EQ(p.FormatNormalized(1.0), "20.0 kHz");
    // The curve is 20 x 1000^position, so the middle is the geometric mean, about 632 Hz, where a
    // linear range would give 10010 Hz.
    p.OnChanged(0.5);
    EXPECT_NEAR(p.GetApplied(), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_NEAR(p.GetAppliedNormalized(), 0.5, 1e-12);
    EXPECT_EQ(p.GetDefaultNormalized(), 0.0);
    // 2000 Hz is 100 times the minimum, and log(100) / log(1000) = 2/3.
    EXPECT_NEAR(p.ParseNormalized(YString("2 kHz")), 2.0 / 3.0, 1e-12);

    YParameterFrequencyMaxText high(Holding(20000.0), 20.0, 20000.0, YString("Off"));
    EXPECT_EQ(high.GetDisplayText(), "Off");
    EXPECT_NEAR(high.GetDefaultNormalized(), 1.0, 1e-12);

    YParameterFrequencyMinTextLog decades(Holding(1000.0), 20.0, 20000.0, YString("Off"));
    decades.Init(nullptr, YString("Cut"), YString("cut"), YString());
    EXPECT_NEAR(decades.ToStoredValue(1000.0), 3.0, 1e-12);
    // The log of 20 is 1.3010299..., so a rounded stored number would miss the minimum slightly.
    // Snapping gives exactly 20.0, which EXPECT_EQ checks without tolerance.
    EXPECT_EQ(decades.FromStoredValue(1.30103), 20.0) << "within 0.0001 of min";
    // 10^5 is 100000 Hz, beyond the range, and is held to 20000.
    EXPECT_EQ(decades.FromStoredValue(5.0), 20000.0);
    EXPECT_NEAR(decades.FromStoredValue(2.0), 100.0, 1e-9);
    // A third of the way up three decades is one decade: 20 x 10 = 200 Hz, stored as log10(200),
    // about 2.301.
    decades.SetNormalized(1.0 / 3.0);
    YXMLNode node;
    decades.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#cut")));
    EXPECT_NEAR(node.GetAttribute().GetDouble(), std::log10(200.0), 1e-9);
    // Moves the value away from 200 first, so that finding it there afterwards proves the load.
    decades.SetNormalized(1.0);
    decades.Store(YStoreContext{2, &node}, false);
    EXPECT_NEAR(decades.Value().Get(), 200.0, 1e-9);
}

TEST(YParameterDoubleTest, FrequencyInDecades)
{
    // Here the value itself is the base-10 logarithm: 3.0 means 1 kHz, and the limits are given as
    // logarithms too. Positions are linear in decades, while texts are read and written in hertz.
    YParameterFrequencyDecades p(Holding(3.0), std::log10(20.0), std::log10(20000.0));
    EXPECT_EQ(p.FormatNormalized(1.0), "20.0 kHz");
    EXPECT_EQ(p.FormatNormalized(0.0), "20.00 Hz");
    EXPECT_NEAR(p.ParseNormalized(YString("200")), 1.0 / 3.0, 1e-12);
    // Zero has no finite logarithm and a negative number has none at all, so such typed texts go
    // to the bottom of the range.
    EXPECT_EQ(p.ParseNormalized(YString("0")), 0.0);
    EXPECT_EQ(p.ParseNormalized(YString("-5")), 0.0);
}

TEST(YParameterDoubleTest, GainRampsAndFactors)
{
    YParameterGainSqrtRamped gain(Holding(1.0), 0.0, 2.0);
    gain.Init(nullptr, YString("Gain"), YString(), YString());
    // Starting both outputs at -1.0 shows that the call writes them even when it returns false for
    // a gain at rest.
    double start = -1.0, increment = -1.0;
    EXPECT_FALSE(gain.GetGainRamp(64, start, increment, 1.0));
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(increment, 0.0);
    gain.SetNormalized(1.0);
    gain.OnChanged(1.0);
    // The gain is the square of the value, so 1.0 to 2.0 is a gain from 1 to 4. Scaled by 0.5 the
    // ramp starts at 0.5 and climbs 1.5 over 64 frames. The call also moves the ramp start on, so
    // asking again reports no ramp.
    EXPECT_TRUE(gain.GetGainRamp(64, start, increment, 0.5));
    EXPECT_DOUBLE_EQ(start, 0.5);
    EXPECT_DOUBLE_EQ(increment, (4.0 * 0.5 - 0.5) / 64);
    EXPECT_FALSE(gain.GetGainRamp(64, start, increment, 0.5)) << "the ramp start has caught up";
    EXPECT_EQ(start, 2.0);
    // The factor applies to the gain, not to the value: 4 x 0.25 = 1, whose square root is 1.0.
    // The value and the applied copy move together.
    EXPECT_TRUE(gain.ApplyFactor(0.25));
    EXPECT_DOUBLE_EQ(gain.Value().Get(), 1.0);
    EXPECT_DOUBLE_EQ(gain.GetApplied(), 1.0);
    // A gain of 100 would need the value 10, which is held to the maximum.
    EXPECT_TRUE(gain.ApplyFactor(100.0));
    EXPECT_EQ(gain.Value().Get(), 2.0);

    YParameterDecibelRamped level(Holding(0.0), -24.0, 24.0);
    level.Init(nullptr, YString("Level"), YString(), YString());
    EXPECT_TRUE(level.ApplyFactor(2.0));
    EXPECT_NEAR(level.Value().Get(), 6.0206, 1e-4);
    // ApplyFactor leaves the ramp start at 0 dB, so the next block still glides from gain 1 to
    // gain 2.
    EXPECT_TRUE(level.GetGainRamp(10, start, increment, 1.0));
    EXPECT_DOUBLE_EQ(start, 1.0);
    EXPECT_NEAR(start + 10 * increment, 2.0, 1e-12);
    // A factor of zero asks for minus infinity decibels.
    level.ApplyFactor(0.0);
    EXPECT_EQ(level.Value().Get(), -24.0) << "silence holds at min";
    // A ramp is still reported, as the level has moved, but dividing by zero frames must not leak
    // an infinite increment.
    EXPECT_TRUE(level.GetGainRamp(0, start, increment, 1.0));
    EXPECT_EQ(increment, 0.0) << "a ramp over no frames has no increment";

    YParameterDecibelMaxTextRamped ceiling(Holding(0.0), -60.0, 0.0, YString("Off"));
    EXPECT_EQ(ceiling.FormatNormalized(1.0), "Off");
    EXPECT_EQ(ceiling.FormatNormalized(0.0), "-60.00 dB");
}

// At rest the decibel gain is 10^(v/20) times the scale, block after block, also after the value
// moved with its ramp start (no ramp) to another level.
TEST(YParameterDoubleTest, ADecibelGainAtRestIsTheGainOfItsValueTimesTheScale)
{
    YParameterDecibelRamped level(Holding(0.0), -24.0, 24.0);
    level.Init(nullptr, YString("Level"), YString(), YString());
    // Levels and scales come back after others have been used, so a gain kept from an earlier pair
    // would show as a wrong start.
    for (const double decibels : {0.0, 6.0, -12.5, 6.0, 0.0})
    {
        level.SetBoth(decibels);
        // After SetBoth and ResetRamp the value, the applied copy and the ramp start agree, which
        // is the condition for GetGainRamp to return false.
        level.ResetRamp();
        const double gain = std::exp(decibels * std::log(10.0) / 20.0);
        for (const double scale : {1.0, 0.5, 3.0, 1.0})
            for (int32_t block = 0; block < 2; ++block)
            {
                double start = -1.0, increment = -1.0;
                EXPECT_FALSE(level.GetGainRamp(64, start, increment, scale)) << decibels;
                EXPECT_DOUBLE_EQ(start, gain * scale) << decibels << " dB, scale " << scale;
                EXPECT_EQ(increment, 0.0);
            }
    }
}

TEST(YParameterDoubleTest, Meters)
{
    YMeterParameter meter(Holding(0.0), 0.0, 1.0);
    meter.Init(nullptr, YString("Level"), YString("~"), YString());
    SetLevelWithDecay(meter, YMeterDecay(0.5), 0.8, 1);
    EXPECT_EQ(meter.Value().Get(), 0.8);
    // A lower level does not show at once: two frames at 0.5 per frame leave 0.8 x 0.25 = 0.2,
    // still above the incoming 0.1.
    SetLevelWithDecay(meter, YMeterDecay(0.5), 0.1, 2);
    EXPECT_DOUBLE_EQ(meter.Value().Get(), 0.2);
    EXPECT_DOUBLE_EQ(meter.GetApplied(), 0.2);
    SetLevelWithDecay(meter, YMeterDecay(0.5), 3.0, 1);
    EXPECT_EQ(meter.Value().Get(), 1.0) << "held to the range";
    YPeakLevel levels;
    // This fall is a fixed step per frame, not a factor: 1.0 - 10 x 0.01 = 0.9.
    SetDecibelLevelWithLinearFall(meter, 0.01, 0.0, 10, levels);
    EXPECT_DOUBLE_EQ(meter.Value().Get(), 0.9);

    YMeterParameter reduction(Holding(0.0), -60.0, 0.0);
    reduction.Init(nullptr, YString("Reduction"), YString("~"), YString());
    SetReductionWithDecay(reduction, YMeterDecay(0.5), 0.5, 1);
    EXPECT_NEAR(reduction.Value().Get(), 20.0 * std::log10(0.5), 1e-9) << "a lower gain shows at once";
    // The decay works on gains, not decibels: the gap from 0.5 to 1.0 halves and gives 0.75, about
    // -2.5 dB. Halving the decibels would give about -3.
    SetReductionWithDecay(reduction, YMeterDecay(0.5), 1.0, 1);
    EXPECT_NEAR(reduction.Value().Get(), 20.0 * std::log10(0.75), 1e-9) << "recovers with the decay";
    // Gain 0 is minus infinity decibels and is held to the minimum.
    SetReductionWithDecay(reduction, YMeterDecay(0.5), 0.0, 1);
    EXPECT_EQ(reduction.Value().Get(), -60.0);
}

TEST(YParameterDoubleTest, MeterDecayPowerFollowsTheFrameCount)
{
    const YMeterDecay decay(std::exp(-1.0 / 48000.0));
    // Repeated, changed and returning frame counts follow one another, so a power kept from a
    // previous count would be caught. Zero frames must give 1, no decay at all. EXPECT_EQ demands
    // the exact result of std::pow.
    for (int32_t frames : {256, 256, 97, 256, 1, 1, 0, 4096})
        EXPECT_EQ(decay.Over(frames), std::pow(decay.PerFrame(), frames)) << frames;
    YMeterDecay changed = decay;
    // Assignment must replace the factor together with anything derived from it: 256 frames were
    // already asked of the old decay, and the answer now has to be 0.5^256.
    changed = YMeterDecay(0.5);
    EXPECT_EQ(changed.Over(256), std::pow(0.5, 256));
    EXPECT_EQ(changed.Over(3), 0.125);
}

TEST(YParameterDoubleTest, PlainParameterOverALogarithmicValueStaysLogarithmic)
{
    // The curve comes from the value type given to the template, with no parameter class written
    // for frequencies.
    YParameterDoubleKind<YValueFrequency> p(Holding(20.0), 20.0, 20000.0);
    p.Init(nullptr, YString("Cut"), YString(), YString());
    p.OnChanged(0.5);
    EXPECT_NEAR(p.GetApplied(), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_NEAR(p.GetAppliedNormalized(), 0.5, 1e-12);
    EXPECT_EQ(p.GetDefaultNormalized(), 0.0);
}

TEST(YParameterDoubleTest, TheKeyedStoreWritesOnlyAwayFromTheCallersDefaultAndHoldsLoadsToTheRange)
{
    const YHashedName key = YHashedName::FromLiteral("Speed");
    YParameterDouble speed(Holding(0.5), 0.0, 2.0);
    YXMLNode node(nullptr, YString("Section"));
    const YStoreContext saving{YStoreContext::kSave, &node};
    // The default comes with the call and not from the parameter, so the same value can be written
    // or left out depending on the caller.
    speed.StoreValue(saving, key, 0.5 + 1e-11);
    EXPECT_FALSE(node.HasAttribute(key)) << "within 1e-10 of the default";
    // Sets the number through the reference, without SetNormalized; the save still has to see it.
    speed.Value().Reference().Set(1.25);
    speed.StoreValue(saving, key, 0.5);
    ASSERT_TRUE(node.HasAttribute(key));
    EXPECT_DOUBLE_EQ(node.GetAttribute().GetDouble(), 1.25);

    struct Case
    {
        // When false, the stored number is not put on the node and serves only the failure
        // message.
        bool present;
        double stored;
        double expected;
    };
    // Above the range gives the maximum, not-a-number and an absent attribute the default, which
    // is held to the range too.
    for (const Case& c : {Case{true, 7.5, 2.0}, Case{true, -1.0, 0.0}, Case{true, 0.75, 0.75},
                          Case{true, std::numeric_limits<double>::quiet_NaN(), 2.0},
                          Case{false, 0.0, 2.0}})
    {
        YXMLNode loadNode(nullptr, YString("Section"));
        if (c.present)
            loadNode.SetAttribute(key, YVariant(c.stored));
        // Starts at 0.1, a number no case expects, so a load that did nothing would fail in each
        // row.
        YParameterDouble loaded(Holding(0.1), 0.0, 2.0);
        // Clears the change mark, so the 1 checked below comes from the load.
        loaded.Value().SetChanged(0);
        // The default 3.0 lies above the range on purpose, hence the expected 2.0 for the cases
        // that fall back to it. The key is used as given, without a prefix, though mode 0 selects
        // the long form in Store.
        loaded.StoreValue(YStoreContext{0, &loadNode}, key, 3.0);
        EXPECT_DOUBLE_EQ(loaded.Value().Get(), c.expected) << c.stored;
        EXPECT_DOUBLE_EQ(loaded.GetApplied(), c.expected) << c.stored;
        EXPECT_EQ(loaded.Value().GetChanged(), 1);
    }

    // A logarithmic frequency keeps its stored form (decades) through the keyed store as well.
    YParameterFrequencyMinTextLog cutoff(Holding(1000.0), 20.0, 20000.0, YString("Off"));
    YXMLNode frequencies(nullptr, YString("Section"));
    // The default is passed in hertz, although the number written is in decades: log10(1000) = 3.
    cutoff.StoreValue(YStoreContext{YStoreContext::kSave, &frequencies}, key, 20.0);
    ASSERT_TRUE(frequencies.HasAttribute(key));
    EXPECT_DOUBLE_EQ(frequencies.GetAttribute().GetDouble(), 3.0);
    YParameterFrequencyMinTextLog back(Holding(20.0), 20.0, 20000.0, YString("Off"));
    back.StoreValue(YStoreContext{0, &frequencies}, key, 20.0);
    EXPECT_NEAR(back.Value().Get(), 1000.0, 1e-9);
}

TEST(YParameterDoubleTest, EveryWriteOfWhatProcessingReadsIsCountedAtTheOwner)
{
    // Each road that changes the applied value, its binding, the ramp start or the modulation
    // object moves the owner's count; writing the same bits again does not.
    using Step = std::function<void(YParameterDecibelRamped&)>;
    // One row of the table. The prepare step runs before the count is read, so its own writes do
    // not affect the result; counts tells whether the write step must move the count.
    struct Write
    {
        const char* name;
        Step prepare;
        Step write;
        bool counts;
    };
    const Step none = [](YParameterDecibelRamped&) {};
    double outside = 0.0;
    // Each row starts from 0 dB in -24..24, which is position 0.5; that is why OnChanged(0.5)
    // changes nothing. Minus zero equals zero but differs in its bits, so it counts. The binding
    // counts although the outside variable also holds 0.0, because processing then reads another
    // address.
    const Write writes[] = {
        {"host change", none, [](YParameterDecibelRamped& p) { p.OnChanged(0.75); }, true},
        {"the same host change", none, [](YParameterDecibelRamped& p) { p.OnChanged(0.5); }, false},
        {"sync", [](YParameterDecibelRamped& p) { p.Value().Reference().Set(3.0); },
         [](YParameterDecibelRamped& p) { p.SyncApplied(); }, true},
        {"both", none, [](YParameterDecibelRamped& p) { p.SetBoth(-3.0); }, true},
        {"both, the same", none, [](YParameterDecibelRamped& p) { p.SetBoth(0.0); }, false},
        {"applied", none, [](YParameterDecibelRamped& p) { p.SetApplied(1.0); }, true},
        {"applied, minus zero", none, [](YParameterDecibelRamped& p) { p.SetApplied(-0.0); }, true},
        {"ramp start", none, [](YParameterDecibelRamped& p) { p.SetRampStart(2.0); }, true},
        {"ramp start, the same", none, [](YParameterDecibelRamped& p) { p.SetRampStart(0.0); }, false},
        {"ramp reset", [](YParameterDecibelRamped& p) { p.Value().Reference().Set(4.0); },
         [](YParameterDecibelRamped& p) { p.ResetRamp(); }, true},
        {"gain ramp", [](YParameterDecibelRamped& p) { p.SetApplied(6.0); },
         [](YParameterDecibelRamped& p) {
             double start = 0.0, step = 0.0;
             // Asking for a ramp is a write too: it moves the ramp start from 0 to the applied 6
             // dB. At rest, as in the next row, there is nothing to move.
             p.GetGainRamp(64, start, step, 1.0);
         },
         true},
        {"gain at rest", none,
         [](YParameterDecibelRamped& p) {
             double start = 0.0, step = 0.0;
             p.GetGainRamp(64, start, step, 1.0);
         },
         false},
        {"binding", none, [&outside](YParameterDecibelRamped& p) { p.BindApplied(&outside); }, true},
        {"modulation", none, [](YParameterDecibelRamped& p) { p.SetModulation(std::make_unique<Modulation>()); }, true},
    };
    for (const Write& w : writes)
    {
        // A fresh owner and parameter for each row keep one write from hiding or causing the next.
        YParameterOwner owner;
        YParameterDecibelRamped p(Holding(0.0), -24.0, 24.0);
        p.Init(&owner, YString("Gain"), YString(), YString());
        w.prepare(p);
        const uint32_t before = owner.GetValueWrites();
        w.write(p);
        // Compares for a difference only, so one write may move the count by more than one.
        EXPECT_EQ(owner.GetValueWrites() != before, w.counts) << w.name;
    }

    // Both owners are declared before the parameter that points to them, so they outlive it.
    // Changing owner has to show at both, since the set of parameters changes for each.
    YParameterOwner first;
    YParameterOwner second;
    YParameterDouble p;
    p.Init(&first, YString("Mix"), YString(), YString());
    const uint32_t atFirst = first.GetValueWrites();
    const uint32_t atSecond = second.GetValueWrites();
    p.SetOwner(&second);
    EXPECT_NE(first.GetValueWrites(), atFirst) << "the owner it left";
    EXPECT_NE(second.GetValueWrites(), atSecond) << "the owner it joined";
}
