/*
 * Runs sines, a constant and split blocks through YSideChainFilter and checks levels, exact
 * copies, coefficients and stored attributes. Corner frequencies are set before Setup or Update
 * turns them into coefficients, whereas the gain and the weighting switches are also changed
 * afterwards and take effect in the next Process. Filter histories sit in a YSideChainChannel that
 * the caller passes to each Process, so consecutive blocks of one signal must share a channel and
 * unrelated signals need their own.
 */
#include "dsp/dynamics/YSideChainFilter.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double frequency, double rate, int32_t n, double amplitude = 1.0)
{
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
    return x;
}

// Gain in dB of the filter on a sine, measured as the peak of the second half (after settling).
double ResponseDb(YSideChainFilter& filter, double frequency, double rate)
{
    const int32_t n = static_cast<int32_t>(rate);
    std::vector<float> x = Sine(frequency, rate, n);
    YSideChainChannel channel{};
    filter.Process(channel, x.data(), x.data(), n, true);
    float peak = 0.0f;
    for (int32_t i = n / 2; i < n; ++i)
        peak = std::max(peak, std::fabs(x[static_cast<std::size_t>(i)]));
    // The peak is read at sample instants and can miss the crest slightly. At 10 kHz and 48 kHz
    // the samples fall on 24 phases 15 degrees apart, at worst 7.5 degrees off the crest, or 0.07
    // dB low, which is within the 0.1 dB tolerances.
    return 20.0 * std::log10(peak);
}

TEST(YSideChainFilterTest, DefaultsCopyAndGainScales)
{
    YSideChainFilter f;
    f.Setup(48000.0);
    EXPECT_TRUE(f.IsActive());
    std::vector<float> src = Sine(440.0, 48000.0, 300);
    // A fill value outside the sine's range reveals samples that were never written.
    std::vector<float> dst(300, 7.0f);
    YSideChainChannel channel{};
    f.Process(channel, src.data(), dst.data(), 300, true);
    EXPECT_EQ(dst, src);

    // The gain needs no new Setup; the next Process applies it. Halving a float is exact here, so
    // the loop can compare for equality.
    f.m_gain = 0.5;
    f.Process(channel, src.data(), dst.data(), 300, true);
    for (std::size_t i = 0; i < src.size(); ++i)
        EXPECT_EQ(dst[i], src[i] * 0.5f);

    // A gain of zero makes the filter inactive, and an empty block must still be accepted.
    f.m_gain = 0.0;
    EXPECT_FALSE(f.IsActive());
    f.Process(channel, src.data(), dst.data(), 0, true);
}

TEST(YSideChainFilterTest, CopiesOnlyWithoutAStageAtAGainOfOne)
{
    // Each stage, three-phase filtering where it is allowed and where not, and gains at and off 1:
    // where the filter says it only copies, its output is its input; where not, a sine comes out
    // changed.
    struct Case
    {
        const char* name;
        void (*set)(YSideChainFilter&);
        bool allowThreePhase;
        bool copies;
    };
    // A gain of 1 + 1e-11 counts as 1, since scaling by it is far below the relative spacing of
    // floats, about 1e-7. Three-phase filtering is the one stage that the caller can veto, so with
    // it alone the answer depends on allowThreePhase.
    const Case cases[] = {
        {"defaults", [](YSideChainFilter&) {}, true, true},
        {"gain within 1e-10", [](YSideChainFilter& f) { f.m_gain = 1.0 + 1e-11; }, true, true},
        {"gain 0.5", [](YSideChainFilter& f) { f.m_gain = 0.5; }, true, false},
        {"low-pass",
         [](YSideChainFilter& f) {
             f.m_enabled = true;
             f.m_maxFrequency = 2000.0;
         },
         true, false},
        {"high-pass",
         [](YSideChainFilter& f) {
             f.m_enabled = true;
             f.m_minFrequency = 5000.0;
         },
         true, false},
        {"loudness", [](YSideChainFilter& f) { f.m_psychoAcoustic = true; }, true, false},
        {"ITU", [](YSideChainFilter& f) { f.m_itu1770 = true; }, true, false},
        {"three-phase", [](YSideChainFilter& f) { f.m_threePhase = true; }, true, false},
        {"three-phase not allowed", [](YSideChainFilter& f) { f.m_threePhase = true; }, false, true},
    };
    for (const Case& c : cases)
    {
        YSideChainFilter f;
        c.set(f);
        f.Setup(48000.0);
        // Reserved for the same 600 samples that Process receives below.
        f.ReserveBlocks(600);
        EXPECT_EQ(f.CopiesOnly(c.allowThreePhase), c.copies) << c.name;
        // 3 kHz lies above the 2 kHz low-pass corner and below the 5 kHz high-pass corner, so both
        // cases change it clearly.
        const std::vector<float> src = Sine(3000.0, 48000.0, 600, 0.5);
        std::vector<float> dst(600, 7.0f);
        YSideChainChannel channel{};
        f.ReserveChannel(channel);
        f.Process(channel, src.data(), dst.data(), 600, c.allowThreePhase);
        EXPECT_EQ(dst == src, c.copies) << c.name;
    }
}

TEST(YSideChainFilterTest, CornersSwitchTheirStages)
{
    struct Case
    {
        double minF, maxF, rate;
        bool enabled, lowOn, highOn;
    };
    // A corner close to the end of the range leaves its stage off: 20.9 Hz is off and 21.0 Hz on,
    // 19999.5 Hz is off and 19000 Hz on. At a rate of 32000 the 19000 Hz corner is off too, being
    // above half the rate, 16000 Hz. The last row shows that m_enabled overrides both corners.
    const Case cases[] = {
        {20.0, 20000.5, 44100.0, true, false, false}, {20.0, 19999.5, 44100.0, true, false, false},
        {20.0, 19000.0, 44100.0, true, true, false},  {20.0, 19000.0, 32000.0, true, false, false},
        {20.9, 20000.0, 44100.0, true, false, false}, {21.0, 20000.0, 44100.0, true, false, true},
        {21.0, 19000.0, 44100.0, false, false, false},
    };
    for (const Case& c : cases)
    {
        YSideChainFilter f;
        f.m_enabled = c.enabled;
        f.m_minFrequency = c.minF;
        f.m_maxFrequency = c.maxF;
        f.Update(c.rate);
        EXPECT_EQ(f.m_lowPassOn, c.lowOn) << c.maxF << " " << c.rate;
        EXPECT_EQ(f.m_highPassOn, c.highOn) << c.minF;
    }
    YSideChainFilter f;
    f.m_enabled = true;
    f.m_minFrequency = 100.0;
    f.m_maxFrequency = 5000.0;
    f.Update(48000.0);
    // The two stages use different Q constants, which is why their levels at the corner differ in
    // the response test.
    EXPECT_EQ(f.m_lowPass.m_q, YSideChainFilter::kDefaultResonance);
    EXPECT_EQ(f.m_highPass.m_q, YSideChainFilter::kDefaultMaxQ);
    EXPECT_EQ(f.m_sampleRate, 48000.0);
}

TEST(YSideChainFilterTest, LowPassAndHighPassResponses)
{
    YSideChainFilter f;
    f.m_enabled = true;
    f.m_maxFrequency = 1000.0;
    f.Setup(48000.0);
    EXPECT_NEAR(ResponseDb(f, 100.0, 48000.0), 0.0, 0.1);
    // At its corner a second-order low-pass has a gain equal to its Q, so -3.01 dB corresponds to
    // a Q of about 0.707.
    EXPECT_NEAR(ResponseDb(f, 1000.0, 48000.0), -3.01, 0.1);
    // A second-order slope drops about 40 dB in the decade from 1 to 10 kHz; the bound leaves a
    // little room.
    EXPECT_LT(ResponseDb(f, 10000.0, 48000.0), -38.0);

    YSideChainFilter h;
    h.m_enabled = true;
    h.m_minFrequency = 1000.0;
    h.Setup(48000.0);
    EXPECT_NEAR(ResponseDb(h, 10000.0, 48000.0), 0.0, 0.1);
    // Q 0.5 puts the corner 6 dB down.
    EXPECT_NEAR(ResponseDb(h, 1000.0, 48000.0), -6.02, 0.1);
    EXPECT_LT(ResponseDb(h, 100.0, 48000.0), -38.0);
}

TEST(YSideChainFilterTest, LoudnessWeightingShapesTheDetector)
{
    YSideChainFilter f;
    f.m_itu1770 = true;
    f.Setup(48000.0);
    // The weighting is a high shelf followed by a high-pass: 1 kHz is at the foot of the shelf, 10
    // kHz on top of it, and 20 Hz is cut.
    EXPECT_NEAR(ResponseDb(f, 1000.0, 48000.0), 0.7, 0.2);
    EXPECT_NEAR(ResponseDb(f, 10000.0, 48000.0), 4.0, 0.3);
    EXPECT_LT(ResponseDb(f, 20.0, 48000.0), -9.0);

    YSideChainFilter p;
    p.m_psychoAcoustic = true;
    p.Setup(48000.0);
    // The equal-loudness curve cuts the lows hardest and lifts the presence range.
    EXPECT_LT(ResponseDb(p, 30.0, 48000.0), -20.0);
    EXPECT_GT(ResponseDb(p, 8000.0, 48000.0), ResponseDb(p, 1000.0, 48000.0));
}

TEST(YSideChainFilterTest, PrefilterAboveHalfTheRateBecomesIdentity)
{
    YSideChainFilter f;
    f.Setup(48000.0);
    EXPECT_NE(f.m_prefilter[3].m_b1, 0.0);
    // Reusing the same filter shows that the coefficients designed for 48 kHz are overwritten and
    // do not linger.
    f.Setup(8000.0);
    // With b0 at 1 and the others at 0 the section outputs its input. Half the rate is only 4 kHz
    // here.
    EXPECT_EQ(f.m_prefilter[3].m_b0, 1.0);
    EXPECT_EQ(f.m_prefilter[3].m_b1, 0.0);
    EXPECT_EQ(f.m_prefilter[3].m_fb1, 0.0);
    EXPECT_EQ(f.m_prefilter[3].m_changed, 1);
    // Sections are replaced one by one: the next lower one still has a real design at 8 kHz.
    EXPECT_NE(f.m_prefilter[2].m_b1, 0.0);
}

TEST(YSideChainFilterTest, ADesignMadeApartForTheRateFiltersToTheBitAsSetupDoes)
{
    // The psycho-acoustic prefilters (the highest one the identity at 8 kHz), the loudness
    // weighting and three-phase filtering, each at three rates: a filter set up with a design for
    // its rate, after one set up at another rate had run, filters as one set up alone; a design for
    // another rate is not taken.
    const std::vector<float> input = Sine(997.0, 48000.0, 2000, 0.8);
    // The input samples are the same at each rate; only equality between the filters matters, not
    // the frequency they stand for.
    for (const double rate : {8000.0, 48000.0, 192000.0})
    {
        YSideChainFilter::RateDesign design;
        YSideChainFilter::DesignForRate(rate, design);
        YSideChainFilter::RateDesign other;
        YSideChainFilter::DesignForRate(rate * 2.0, other);
        for (int32_t stage = 0; stage < 3; ++stage)
        {
            // Sets all three switches on each call, so exactly one stage runs whatever the filter
            // did before, and starts from a fresh channel.
            const auto filtered = [&](YSideChainFilter& f) {
                f.m_psychoAcoustic = stage == 0;
                f.m_itu1770 = stage == 1;
                f.m_threePhase = stage == 2;
                std::vector<float> x = input;
                YSideChainChannel channel{};
                f.Process(channel, x.data(), x.data(), static_cast<int32_t>(x.size()), true);
                return x;
            };
            YSideChainFilter alone;
            alone.Setup(rate);
            const std::vector<float> expected = filtered(alone);

            YSideChainFilter taken;
            taken.Setup(44100.0);
            // The output is dropped; the run only makes sure that the filter has been used at
            // another rate before it takes the design.
            filtered(taken);
            taken.Setup(rate, design);
            EXPECT_EQ(filtered(taken), expected) << rate << " Hz, stage " << stage;
            EXPECT_EQ(taken.m_sampleRate, rate);

            YSideChainFilter notTaken;
            // The design was made for twice this rate, so Setup has to fall back on designing for
            // the rate it was given.
            notTaken.Setup(rate, other);
            EXPECT_EQ(filtered(notTaken), expected) << rate << " Hz, stage " << stage;
        }
        EXPECT_EQ(design.prefilterIdentity[3], rate == 8000.0);
    }
}

TEST(YSideChainFilterTest, ThreePhaseGivesALowRippleMagnitude)
{
    YSideChainFilter f;
    f.m_threePhase = true;
    f.Setup(44100.0);
    const int32_t n = 44100;
    std::vector<float> dc(static_cast<std::size_t>(n), -0.5f);
    YSideChainChannel channel{};
    f.Process(channel, dc.data(), dc.data(), n, true);
    // The result is a magnitude: a steady -0.5 comes out positive, at 1.2071 * 0.5 = 0.6036.
    EXPECT_NEAR(dc.back(), 1.2071 * 0.5, 1e-3);

    std::vector<float> x = Sine(1000.0, 44100.0, n);
    // A new channel keeps the history of the constant input out of the sine measurement.
    YSideChainChannel c2{};
    f.Process(c2, x.data(), x.data(), n, true);
    // Both start outside the expected range, so the first sample read replaces them.
    float lo = 10.0f, hi = 0.0f;
    for (int32_t i = n / 2; i < n; ++i)
    {
        lo = std::min(lo, x[static_cast<std::size_t>(i)]);
        hi = std::max(hi, x[static_cast<std::size_t>(i)]);
    }
    // The output no longer swings through zero as the sine does; it stays within a band 0.09 wide.
    EXPECT_GE(lo, 0.84f);
    EXPECT_LE(hi, 0.93f);

    // Not allowed by the caller: the stage is skipped.
    std::vector<float> y = Sine(1000.0, 44100.0, 100);
    std::vector<float> z(100);
    YSideChainChannel c3{};
    f.Process(c3, y.data(), z.data(), 100, false);
    EXPECT_EQ(z, y);
}

TEST(YSideChainFilterTest, PooledScratchMatchesPerThreadScratch)
{
    YSideChainFilter f;
    f.m_threePhase = true;
    f.m_psychoAcoustic = true;
    f.Setup(48000.0);
    // One whole block is compared with the same signal cut into 500 and 524 or 525 samples, so the
    // result must not depend on how the caller divides it.
    for (int32_t n : {1024, 1025})
    {
        std::vector<float> x = Sine(700.0, 48000.0, n);
        std::vector<float> whole(x.size()), parts(x.size());
        YSideChainChannel a{}, b{};
        f.Process(a, x.data(), whole.data(), n, true);
        f.Process(b, x.data(), parts.data(), 500, true);
        // Continues with channel b, whose history from the first 500 samples makes the cut
        // inaudible; a fresh channel would restart the filters there.
        f.Process(b, x.data() + 500, parts.data() + 500, n - 500, true);
        EXPECT_EQ(whole, parts) << n;
    }
}

TEST(YSideChainFilterTest, ResetChannelSilencesMemories)
{
    YSideChainFilter f;
    f.m_enabled = true;
    f.m_maxFrequency = 500.0;
    f.Setup(48000.0);
    std::vector<float> x = Sine(100.0, 48000.0, 256);
    YSideChainChannel channel{};
    f.Process(channel, x.data(), x.data(), 256, true);
    // Shows that there is something to clear, without which the checks after the reset would prove
    // nothing.
    EXPECT_NE(channel.lowPassState.m_y1, 0.0);
    YSideChainFilter::ResetChannel(channel);
    EXPECT_EQ(channel.lowPassState.m_y1, 0.0);
    EXPECT_EQ(channel.lowPassState.m_x2, 0.0);
}

TEST(YSideChainFilterTest, SerializeWritesOnlyChangesAndRestoresDefaults)
{
    YSideChainFilter f;
    YXMLNode node;
    f.Serialize(YStoreContext{YStoreContext::kSave, &node}, true);
    // A filter at its defaults writes no attributes.
    EXPECT_EQ(node.GetAttributeCount(), 0);

    f.m_enabled = true;
    f.m_maxFrequency = 8000.0;
    f.m_gain = 2.0;
    f.m_threePhase = true;
    f.Serialize(YStoreContext{YStoreContext::kSave, &node}, true);
    // Exactly the four fields changed above are written, one attribute each.
    EXPECT_EQ(node.GetAttributeCount(), 4);

    YSideChainFilter g;
    g.Serialize(YStoreContext{0, &node}, true);
    EXPECT_TRUE(g.m_enabled);
    EXPECT_EQ(g.m_maxFrequency, 8000.0);
    EXPECT_EQ(g.m_gain, 2.0);
    EXPECT_TRUE(g.m_threePhase);
    EXPECT_FALSE(g.m_psychoAcoustic);

    // Without frequencies they are neither loaded nor reset.
    YXMLNode empty;
    // A missing attribute loads as its default, so an empty node resets m_enabled. The false
    // argument exempts the frequencies, and 8000 stays.
    g.Serialize(YStoreContext{0, &empty}, false);
    EXPECT_FALSE(g.m_enabled);
    EXPECT_EQ(g.m_maxFrequency, 8000.0);
    // With the frequencies included, the same empty node resets them as well.
    g.Serialize(YStoreContext{0, &empty}, true);
    EXPECT_EQ(g.m_maxFrequency, YSideChainFilter::kDefaultMaxFrequency);
    EXPECT_EQ(g.m_gain, 1.0);
}

} // namespace
