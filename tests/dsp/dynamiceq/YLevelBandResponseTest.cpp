/*
 * Plays sines through the equalizer's processing pass with one static band at a time and compares
 * the measured gain in dB with one worked out separately from formulas. DesignSections turns a
 * band case into a list of second-order sections, and ExpectedDb multiplies their magnitudes at
 * one frequency. MeasuredDb builds a fresh equalizer from the same case, lets it settle and reads
 * the sine's amplitude back from the output. The analogue-matched peak has no section list and is
 * compared with its analogue prototype instead.
 */
#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"
#include "dsp/eq/YLevelBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <ostream>
#include <vector>

// Each static band type, run through the equalizer's processing pass, must give sines the
// magnitude that its design formulas give: the sections of the band's shape (Butterworth groups,
// octave shelves, order groups) with the second-order section formulas of the filter kinds, all
// worked out here.

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

enum Kind
{
    Peak,
    LowShelf,
    HighShelf,
    LowPass,
    HighPass,
    BandPass,
    Notch,
    AllPass,
};

struct Section
{
    Kind kind;
    double gainDb;
    double frequency;
    double q;
};

using Sections = std::vector<Section>;

// Maps the width to a Q that falls from 20 at width 0 to 0.05 at width 1. The fourth root puts
// most of the fall at small widths, so 0.3 already gives about 5.2.
double Q(double width)
{
    return 20.0 - 19.95 * std::pow(width, 0.25);
}

// Q_j of the Butterworth sections of order 2(row + 1), highest first, to ten decimals.
double ButterworthQ(int row, int index)
{
    // Index 0 picks the largest j and so the highest Q: row 1 gives about 1.3066 and then 0.5412,
    // row 0 the single value 0.7071.
    const int j = row + 1 - index;
    const double q = 1.0 / (2.0 * std::cos((2.0 * j - 1.0) * kPi / (4.0 * (row + 1))));
    return std::round(q * 1e10) / 1e10;
}

bool TakesGain(Kind kind)
{
    return kind == Peak || kind == LowShelf || kind == HighShelf;
}

void AddButterworth(Sections& s, Kind kind, double gain, double f, int row)
{
    for (int j = 0; j <= row; ++j)
        s.push_back({kind, TakesGain(kind) ? gain / (row + 1) : 0.0, f, ButterworthQ(row, j)});
}

// Reads v as a steepness whose whole part is a section count. Between whole numbers the gain is
// shared by two groups: a shelf with v = 2.5 and 6 dB gets two sections of 1.5 dB and three of 1
// dB.
void AddSteep(Sections& s, Kind kind, double gain, double f, double v)
{
    const int m = static_cast<int>(v);
    const double frac = v - m;
    // Below 1 a single section remains, whose Q climbs from 0.38 to 0.7071 as v nears 1. That end
    // value is ButterworthQ(0, 0), so the shape does not jump at v = 1.
    if (m < 1)
        s.push_back({kind, gain, f, 0.38 + 0.32710678118654757 * frac});
    else if (TakesGain(kind) && m <= 9 && std::fabs(v - std::round(v)) > 1e-5)
    {
        AddButterworth(s, kind, gain * (1.0 - frac), f, m - 1);
        AddButterworth(s, kind, gain * frac, f, m);
    }
    else
        AddButterworth(s, kind, gain, f, m - 1);
}

// Appends order + 1 sections, of which only the first follows the band's q. The factor sqrt(2)
// makes q = 0.7071 the plain Butterworth response, and at order 0 the one section's Q is q itself.
void AddOrder(Sections& s, Kind kind, double gain, double f, double q, int order)
{
    for (int j = 0; j <= order; ++j)
        s.push_back({kind, gain, f, j == 0 ? q * std::sqrt(2.0) * ButterworthQ(order, 0) : ButterworthQ(order, j)});
}

// |H(e^jw)| of one section from the second-order section formulas, A = 10^(gain / 40).
double SectionMagnitude(const Section& s, double omega)
{
    // The divisor is 40 because numerator and denominator each contribute one factor A: a peak
    // reaches A * A at its centre, so 6 dB gives a = 1.41 and a magnitude of about 2.
    const double a = std::pow(10.0, s.gainDb / 40.0);
    const double w0 = 2.0 * kPi * s.frequency / kRate;
    const double c = std::cos(w0);
    const double al = std::sin(w0) / (2.0 * s.q);
    double b[3] = {1.0, 0.0, 0.0}; // a kind without a case passes unchanged
    double d[3] = {1.0, 0.0, 0.0};
    const double sa = 2.0 * std::sqrt(a) * al;
    switch (s.kind)
    {
    case Peak:
        b[0] = 1 + al * a, b[1] = -2 * c, b[2] = 1 - al * a, d[0] = 1 + al / a, d[1] = -2 * c, d[2] = 1 - al / a;
        break;
    case LowShelf:
        b[0] = a * ((a + 1) - (a - 1) * c + sa), b[1] = 2 * a * ((a - 1) - (a + 1) * c),
        b[2] = a * ((a + 1) - (a - 1) * c - sa), d[0] = (a + 1) + (a - 1) * c + sa,
        d[1] = -2 * ((a - 1) + (a + 1) * c), d[2] = (a + 1) + (a - 1) * c - sa;
        break;
    case HighShelf:
        b[0] = a * ((a + 1) + (a - 1) * c + sa), b[1] = -2 * a * ((a - 1) + (a + 1) * c),
        b[2] = a * ((a + 1) + (a - 1) * c - sa), d[0] = (a + 1) - (a - 1) * c + sa,
        d[1] = 2 * ((a - 1) - (a + 1) * c), d[2] = (a + 1) - (a - 1) * c - sa;
        break;
    case LowPass:
        b[0] = (1 - c) / 2, b[1] = 1 - c, b[2] = (1 - c) / 2, d[0] = 1 + al, d[1] = -2 * c, d[2] = 1 - al;
        break;
    case HighPass:
        b[0] = (1 + c) / 2, b[1] = -(1 + c), b[2] = (1 + c) / 2, d[0] = 1 + al, d[1] = -2 * c, d[2] = 1 - al;
        break;
    case BandPass:
        b[0] = al, b[1] = 0, b[2] = -al, d[0] = 1 + al, d[1] = -2 * c, d[2] = 1 - al;
        break;
    case Notch:
        b[0] = 1, b[1] = -2 * c, b[2] = 1, d[0] = 1 + al, d[1] = -2 * c, d[2] = 1 - al;
        break;
    case AllPass:
        b[0] = 1 - al, b[1] = -2 * c, b[2] = 1 + al, d[0] = 1 + al, d[1] = -2 * c, d[2] = 1 - al;
        break;
    }
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = std::polar(1.0, -2.0 * omega);
    return std::abs((b[0] + b[1] * z1 + b[2] * z2) / (d[0] + d[1] * z1 + d[2] * z2));
}

double ExpectedDb(const Sections& sections, double frequency)
{
    double m = 1.0;
    for (const Section& s : sections)
        m *= SectionMagnitude(s, 2.0 * kPi * frequency / kRate);
    return 20.0 * std::log10(m);
}

struct BandCase
{
    const char* name;
    int32_t type;
    double frequency;
    double gain;
    double width;
    int32_t order;
};

void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.name;
}

// The sections a band's shape is made of, from the shape table.
Sections DesignSections(const BandCase& c)
{
    Sections s;
    const double f = c.frequency;
    const double g = c.gain;
    const double n = c.width;
    const double q = Q(n);
    // Half the band's span as a frequency ratio: at width 0.5 it is about 2.93, so a band at 1000
    // Hz runs from about 341 Hz to 2928 Hz.
    const double k = std::pow(8.0, n) + 0.1;
    switch (c.type)
    {
    case kBandPeak:
        s.push_back({Peak, g, f, q});
        break;
    case kBandShelfHO:
    case kBandShelfOrderHO:
    {
        const double v = c.type == kBandShelfHO ? 10.0 * std::pow(1.0 - 0.7 * std::sqrt(n), 2.0) : c.order;
        // The upper shelf carries the opposite gain and cancels the lower one above f * k, which
        // leaves the gain only between the two corners.
        AddSteep(s, HighShelf, g, f / k, v);
        AddSteep(s, HighShelf, -g, f * k, v);
        break;
    }
    case kBandLowShelfHO:
        AddSteep(s, LowShelf, g, f, 10.0 * (1.0 - n) * (1.0 - n));
        break;
    case kBandHighShelfHO:
        AddSteep(s, HighShelf, g, f, 10.0 * (1.0 - n) * (1.0 - n));
        break;
    case kBandLowShelf:
        s.push_back({LowShelf, g, f, q});
        break;
    case kBandHighShelf:
        s.push_back({HighShelf, g, f, q});
        break;
    case kBandLowSlope:
    {
        // Octave shelves from the last halving at or below 10 Hz up to the band, G / L dB each.
        int count = 1;
        // For the 200 Hz case the halving ends at 6.25 Hz with count = 6. With l about 3.82, the 9
        // dB become six shelves of about 2.36 dB each, one per octave from 6.25 to 200 Hz.
        double first = f;
        while (first > 10.0)
            first /= 2.0, ++count;
        const double l = std::log2(f / (10.0 * std::sqrt(2.0)));
        for (int i = 0; i < count; ++i)
            s.push_back({LowShelf, g / l, first * std::pow(2.0, i), std::sqrt(0.5)});
        break;
    }
    case kBandHighSlope:
    {
        int count = 0;
        // Counts the octaves below half the sample rate, since a section at or above it would have
        // a zero or negative alpha. The 2000 Hz case gets four shelves, at 2, 4, 8 and 16 kHz.
        for (double x = f; x < kRate / 2; x *= 2.0)
            ++count;
        const double l = std::log2(20000.0 * std::sqrt(2.0) / f);
        for (int i = 0; i < count && f * std::pow(2.0, i) < kRate / 2; ++i)
            s.push_back({HighShelf, g / l, f * std::pow(2.0, i), std::sqrt(0.5)});
        break;
    }
    case kBandBandPass:
        s.push_back({BandPass, 0.0, f, q});
        break;
    case kBandNotch:
        s.push_back({Notch, 0.0, f, q});
        break;
    case kBandLowPass:
        AddOrder(s, LowPass, 0.0, f, q, c.order);
        break;
    case kBandHighPass:
        AddOrder(s, HighPass, 0.0, f, q, c.order);
        break;
    case kBandAllPass:
        AddOrder(s, AllPass, 0.0, f, q, c.order);
        break;
    default:
        break;
    }
    return s;
}

// The amplitude of a sine of the given frequency after one static band, from the projection of
// the settled output onto the sine and cosine of that frequency (whole periods only).
double MeasuredDb(const BandCase& c, double frequency)
{
    YLevelBandDynamicsEqualizer eq;
    auto band = std::make_unique<YLevelBand>();
    band->m_x = std::log10(c.frequency);
    band->m_y = c.gain;
    band->m_width = c.width;
    band->m_type = c.type;
    band->m_order = c.order;
    eq.m_bands.push_back(std::move(band));
    eq.m_bandCount = 1;
    eq.SetupChannels(1, kRate);
    YBandChannelStateList states;
    states.Resize(1, true);
    eq.Rebuild();
    eq.ApplyDetectorSettings(*states[0]);

    const int settle = 24000;
    // 4800 samples last 0.1 s, so a frequency that is a multiple of 10 Hz fits whole periods: 310
    // Hz gives 31. A broken period would leak into both sums and bias the level.
    const int measured = 4800;
    const double amplitude = 0.5;
    std::vector<float> block(1000);
    double sinSum = 0.0;
    double cosSum = 0.0;
    int64_t t = 0;
    while (t < settle + measured)
    {
        // The block is refilled each time because the equalizer writes its output over it. The
        // phase comes from t + i, so the sine runs on unbroken across blocks.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(t + i) / kRate));
        float* channel = block.data();
        eq.ProcessBands(states, &channel, nullptr, &channel, static_cast<int32_t>(block.size()), 1);
        for (size_t i = 0; i < block.size(); ++i, ++t)
            if (t >= settle && t < settle + measured)
            {
                const double phase = 2.0 * kPi * frequency * static_cast<double>(t) / kRate;
                sinSum += block[i] * std::sin(phase);
                cosSum += block[i] * std::cos(phase);
            }
    }
    // Each sum grows to measured / 2 times its component, so 2 / measured restores the amplitude.
    // Taking hypot of the two makes the result independent of the filter's phase shift.
    const double out = 2.0 / measured * std::hypot(sinSum, cosSum);
    return 20.0 * std::log10(out / amplitude);
}

const BandCase kCases[] = {
    {"Peak", kBandPeak, 1000.0, 6.0, EqBand::kDefaultWidth, 5},
    {"NarrowPeakCut", kBandPeak, 700.0, -9.0, 0.3, 5},
    {"BandShelfHO", kBandShelfHO, 1000.0, 6.0, 0.5, 5},
    {"BandShelfOrderHO", kBandShelfOrderHO, 1000.0, -6.0, 0.4, 3},
    {"LowShelfHO", kBandLowShelfHO, 500.0, 6.0, 0.5, 5},
    {"HighShelfHO", kBandHighShelfHO, 3000.0, -6.0, 0.5, 5},
    {"LowShelf", kBandLowShelf, 300.0, 6.0, EqBand::kDefaultWidth, 5},
    {"HighShelf", kBandHighShelf, 4000.0, 6.0, EqBand::kDefaultWidth, 5},
    {"LowSlope", kBandLowSlope, 200.0, 9.0, EqBand::kDefaultWidth, 5},
    {"HighSlope", kBandHighSlope, 2000.0, -9.0, EqBand::kDefaultWidth, 5},
    {"BandPass", kBandBandPass, 1000.0, 0.0, 0.6, 5},
    {"Notch", kBandNotch, 1000.0, 0.0, EqBand::kDefaultWidth, 5},
    {"LowPass", kBandLowPass, 2000.0, 0.0, EqBand::kDefaultWidth, 2},
    {"HighPass", kBandHighPass, 500.0, 0.0, EqBand::kDefaultWidth, 2},
    {"AllPass", kBandAllPass, 1000.0, 0.0, EqBand::kDefaultWidth, 2},
};

const double kFrequencies[] = {100.0, 310.0, 720.0, 1500.0, 4000.0, 11000.0};

class YLevelBandResponseTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(YLevelBandResponseTest, SinesMatchTheDesignedMagnitude)
{
    const BandCase& c = GetParam();
    const Sections sections = DesignSections(c);
    // An unknown type leaves the list empty, which ExpectedDb would turn into 0 dB, like a flat
    // band. This stops the case before such a value is compared.
    ASSERT_FALSE(sections.empty());
    for (double f : kFrequencies)
    {
        const double expected = ExpectedDb(sections, f);
        if (expected < -60.0)
            continue; // below what a float signal measures to 0.05 dB
        EXPECT_NEAR(MeasuredDb(c, f), expected, 0.05) << c.name << " at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(BandTypes, YLevelBandResponseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// The analogue-matched peak follows its prototype (s^2 + s A/q + 1) / (s^2 + s/(A q) + 1) exactly at
// the centre and closely below it.
TEST(YLevelBandAnalogPeakTest, MatchesThePrototypeAtAndBelowTheCentre)
{
    const BandCase c{"PeakAnalog", kBandPeakAnalog, 1000.0, 6.0, EqBand::kDefaultWidth, 5};
    const double a = std::pow(10.0, c.gain / 40.0);
    const double q = Q(c.width);
    for (double f : {100.0, 310.0, 720.0, 1000.0, 1500.0})
    {
        // Frequency relative to the centre. At f = 1000 Hz the terms s * s + 1 vanish and the
        // ratio is (a / q) * (a * q) = a * a, the full 6 dB.
        const std::complex<double> s(0.0, f / c.frequency);
        const double expected = 20.0 * std::log10(std::abs((s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0)));
        EXPECT_NEAR(MeasuredDb(c, f), expected, 0.05) << f << " Hz";
    }
}

} // namespace
