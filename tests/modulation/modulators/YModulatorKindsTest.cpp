/*
 * Checks the parameters of each modulator kind: names, store keys, ranges, units, and the way an
 * edit reaches the running modulator. For the envelope an edit goes in two steps: the value writes
 * the stored setting, and the change call copies it to the current one and marks the settings as
 * changed. The next processed block then lays out the stages again, provided it gets the plug-in's
 * lock. The parameter blocks must be initialized before the envelope's parameters are bound to
 * those settings.
 */
#include "modulation/modulators/YLFO.h"

#include "foundation/core/YCriticalSection.h"
#include "modulation/values/YFFTSizeParameter.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <string>

namespace
{

/// One row of a kind's table: display name, store key, range and initial value.
struct Row
{
    // Points into a modulator, which has to outlive the row.
    YParameterDouble* parameter;
    const char* name;
    const char* key;
    double min;
    double max;
    double value;
};

// Expects the value and the default to be the same number, so it fits only parameters that nobody
// has changed yet. The trace adds the kind and the name to each failure, since all rows share
// these lines.
void CheckRows(const Row* rows, size_t count, const char* kind)
{
    for (size_t i = 0; i < count; ++i)
    {
        const Row& r = rows[i];
        const YValueDouble& v = r.parameter->Value();
        SCOPED_TRACE(std::string(kind) + " " + r.name);
        EXPECT_EQ(r.parameter->GetName(false), YString(r.name));
        // Both sides are turned into strings so that the text of the key is compared.
        EXPECT_EQ(YString(r.parameter->GetId()), YString(r.key));
        EXPECT_NEAR(v.GetMin(), r.min, 1e-12);
        EXPECT_NEAR(v.GetMax(), r.max, 1e-12);
        EXPECT_NEAR(v.Get(), r.value, 1e-12);
        EXPECT_NEAR(v.GetDefault(), r.value, 1e-12);
        // Every real value steps by 0.00025 of its range.
        EXPECT_NEAR(v.GetInc(), (r.max - r.min) * 0.00025, 1e-12);
    }
}

// Makes display text comparable with a plain literal: the degree sign becomes "deg", and each
// other unit is cut to one char, which is right for ASCII only.
std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += text[i] == u'\u00B0' ? std::string("deg") : std::string(1, static_cast<char>(text[i]));
    return out;
}

class YModulatorKindsTest : public ::testing::Test
{
protected:
    YTestSectionHost host;
};

TEST_F(YModulatorKindsTest, EveryModeHasItsValuesNamesRangesAndDefaults)
{
    YLFO lfo(&host);
    EXPECT_EQ(lfo.GetMode(), YLFO::kNormal);
    EXPECT_STREQ(YLFO::kModeNames[2], "MIDI Envelope");
    const Row top[] = {
        {&lfo.Frequency(), "Frequency", "Frequency", 0.001, 100.0, 1.0},
        {&lfo.PitchModulation(), "Pitch modulation", "PitchModulation", 0, 1, 0},
        {&lfo.TransientModulation(), "Transient modulation", "TransientModulation", 0, 1, 0},
    };
    CheckRows(top, std::size(top), "modulator");
    EXPECT_EQ(lfo.SideChain().GetName(false), YString("Side-chain"));
    EXPECT_FALSE(lfo.SideChain().IsOn());
    EXPECT_EQ(lfo.m_transientMode, 0);
    EXPECT_EQ(lfo.m_feedbackChannel, 0);

    YLFOFollower& f = lfo.Follower();
    const Row follower[] = {
        {&f.m_lfoModulation, "LFO modulation", "LFOModulation", 0, 1, 0},
        {&f.m_attack, "Attack", "Attack", 0, 1, 0.01},
        {&f.m_release, "Release", "Release", 0, 10, 0.1},
        {&f.m_hold, "Hold", "Hold", 0, 10, 0},
        {&f.m_rmsLength, "RMS length", "RMSLength", 0, 1, 0.01},
        {&f.m_delay, "Delay", "Delay", 0, 10, 0},
        {&f.m_phaseShift, "Phase", "PhaseShift", 0, 1, 0.75},
        {&f.m_intervalSize, "Interval size", "IntervalSize", 0, 2, 0.5},
        {&f.m_levelMin, "Level min", "LevelMin", -120, 0, -50},
        {&f.m_levelMax, "Level max", "LevelMax", -120, 0, 0},
        {&f.m_threshold, "Threshold", "Threshold", 0, 1, 0.025},
        {&f.m_bandPassQ, "Bandpass Q", "BandPassQ", 0.05, 10, 0.7071067811865476},
    };
    CheckRows(follower, std::size(follower), "follower");
    // The stored choice is an index into the name table, so the order of that table is part of the
    // setting's meaning.
    EXPECT_EQ(f.m_followerMode, 2);
    EXPECT_STREQ(YLFOFollower::kFollowerModeNames[f.m_followerMode], "Logarithmic");
    EXPECT_STREQ(YLFOFollower::kReleaseTimeModeNames[5], "Opto");
    EXPECT_FALSE(f.m_project);
    EXPECT_FALSE(f.m_maximize);
    EXPECT_DOUBLE_EQ(f.m_bandPassMin.Value().Get(), 20.0);
    EXPECT_DOUBLE_EQ(f.m_bandPassMax.Value().Get(), 20000.0);
    EXPECT_DOUBLE_EQ(f.m_levelMax.Value().GetOrigin(), 1.0);
    // -0.0 compares equal to 0.0, so only the sign bit can tell the two apart.
    EXPECT_TRUE(std::signbit(f.m_phaseShift.Value().GetOrigin())); // phases carry -0.0

    YLFOEnvelope& e = lfo.Envelope();
    const Row envelope[] = {
        {&e.m_lfoModulation, "LFO modulation", "LFOModulation", 0, 1, 0},
        {&e.m_phaseShift, "Phase", "PhaseShift", 0, 1, 0.75},
        {&e.m_intervalSize, "Interval size", "IntervalSize", 0, 2, 0.5},
        {&e.m_thresholdOn, "Threshold on", "ThresholdOn", -80, 0, -40},
        {&e.m_thresholdOff, "Threshold off", "ThresholdOff", -80, 0, -60},
        {&e.m_attack, "Detector Attack", "Attack", 0, 1, 0.01},
        {&e.m_release, "Detector Release", "Release", 0, 10, 0.01},
        {&e.m_hold, "Detector Hold", "Hold", 0, 10, 0.02},
        {&e.m_rmsLength, "RMS length", "RMSLength", 0, 1, 0.02},
        {&e.m_bandPassQ, "Bandpass Q", "BandPassQ", 0.05, 10, 0.7071067811865476},
    };
    CheckRows(envelope, std::size(envelope), "envelope");
    EXPECT_EQ(e.m_trigger.GetName(false), YString("Trigger"));
    EXPECT_EQ(e.m_threshold, 1); // "Audio": the plug-in processes audio
    EXPECT_STREQ(YLFOEnvelope::kActionNames[e.m_actionOn], "Start single");
    EXPECT_STREQ(YLFOEnvelope::kActionNames[e.m_actionOff], "Stop single");
    EXPECT_EQ(e.m_midiNoteMax, 127);

    YLFORandom& r = lfo.Random();
    const Row random[] = {
        {&r.m_lfoModulation, "LFO modulation", "LFOModulation", 0, 1, 0},
        {&r.m_speed, "Speed", "Speed", -10, 10, 0},
        {&r.m_smoothness, "Smoothness", "Smoothness", 0, 1, 1},
        {&r.m_phaseShift, "Phase", "PhaseShift", 0, 1, 0.75},
        {&r.m_intervalSize, "Interval size", "IntervalSize", 0, 2, 0.5},
    };
    CheckRows(random, std::size(random), "random");
    // The range -10 to 10 has its zero in the middle, at normalized 0.5.
    EXPECT_DOUBLE_EQ(r.m_speed.Value().GetOrigin(), 0.5);
    EXPECT_EQ(r.m_mode, YLFORandom::kSmooth);
    EXPECT_STREQ(YLFORandom::kModeNames[2], "Change on MIDI note");

    YLFOPitch& p = lfo.Pitch();
    // Pitch frequencies are held as log10 of their hertz: 20 Hz is 1.301, 20000 Hz is 4.301, and
    // the 3.0 below is 1000 Hz. The range spans three decades, so one step is 0.00075 of a decade.
    const double l20 = std::log10(20.0);
    const double l20000 = std::log10(20000.0);
    const Row pitch[] = {
        {&p.m_lfoModulation, "LFO modulation", "LFOModulation", 0, 1, 0},
        {&p.m_minFrequency, "Min frequency", "MinFrequency", l20, l20000, l20},
        {&p.m_maxFrequency, "Max frequency", "MaxFrequency", l20, l20000, l20000},
        {&p.m_minFrequencyRec, "Min recognized frequency", "MinFrequencyRec", l20, l20000, std::log10(50.0)},
        {&p.m_maxFrequencyRec, "Max recognized frequency", "MaxFrequencyRec", l20, l20000, 3.0},
        {&p.m_stabilization, "Stabilization", "Stabilization", 0, 1, 0.01},
        {&p.m_speed, "Speed", "Speed", 0, 1, 0.75},
        {&p.m_threshold, "Threshold", "Threshold", 0, 1, 0.1},
        {&p.m_accuracy, "Detection accuracy", "Accuracy", 0, 1, 0.8},
        {&p.m_autoTuneSpeed, "Auto-tune speed", "AutoTuneSpeed", 0, 1, 0.5},
        {&p.m_autoTuneDepth, "Auto-tune depth", "AutoTuneDepth", 0, 1, 0.5},
        {&p.m_shift.m_cents, "Shift cents", "ShiftCents", -100, 100, 0},
    };
    CheckRows(pitch, std::size(pitch), "pitch");
    EXPECT_EQ(p.m_minFrequencyRec.GetShortName(), YString("Min recognized"));
    // The size is held as its exponent: 2^12 = 4096, which is what the display shows.
    EXPECT_EQ(p.m_fftSize.Value().Get(), 12);
    EXPECT_EQ(p.m_fftSize.GetDisplayText(), YString("4096"));
    EXPECT_EQ(p.m_shift.m_octaves.Value().GetMin(), -10);
    EXPECT_EQ(p.m_shift.m_semitones.Value().GetMax(), 24);
    EXPECT_EQ(p.m_pitchDetectionMode.GetName(false), YString("Pitch detection mode"));
    EXPECT_FALSE(p.m_autoTuneEnable);
}

TEST_F(YModulatorKindsTest, ValueKindsShowAndParseTheirUnits)
{
    YLFO lfo(&host);
    // Binds the envelope's parameters to its settings. The tremolo rate further down is written
    // through that binding.
    lfo.InitializeParameterBlocks();
    YLFOFollower& f = lfo.Follower();
    // Phases are held as a part of a turn and shown in degrees: 0.75 * 360 = 270. A typed number
    // without a unit is taken as degrees too, so "90" gives 90 / 360 = 0.25.
    EXPECT_EQ(Text(f.m_phaseShift.Value().GetDisplayText()), "270deg (75.0%)");
    f.m_phaseShift.Value().Reference().Set(0.0);
    EXPECT_EQ(Text(f.m_phaseShift.Value().GetDisplayText()), "0deg (0%)");
    EXPECT_TRUE(f.m_phaseShift.Value().ParseDisplayText(YString("90")));
    EXPECT_DOUBLE_EQ(f.m_phaseShift.Value().Get(), 0.25);

    // Band-pass ends read "Off"; inside they read as frequencies.
    EXPECT_EQ(f.m_bandPassMin.GetDisplayText(), YString("Off"));
    EXPECT_EQ(f.m_bandPassMax.GetDisplayText(), YString("Off"));
    // Formats a position without setting it; the parameter stays at its end.
    EXPECT_NE(f.m_bandPassMin.FormatNormalized(0.5), YString("Off"));

    // Volume: typed decibels; frequencies held as log10.
    YValueVolume& volume = f.m_threshold.KindValue();
    EXPECT_TRUE(volume.ParseDisplayText(YString("-6")));
    // 10^(-6 / 20) is about 0.501: the volume holds a linear factor, and decibels exist only in
    // its text.
    EXPECT_NEAR(volume.Get(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    YValueFrequencyLog& rate = lfo.Pitch().m_maxFrequencyRec.KindValue();
    // Zero has no logarithm, so the text is refused and the old value, 3.0 for 1000 Hz, stays.
    EXPECT_FALSE(rate.ParseDisplayText(YString("0")));
    EXPECT_DOUBLE_EQ(rate.Get(), 3.0);
    EXPECT_TRUE(rate.ParseDisplayText(YString("100")));
    EXPECT_NEAR(rate.Get(), 2.0, 1e-12);
    // An interval is turned into its rate: 0.01 s is 100 Hz, held as 2. An interval of 0 has no
    // rate and is refused, which leaves the value as it was.
    EXPECT_FALSE(rate.SetFromInterval(0.0));
    EXPECT_TRUE(rate.SetFromInterval(0.01));
    EXPECT_NEAR(rate.Get(), 2.0, 1e-12);
    EXPECT_TRUE(lfo.Envelope().m_adsrParameters.m_tremoloRate.KindValue().SetFromInterval(0.5));
    EXPECT_NEAR(lfo.Envelope().m_adsr.stored.TremoloRate, std::log10(2.0), 1e-12);

    // Level bounds are held to -120..0 dB.
    f.m_levelMin.Value().Reference().Set(-200.0);
    // The reference takes the raw number, even outside the range. Clamp then moves it to the
    // nearer end: -200 to -120, and 6 to 0 below.
    f.m_levelMin.Value().Clamp();
    EXPECT_DOUBLE_EQ(f.m_levelMin.Value().Get(), -120.0);
    f.m_levelMax.Value().Reference().Set(6.0);
    f.m_levelMax.Value().Clamp();
    EXPECT_DOUBLE_EQ(f.m_levelMax.Value().Get(), 0.0);

    // FFT sizes: a typed size gives the exponent below it.
    struct Size
    {
        const char* text;
        int32_t exponent;
    };
    // 5000 lies between 4096 and 8192 and rounds down to 12. "1" would be exponent 0, but the
    // answer does not go below 1.
    for (const Size s : {Size{"4096", 12}, Size{"5000", 12}, Size{"256", 8}, Size{"1", 1}})
        EXPECT_EQ(YFFTSizeParameter::ExponentOf(YString(s.text)), s.exponent) << s.text;
    YFFTSizeParameter& fft = lfo.Pitch().m_fftSize;
    // The parameter runs over the exponents 8 to 14, six steps: 1024 is 10, a third of the way,
    // and the top is 2^14 = 16384.
    EXPECT_NEAR(fft.ParseNormalized(YString("1024")), (10.0 - 8.0) / 6.0, 1e-12);
    EXPECT_EQ(fft.FormatNormalized(1.0), YString("16384"));

    // A pitch shift of zero prints plainly.
    YValuePitch pitch(YValueReference<double>(1e-11), -12.0, 12.0);
    // The value is 1e-11, not exactly zero. Such a remainder still has to print as "0", without
    // sign or decimals.
    EXPECT_EQ(pitch.GetDisplayText(), YString("0"));
    EXPECT_DOUBLE_EQ(pitch.GetOrigin(), 0.5);
}

TEST_F(YModulatorKindsTest, DetectorChangesAskForANewSetUp)
{
    YLFO lfo(&host);
    // Setting the value alone announces nothing, so the change call has to follow, as it would
    // after an edit.
    const auto change = [](YParameterDouble& p, double normalized) {
        p.SetNormalized(normalized);
        p.OnChanged(normalized);
    };
    // The threshold needs no new preparation, but the attack does, as its detector is set up from
    // it. Follower and envelope keep separate flags, so a change in one leaves the other alone.
    change(lfo.Follower().m_threshold, 0.5);
    EXPECT_FALSE(lfo.IsFollowerPreparePending());
    change(lfo.Follower().m_attack, 0.5);
    EXPECT_TRUE(lfo.IsFollowerPreparePending());
    EXPECT_FALSE(lfo.IsEnvelopePreparePending());
    change(lfo.Envelope().m_rmsLength, 0.3);
    EXPECT_TRUE(lfo.IsEnvelopePreparePending());
    lfo.ClearPreparePending();
    EXPECT_FALSE(lfo.IsFollowerPreparePending());
}

TEST_F(YModulatorKindsTest, TheEnvelopeBlockBindsFourteenParametersInOrder)
{
    YLFO lfo(&host);
    lfo.InitializeParameterBlocks();
    YLFOEnvelope& e = lfo.Envelope();
    // Room for the full set, filled with null first. DefineParameters writes the pointers and
    // returns how many; the count is asserted because the loop below dereferences each entry.
    YParameter* list[YADSRParameters::kFullCount] = {};
    ASSERT_EQ(e.m_adsrParameters.DefineParameters(list), 14);
    const char* const names[] = {"Delay",     "Attack",  "Hold",         "Decay",        "Release",
                                 "Tremolo fade-in", "Sustain", "Smoothing", "Hold level", "Tremolo",
                                 "Attack shape", "Decay shape", "Release shape", "Tremolo rate"};
    for (int32_t i = 0; i < 14; ++i)
    {
        EXPECT_EQ(list[i]->GetName(false), YString(names[i])) << i;
        EXPECT_TRUE(list[i]->HasFlag(YParameterBase::kHostVisible)) << i;
    }
    EXPECT_TRUE(e.m_adsr.hasHostParameters);

    // Bound to the envelope: the editor writes the stored setting, the host the current one, and
    // either asks for a new layout. Shapes hold to -1..1.
    YParameterDouble& attack = e.m_adsrParameters.m_attack;
    EXPECT_DOUBLE_EQ(attack.Value().GetDefault(), 0.01);
    // The top of the range is 10 s. Only the stored setting moves here; the current one and the
    // changed mark wait for OnChanged.
    attack.Value().SetNormalized(1.0);
    EXPECT_DOUBLE_EQ(e.m_adsr.stored.Attack, 10.0);
    EXPECT_FALSE(e.m_adsr.settingsChanged);
    attack.OnChanged(1.0);
    EXPECT_DOUBLE_EQ(e.m_adsr.current.Attack, 10.0);
    EXPECT_TRUE(e.m_adsr.settingsChanged);
    YParameterDouble& shape = e.m_adsrParameters.m_releaseShape;
    e.m_adsr.stored.ReleaseShape = 3.0;
    // 3.0 was written past the parameter, straight into the setting it is bound to. Clamp works on
    // that same setting and brings it to 1.
    shape.Value().Clamp();
    EXPECT_DOUBLE_EQ(e.m_adsr.stored.ReleaseShape, 1.0);
    EXPECT_DOUBLE_EQ(shape.Value().GetMin(), -1.0);

    // A block without the tremolo group leaves those settings to the envelope's own change events.
    YADSR adsr;
    YADSRParameters plain;
    plain.m_flags = YADSRParameters::kPlaceholders;
    plain.m_visible = 0;
    plain.Initialize(adsr, YString());
    // Initialize has dropped the placeholder flag, because a block hidden from the host gets no
    // placeholders.
    EXPECT_EQ(plain.m_flags, 0);
    YParameter* few[YADSRParameters::kFullCount] = {};
    // The full 14 less four: tremolo fade-in, hold level, tremolo and tremolo rate.
    EXPECT_EQ(plain.DefineParameters(few), 10);
    EXPECT_FALSE(few[0]->HasFlag(YParameterBase::kHostVisible));
    YADSREventArgs args;
    adsr.ChangeEvent(9).ExecuteImmediately(args);
    // The event alone is enough to mark the settings, so a change without a parameter behind it is
    // noticed by the next layout.
    EXPECT_TRUE(adsr.settingsChanged);
}

TEST_F(YModulatorKindsTest, AStageBindingTakesItsLimitsInEitherOrderAndTheSettingAsDefault)
{
    YADSRParameters block;
    block.m_orderingKey = 90000;
    struct Case
    {
        double first, second, held, min, max;
    };
    // The first and last cases give the larger limit first. Whichever way they come, the smaller
    // one has to end up as the minimum.
    for (const Case c : {Case{10.0, 0.0, 3.5, 0.0, 10.0}, Case{0.0, 10.0, 3.5, 0.0, 10.0}, Case{1.0, -1.0, -0.25, -1.0, 1.0}})
    {
        // Made with a value, default and range unlike those of the cases, so anything the binding
        // failed to replace would show.
        YTimeParameter parameter(YValueReference<double>(7.0), 0.0, 1.0);
        parameter.Value().SetDefault(7.0);
        double stored = c.held;
        double current = 0.125;
        block.BindStageParameter(parameter, "Decay", "DecayKey", c.first, c.second, &stored, &current);
        const YValueDouble& v = parameter.Value();
        EXPECT_DOUBLE_EQ(v.GetMin(), c.min);
        EXPECT_DOUBLE_EQ(v.GetMax(), c.max);
        EXPECT_NEAR(v.GetInc(), (c.max - c.min) * 0.00025, 1e-15);
        // Whatever default the parameter had, the setting's value is its default and its value.
        EXPECT_DOUBLE_EQ(v.GetDefault(), c.held);
        EXPECT_DOUBLE_EQ(v.Get(), c.held);
        EXPECT_DOUBLE_EQ(parameter.GetApplied(), 0.125) << "the host copy is the current setting";
        EXPECT_EQ(parameter.GetNumber(), 90000);
        EXPECT_EQ(parameter.GetName(false), YString("Decay"));
        EXPECT_EQ(YString(parameter.GetId()), YString("DecayKey"));
        // Bound both ways: the value writes the stored setting, the host copy the current one.
        parameter.Value().SetNormalized(1.0);
        // Each write must land in its own variable: in the first case the stored setting goes from
        // 3.5 to 10, while the current one goes from 0.125 to 0.
        EXPECT_DOUBLE_EQ(stored, c.max);
        parameter.SetApplied(c.min);
        EXPECT_DOUBLE_EQ(current, c.min);
    }

    // Without a range the parameter keeps the one it was made with.
    YTimeParameter plain(YValueReference<double>(0.0), 0.0, 4.0);
    double stored = 2.5, current = 1.0;
    // The value passed by itself becomes the default, and the two pointers are the settings the
    // parameter is bound to from now on.
    block.BindStageParameterNoRange(plain, "Hold", nullptr, stored, &stored, &current);
    EXPECT_DOUBLE_EQ(plain.Value().GetMax(), 4.0);
    EXPECT_DOUBLE_EQ(plain.Value().GetDefault(), 2.5);

    // A modulator's block gives every parameter its ordering key.
    YADSR adsr;
    YADSRParameters keyed;
    keyed.m_flags = YADSRParameters::kFullSet | YADSRParameters::kPlaceholders;
    // The key has to be set before Initialize, which hands it to the parameters, placeholders
    // included.
    keyed.m_orderingKey = 4242;
    keyed.Initialize(adsr, YString());
    YParameter* list[YADSRParameters::kMaxCount] = {};
    const int32_t n = keyed.DefineParameters(list);
    // Visibility was left as made. Reaching the largest count means the placeholders are there, so
    // a fresh block is visible.
    ASSERT_EQ(n, YADSRParameters::kMaxCount);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(list[i]->GetNumber(), 4242) << i;
}

TEST_F(YModulatorKindsTest, AVolumeScalesWithinItsRangeAndRampsFromItsRememberedValue)
{
    YVolumeParameter volume(YValueReference<double>(0.4), 0.0, 1.0);
    // Scale changes the value and the host copy together: 0.4 * 2 = 0.8. The next doubling would
    // give 1.6 and stops at the maximum 1.
    EXPECT_TRUE(volume.Scale(2.0));
    EXPECT_DOUBLE_EQ(volume.Value().Get(), 0.8);
    EXPECT_DOUBLE_EQ(volume.GetApplied(), 0.8);
    volume.Scale(2.0);
    EXPECT_DOUBLE_EQ(volume.Value().Get(), 1.0) << "held to the maximum";

    struct Case
    {
        double remembered, applied, factor;
        int32_t n;
        bool moved;
        double start, step;
    };
    const Case cases[] = {
        {0.25, 0.75, 2.0, 100, true, 0.5, 0.01},
        {0.5, 0.5 + 5e-11, 2.0, 100, false, 1.0 + 1e-10, 0.0},
        {1.0, 0.5, 0.5, 50, true, 0.5, -0.005},
    };
    for (const Case& c : cases)
    {
        volume.SetRampStart(c.remembered);
        volume.SetApplied(c.applied);
        // Start values that no case expects, so an output left unwritten would fail.
        double start = -1.0, step = -1.0;
        // The ramp starts at remembered * factor and steps by (applied - remembered) * factor / n:
        // 0.25 * 2 = 0.5, and 0.5 * 2 / 100 = 0.01. In the second case the gap of 5e-11 counts as
        // no move: the step is 0 and the start is taken from the applied value, 1 + 1e-10.
        EXPECT_EQ(volume.Ramp(c.n, c.factor, start, step), c.moved) << c.remembered;
        EXPECT_NEAR(start, c.start, 1e-12) << c.remembered;
        EXPECT_NEAR(step, c.step, 1e-12) << c.remembered;
        // After a move the applied value is remembered, so that the next ramp starts where this
        // one ends. Without a move the old value is kept, and tiny changes can add up until they
        // count.
        EXPECT_DOUBLE_EQ(volume.GetRampStart(), c.moved ? c.applied : c.remembered);
    }
}

TEST_F(YModulatorKindsTest, PlaceholdersTakeTheirPlacesInTheEnvelopeBlock)
{
    struct Case
    {
        uint8_t flags;
        uint8_t visible;
        std::vector<const char*> names;
    };
    // A numbered placeholder carries its own index in the list: "Reserved 6" is entry 6, counted
    // from 0. They fill the full set up from 14 to 21. The smaller set gets a single one at its
    // end, without a number.
    const Case cases[] = {
        {YADSRParameters::kFullSet | YADSRParameters::kPlaceholders, 1,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Reserved 6", "Sustain", "Smoothing",
          "Hold level", "Tremolo", "Reserved 11", "Reserved 12", "Attack shape", "Decay shape", "Release shape",
          "Reserved 16", "Reserved 17", "Tremolo rate", "Reserved 19", "Reserved 20"}},
        {YADSRParameters::kPlaceholders, 1,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Sustain", "Smoothing", "Attack shape", "Decay shape",
          "Release shape", "Reserved"}},
        // A hidden block gets no placeholders.
        {YADSRParameters::kFullSet | YADSRParameters::kPlaceholders, 0,
         {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Sustain", "Smoothing", "Hold level",
          "Tremolo", "Attack shape", "Decay shape", "Release shape", "Tremolo rate"}},
    };
    for (const Case& c : cases)
    {
        YADSR adsr;
        YADSRParameters block;
        block.m_flags = c.flags;
        block.m_visible = c.visible;
        block.Initialize(adsr, YString());
        YParameter* list[YADSRParameters::kMaxCount] = {};
        const int32_t n = block.DefineParameters(list);
        // Asserted before the loop, which reads the names and the list by the same index.
        ASSERT_EQ(n, static_cast<int32_t>(c.names.size())) << int(c.flags) << int(c.visible);
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(list[i]->GetName(false), YString(c.names[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(list[i]->HasFlag(YParameterBase::kHostVisible), c.visible != 0) << i;
        }
    }
}

TEST_F(YModulatorKindsTest, AStoredRateThatIsNotANumberLoadsSafely)
{
    struct Case
    {
        double stored;
        double loaded;
    };
    // Numbers outside the range go to the nearer end: 500 to 100 and -3 to 0.001. Infinity and NaN
    // fall back to the store's default 0.1 instead. Range checks alone would not catch NaN,
    // because every ordered comparison with it is false.
    for (const Case c : {Case{std::nan(""), 0.1}, Case{INFINITY, 0.1}, Case{500.0, 100.0}, Case{-3.0, 0.001},
                         Case{2.5, 2.5}})
    {
        YXMLNode node(nullptr, YString("LFO0"));
        node.SetAttribute(YXMLAttributeKey::FromLiteral("Frequency"), YVariant(c.stored));
        YLFO lfo(&host);
        lfo.StoreSettings(YStoreContext{0, &node});
        EXPECT_DOUBLE_EQ(lfo.Frequency().Value().Get(), c.loaded) << c.stored;
        // The host copy has to follow as well, or the parameter would hold two different rates
        // after loading.
        EXPECT_DOUBLE_EQ(lfo.Frequency().GetApplied(), c.loaded) << c.stored;
    }
}

TEST_F(YModulatorKindsTest, TheEnvelopeModeStoresItsADSR)
{
    YLFO source(&host);
    // The mode decides which kind's element is written, so it has to be set before saving.
    source.SetMode(YLFO::kMIDIEnvelope);
    source.Envelope().m_adsr.stored.Attack = 0.25;
    source.Envelope().m_adsr.TempoSync = 3;
    YXMLNode node(nullptr, YString("LFO0"));
    source.StoreSettings(YStoreContext{YStoreContext::kSave, &node});
    YXMLNode* adsr = node.FindSubItem(YString::FromLiteral("MIDIEnvelope").Ref());
    ASSERT_NE(adsr, nullptr);
    EXPECT_TRUE(adsr->HasAttribute(YXMLAttributeKey::FromLiteral("Attack")));

    YLFO loaded(&host);
    // Set up before loading, so the sample rate is known when the stages are laid out: 0.25 s at
    // 48000 Hz ends the attack at sample 12000.
    loaded.Setup(48000.0);
    loaded.StoreSettings(YStoreContext{0, &node});
    // Only the stored attack was set before saving, yet the load fills the current one too, which
    // is the one the stages are made from.
    EXPECT_DOUBLE_EQ(loaded.Envelope().m_adsr.current.Attack, 0.25);
    EXPECT_EQ(loaded.Envelope().m_adsr.TempoSync, 3);
    EXPECT_DOUBLE_EQ(loaded.Envelope().m_adsr.stages.attackEnd, 0.25 * 48000.0);

    // Another mode leaves no envelope element behind.
    YLFO normal(&host);
    YXMLNode plain(nullptr, YString("LFO0"));
    normal.StoreSettings(YStoreContext{YStoreContext::kSave, &plain});
    EXPECT_EQ(plain.FindSubItem(YString::FromLiteral("MIDIEnvelope").Ref()), nullptr);
}

TEST_F(YModulatorKindsTest, TheEnvelopeAdvancesPerBlockWithoutAllocatingOrWaiting)
{
    YLFO lfo(&host);
    lfo.InitializeParameterBlocks();
    lfo.Setup(48000.0);
    YLFOEnvelope& e = lfo.Envelope();
    e.m_adsr.ADSRTempoSync = 1;
    // Goes to the current setting and marks the settings as changed, so the next block has to lay
    // out the stages.
    e.m_adsrParameters.m_sustain.OnChanged(0.25);
    EXPECT_DOUBLE_EQ(e.m_adsr.current.Sustain, 0.25);
    EXPECT_EQ(e.ProcessLevel(64, 120.0), 0.0); // lays the stages out again; no note yet
    {
        // Counting starts after the first layout. From here to the end of the scope no block and
        // no action may touch the heap.
        YAllocationCounter counter;
        e.ApplyAction(YLFOEnvelope::kStart, 0);
        // At 120 bpm an attack of 0.01 s becomes a thirty-second beat ("Straight": the beat halved
        // below 0.01 s, then doubled once): 0.015625 s, 750 samples.
        EXPECT_NEAR(e.ProcessLevel(125, 120.0), 0.0, 1e-12);
        // Each call returns the level at the start of its block and then advances by the block's
        // length. The second call is therefore 125 samples into the attack, not 250.
        EXPECT_NEAR(e.ProcessLevel(125, 120.0), 125.0 / 750.0, 1e-9);
        EXPECT_NEAR(e.ProcessLevel(125, 120.0), 250.0 / 750.0, 1e-9);
        // With the three blocks above this makes 43 * 125 = 5375 samples since the start, long
        // enough for the attack and the decay to have settled at the sustain level.
        for (int32_t i = 0; i < 40; ++i)
            e.ProcessLevel(125, 120.0);
        EXPECT_NEAR(e.ProcessLevel(125, 120.0), 0.25, 1e-9);
        e.ApplyAction(YLFOEnvelope::kStopSingle, 0);
        e.ApplyAction(YLFOEnvelope::kIgnore, 0);
        // The release has only just begun, so the level at the start of this block is still the
        // sustain. The ignored action in between must not undo the stop.
        EXPECT_NEAR(e.ProcessLevel(64, 120.0), 0.25, 1e-9);
        EXPECT_TRUE(e.m_voice.releasing);
        EXPECT_EQ(counter.HeapCalls(), 0);
    }

    // While the plug-in's lock is held elsewhere a changed setting waits for the next block.
    YLock& lock = host.GetLinkLock();
    // Holds the lock until Release below. If ProcessLevel waited for it, the case would never get
    // that far, so passing shows that the block gives up at once.
    YLockHolder holder(lock);
    const double attackEnd = e.m_adsr.stages.attackEnd;
    e.m_adsrParameters.m_attack.OnChanged(1.0);
    e.ProcessLevel(64, 120.0);
    EXPECT_DOUBLE_EQ(e.m_adsr.stages.attackEnd, attackEnd);
    // The mark stays set when the lock was not available, and that is how the next block knows it
    // still has work to do.
    EXPECT_TRUE(e.m_adsr.settingsChanged);
    holder.Release();
    // With the lock free, the layout is made up for. Doubling the beat of 0.5 s reaches 8 s and
    // then 16 s, the first length that covers 10 s.
    e.ProcessLevel(64, 120.0);
    EXPECT_FALSE(e.m_adsr.settingsChanged);
    EXPECT_DOUBLE_EQ(e.m_adsr.stages.attackEnd, 16.0 * 48000.0); // 10 s fitted up to 32 beats
}

} // namespace
