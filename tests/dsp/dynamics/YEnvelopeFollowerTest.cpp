/*
 * Checks the envelope follower against its formulas written out plainly, and checks that block
 * size, linking, scaling and new settings do not disturb it. Prepare turns settings into
 * coefficients and step functions, ResetChannel clears a channel record and ApplyToChannel binds
 * it to the prepared follower, in that order, before Process replaces powers by envelope
 * amplitudes. ProcessLinked takes samples of several channels and forms the powers itself. The
 * running state lives in the channel records, so a signal may be cut into blocks, and two records
 * can be driven through one follower and compared.
 */
#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/detail/YFollowerLaws.h"
#include "tests/kernels/detail/KernelRounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace YFollowerLaws;

namespace
{

constexpr double kRate = 48000.0;

// Only the rate is set. The defaults behind it are an attack of 1 ms (48 samples) and a manual
// release of 10 ms (480 samples), on which many of the numbers below rest.
YEnvelopeFollowerSettings Settings()
{
    YEnvelopeFollowerSettings s;
    s.sampleRate = kRate;
    return s;
}

// Prepared follower with one bound channel.
struct Rig
{
    // The channel is applied last, because it takes what it needs from a follower that is already
    // prepared.
    explicit Rig(const YEnvelopeFollowerSettings& settings)
    {
        follower.Prepare(settings);
        follower.ResetChannel(channel);
        follower.ApplyToChannel(channel);
    }
    // Works on a copy of the powers and returns it as envelope. The channel is not reset, so a
    // second call goes on where the first one ended.
    std::vector<float> Run(std::vector<float> power)
    {
        follower.Process(channel, power.data(), static_cast<int32_t>(power.size()));
        return power;
    }
    YEnvelopeFollower follower;
    YEnvelopeFollowerChannel channel;
};

std::vector<float> Squared(const std::vector<float>& x)
{
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        out[i] = x[i] * x[i];
    return out;
}

// Amplitude 0.8 for `on` samples, then silence: a step up and a step down.
std::vector<float> StepSignal(int on, int total, float level = 0.8f)
{
    // Needs on to be no larger than total, since the fill does not check it.
    std::vector<float> x(static_cast<std::size_t>(total), 0.0f);
    std::fill(x.begin(), x.begin() + on, level);
    return x;
}

// A 1 kHz sine burst between silence.
std::vector<float> SineBurst(int start, int length, int total, float amplitude)
{
    std::vector<float> x(static_cast<std::size_t>(total), 0.0f);
    // The phase counts from index 0, not from the start of the burst. At 48 samples a period, a
    // burst from index 100 begins 4 samples into a period, at half its amplitude, and so opens
    // with a jump.
    for (int i = start; i < start + length; ++i)
        x[static_cast<std::size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / kRate));
    return x;
}

// The share of the distance to the target that is left after one sample, so that 1/e of it is left
// after the given time. One millisecond gives exp(-1/48), about 0.979. The time must be above
// zero; tests with zero times expect a coefficient of 0 instead.
double Coef(double seconds)
{
    return std::exp(-1.0 / (seconds * kRate));
}

// The smoothing stage written out from its formulas for a peak detector without hold: amplitudes a
// (float square roots of the powers), the laws of the two modes and the Manual release, each result
// held at the level floor when there is one (above 1e-5).
std::vector<float> ReferenceSmoothing(const std::vector<float>& power, int attackMode, int releaseMode, double ca,
                                      double cr, double levelFloor = 0.0)
{
    // One step from envelope e toward the amplitude x. Release modes are shifted by 10 to share
    // the switch. L is the logarithm of the envelope, taken by reference: the logarithmic laws
    // move L and return exp(L), while the others work on e and leave L behind, which the caller
    // must then repair.
    auto lawValue = [](int mode, bool attack, double e, double x, double c, double lx, double& L) -> double {
        // Moves L by the share k of its distance to the target. The callers cap k at 1, which
        // lands on the target; a larger k would overshoot it.
        auto logUpdate = [&](double k) {
            L = L + k * (lx - L);
            return std::exp(L);
        };
        const double d = attack ? x - e : e - x;
        (void)d;
        switch (attack ? mode : mode + 10)
        {
        // The plain laws differ in the domain they smooth in. From e = 0 to x = 1 with c = 0.5,
        // case 1 (roots) gives 0.25, case 3 (amplitudes) gives 0.5 and case 4 (squares) gives
        // about 0.71. Release cases 10 to 13 use the same four laws in the opposite order of
        // speed.
        case 0: L = lx + c * (L - lx); return std::exp(L);
        case 1: return std::pow(std::sqrt(x) + c * (std::sqrt(e) - std::sqrt(x)), 2.0);
        // The adaptive rate grows with the step: at x - e = 0.5 the factor on 1 - c is 1.4, and
        // close to the target it falls to 0.9.
        case 2: return logUpdate(std::min((0.9 - e + x) * (1 - c), 1.0));
        case 3: return x + c * (e - x);
        case 4: return std::sqrt(x * x + c * (e * e - x * x));
        // The steep variant: a distance of 0.5 gives the factor 2.9, against 1.4 in case 2, with
        // the same 0.9 near the target.
        case 5: return logUpdate(std::min((1 - c) * (4 * (x - e) + 0.9), 1.0));
        // The custom laws with their flat default shape: the shape value 1 squared, plus 1e-10,
        // times 1 - c. The shaped form is tested in CustomShapeSetsTheRate.
        case 6: return e + std::min((1 + 1e-10) * (1 - c), 1.0) * (x - e);
        case 7: return logUpdate(std::min((1 + 1e-10) * (1 - c), 1.0));
        case 10: return std::sqrt(x * x + c * (e * e - x * x));
        case 11: return x + c * (e - x);
        case 12: return std::pow(std::sqrt(x) + c * (std::sqrt(e) - std::sqrt(x)), 2.0);
        case 13: L = lx + c * (L - lx); return std::exp(L);
        case 14: return logUpdate(std::min((1 - c) * (e + 0.9 - x), 1.0));
        // The inner maximum holds the factor at 0.9 squared, or 0.81, for distances below about
        // 0.095. At a distance of 0.5 it is 1.75 squared, about 3.06.
        case 15: return logUpdate(std::min((1 - c) * std::pow(std::max(2.1 * (e - x) + 0.7, 0.9), 2.0), 1.0));
        case 16: return e + std::min((1 + 1e-10) * (1 - c), 1.0) * (x - e);
        case 17: return logUpdate(std::min((1 + 1e-10) * (1 - c), 1.0));
        }
        return 0.0;
    };
    // Tell which modes keep L up to date themselves. They must match the cases above that touch L,
    // or the repair below happens at the wrong time.
    const bool attackLog[8] = {true, false, true, false, false, true, false, true};
    const bool releaseLog[8] = {false, false, false, true, true, true, false, true};
    double e = 0.0;
    // Silence has no logarithm, so 1e-15 is added wherever one is taken. The state starts at about
    // -34.5 instead of minus infinity.
    double L = std::log(e + 1e-15);
    std::vector<float> out(power.size());
    for (std::size_t i = 0; i < power.size(); ++i)
    {
        const double x = std::sqrt(power[i]);
        const double lx = std::log(static_cast<float>(x) + 1e-15f);
        // The detector amplitude is rounded to float before the laws see it, and its logarithm is
        // a float too. The comparison is tight enough that the reference has to round in the same
        // places.
        const double xf = static_cast<float>(x);
        const float lxf = std::log(static_cast<float>(xf) + 1e-15f);
        (void)lx;
        // Equality counts as release, so a held level uses the release law and its coefficient.
        const bool attack = e < xf;
        e = lawValue(attack ? attackMode : releaseMode, attack, e, xf, attack ? ca : cr, lxf, L);
        // The floor lifts e but not L. Under a logarithmic release L may thus sink below the floor
        // while the output stays on it.
        if (levelFloor > 1e-5)
            e = std::max(e, levelFloor);
        // L goes stale when the present law is not logarithmic but the opposite one is. With
        // linear attack and logarithmic release it is refreshed on every attack sample, so that
        // the release starts from the level reached. If both laws are logarithmic L carries on by
        // itself, and if neither is, it is not used.
        if (attack ? (!attackLog[attackMode] && releaseLog[releaseMode])
                   : (attackLog[attackMode] && !releaseLog[releaseMode]))
            L = std::log(e + 1e-15);
        out[i] = static_cast<float>(e);
    }
    return out;
}

// The tolerance is absolute for expected values up to 1 and relative above that. A failed
// assertion leaves only this helper, so the calling test carries on with its next case.
void ExpectClose(const std::vector<float>& a, const std::vector<float>& b, double tolerance, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], tolerance * std::max(1.0, std::abs(static_cast<double>(b[i])))) << what << " at " << i;
}

} // namespace

TEST(YEnvelopeFollowerTest, DefaultsAt48k)
{
    Rig rig(Settings());
    // 0.001 s at 48000 samples a second is 48 samples. The release below is 0.01 s, or 480.
    EXPECT_DOUBLE_EQ(rig.follower.AttackCoefficient(), std::exp(-1.0 / 48.0));
    EXPECT_DOUBLE_EQ(rig.follower.ManualReleaseCoefficient(), std::exp(-1.0 / 480.0));
    // The manual release time is constant, so the channel holds its coefficient as soon as it is
    // applied, before any sample is processed.
    EXPECT_DOUBLE_EQ(rig.channel.releaseCoefficient, std::exp(-1.0 / 480.0));
    EXPECT_TRUE(rig.follower.PeakMode());
    EXPECT_EQ(rig.follower.AttackStep(), &StepLinear);
    EXPECT_EQ(rig.follower.ReleaseStep(), &StepLog);
    EXPECT_EQ(rig.follower.ReleaseTime(), &ReleaseManual);
}

TEST(YEnvelopeFollowerTest, ModesPickTheirLaws)
{
    // Indexed by the mode number, in the same order as the cases of ReferenceSmoothing. One number
    // means different laws for the two directions: mode 0 is the logarithmic step for attack and
    // the power step for release.
    const YEnvelopeFollower::StepFunction attack[8] = {StepLog, StepRoot, StepLogAdaptiveAttack, StepLinear,
                                                        StepPower, StepLogSteepAttack, StepCustomAttack,
                                                        StepCustomLogAttack};
    const YEnvelopeFollower::StepFunction release[8] = {StepPower, StepLinear, StepRoot, StepLog,
                                                         StepLogAdaptiveRelease, StepLogSteepRelease,
                                                         StepCustomRelease, StepCustomLogRelease};
    for (int mode = 0; mode < 8; ++mode)
    {
        YEnvelopeFollowerSettings s = Settings();
        s.AttackMode = mode;
        s.ReleaseMode = mode;
        YEnvelopeFollower follower;
        follower.Prepare(s);
        EXPECT_EQ(follower.AttackStep(), attack[mode]) << mode;
        EXPECT_EQ(follower.ReleaseStep(), release[mode]) << mode;
    }
}

TEST(YEnvelopeFollowerTest, EveryAttackAndReleaseLawOnAStep)
{
    // The 600 loud samples are over six attack times of 96 samples, so the attack comes close to
    // its end before the release begins. The 1800 silent ones are nearly two release times of 960.
    const std::vector<float> power = Squared(StepSignal(600, 2400));
    for (int attackMode = 0; attackMode < 8; ++attackMode)
        for (int releaseMode = 0; releaseMode < 8; ++releaseMode)
        {
            YEnvelopeFollowerSettings s = Settings();
            s.AttackMode = attackMode;
            s.ReleaseMode = releaseMode;
            s.Attack = 0.002;
            s.Release = 0.02;
            Rig rig(s);
            const std::vector<float> out = rig.Run(power);
            const std::vector<float> expected =
                ReferenceSmoothing(power, attackMode, releaseMode, Coef(0.002), Coef(0.02));
            ExpectClose(out, expected, 1e-5, "step");
            // The run was a single block, so the block peak has to be the largest of all its
            // outputs.
            EXPECT_DOUBLE_EQ(rig.channel.blockPeak, *std::max_element(out.begin(), out.end()));
        }
}

TEST(YEnvelopeFollowerTest, LawsOnSineBurstsAndImpulses)
{
    std::vector<float> burst = SineBurst(100, 960, 3000, 0.5f);
    burst[2000] = 0.9f; // an impulse in the tail
    const std::vector<float> power = Squared(burst);
    // For the attack these modes are the logarithmic, the adaptive, the power and the steep law;
    // for the release, power, root, adaptive and steep.
    for (int mode : {0, 2, 4, 5})
    {
        YEnvelopeFollowerSettings s = Settings();
        s.AttackMode = mode;
        s.ReleaseMode = mode;
        Rig rig(s);
        // In two blocks of unequal size: the block boundary must not show.
        std::vector<float> out = power;
        // The burst covers samples 100 to 1059, so the cut at 1000 falls inside it, while the
        // envelope is still moving.
        rig.follower.Process(rig.channel, out.data(), 1000);
        rig.follower.Process(rig.channel, out.data() + 1000, 2000);
        ExpectClose(out, ReferenceSmoothing(power, mode, mode, Coef(0.001), Coef(0.01)), 1e-5, "burst");
    }
}

TEST(YEnvelopeFollowerTest, NoiseAlternatesShortAttacksAndReleasesWithinTheLaws)
{
    // Noise switches between attack and release every few samples, so most releases are short runs
    // and many end a pass of the block; with and without a level floor, in blocks of one sample,
    // of a few, of the follower's pass and longer.
    std::vector<float> x(6000);
    // A small generator of its own, relying on unsigned wraparound, gives the same noise with
    // every library. The shift leaves 24 bits, which a float holds exactly, so u lies from -0.5 up
    // to just below 0.5.
    uint32_t state = 12345u;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float u = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        // A thousand loud samples alternate with a thousand at a twentieth of that. The quiet
        // stretches peak at 0.025, so the floor of 0.02 comes into play there.
        x[i] = u * (i % 2000 < 1000 ? 1.0f : 0.05f);
    }
    const std::vector<float> power = Squared(x);
    for (double floor : {0.0, 0.02})
        for (int32_t block : {1, 7, 256, 700})
        {
            YEnvelopeFollowerSettings s = Settings();
            s.AttackMode = kFollowerFast;
            s.ReleaseMode = kFollowerFast;
            s.Attack = 0.0005;
            s.Release = 0.01;
            s.levelFloor = floor;
            Rig rig(s);
            std::vector<float> out = power;
            // The last block is cut to what remains: blocks of 700 end with one of 400, blocks of
            // 7 with a single sample.
            for (int32_t start = 0; start < static_cast<int32_t>(out.size()); start += block)
                rig.follower.Process(rig.channel, out.data() + start,
                                     std::min(block, static_cast<int32_t>(out.size()) - start));
            ExpectClose(out, ReferenceSmoothing(power, kFollowerFast, kFollowerFast, Coef(0.0005), Coef(0.01), floor),
                        1e-5, "noise");
            if (floor > 0.0)
            {
                // Exact equality says two things: no output lies below the floor, and the envelope
                // does reach it, so the floor was really exercised.
                EXPECT_EQ(*std::min_element(out.begin(), out.end()), static_cast<float>(floor)) << block;
            }
        }
}

TEST(YEnvelopeFollowerTest, ConstantPowerSettlesAtItsAmplitude)
{
    YEnvelopeFollowerSettings s = Settings();
    s.AttackMode = kFollowerFast;  // linear attack
    s.ReleaseMode = kFollowerSlow; // linear release
    Rig rig(s);
    // Power 0.25 is amplitude 0.5. The run lasts over 100 attack times, so the rest of the climb
    // is far below the tolerance.
    const std::vector<float> out = rig.Run(std::vector<float>(5000, 0.25f));
    EXPECT_NEAR(out.back(), 0.5f, 1e-6);
}

TEST(YEnvelopeFollowerTest, ZeroTimesFollowAtOnce)
{
    YEnvelopeFollowerSettings s = Settings();
    s.Attack = 0.0;
    s.Release = 0.0;
    // With a coefficient of 0 the linear law gives the target itself. A logarithmic release would
    // pass through log and exp and could not meet the exact comparison below.
    s.ReleaseMode = kFollowerSlow;
    Rig rig(s);
    // A zero time must come out as exactly 0, without a division by zero reaching the state.
    EXPECT_EQ(rig.follower.AttackCoefficient(), 0.0);
    const std::vector<float> power{0.25f, 0.0f, 0.64f, 0.01f};
    EXPECT_EQ(rig.Run(power), (std::vector<float>{0.5f, 0.0f, 0.8f, 0.1f}));
}

TEST(YEnvelopeFollowerTest, PeakHoldDecaysAfterAnImpulse)
{
    YEnvelopeFollowerSettings s = Settings();
    s.PeakHold = 0.01;
    s.TrueHold = false;
    // With instant attack and linear instant release the smoothing stage passes its input on, so
    // the output is the root of the held power and shows the hold alone.
    s.Attack = 0.0;
    s.Release = 0.0;
    s.ReleaseMode = kFollowerSlow;
    Rig rig(s);
    std::vector<float> power(100, 0.0f);
    power[3] = 1.0f;
    const std::vector<float> out = rig.Run(power);
    const double decay = Coef(0.01);
    double y = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        // The hold decays the power, ahead of the square root. The amplitude therefore falls at
        // half the rate, with a time of 960 samples where the power has 480.
        y = std::max(static_cast<double>(power[static_cast<std::size_t>(i)]), y * decay);
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], std::sqrt(static_cast<float>(y)), 1e-6) << i;
    }
}

TEST(YEnvelopeFollowerTest, TrueHoldKeepsTheImpulseForTheWindow)
{
    YEnvelopeFollowerSettings s = Settings();
    s.PeakHold = 0.0002; // 9.6 samples: hold length 10, window 11
    s.Attack = 0.0;
    s.Release = 0.0;
    s.ReleaseMode = kFollowerSlow;
    Rig rig(s);
    EXPECT_TRUE(rig.follower.TrueHold());
    EXPECT_EQ(rig.follower.HoldLength(), 10);
    std::vector<float> power(40, 0.0f);
    power[5] = 0.64f;
    const std::vector<float> out = rig.Run(power);
    // The impulse at index 5 stays in the window of 11 samples through index 15, at the root of
    // 0.64, and is gone at 16 with no decay between.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], i >= 5 && i < 16 ? 0.8f : 0.0f) << i;
}

TEST(YEnvelopeFollowerTest, HoldShorterThanTwoSamplesDecays)
{
    YEnvelopeFollowerSettings s = Settings();
    // 0.000005 s is 0.24 samples, which rounds to a hold length of 0.
    s.PeakHold = 0.000005; // a quarter sample: no hold at all
    Rig none(s);
    EXPECT_EQ(none.follower.HoldLength(), 0);
    s.PeakHold = 1.0 / kRate; // one sample
    Rig one(s);
    EXPECT_EQ(one.follower.HoldLength(), 1);
    // One sample is too short for the window, so the decaying hold steps in although the settings
    // leave the true hold on. Its decay is one time constant per sample.
    EXPECT_FALSE(one.follower.TrueHold());
    EXPECT_DOUBLE_EQ(one.follower.HoldDecay(), std::exp(-1.0));
}

TEST(YEnvelopeFollowerTest, DetectionModes)
{
    const std::vector<float> burst = SineBurst(50, 1500, 2500, 0.7f);
    const std::vector<float> power = Squared(burst);
    struct Case
    {
        bool trueRMS;
        double hold;
    };
    // Covers window and one-pole averaging, each with and without a decaying hold of 4.8 samples.
    for (const Case c : {Case{true, 0.0}, Case{false, 0.0}, Case{true, 0.0001}, Case{false, 0.0001}})
    {
        YEnvelopeFollowerSettings s = Settings();
        s.RMSLength = 0.005; // 240 samples
        s.TrueRMS = c.trueRMS;
        s.PeakHold = c.hold;
        s.TrueHold = false;
        // Zero times and the linear release take the smoothing out, so the output is the root of
        // the detector value.
        s.Attack = 0.0;
        s.Release = 0.0;
        s.ReleaseMode = kFollowerSlow;
        Rig rig(s);
        EXPECT_FALSE(rig.follower.PeakMode());
        const std::vector<float> out = rig.Run(power);
        const double g = std::exp(-1.0 / 240.0);
        const double decay = c.hold > 0 ? Coef(c.hold) : 0.0;
        // The detector value of the sample before, fed back by the one-pole average and by the
        // hold.
        double y = 0.0;
        for (std::size_t i = 0; i < power.size(); ++i)
        {
            double d = 0.0;
            if (c.trueRMS)
            {
                double sum = 0.0;
                // The sum is divided by 240 even while fewer samples have arrived, so the reading
                // builds up from zero over the first 240 samples instead of jumping to the first
                // power.
                for (std::size_t k = 0; k < 240 && k <= i; ++k)
                    sum += power[i - k];
                d = sum / 240.0;
            }
            else
                d = (1.0 - g) * power[i] + g * y;
            // The hold is applied after the averaging, and the held value is what goes into y.
            // With both in use, the one-pole average thus continues from the held value and not
            // from its own last result.
            if (c.hold > 0)
                d = std::max(d, y * decay);
            y = c.trueRMS && c.hold == 0 ? 0.0 : d;
            ASSERT_NEAR(out[i], std::sqrt(std::max(d, 0.0)), 2e-4) << c.trueRMS << " " << c.hold << " " << i;
        }
        // A steady sine reads its RMS value.
        EXPECT_NEAR(out[1400], 0.7 / std::sqrt(2.0), 0.01);
    }
}

TEST(YEnvelopeFollowerTest, RmsLengthZeroIsPeakWhateverTrueRms)
{
    YEnvelopeFollowerSettings s = Settings();
    // The length stays at its default of zero. Nothing is averaged then, so the kind of averaging
    // must not matter.
    s.TrueRMS = false;
    YEnvelopeFollower follower;
    follower.Prepare(s);
    EXPECT_TRUE(follower.PeakMode());
}

TEST(YEnvelopeFollowerTest, LimitLevelOnlyWithoutAFloor)
{
    YEnvelopeFollowerSettings s = Settings();
    s.LimitLevel = true;
    s.Attack = 0.0;
    {
        Rig rig(s);
        // Powers 4 and 9 are amplitudes 2 and 3, both cut to 1. With zero attack the cut is
        // visible on the first sample.
        EXPECT_EQ(rig.Run({4.0f, 9.0f}), (std::vector<float>{1.0f, 1.0f}));
    }
    // A floor switches the limit off although LimitLevel stays set: the same power 4 now comes out
    // as 2.
    s.levelFloor = 0.5;
    {
        Rig rig(s);
        const std::vector<float> out = rig.Run({4.0f, 0.0f});
        EXPECT_EQ(out[0], 2.0f);
        EXPECT_GE(out[1], 0.5f);
        // 20000 silent samples are over 40 release times, enough for the envelope to sink onto the
        // floor and rest at exactly that value.
        const std::vector<float> silent = rig.Run(std::vector<float>(20000, 0.0f));
        EXPECT_EQ(silent.back(), 0.5f);
    }
}

TEST(YEnvelopeFollowerTest, ReleaseTimeLaws)
{
    // A level held at 0.8, above the threshold 0.3: the laws update on every 16th sample.
    const std::vector<float> power(32, 0.64f);
    struct Case
    {
        int mode;
        double expectedTime; // release time in samples after the first update
    };
    const double minRelease = std::max({0.001, 0.001, 0.002}); // Attack, 1 ms, ReleaseMin
    const double release = 0.05;
    // Rounded as the detector rounds it, because the coefficients below are compared to 1e-12.
    const double e = std::sqrt(0.64f); // the float detector amplitude
    // The level is 0.5 above the threshold. The automatic laws grow the time from zero, by 16 *
    // 0.1 * 0.5 = 0.8 samples in the first update and by 1.6 for the fast one. The other three set
    // it outright from the level: about 2043 samples for linear 1, 1742 for linear 2 and 754 for
    // opto, where a louder signal shortens the release instead of lengthening it.
    const Case cases[] = {
        {kReleaseAutomatic, std::min(0.0 + 16 * 0.1 * (e - 0.3), release * kRate)},
        {kReleaseAutomaticFast, std::min(0.0 + 16 * 0.1, release * kRate)},
        {kReleaseLinear1, (minRelease + (release - minRelease) * std::sqrt((e - 0.3) / 0.7)) * kRate},
        {kReleaseLinear2, (minRelease + (release - minRelease) / 0.7 * std::min(e - 0.3, 1.0)) * kRate},
        {kReleaseOpto, std::max(release + (minRelease - release) / 0.7 * std::min(e - 0.3, 1.0), 0.0001) * kRate},
    };
    for (const Case& c : cases)
    {
        YEnvelopeFollowerSettings s = Settings();
        s.ReleaseTimeMode = c.mode;
        s.Release = release;
        s.ReleaseMin = 0.002;
        s.Attack = 0.0;
        s.ReleaseMode = kFollowerSlow; // linear: a held level stays exactly the detector value
        Rig rig(s);
        EXPECT_EQ(rig.channel.releaseTime, 0.0);
        // Stops one sample short of the update, so the coefficient must still be the 0 it had at
        // the start.
        rig.Run(std::vector<float>(power.begin(), power.begin() + 15));
        EXPECT_EQ(rig.channel.releaseCoefficient, 0.0) << c.mode; // not yet updated: instant release
        // The sixteenth sample completes the count across two calls. The counter therefore lives
        // in the channel and returns to 0 after the update.
        rig.Run({0.64f});
        EXPECT_NEAR(rig.channel.releaseCoefficient, std::exp(-1.0 / c.expectedTime), 1e-12) << c.mode;
        EXPECT_EQ(rig.channel.lawCounter, 0);
    }
}

TEST(YEnvelopeFollowerTest, AutomaticReleaseShrinksBelowThreshold)
{
    YEnvelopeFollowerSettings s = Settings();
    s.ReleaseTimeMode = kReleaseAutomatic;
    s.Release = 0.1;
    s.AutoReleaseSpeed = 10.0;
    s.Attack = 0.0;
    Rig rig(s);
    // Each update adds 16 * 10 * (0.9 - 0.3) = 96 samples to the release time, so its top of 4800
    // is reached after about 50 of the 200 updates. The rest prove that it stops there.
    rig.Run(std::vector<float>(16 * 200, 0.81f)); // 0.9: grows toward the longest release
    EXPECT_NEAR(rig.channel.releaseTime, 0.1 * kRate, 1e-9);
    // Shrinking can start only once the envelope has fallen below the threshold, which itself
    // takes time under the long release, hence the 2000 updates. The shortest time is 48 samples.
    rig.Run(std::vector<float>(16 * 2000, 0.0f)); // silence: shrinks to the shortest
    EXPECT_NEAR(rig.channel.releaseTime, 0.001 * kRate, 1e-9);
}

TEST(YEnvelopeFollowerTest, AnInputScaleActsAsScaledCopiesOfTheInputs)
{
    // One to three channels, fully, partly and not linked, in place and out of place, with a
    // NaN among the inputs: the follower given a scale gives the envelopes, block peaks and
    // states that scaled copies of its inputs give, bit for bit.
    for (int32_t count : {1, 2, 3})
        for (double link : {1.0, 0.5, 0.0})
            for (bool inPlace : {false, true})
            {
                const float scale = 0.630957365f;
                std::vector<std::vector<float>> in;
                for (int32_t c = 0; c < count; ++c)
                    in.push_back(SineBurst(100 * c, 700, 1003, 0.9f - 0.2f * c));
                // Index 400 lies in the second of the blocks of 300, so there is good signal
                // before it, after it in the same block, and in later blocks.
                in[0][400] = std::nanf("");
                YEnvelopeFollowerSettings s = Settings();
                s.Attack = 0.0005;
                YEnvelopeFollower follower;
                follower.ReserveChannels(3);
                follower.Prepare(s);
                // Two sets of records on one follower: the runs share its coefficients, and their
                // states stay apart.
                YEnvelopeFollowerChannel scaled[3];
                YEnvelopeFollowerChannel copied[3];
                for (int32_t c = 0; c < count; ++c)
                    for (YEnvelopeFollowerChannel* ch : {&scaled[c], &copied[c]})
                    {
                        follower.ResetChannel(*ch);
                        follower.ApplyToChannel(*ch);
                    }
                std::vector<std::vector<float>> a = in;
                std::vector<std::vector<float>> outA(static_cast<std::size_t>(count), std::vector<float>(1003));
                std::vector<std::vector<float>> b(static_cast<std::size_t>(count), std::vector<float>(1003));
                std::vector<const float*> ia, ib;
                std::vector<float*> oa, ob;
                for (int32_t c = 0; c < count; ++c)
                {
                    // The reference applies the scale to each sample in float ahead of time. The
                    // follower must round its scaled input the same way to match it exactly.
                    for (std::size_t i = 0; i < 1003; ++i)
                        b[static_cast<std::size_t>(c)][i] = in[static_cast<std::size_t>(c)][i] * scale;
                    ia.push_back(a[static_cast<std::size_t>(c)].data());
                    // In place, the outputs overwrite the inputs in a. The multiplied copies in b
                    // were made from in, which stays untouched.
                    oa.push_back(inPlace ? a[static_cast<std::size_t>(c)].data() : outA[static_cast<std::size_t>(c)].data());
                    ib.push_back(b[static_cast<std::size_t>(c)].data());
                    ob.push_back(b[static_cast<std::size_t>(c)].data());
                }
                // Blocks of 300, 300, 300 and 103 samples, the last with an odd length so that the
                // vector tails run too.
                for (int32_t start = 0; start < 1003; start += 300)
                {
                    const int32_t m = std::min(300, 1003 - start);
                    std::vector<const float*> pa, pb;
                    std::vector<float*> qa, qb;
                    for (int32_t c = 0; c < count; ++c)
                    {
                        pa.push_back(ia[static_cast<std::size_t>(c)] + start);
                        qa.push_back(oa[static_cast<std::size_t>(c)] + start);
                        pb.push_back(ib[static_cast<std::size_t>(c)] + start);
                        qb.push_back(ob[static_cast<std::size_t>(c)] + start);
                    }
                    follower.ProcessLinked(pa.data(), qa.data(), m, count, scaled, link, scale);
                    // Leaves the scale at its default, since b already carries it. This run is in
                    // place in each combination.
                    follower.ProcessLinked(pb.data(), qb.data(), m, count, copied, link);
                    for (int32_t c = 0; c < count; ++c)
                    {
                        // Checked after each block and not only at the end, so a state that strays
                        // and recovers is still seen.
                        EXPECT_EQ(scaled[c].blockPeak, copied[c].blockPeak) << count << " " << link << " " << start;
                        EXPECT_EQ(scaled[c].envelope, copied[c].envelope) << count << " " << link << " " << start;
                        EXPECT_EQ(scaled[c].nonFinite, copied[c].nonFinite) << count << " " << link << " " << start;
                    }
                }
                for (int32_t c = 0; c < count; ++c)
                {
                    const float* got = oa[static_cast<std::size_t>(c)];
                    // The comparison uses ==, which is false for NaN, so it also proves that the
                    // bad input does not reach the outputs.
                    EXPECT_TRUE(std::equal(got, got + 1003, b[static_cast<std::size_t>(c)].begin()))
                        << count << " " << link << " " << inPlace << " " << c;
                }
            }
}

// Fully linked, a follower asked for the first output alone leaves in it the level, and in its
// channel record the state, that it leaves when it fills every output: on each of its roads (a
// stereo pair scaled, more channels scaled or not).
TEST(YEnvelopeFollowerTest, AFullyLinkedFollowerFillsTheFirstOutputAloneWhenAsked)
{
    for (int32_t count : {2, 3})
        for (float scale : {1.0f, 0.5f})
        {
            YEnvelopeFollower follower;
            YEnvelopeFollowerSettings s = Settings();
            s.RMSLength = 0.001;
            follower.Prepare(s);
            // Separate records for the two runs, on one follower, so that they can take turns
            // block by block without disturbing each other.
            YEnvelopeFollowerChannel every[3];
            YEnvelopeFollowerChannel first[3];
            for (int32_t c = 0; c < count; ++c)
                for (YEnvelopeFollowerChannel* ch : {&every[c], &first[c]})
                {
                    follower.ResetChannel(*ch);
                    follower.ApplyToChannel(*ch);
                }
            std::vector<std::vector<float>> in;
            for (int32_t c = 0; c < count; ++c)
                in.push_back(SineBurst(100 * c, 600, 1000, 0.3f + 0.2f * static_cast<float>(c)));
            std::vector<std::vector<float>> outEvery(3, std::vector<float>(1000)), outFirst(3, std::vector<float>(1000));
            // With two channels the third input is null. The loops below stop at count, so no
            // offset is added to it.
            const float* inputs[3] = {in[0].data(), in[1].data(), count > 2 ? in[2].data() : nullptr};
            float* everyOutputs[3] = {outEvery[0].data(), outEvery[1].data(), outEvery[2].data()};
            float* firstOutputs[3] = {outFirst[0].data(), outFirst[1].data(), outFirst[2].data()};
            for (int32_t start = 0; start < 1000; start += 250)
            {
                const float* pi[3];
                float* pe[3];
                float* pf[3];
                for (int32_t c = 0; c < count; ++c)
                {
                    pi[c] = inputs[c] + start;
                    pe[c] = everyOutputs[c] + start;
                    pf[c] = firstOutputs[c] + start;
                }
                follower.ProcessLinked(pi, pe, 250, count, every, 1.0, scale);
                // The final false asks for the first output alone. Only record 0 and output 0 are
                // compared afterwards; the other outputs of this run are left out of the checks.
                follower.ProcessLinked(pi, pf, 250, count, first, 1.0, scale, false);
                EXPECT_EQ(every[0].envelope, first[0].envelope) << count << " " << scale << " " << start;
                EXPECT_EQ(every[0].nonFinite, first[0].nonFinite) << count << " " << scale << " " << start;
            }
            EXPECT_EQ(outEvery[0], outFirst[0]) << count << " " << scale;
            // Fully linked channels share one level, so when every output is filled the second
            // must repeat the first exactly.
            EXPECT_EQ(outEvery[1], outEvery[0]) << count << " " << scale;
        }
}

TEST(YEnvelopeFollowerTest, LinkedChannels)
{
    const std::vector<float> left = SineBurst(0, 900, 1000, 0.9f);
    const std::vector<float> right = SineBurst(300, 300, 1000, 0.3f);
    for (double link : {1.0, 0.5, 0.0})
    {
        // Out of place.
        YEnvelopeFollower follower;
        YEnvelopeFollowerSettings s = Settings();
        s.RMSLength = 0.001;
        follower.Prepare(s);
        YEnvelopeFollowerChannel channels[2];
        for (auto& c : channels)
        {
            follower.ResetChannel(c);
            follower.ApplyToChannel(c);
        }
        std::vector<float> outL(1000), outR(1000);
        const float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        follower.ProcessLinked(inputs, outputs, 1000, 2, channels, link);

        // In place, through the same follower with fresh channels.
        YEnvelopeFollowerChannel again[2];
        // Fresh records are needed because the first run left its envelope and averages in the
        // others. The follower itself can be used again as it is.
        for (auto& c : again)
        {
            follower.ResetChannel(c);
            follower.ApplyToChannel(c);
        }
        std::vector<float> l = left, r = right;
        // The same pointers serve as inputs and outputs, so both channels have to be read for the
        // mix before either is overwritten.
        float* buffers[2] = {l.data(), r.data()};
        follower.ProcessLinked(buffers, buffers, 1000, 2, again, link);
        EXPECT_EQ(l, outL) << link;
        EXPECT_EQ(r, outR) << link;

        // Against the mixed powers followed channel by channel, rounded as the table's sum of
        // squares and product-and-add in force round them.
        const float u = static_cast<float>(link * static_cast<double>(0.5f));
        const float v = static_cast<float>(1.0 - link + u);
        // A fused multiply-add rounds once where a product and a sum round twice. The reference
        // must follow the kernels in use, because the envelopes are compared exactly.
        const bool squaresFuse = KernelTest::SumOfSquaresScaledFuses();
        const bool productsFuse = KernelTest::AddProductScaledFuses();
        YEnvelopeFollowerChannel reference[2];
        for (int c = 0; c < 2; ++c)
        {
            follower.ResetChannel(reference[c]);
            follower.ApplyToChannel(reference[c]);
            const std::vector<float>& own = c == 0 ? left : right;
            const std::vector<float>& other = c == 0 ? right : left;
            std::vector<float> mix(1000);
            for (int i = 0; i < 1000; ++i)
            {
                // The fully linked mix has its own branch because it goes through the sum of
                // squares, which need not round like the weighted form with u = v = 0.5.
                if (link == 1.0)
                    mix[static_cast<std::size_t>(i)] = KernelTest::SumOfSquaresScaledOf(left[i], right[i], 0.5f, squaresFuse);
                else
                    mix[static_cast<std::size_t>(i)] =
                        KernelTest::AddProductScaledOf((own[i] * v) * own[i], other[i], other[i], u, productsFuse);
            }
            // Fully linked, both channels follow the same mix. The first is checked against the
            // reference and the second against the first, further down.
            if (link == 1.0 && c == 1)
                break;
            follower.Process(reference[c], mix.data(), 1000);
            EXPECT_EQ(mix, c == 0 ? outL : outR) << link << " " << c;
        }
        if (link == 1.0)
        {
            EXPECT_EQ(outL, outR);
        }
    }
}

TEST(YEnvelopeFollowerTest, DecayTestSeesSoundAndSilence)
{
    Rig rig(Settings());
    YEnvelopeFollowerChannel* channel = &rig.channel;
    EXPECT_TRUE(rig.follower.IsDecayed(1, channel)); // silence after reset
    // Power 0.5 for 480 samples, ten attack times, brings the envelope close to 0.71, far from
    // silence.
    rig.Run(std::vector<float>(480, 0.5f));
    EXPECT_FALSE(rig.follower.IsDecayed(1, channel));
    EXPECT_EQ(channel->decayFloor, 0.0); // the lowest envelope seen: the silence of the first test
    // One second of silence is 100 release times, which takes the envelope below the decay level.
    rig.Run(std::vector<float>(48000, 0.0f));
    EXPECT_LT(channel->envelope, YEnvelopeFollower::kDecayLevel);
    EXPECT_TRUE(rig.follower.IsDecayed(1, channel));
    // With no channels there is nothing left to wait for, so the answer is yes.
    EXPECT_TRUE(rig.follower.IsDecayed(0, channel));
}

TEST(YEnvelopeFollowerTest, DecayTestWaitsForEveryChannel)
{
    YEnvelopeFollower follower;
    follower.Prepare(Settings());
    YEnvelopeFollowerChannel channels[2];
    for (auto& c : channels)
    {
        follower.ResetChannel(c);
        follower.ApplyToChannel(c);
    }
    std::vector<float> power(480, 0.5f);
    // Only the second channel gets sound. The first is silent and would pass by itself, so a test
    // that stopped at the first channel would be caught.
    follower.Process(channels[1], power.data(), 480);
    EXPECT_FALSE(follower.IsDecayed(2, channels));
}

TEST(YEnvelopeFollowerTest, CustomShapeSetsTheRate)
{
    YEnvelopeFollowerSettings s = Settings();
    s.AttackMode = kFollowerCustom;
    s.ReleaseMode = kFollowerCustom;
    YEnvelopeFollower follower;
    // The attack rate doubles in value (four times the k) where the step is large.
    follower.CustomAttackShape().Reset(1.0, 2.0);
    follower.Prepare(s);
    YEnvelopeFollowerChannel channel;
    follower.ResetChannel(channel);
    follower.ApplyToChannel(channel);
    std::vector<float> power{0.25f};
    follower.Process(channel, power.data(), 1);
    const double c = Coef(0.001);
    const double v = 1.0 + 0.5; // the shape at d = 0.5
    // From silence to amplitude 0.5 the distance is 0.5, the shape gives 1.5 and the rate is
    // multiplied by its square, 2.25. With 1 - c near 0.0206 the first output is about 0.023.
    EXPECT_NEAR(power[0], std::min((v * v + 1e-10) * (1 - c), 1.0) * 0.5, 1e-7);
}

TEST(YEnvelopeFollowerTest, ResetShapesGivesFlatShapes)
{
    YEnvelopeFollower follower;
    YEnvelope& shape = follower.CustomReleaseShape();
    // Two points at height 1 make the line flat, so the custom laws start at a rate factor of 1 at
    // every distance, which is what ReferenceSmoothing assumes for them.
    ASSERT_EQ(shape.PointCount(), 2);
    EXPECT_EQ(shape.MinY(), 0.0);
    EXPECT_EQ(shape.MaxY(), 4.0);
    EXPECT_EQ(shape.Point(0).y, 1.0);
    EXPECT_EQ(shape.Point(1).x, 1.0);
    EXPECT_EQ(shape.Point(1).y, 1.0);
}

TEST(YEnvelopeFollowerTest, ModeNamesMatchWithoutCase)
{
    EXPECT_EQ(YEnvelopeFollowerSettings::FindReleaseTimeMode(YString(u"oPTO").Ref()), 5);
    EXPECT_EQ(YEnvelopeFollowerSettings::FindSpeedMode(YString(u"custom (LOGARITHMIC)").Ref()), 7);
    // Part of a name is no match and gives -1, as an unknown name does. In the other direction, an
    // index past the last name gives null.
    EXPECT_EQ(YEnvelopeFollowerSettings::FindSpeedMode(YString(u"Fas").Ref()), -1);
    EXPECT_STREQ(YEnvelopeFollowerSettings::ReleaseTimeModeName(2), "Automatic fast");
    EXPECT_EQ(YEnvelopeFollowerSettings::SpeedModeName(8), nullptr);
}

TEST(YEnvelopeFollowerTest, NonFiniteDetectorValuesNeverStayInTheState)
{
    // 512 powers of 0.25 with one bad value at index 10, then 2 s of 0.25: whatever the detection,
    // the envelope is back at the amplitude 0.5 and every output is finite.
    struct Case
    {
        const char* name;
        double rmsLength;
        bool trueRms;
        double peakHold;
        bool trueHold;
    };
    // Each kind of detector keeps a bad value in its own way: a window sum and a one-pole average
    // would carry NaN on for good, and a hold would keep infinity as its maximum. So each one is
    // run with both bad values.
    const Case cases[] = {
        {"peak", 0.0, true, 0.0, true},
        {"true RMS", 0.01, true, 0.0, true},
        {"one-pole RMS", 0.01, false, 0.0, true},
        {"true RMS, decaying hold", 0.01, true, 0.005, false},
        {"peak, true hold", 0.0, true, 0.005, true},
    };
    for (const Case& c : cases)
        for (const float bad : {std::nanf(""), INFINITY})
        {
            YEnvelopeFollowerSettings s = Settings();
            s.RMSLength = c.rmsLength;
            s.TrueRMS = c.trueRms;
            s.PeakHold = c.peakHold;
            s.TrueHold = c.trueHold;
            Rig rig(s);
            std::vector<float> first(512, 0.25f);
            first[10] = bad;
            const std::vector<float> out = rig.Run(first);
            // Checks the block that holds the bad value too, so the outputs at index 10 and after
            // it must already be finite.
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) << c.name;
            // Two seconds are 200 release times, so a state that was only disturbed has settled
            // again. One that still held NaN or infinity would never come back to 0.5.
            const std::vector<float> rest = rig.Run(std::vector<float>(static_cast<std::size_t>(2 * kRate), 0.25f));
            EXPECT_NEAR(rest.back(), 0.5f, 1e-5f) << c.name << " " << bad;
            EXPECT_NEAR(rig.channel.envelope, 0.5, 1e-5) << c.name << " " << bad;
        }
}

TEST(YEnvelopeFollowerTest, NonFiniteValueRestartsTheDetectionWhereItStands)
{
    // Peak mode with the linear attack: the samples before the bad one follow as usual, the bad one
    // counts as silence from a silent state, and the attack starts again after it.
    YEnvelopeFollowerSettings s = Settings();
    // Otherwise the envelope would glide down from its level at the bad sample, and the expected 0
    // at index 3 would not hold.
    s.Release = 0.0; // instant release, so silence is 0 at once
    Rig rig(s);
    std::vector<float> power(6, 0.25f);
    power[3] = std::nanf("");
    const std::vector<float> out = rig.Run(power);
    const double a = std::exp(-1.0 / 48.0);
    double e = 0.0;
    for (int i = 0; i < 6; ++i)
    {
        // After the reset at index 3 the climb repeats from the beginning: index 4 gives the same
        // value as index 0, about 0.0103.
        e = i == 3 ? 0.0 : 0.5 + a * (e - 0.5);
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], e, 1e-6) << i;
    }
}

TEST(YEnvelopeFollowerTest, APrepareBetweenBlocksTakesEffectAtTheNextSample)
{
    // Noise in blocks of 32, prepared again after block 4. From the next sample on the follower
    // gives the bits of another follower prepared only with the new settings that takes over the
    // channel as it stood, and it differs from a follower that kept the old ones within that block.
    std::vector<float> x(32 * 10);
    uint32_t state = 777u;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        x[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    const std::vector<float> power = Squared(x);
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*change)(YEnvelopeFollowerSettings&);
    };
    const Case cases[] = {
        {"speed modes",
         [](YEnvelopeFollowerSettings& s) {
             s.AttackMode = kFollowerSlowest;
             s.ReleaseMode = kFollowerMedium;
         }},
        {"logarithmic attack", [](YEnvelopeFollowerSettings& s) { s.AttackMode = kFollowerExtreme; }},
        {"custom modes",
         [](YEnvelopeFollowerSettings& s) {
             s.AttackMode = kFollowerCustom;
             s.ReleaseMode = kFollowerCustomLog;
         }},
        {"release time",
         [](YEnvelopeFollowerSettings& s) {
             s.ReleaseTimeMode = kReleaseAutomatic;
             s.AutoReleaseSpeed = 10.0;
         }},
        {"level floor", [](YEnvelopeFollowerSettings& s) { s.levelFloor = 0.45; }},
        {"level limit",
         [](YEnvelopeFollowerSettings& s) {
             s.LimitLevel = true;
             s.Release = 0.5;
         }},
        {"release", [](YEnvelopeFollowerSettings& s) { s.Release = 0.002; }},
    };
    constexpr int32_t kBlock = 32;
    // The change comes at sample 128, in the middle of the noise, when the envelope is moving and
    // a lost state would show.
    constexpr int32_t kSwitch = 4 * kBlock;
    for (const Case& c : cases)
    {
        YEnvelopeFollowerSettings before = Settings();
        before.Attack = 0.0005;
        before.Release = 0.01;
        YEnvelopeFollowerSettings after = before;
        c.change(after);

        // Again is prepared anew in mid-run. First and second take turns on the one record onBoth,
        // so second meets the new settings without ever having held the old ones. Kept never
        // changes and shows what the old settings would have given.
        YEnvelopeFollower again;
        YEnvelopeFollower first;
        YEnvelopeFollower second;
        YEnvelopeFollower kept;
        YEnvelopeFollowerChannel onAgain, onBoth, onKept;
        again.Prepare(before);
        first.Prepare(before);
        kept.Prepare(before);
        second.Prepare(after);
        again.ResetChannel(onAgain);
        first.ResetChannel(onBoth);
        kept.ResetChannel(onKept);
        again.ApplyToChannel(onAgain);
        first.ApplyToChannel(onBoth);
        kept.ApplyToChannel(onKept);
        std::vector<float> a = power, b = power, k = power;
        for (int32_t start = 0; start < static_cast<int32_t>(power.size()); start += kBlock)
        {
            if (start == kSwitch)
            {
                // Prepare is followed by ApplyToChannel but not by ResetChannel: the channel has
                // to take up the new coefficients and step functions while its envelope carries
                // on.
                again.Prepare(after);
                again.ApplyToChannel(onAgain);
                // Binds the record that first has driven so far to second, with its state as it
                // stands.
                second.ApplyToChannel(onBoth);
            }
            again.Process(onAgain, a.data() + start, kBlock);
            (start < kSwitch ? first : second).Process(onBoth, b.data() + start, kBlock);
            kept.Process(onKept, k.data() + start, kBlock);
        }
        // Covers all ten blocks, so it also proves that the two runs were equal before the change.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << c.what << " at " << i;
        // Looks for the first sample where the changed run leaves the unchanged one. If there is
        // none in the block, the index stops at 160 and the check below fails, so a change that
        // takes effect too late is caught.
        int32_t firstChange = kSwitch;
        while (firstChange < kSwitch + kBlock &&
               a[static_cast<std::size_t>(firstChange)] == k[static_cast<std::size_t>(firstChange)])
            ++firstChange;
        EXPECT_LT(firstChange, kSwitch + kBlock) << c.what << ": not heard in the block after the change";
    }
}
