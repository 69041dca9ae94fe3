/*
 * Checks filter design and section pairing by reading the coefficients, flags and pointers that
 * each call leaves in the public fields. Designs are compared with worked numbers and also judged
 * by their response at chosen frequencies, so a wrong sign or a swapped coefficient shows up in
 * two ways. The pair tests follow the order the code needs: Set designs the sections, AllowPairs
 * gives a first section its holder, and GetPairLayout multiplies two sections into that holder.
 * The m_changed flags link these steps: a new design or product raises the flag, and the step that
 * consumes it lowers it.
 */
#include "kernels/filters/YBiquadFilter.h"

#include "foundation/core/YException.h"
#include "kernels/YKernels.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>

namespace
{

struct WorkedDesign
{
    int32_t m_type;
    double m_gain;
    double m_frequency;
    double m_sampleRate;
    double m_q;
    double m_expected[5]; // b0, fb1, b1, fb2, b2
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// of a failing case. It has to stay in the namespace of WorkedDesign; otherwise the report falls
// back to a dump of raw bytes.
void PrintTo(const WorkedDesign& c, std::ostream* os)
{
    *os << "type " << c.m_type << ", " << c.m_frequency << " Hz at " << c.m_sampleRate << ", gain " << c.m_gain << ", Q " << c.m_q;
}

// Coefficients worked out independently from the design formulas in double precision.
const WorkedDesign kWorked[] = {
    {0, 6.0, 1000.0, 48000.0, 1.0, {1.043953086990335, 1.8953207239365963, -1.8953207239365963, -0.9116753717501916, 0.8677222847598566}},
    {0, -9.5, 7300.0, 44100.0, 0.35, {0.5475191081365587, 0.3235484547610876, -0.3235484547610876, 0.36077406650998145, 0.09170682535345981}},
    {1, 6.0, 1000.0, 48000.0, 1.0, {1.0453150747960953, 1.8950779426644588, -1.8975511702494707, -0.91142333035013, 0.8685814831390466}},
    {1, -9.5, 7300.0, 44100.0, 0.35, {0.4500594541981357, 0.5751739908042286, -0.2761063606135309, 0.21080871983374105, 0.040064195777425725}},
    {2, 6.0, 1000.0, 48000.0, 1.0, {1.0243599982147316, 1.8842729798075941, -1.8785520979882642, -0.8957692089590192, 0.8771300925636172}},
    {2, -9.5, 7300.0, 44100.0, 0.35, {0.6549305382925007, 0.23323697445776553, -0.435956984224256, 0.15711047001256648, -0.014761018071557669}},
    {3, 6.0, 1000.0, 48000.0, 1.0, {1.9478135796460714, 1.8338788133685717, -3.6702124978293997, -0.85627132462444, 1.7447914294391973}},
    {3, -9.5, 7300.0, 44100.0, 0.35, {0.5114518556901182, 0.6656537735449919, -0.11928948340197291, 0.02253829560313646, -0.08035444143627381}},
    {4, 6.0, 1000.0, 48000.0, 1.0, {0.004015505022857752, 1.8614084445321082, 0.008031010045715504, -0.8774704646235392, 0.004015505022857752}},
    {4, -9.5, 7300.0, 44100.0, 0.35, {0.11062504856696338, 0.4535333171796648, 0.22125009713392677, 0.10396648855248174, 0.11062504856696338}},
    {5, 6.0, 1000.0, 48000.0, 1.0, {0.9347197272889118, 1.8614084445321082, -1.8694394545778237, -0.8774704646235392, 0.9347197272889118}},
    {5, -9.5, 7300.0, 44100.0, 0.35, {0.33739170715679573, 0.4535333171796648, -0.6747834143135915, 0.10396648855248174, 0.33739170715679573}},
    {6, 6.0, 1000.0, 48000.0, 1.0, {0.12269423090165432, 0.8773057690983457, 0, 0, 0}},
    {6, -9.5, 7300.0, 44100.0, 0.35, {0.6465713873073319, 0.3534286126926681, 0, 0, 0}},
    {7, 6.0, 1000.0, 48000.0, 1.0, {0.9386528845491728, 0.8773057690983457, -0.9386528845491728, 0, 0}},
    {7, -9.5, 7300.0, 44100.0, 0.35, {0.6767143063463341, 0.3534286126926681, -0.6767143063463341, 0, 0}},
    {8, 6.0, 1000.0, 48000.0, 1.0, {0.0612647676882304, 1.8614084445321082, 0.0, -0.8774704646235392, -0.0612647676882304}},
    {8, -9.5, 7300.0, 44100.0, 0.35, {0.5519832442762409, 0.4535333171796648, 0.0, 0.10396648855248174, -0.5519832442762409}},
    {9, 6.0, 1000.0, 48000.0, 1.0, {0.9387352323117696, 1.8614084445321082, -1.8614084445321082, -0.8774704646235392, 0.9387352323117696}},
    {9, -9.5, 7300.0, 44100.0, 0.35, {0.44801675572375915, 0.4535333171796648, -0.4535333171796648, 0.10396648855248174, 0.44801675572375915}},
    {10, 6.0, 1000.0, 48000.0, 1.0, {0.8774704646235392, 1.8614084445321082, -1.8614084445321082, -0.8774704646235392, 1.0}},
    {10, -9.5, 7300.0, 44100.0, 0.35, {-0.10396648855248174, 0.4535333171796648, -0.4535333171796648, 0.10396648855248174, 0.9999999999999999}},
    {11, 6.0, 1000.0, 48000.0, 1.0, {0.8773057690983457, 0.8773057690983457, -1, 0, 0}},
    {11, -9.5, 7300.0, 44100.0, 0.35, {0.3534286126926681, 0.3534286126926681, -1, 0, 0}},
    {12, 6.0, 1000.0, 48000.0, 1.0, {0.10856362777698325, 0.8773057690983457, 0.014130603124671052, 0, 0}},
    {12, -9.5, 7300.0, 44100.0, 0.35, {0.5721062425432621, 0.3534286126926681, 0.0744651447640697, 0, 0}},
    {13, 6.0, 1000.0, 48000.0, 1.0, {0.8914363722230167, 0.8773057690983457, -0.8914363722230167, 0, 0}},
    {13, -9.5, 7300.0, 44100.0, 0.35, {0.4278937574567378, 0.3534286126926681, -0.4278937574567378, 0, 0}},
    {14, 6.0, 1000.0, 48000.0, 1.0, {0.061511768503621556, 0.8769764629927569, 0.061511768503621556, 0, 0}},
    {14, -9.5, 7300.0, 44100.0, 0.35, {0.3641147576243517, 0.27177048475129656, 0.3641147576243517, 0, 0}},
    {15, 6.0, 1000.0, 48000.0, 1.0, {0.9384882314963785, 0.8769764629927569, -0.9384882314963785, 0, 0}},
    {15, -9.5, 7300.0, 44100.0, 0.35, {0.6358852423756483, 0.27177048475129656, -0.6358852423756483, 0, 0}},
};

class BiquadDesign : public ::testing::TestWithParam<WorkedDesign>
{
};

TEST_P(BiquadDesign, MatchesTheWorkedCoefficients)
{
    const WorkedDesign& d = GetParam();
    YBiquadFilter f;
    f.Set(d.m_type, d.m_gain, d.m_frequency, d.m_sampleRate, d.m_q);
    // Feedback and feed-forward coefficients alternate here because m_expected stores them in that
    // order. The loop compares by index only, so the two lists must be changed together.
    const double actual[5] = {f.m_b0, f.m_fb1, f.m_b1, f.m_fb2, f.m_b2};
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_NEAR(actual[k], d.m_expected[k], 1e-12) << "type " << d.m_type << " coefficient " << k;
    EXPECT_EQ(f.m_changed, 1);
    EXPECT_EQ(f.m_type, d.m_type);
    // The angle is in radians per sample: 1000 Hz at 48000 Hz gives 2 * pi / 48, about 0.1309.
    EXPECT_DOUBLE_EQ(f.m_w, d.m_frequency * 2.0 * std::numbers::pi / d.m_sampleRate);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, BiquadDesign, ::testing::ValuesIn(kWorked),
                         [](const ::testing::TestParamInfo<WorkedDesign>& info) {
                             // Test names must be unique within the suite. The index modulo 2
                             // achieves that only while kWorked keeps exactly two adjacent rows
                             // per type: rows 0 and 1 become Type0_0 and Type0_1, but a third row
                             // for type 0 would be named Type0_0 again.
                             return "Type" + std::to_string(info.param.m_type) + "_" + std::to_string(info.index % 2);
                         });

// |H| at w radians per sample.
double Magnitude(const YBiquadFilter& f, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> num = f.m_b0 + f.m_b1 * z1 + f.m_b2 * z1 * z1;
    // The feedback coefficients are stored with the sign they have in the recursion, y = b0 x + b1
    // x1 + b2 x2 + fb1 y1 + fb2 y2, so they are subtracted in the denominator. With the opposite
    // convention every pole would land in the wrong place.
    const std::complex<double> den = 1.0 - f.m_fb1 * z1 - f.m_fb2 * z1 * z1;
    return std::abs(num / den);
}

double Db(double magnitude)
{
    // A magnitude of 2 gives about 6.02 dB, and 0 gives minus infinity. That is why the tests
    // below compare expected nulls as plain magnitudes and use decibels only for gains.
    return 20.0 * std::log10(magnitude);
}

YBiquadFilter Designed(int32_t type, double gain, double frequency, double rate, double q)
{
    // Starts from a fresh filter each time, so no coefficient or flag of an earlier design can
    // reach the next check. A type that Set rejects makes this helper throw too.
    YBiquadFilter f;
    f.Set(type, gain, frequency, rate, q);
    return f;
}

// Evaluates each shape where its value is known in closed form: w = 0 makes z1 equal to 1, w = pi
// makes it -1, and centre is the design frequency. For the type 4 row at 1000 Hz, the numerator at
// w = 0 sums to 0.016062 and 1 - fb1 - fb2 is also 0.016062, hence a gain of 1.
TEST(BiquadDesignResponse, EveryTypeHasItsShape)
{
    const double rate = 48000.0;
    const double centre = 2.0 * std::numbers::pi * 1000.0 / rate;
    const double pi = std::numbers::pi;
    EXPECT_NEAR(Db(Magnitude(Designed(YBiquadFilter::kPeak, 6.0, 1000.0, rate, 1.0), centre)), 6.0, 1e-9);
    EXPECT_NEAR(Db(Magnitude(Designed(YBiquadFilter::kLowShelf, 6.0, 1000.0, rate, 0.7), 0.0)), 6.0, 1e-9);
    EXPECT_NEAR(Db(Magnitude(Designed(YBiquadFilter::kLowShelf, 6.0, 1000.0, rate, 0.7), pi)), 0.0, 1e-9);
    EXPECT_NEAR(Db(Magnitude(Designed(YBiquadFilter::kHighShelf, 6.0, 1000.0, rate, 0.7), pi)), 6.0, 1e-9);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass, 0.0, 1000.0, rate, 0.7), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass, 0.0, 1000.0, rate, 0.7), pi), 0.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kHighPass, 0.0, 1000.0, rate, 0.7), pi), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kHighPass, 0.0, 1000.0, rate, 0.7), 0.0), 0.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kBandPass, 0.0, 1000.0, rate, 2.0), centre), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kNotch, 0.0, 1000.0, rate, 2.0), centre), 0.0, 1e-9);
    // An all-pass changes phase only, so one frequency would prove little and the magnitude is
    // checked across the band. In the type 10 and 11 rows the numerator is the denominator
    // reversed up to sign (b0 = 0.8773, b1 = -1 against 1, -0.8773), which gives both the same
    // magnitude at any w.
    for (double w : {0.0, 0.1, centre, 1.5, 3.0})
    {
        EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kAllPass, 0.0, 1000.0, rate, 0.7), w), 1.0, 1e-12);
        EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kAllPassFirstOrder, 0.0, 1000.0, rate, 0.7), w), 1.0, 1e-12);
    }
    // Of the first-order low-passes, only the bilinear one is expected to reach zero at pi. For
    // the other two just the unity gain at w = 0 is asserted.
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass6, 0.0, 1000.0, rate, 0.7), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kHighPass6, 0.0, 1000.0, rate, 0.7), pi), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kHighPass6, 0.0, 1000.0, rate, 0.7), 0.0), 0.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass6Zero, 0.0, 1000.0, rate, 0.7), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass6Bilinear, 0.0, 1000.0, rate, 0.7), 0.0), 1.0, 1e-12);
    EXPECT_NEAR(Magnitude(Designed(YBiquadFilter::kLowPass6Bilinear, 0.0, 1000.0, rate, 0.7), pi), 0.0, 1e-12);
}

TEST(BiquadDesignResponse, ZeroGainPeakIsTheIdentity)
{
    const YBiquadFilter f = Designed(YBiquadFilter::kPeak, 0.0, 1000.0, 48000.0, 1.0);
    const double c = std::cos(2.0 * std::numbers::pi * 1000.0 / 48000.0);
    // With Q = 1, alpha is sin(w) / (2 Q), about 0.06526, so b2 becomes 0.93474 / 1.06526, about
    // 0.8775.
    const double al = std::sin(2.0 * std::numbers::pi * 1000.0 / 48000.0) / 2.0;
    EXPECT_DOUBLE_EQ(f.m_b0, 1.0);
    EXPECT_DOUBLE_EQ(f.m_b1, -2.0 * c / (1.0 + al));
    EXPECT_DOUBLE_EQ(f.m_b2, (1.0 - al) / (1.0 + al));
    // Compared exactly, not within a tolerance: at zero gain the numerator and denominator must be
    // the same polynomial, so that zeros and poles cancel completely.
    EXPECT_EQ(f.m_b1, -f.m_fb1);
    EXPECT_EQ(f.m_b2, -f.m_fb2);
}

TEST(BiquadDesignResponse, AnaloguePeakMatchesThePrototype)
{
    const YBiquadFilter f = Designed(YBiquadFilter::kPeakAnalog, 6.0, 1000.0, 48000.0, 1.0);
    EXPECT_NEAR(Db(Magnitude(f, 0.0)), 0.0, 1e-6);
    EXPECT_NEAR(Db(Magnitude(f, 2.0 * std::numbers::pi * 1000.0 / 48000.0)), 6.0, 1e-6);
    // The response at pi is expected slightly above 0 dB. The tolerance is far smaller than
    // 0.0113, so a design that returns to exactly 0 dB at half the sample rate fails here.
    EXPECT_NEAR(Db(Magnitude(f, std::numbers::pi)), 0.0113, 5e-5);
    // Within 1e-5 of unity amplitude the plain peak is designed instead.
    const YBiquadFilter tiny = Designed(YBiquadFilter::kPeakAnalog, 0.0001, 1000.0, 48000.0, 1.0);
    const YBiquadFilter plain = Designed(YBiquadFilter::kPeak, 0.0001, 1000.0, 48000.0, 1.0);
    EXPECT_EQ(tiny.m_b0, plain.m_b0);
    EXPECT_EQ(tiny.m_fb2, plain.m_fb2);
}

TEST(BiquadDesignResponse, FirstOrderEdges)
{
    // At 0 Hz the recursion degenerates to y = y1: the input has no weight and the output keeps
    // its last value. This is accepted as a valid design and does not throw.
    const YBiquadFilter hold = Designed(YBiquadFilter::kLowPass6, 0.0, 0.0, 48000.0, 0.7);
    EXPECT_EQ(hold.m_b0, 0.0);
    EXPECT_EQ(hold.m_fb1, 1.0);
    // A quarter of the sample rate gives w = pi / 2 and tan(w / 2) = 1. Then b0 = b1 = 1 / (1 + 1)
    // = 0.5 and fb1 = (1 - 1) / (1 + 1) = 0, the plain average of two samples. The tolerance is
    // there because pi is not exact in double.
    const YBiquadFilter quarter = Designed(YBiquadFilter::kLowPass6Bilinear, 0.0, 12000.0, 48000.0, 0.7);
    EXPECT_NEAR(quarter.m_b0, 0.5, 1e-15);
    EXPECT_NEAR(quarter.m_b1, 0.5, 1e-15);
    EXPECT_NEAR(quarter.m_fb1, 0.0, 1e-15);
    for (int32_t pair : {YBiquadFilter::kLowPass6Zero, YBiquadFilter::kLowPass6Bilinear})
    {
        const YBiquadFilter low = Designed(pair, 0.0, 3000.0, 48000.0, 0.7);
        // Relies on each high-pass constant being one more than its low-pass. The sums below state
        // that the two outputs add up to the input: both share one denominator, and their
        // numerators must add up to it. Types 14 and 15 show it: 0.0615 + 0.9385 = 1, and 0.0615 -
        // 0.9385 = -0.8770, which is -fb1.
        const YBiquadFilter high = Designed(pair + 1, 0.0, 3000.0, 48000.0, 0.7);
        EXPECT_EQ(low.m_fb1, high.m_fb1);
        EXPECT_NEAR(low.m_b0 + high.m_b0, 1.0, 1e-15);
        EXPECT_NEAR(low.m_b1 + high.m_b1, -low.m_fb1, 1e-15);
    }
}

TEST(BiquadDesignFailure, InvalidTypesThrowAfterStoringTheParameters)
{
    // The worked table covers types 0 to 15, so these are the nearest values on either side of it.
    for (int32_t type : {16, -1})
    {
        YBiquadFilter f = Designed(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
        const double b0 = f.m_b0;
        const double fb2 = f.m_fb2;
        // Lowered by hand so that the later check for 1 proves that the failing Set raised it
        // before throwing.
        f.m_changed = 0;
        try
        {
            f.Set(type, 3.0, 2000.0, 44100.0, 2.0);
            FAIL() << "no exception for type " << type;
        }
        catch (const YException& e)
        {
            EXPECT_TRUE(e.Message() == "Invalid filter type.");
            EXPECT_TRUE(e.Context().IsEmpty());
            EXPECT_EQ(e.Code(), YException::kInvalidArgument);
        }
        EXPECT_EQ(f.m_type, type);
        EXPECT_EQ(f.m_frequency, 2000.0);
        EXPECT_EQ(f.m_sampleRate, 44100.0);
        EXPECT_EQ(f.m_q, 2.0);
        EXPECT_EQ(f.m_gain, 3.0);
        // The angle and its cosine already belong to the new parameters, while b0 and fb2 are
        // still those of the old low-pass. After a failed Set the filter therefore describes one
        // design and holds the coefficients of another, until a valid Set follows.
        EXPECT_DOUBLE_EQ(f.m_cosW, std::cos(f.m_w));
        EXPECT_EQ(f.m_changed, 1);
        EXPECT_EQ(f.m_b0, b0);
        EXPECT_EQ(f.m_fb2, fb2);
    }
    YBiquadFilter f;
    // ComputeCoefficients accepts fewer types than Set does: kLowPass6 is designed without trouble
    // by Set above but throws here.
    f.m_type = YBiquadFilter::kLowPass6;
    EXPECT_THROW(f.ComputeCoefficients(1.0), YException);
}

TEST(BiquadPairs, HolderComesFromSetUpAndItsFirstUseStartsFromSilence)
{
    YBiquadFilter sections[3];
    sections[0].Set(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
    sections[1].Set(YBiquadFilter::kHighPass, 0.0, 100.0, 48000.0, 0.7);
    YBiquadState first{1.0, 2.0, 3.0, 4.0};
    YBiquadState second{5.0, 6.0, 7.0, 8.0};
    // Before AllowPairs there is no holder, so the request returns null and must leave the running
    // states alone.
    EXPECT_EQ(sections[0].GetPairLayout(sections[1], &first, &second), nullptr);
    EXPECT_EQ(first.m_y1, 1.0);

    // Sections are paired from the front, and the holder belongs to the first of the two. With
    // three sections, 0 and 1 form a pair and 2 has no partner, so only section 0 receives one.
    YBiquadFilter::AllowPairs(sections, 3);
    EXPECT_EQ(sections[0].m_pairAllowed, 1);
    EXPECT_NE(sections[0].m_pairHolder, nullptr);
    EXPECT_EQ(sections[1].m_pairHolder, nullptr);
    EXPECT_EQ(sections[2].m_pairHolder, nullptr);

    // The first successful call does several things at once: it clears both states, consumes the
    // change flags of the sections, sets up section 0's own layout and leaves the holder marked as
    // changed, since its block layout has still to be prepared.
    YBiquadPairHolder* holder = sections[0].GetPairLayout(sections[1], &first, &second);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(first.m_y1, 0.0);
    EXPECT_EQ(second.m_x2, 0.0);
    EXPECT_EQ(sections[0].m_changed, 0);
    EXPECT_EQ(sections[1].m_changed, 0);
    EXPECT_EQ(sections[0].m_layout, sections[0].m_layoutArea);
    EXPECT_EQ(holder->m_changed, 1);
    EXPECT_DOUBLE_EQ(holder->m_b0, sections[0].m_b0 * sections[1].m_b0);
    // The product of (1 - fb1 z - fb2 z^2) for the two sections ends in +fb2 * fb2' at z^4.
    // Feedback is stored with its sign flipped, hence the minus.
    EXPECT_DOUBLE_EQ(holder->m_fb4, -(sections[0].m_fb2 * sections[1].m_fb2));

    // Unchanged sections: the same holder, states untouched.
    first.m_y1 = 9.0;
    // Lowered as a layout preparation would do, so that an unnecessary rebuild by the next call
    // becomes visible.
    holder->m_changed = 0;
    EXPECT_EQ(sections[0].GetPairLayout(sections[1], &first, &second), holder);
    EXPECT_EQ(first.m_y1, 9.0);
    EXPECT_EQ(holder->m_changed, 0);

    // A redesign refreshes the product without touching the states.
    sections[1].Set(YBiquadFilter::kHighPass, 0.0, 200.0, 48000.0, 0.7);
    EXPECT_EQ(sections[0].GetPairLayout(sections[1], &first, &second), holder);
    EXPECT_EQ(first.m_y1, 9.0);
    EXPECT_EQ(holder->m_changed, 1);
    // The product's sum of two terms, within one rounding of it (the AVX2 form fuses one product).
    const double t1 = sections[0].m_b0 * sections[1].m_b1;
    const double t2 = sections[1].m_b0 * sections[0].m_b1;
    // The low-pass and high-pass terms have opposite signs and nearly cancel. The bound is
    // therefore scaled by the size of the terms; one relative to their small sum would reject
    // correct rounding.
    EXPECT_NEAR(holder->m_b1, t1 + t2, std::ldexp(std::fabs(t1) + std::fabs(t2), -52));
}

TEST(BiquadPairs, CopiesRebuildTheirLayoutAndShareNoHolder)
{
    YBiquadFilter a[2];
    a[0].Set(YBiquadFilter::kPeak, 3.0, 1000.0, 48000.0, 0.7);
    YBiquadFilter::AllowPairs(a, 2);
    // Gives the source a prepared layout as well as a holder, so that the null pointers found in
    // the copy say something.
    YKernels::PrepareBiquadLayout(&a[0]);
    // The layout pointer refers to an area inside the filter itself, so taking it over would leave
    // the copy reading the source's memory. The copy instead starts without a layout and marked as
    // changed.
    const YBiquadFilter copy = a[0];
    EXPECT_EQ(copy.m_b0, a[0].m_b0);
    EXPECT_EQ(copy.m_changed, 1);
    EXPECT_EQ(copy.m_layout, nullptr);
    EXPECT_EQ(copy.m_pairHolder, nullptr);
    // Moving differs from copying in one respect: the holder goes along. The layout still has to
    // be built again, for the same reason as in a copy.
    YBiquadFilter moved = std::move(a[0]);
    EXPECT_NE(moved.m_pairHolder, nullptr);
    EXPECT_EQ(moved.m_layout, nullptr);
}

TEST(BiquadPairs, ATakenDesignKeepsTheHolderAndRefreshesItsProduct)
{
    YBiquadFilter sections[2];
    sections[0].Set(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
    sections[1].Set(YBiquadFilter::kHighPass, 0.0, 100.0, 48000.0, 0.7);
    YBiquadFilter::AllowPairs(sections, 2);
    YBiquadState first;
    YBiquadState second;
    YBiquadPairHolder* holder = sections[0].GetPairLayout(sections[1], &first, &second);
    ASSERT_NE(holder, nullptr);
    // This flag and the marked state are set now so that the end of the test can tell a refreshed
    // product from a pair that was started anew.
    holder->m_changed = 0;
    first.m_y1 = 9.0;

    // Designed apart at another rate, then taken: the section is that design, as Set makes it.
    YBiquadFilter designed;
    designed.Set(YBiquadFilter::kLowShelf, 4.0, 800.0, 96000.0, 0.9);
    sections[0].TakeDesign(designed);
    YBiquadFilter reference;
    reference.Set(YBiquadFilter::kLowShelf, 4.0, 800.0, 96000.0, 0.9);
    EXPECT_EQ(sections[0].m_type, YBiquadFilter::kLowShelf);
    EXPECT_EQ(sections[0].m_sampleRate, 96000.0);
    // Exact equality is meant: taking a design must carry the coefficients over unchanged, not
    // derive them again in a slightly different way.
    EXPECT_EQ(sections[0].m_b0, reference.m_b0);
    EXPECT_EQ(sections[0].m_b1, reference.m_b1);
    EXPECT_EQ(sections[0].m_b2, reference.m_b2);
    EXPECT_EQ(sections[0].m_fb1, reference.m_fb1);
    EXPECT_EQ(sections[0].m_fb2, reference.m_fb2);
    EXPECT_EQ(sections[0].m_changed, 1);
    // A gain recomputed from the taken design's cached cos(w) and alpha is the reference's.
    sections[0].ComputeCoefficients(2.0);
    reference.ComputeCoefficients(2.0);
    EXPECT_EQ(sections[0].m_b0, reference.m_b0);
    EXPECT_EQ(sections[0].m_fb1, reference.m_fb1);

    // The pair keeps its holder; the product follows the new coefficients, the states untouched.
    EXPECT_EQ(sections[0].m_pairAllowed, 1);
    EXPECT_EQ(sections[0].GetPairLayout(sections[1], &first, &second), holder);
    EXPECT_EQ(holder->m_changed, 1);
    EXPECT_EQ(first.m_y1, 9.0);
    EXPECT_DOUBLE_EQ(holder->m_b0, reference.m_b0 * sections[1].m_b0);
}

TEST(BiquadLayouts, BlockLayoutsHoldTheRecursionWeights)
{
    YBiquadFilter s;
    s.m_fb1 = 0.5;
    s.m_fb2 = -0.25;
    YKernels::PrepareBiquadLayout(&s);
    const double a = 0.5;
    const double b = -0.25;
    // Six groups of four, one lane per output of a block. The first two groups weigh y2 and y1,
    // the other four weigh the block's inputs to the recursion. These are the impulse response
    // shifted by one lane each: 1, 0.5, 0, -0.125 for a = 0.5 and b = -0.25, so the y1 group is
    // 0.5, 0, -0.125, -0.0625.
    const double expected[24] = {b,   b * a, b * (b + a * a), b * (2 * a * b + a * a * a),
                                 a,   b + a * a, 2 * a * b + a * a * a, a * a * a * a + 3 * a * a * b + b * b,
                                 1,   a,     b + a * a,       2 * a * b + a * a * a,
                                 0,   1,     a,               b + a * a,
                                 0,   0,     1,               a,
                                 0,   0,     0,               1};
    for (int32_t k = 0; k < 24; ++k)
        EXPECT_DOUBLE_EQ(s.m_layout[k], expected[k]) << k;

    YBiquadPairHolder h;
    h.m_b0 = 0.3;
    h.m_b1 = 0.2;
    h.m_fb1 = 0.6;
    h.m_fb2 = -0.1;
    h.m_changed = 1;
    YKernels::PrepareFourthOrderLayout(&h);
    EXPECT_EQ(h.m_changed, 0);
    // 32 bytes is the width of an AVX register, which aligned loads require.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h.m_layout) % 32, 0u);
    // Here the feed-forward part is folded into the weights, so the diagonal holds b0 and not 1.
    // Group 4 belongs to the first input of the block: 0.3 on its own output, then 0.2 + 0.6 * 0.3
    // = 0.38 on the next. Group 7 is the last input, which cannot affect earlier lanes. Group 8
    // weighs y1: 0.6, then 0.6 * 0.6 - 0.1 = 0.26.
    EXPECT_DOUBLE_EQ(h.m_layout[7 * 4 + 3], 0.3);
    EXPECT_DOUBLE_EQ(h.m_layout[7 * 4 + 0], 0.0);
    EXPECT_DOUBLE_EQ(h.m_layout[4 * 4 + 0], 0.3);
    EXPECT_DOUBLE_EQ(h.m_layout[4 * 4 + 1], 0.2 + 0.6 * 0.3);
    EXPECT_DOUBLE_EQ(h.m_layout[8 * 4 + 0], 0.6);
    EXPECT_DOUBLE_EQ(h.m_layout[8 * 4 + 1], 0.36 - 0.1);
}

} // namespace
