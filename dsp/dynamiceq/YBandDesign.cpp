#include "dsp/dynamiceq/YBandDesign.h"

#include "dsp/eq/EqResponseCopy.h"

#include "foundation/core/YException.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kHalfSqrt2 = 0.7071067811865476;
// dB to a linear amplitude factor: exp(dB x ln 10 / 20); and its inverse.
constexpr double kDbToFactor = 0.11512925464970228;
constexpr double kFactorToDb = 8.685889638065037;
// The isolating peak's design gain at 0 dB: 20 log10(2), the gain of H when H - 1 is 1 at the centre.
constexpr double kIsolatingFlatGain = 6.02059991327;

using Complex = std::complex<double>;

// Butterworth section Q values, row k holding the k + 1 sections of order 2(k + 1), highest first:
// Q_j = 1 / (2 cos((2j - 1) pi / (4(k + 1)))) for j = k + 1 down to 1, rounded to ten decimals.
struct ButterworthTable
{
    double q[YBandDesign::kButterworthRows][YBandDesign::kButterworthRows] = {};

    ButterworthTable()
    {
        for (int32_t k = 0; k < YBandDesign::kButterworthRows; ++k)
            for (int32_t i = 0; i <= k; ++i)
            {
                const int32_t j = k + 1 - i;
                const double value = 1.0 / (2.0 * std::cos((2.0 * j - 1.0) * kPi / (4.0 * (k + 1))));
                q[k][i] = std::round(value * 1e10) / 1e10;
            }
    }
};

const ButterworthTable kButterworth;

// Rounds a band order to a row of the Butterworth table; a NaN is row 0.
int32_t OrderRow(double order) noexcept
{
    const double rounded = std::round(order);
    if (!(rounded >= 0.0))
        return 0;
    return static_cast<int32_t>(std::min(rounded, static_cast<double>(YBandDesign::kButterworthRows - 1)));
}

double Steepness(double value) noexcept
{
    return !(value >= 0.0) ? 0.0 : std::min(value, YBandDesign::kMaxSteepness);
}

// One sample through a section: y = b0 x + b1 x1 + b2 x2 + fb1 y1 + fb2 y2 in double precision,
// limited to +-100000 so that an unstable redesign cannot run away.
inline float Step(const YBiquadFilter& f, YBiquadState& s, float sample) noexcept
{
    const double x = sample;
    const double y = std::clamp(f.m_b0 * x + f.m_b1 * s.m_x1 + f.m_b2 * s.m_x2 + f.m_fb1 * s.m_y1 + f.m_fb2 * s.m_y2,
                                -100000.0, 100000.0);
    s.m_x2 = s.m_x1;
    s.m_x1 = x;
    s.m_y2 = s.m_y1;
    s.m_y1 = y;
    return static_cast<float>(y);
}

// A memory that is no longer finite (a NaN or infinite sample went through, which the clamp of Step
// lets by) restarts from silence, as the block runners of the filter kernels do.
inline void KeepFinite(YBiquadState& s) noexcept
{
    if (!std::isfinite(s.m_y1 + s.m_y2 + s.m_x1 + s.m_x2))
        s = YBiquadState();
}

// One channel through a section redesigned for every sample, its memory kept in registers.
void RunRedesigned(YBiquadFilter& f, YBiquadState& state, float* x, int32_t n, const float* factor) noexcept
{
    YBiquadState s = state;
    for (int32_t i = 0; i < n; ++i)
    {
        f.ComputeCoefficients(factor[i]);
        x[i] = Step(f, s, x[i]);
    }
    KeepFinite(s);
    state = s;
}

// Two channels sharing the redesigned coefficients (linked stereo).
void RunRedesigned(YBiquadFilter& f, YBiquadState& state0, YBiquadState& state1, float* x0, float* x1, int32_t n,
                   const float* factor) noexcept
{
    YBiquadState s0 = state0;
    YBiquadState s1 = state1;
    for (int32_t i = 0; i < n; ++i)
    {
        f.ComputeCoefficients(factor[i]);
        x0[i] = Step(f, s0, x0[i]);
        x1[i] = Step(f, s1, x1[i]);
    }
    KeepFinite(s0);
    KeepFinite(s1);
    state0 = s0;
    state1 = s1;
}

} // namespace

void YBandSectionStates::Prepare(int32_t sections)
{
    sections = std::max(sections, 0);
    if (m_states.Count() < sections)
        m_states.SetCount(sections);
    if (m_clearedFor != sections)
    {
        Zero();
        m_clearedFor = sections;
    }
}

void YBandSectionStates::Reserve(int32_t sections)
{
    const int32_t wanted = decltype(m_states)::CapacityFor(sections);
    if (m_states.Capacity() < wanted)
        m_states.SetCapacity(wanted);
}

void YBandSectionStates::Zero() noexcept
{
    for (YBiquadState& state : m_states)
        state = YBiquadState();
}

void YBandSectionStates::Silence() noexcept
{
    Zero();
    m_clearedFor = 0;
}

double YBandDesign::ButterworthQ(int32_t row, int32_t j) noexcept
{
    return kButterworth.q[row][j];
}

YBandDesign& YBandDesign::operator=(const YBandDesign& other)
{
    if (this == &other)
        return *this;
    m_shape = other.m_shape;
    m_count = 0;
    for (int32_t i = 0; i < other.m_count; ++i)
    {
        if (i < m_sections.Count())
            m_sections[i] = other.m_sections[i];
        else
            m_sections.Add(other.m_sections[i]);
        if (i < m_weights.Count())
            m_weights[i] = other.m_weights[i];
        else
            m_weights.Add(other.m_weights[i]);
        ++m_count;
    }
    return *this;
}

void YBandDesign::Reserve(int32_t sections)
{
    // The counts move within the reserved storage: sections beyond the count in use stay as spares.
    while (m_sections.Count() < sections)
        m_sections.Add(YBiquadFilter());
    while (m_weights.Count() < sections)
        m_weights.Add(0.0);
}

void YBandDesign::Clear(int32_t shape) noexcept
{
    m_shape = shape;
    m_count = 0;
}

YBiquadFilter& YBandDesign::AppendZeroSection(double weight)
{
    // The arrays keep the sections of earlier passes, so a design that needs no more sections than
    // before allocates nothing.
    const int32_t index = m_count;
    if (index < m_sections.Count())
        m_sections[index] = YBiquadFilter();
    else
        m_sections.Add(YBiquadFilter());
    if (index < m_weights.Count())
        m_weights[index] = weight;
    else
        m_weights.Add(weight);
    ++m_count;
    return m_sections[index];
}

void YBandDesign::AddSection(int32_t kind, double gainDb, double frequency, double sampleRate, double q, double weight)
{
    AppendZeroSection(weight).Set(kind, gainDb, frequency, sampleRate, q);
}

void YBandDesign::AddButterworthSections(int32_t kind, double gainDb, double frequency, double sampleRate, int32_t row,
                                         double weight)
{
    row = std::clamp(row, 0, kButterworthRows - 1);
    const int32_t count = row + 1;
    const bool gainKind = IsGainKind(kind);
    // Every section of a gain kind takes an equal share of the group's gain and, as its weight, the
    // same share of the band's momentary gain: at any gain the group is its static design at that
    // gain, so a level-dependent band moves by the whole of its gain whatever the steepness.
    for (int32_t j = 0; j < count; ++j)
        AddSection(kind, gainKind ? gainDb / count : 0.0, frequency, sampleRate, ButterworthQ(row, j),
                   gainKind ? weight / count : 0.0);
}

void YBandDesign::AddSteepSections(int32_t kind, double gainDb, double frequency, double sampleRate, double steepness,
                                   double weight)
{
    const double v = Steepness(steepness);
    const int32_t m = static_cast<int32_t>(v);
    const double f = v - m;
    if (m < 1)
    {
        // Q runs from 0.38 at steepness 0 towards 1/sqrt(2) as the steepness approaches 1.
        AddSection(kind, gainDb, frequency, sampleRate, 0.38 + 0.32710678118654757 * f, weight);
        return;
    }
    if (IsGainKind(kind) && m <= kButterworthRows - 1 && std::fabs(v - std::round(v)) > 1e-5)
    {
        AddButterworthSections(kind, gainDb * (1.0 - f), frequency, sampleRate, m - 1, weight * (1.0 - f));
        AddButterworthSections(kind, gainDb * f, frequency, sampleRate, m, weight * f);
        return;
    }
    AddButterworthSections(kind, gainDb, frequency, sampleRate, m - 1, weight);
}

void YBandDesign::SetOctaveSections(int32_t kind, double gainDb, double weight, double frequency,
                                    double sampleRate, int32_t count)
{
    // Each shelf carries the same share of the slope's gain, and with it the same weight.
    Clear(m_shape);
    AddSection(kind, gainDb, frequency, sampleRate, kHalfSqrt2, weight);
    double f = frequency;
    for (int32_t i = 1; i < count; ++i)
    {
        f *= 2.0;
        if (f >= sampleRate * 0.5)
            break;
        AddSection(kind, gainDb, f, sampleRate, kHalfSqrt2, weight);
    }
}

void YBandDesign::AddOrderSections(int32_t kind, double gainDb, double frequency, double sampleRate, double q,
                                   int32_t order, double weight)
{
    const int32_t row = std::clamp(order, 0, kButterworthRows - 1);
    for (int32_t j = 0; j <= row; ++j)
    {
        // A band Q of 1/sqrt(2) gives the plain Butterworth value.
        const double sectionQ = j == 0 ? q * 1.41421356234619 * ButterworthQ(row, 0) : ButterworthQ(row, j);
        AddSection(kind, gainDb, frequency, sampleRate, sectionQ, j == 0 ? weight : 0.0);
    }
}

void YBandDesign::ScaleSlope(int32_t kind, double gainDb, double octaves, double first, double sampleRate,
                             int32_t count, double omega)
{
    // The response is about proportional to the section gain: s = (G / L) / D brings it to G.
    // A flat slope measures the correction at 1 dB, so that the weights a level-dependent slope
    // follows carry it too.
    const bool flat = std::fabs(gainDb) < 1e-10;
    if (flat)
        SetOctaveSections(kind, 1.0 / octaves, 1.0 / octaves, first, sampleRate, count);
    const double d = ResponseDb(omega);
    if (std::fabs(d) < 1e-10)
    {
        if (flat)
            SetOctaveSections(kind, 0.0, 1.0 / octaves, first, sampleRate, count);
        return;
    }
    const double s = ((flat ? 1.0 : gainDb) / octaves) / d;
    SetOctaveSections(kind, gainDb * s, s, first, sampleRate, count);
}

void YBandDesign::Design(int32_t shape, double gainDb, double frequency, double sampleRate, double q, double width,
                         double order)
{
    Clear(shape);
    const double n = !(width >= 0.0) ? 0.0 : std::min(width, 1.0);
    // 8^n + 0.1: how far the band shelf's two halves sit from the centre.
    const double k = std::exp(n * 2.0794415416798357) + 0.1;
    const double top = sampleRate * 0.5 - 1.0;
    const double g = gainDb;
    const double f = frequency;
    const double r = sampleRate;
    switch (shape)
    {
    case 0:
    case 1:
        AddSection(shape, g, f, r, q, 1.0);
        break;
    case 2:
    case 3:
    {
        const double v = shape == 2 ? 10.0 * (1.0 - 0.7 * std::sqrt(n)) * (1.0 - 0.7 * std::sqrt(n)) : order;
        AddSteepSections(YBiquadFilter::kHighShelf, g, std::min(f / k, top), r, v, 1.0);
        AddSteepSections(YBiquadFilter::kHighShelf, -g, std::min(f * k, top), r, v, -1.0);
        break;
    }
    case 4:
        AddSteepSections(YBiquadFilter::kLowShelf, g, f, r, 10.0 * (1.0 - n) * (1.0 - n), 1.0);
        break;
    case 5:
        AddSteepSections(YBiquadFilter::kHighShelf, g, f, r, 10.0 * (1.0 - n) * (1.0 - n), 1.0);
        break;
    case 6:
    {
        // Octave-spaced low shelves from at most 10 Hz up to the band: G / L dB per octave with
        // L = log2(F / (10 sqrt 2)).
        int32_t c = 1;
        double f1 = f;
        while (f1 > 10.0)
        {
            f1 *= 0.5;
            ++c;
        }
        const double l = std::log2(f) - 3.8219280948873626;
        SetOctaveSections(YBiquadFilter::kLowShelf, g / l, 1.0 / l, f1, r, c);
        // Below 40 Hz the slope alone falls short at 20 Hz: scale it to reach about G there.
        if (f < 40.0)
            ScaleSlope(YBiquadFilter::kLowShelf, g, l, f1, r, c, 125.66370614359172 / r);
        break;
    }
    case 7:
    {
        const double limit = std::min(r * 0.5, 44000.0);
        int32_t c = 0;
        for (double fc = f; fc < limit; fc *= 2.0)
            ++c;
        c = std::max(c, 1);
        if (c == 1)
        {
            AddSection(YBiquadFilter::kHighShelf, g, f, r, kHalfSqrt2, 1.0);
            break;
        }
        // L = log2(20000 sqrt 2 / F).
        const double l = 14.787712379549449 - std::log2(f);
        SetOctaveSections(YBiquadFilter::kHighShelf, g / l, 1.0 / l, f, r, c);
        // Above 10 kHz the same at 20 kHz.
        if (f > 10000.0)
            ScaleSlope(YBiquadFilter::kHighShelf, g, l, f, r, c, 125663.70614359173 / r);
        break;
    }
    case 11:
        AddSection(YBiquadFilter::kLowShelf, g, f, r, q, 1.0);
        break;
    case 12:
        AddSection(YBiquadFilter::kHighShelf, g, f, r, q, 1.0);
        break;
    case 13:
        AddOrderSections(YBiquadFilter::kLowPass, g, f, r, q, OrderRow(order), 1.0);
        break;
    case 14:
        AddOrderSections(YBiquadFilter::kHighPass, g, f, r, q, OrderRow(order), 1.0);
        break;
    case 15:
        AddSection(YBiquadFilter::kBandPass, g, f, r, q, 1.0);
        break;
    case 16:
        AddSection(YBiquadFilter::kNotch, g, f, r, q, 1.0);
        break;
    case 17:
        AddOrderSections(YBiquadFilter::kAllPass, g, f, r, q, OrderRow(order), 1.0);
        break;
    default:
        break;
    }
    // The band shelf's lower half leads; its weight counts as the band's.
    if (m_count > 0 && m_weights[0] < 0.0)
        m_weights[0] = 1.0;
}

void YBandDesign::DesignIsolating(int32_t shape, double gainDb, double frequency, double sampleRate, double q,
                                  double width, double order, bool complementary)
{
    Clear(shape);
    const double n = !(width >= 0.0) ? 0.0 : std::min(width, 1.0);
    const double k = std::exp(n * 2.0794415416798357) + 0.1;
    const double top = sampleRate * 0.5 - 1.0;
    const double steep = 10.0 * (1.0 - n) * (1.0 - n);
    const double bandFactor = std::exp(gainDb * kDbToFactor);
    auto scaleFirst = [&]() {
        if (m_count == 0)
            return;
        YBiquadFilter& s = m_sections[0];
        s.m_b0 *= bandFactor;
        s.m_b1 *= bandFactor;
        s.m_b2 *= bandFactor;
    };
    switch (shape)
    {
    case 0:
    case 1:
    case 11:
    case 12:
    {
        // H - 1 of a peak or shelf designed at 20 log10(10^(G/20) + 1): 10^(G/20) at the centre.
        const double level = std::fabs(gainDb) < 1e-10 ? kIsolatingFlatGain
                                                       : kFactorToDb * std::log(std::exp(kDbToFactor * gainDb) + 1.0);
        const int32_t kind = shape <= 1 ? shape : shape - 9;
        AddSection(kind, level, frequency, sampleRate, q, 1.0);
        YBiquadFilter& s = m_sections[0];
        s.m_b0 -= 1.0;
        s.m_b1 += s.m_fb1;
        s.m_b2 += s.m_fb2;
        break;
    }
    case 2:
    case 3:
    {
        const double v = shape == 2 ? steep : order;
        AddSteepSections(YBiquadFilter::kHighPass, 0.0, std::min(frequency / k, top), sampleRate, v, 1.0);
        AddSteepSections(YBiquadFilter::kLowPass, 0.0, std::min(frequency * k, top), sampleRate, v, 1.0);
        scaleFirst();
        break;
    }
    case 4:
        AddSteepSections(YBiquadFilter::kLowPass, 0.0, frequency, sampleRate, steep, 1.0);
        scaleFirst();
        break;
    case 5:
        AddSteepSections(YBiquadFilter::kHighPass, 0.0, frequency, sampleRate, steep, 1.0);
        scaleFirst();
        break;
    case 6:
        AddSection(YBiquadFilter::kLowPass, 0.0, frequency, sampleRate, kHalfSqrt2, 1.0);
        break;
    case 7:
        AddSection(YBiquadFilter::kHighPass, 0.0, frequency, sampleRate, kHalfSqrt2, 1.0);
        break;
    case 13:
        Design(complementary ? 14 : 13, 0.0, frequency, sampleRate, q, width, order);
        break;
    case 14:
        Design(complementary ? 13 : 14, 0.0, frequency, sampleRate, q, width, order);
        break;
    case 15:
    case 16:
    case 17:
        Design(shape, 0.0, frequency, sampleRate, q, width, order);
        break;
    default:
        break;
    }
}

double YBandDesign::CascadeMagnitude(const YBiquadFilter* sections, int32_t count, double omega)
{
    if (count <= 0)
        return 1.0;
    Complex z1, z2;
    EqResponse::UnitDelays(omega, z1, z2);
    return std::abs(EqResponse::Cascade(sections, count, z1, z2));
}

double YBandDesign::Magnitude(double omega) const
{
    return CascadeMagnitude(m_sections.Data(), m_count, omega);
}

double YBandDesign::ResponseDb(double omega) const
{
    return kFactorToDb * std::log(Magnitude(omega));
}

void YBandDesign::Process(YBandSectionStates& states, const float* src, float* dst, int32_t n) noexcept
{
    const int32_t count = m_count;
    if (count == 0 || n <= 0)
        return;
    if (!states.IsReadyFor(count))
    {
        if (src != dst)
            YVec::Copy(src, dst, n);
        return;
    }
    YBiquadState* state = states.Data();
    YKernels::ProcessBiquadFloat(&m_sections[0], &state[0], src, dst, n);
    for (int32_t g = 1; g < count; ++g)
        YKernels::ProcessBiquadFloat(&m_sections[g], &state[g], dst, dst, n);
}

void YBandDesign::ProcessModulated(YBandSectionStates* const* states, float* const* channels, int32_t channelCount,
                                   int32_t n, const float* gain, float* factor) noexcept
{
    const int32_t count = m_count;
    if (count == 0 || n <= 0 || channelCount <= 0)
        return;
    for (int32_t c = 0; c < channelCount; ++c)
        if (!states[c]->IsReadyFor(count))
            return;
    double factorWeight = 0.0;
    for (int32_t g = 0; g < count; ++g)
    {
        YBiquadFilter& section = m_sections[g];
        if (!IsGainKind(section.m_type))
        {
            for (int32_t c = 0; c < channelCount; ++c)
                YKernels::ProcessBiquadFloat(&section, &states[c]->Data()[g], channels[c], channels[c], n);
            continue;
        }
        // factor = 10^(weight x gain / 40), the A of a design at weight x gain dB (1 for weight 0).
        // The sections of one group share their weight, and with it the factor block.
        const double weight = m_weights[g];
        if (g == 0 || weight != factorWeight)
        {
            const float k = static_cast<float>(static_cast<float>(weight / 2.0) * kDbToFactor);
            YVec::MultiplyConstant(gain, k, factor, n);
            YVec::Exp(factor, factor, n);
            factorWeight = weight;
        }
        if (channelCount == 1)
            RunRedesigned(section, states[0]->Data()[g], channels[0], n, factor);
        else if (channelCount == 2)
            RunRedesigned(section, states[0]->Data()[g], states[1]->Data()[g], channels[0], channels[1], n, factor);
        else
        {
            for (int32_t i = 0; i < n; ++i)
            {
                section.ComputeCoefficients(factor[i]);
                for (int32_t c = 0; c < channelCount; ++c)
                    channels[c][i] = Step(section, states[c]->Data()[g], channels[c][i]);
            }
            for (int32_t c = 0; c < channelCount; ++c)
                KeepFinite(states[c]->Data()[g]);
        }
    }
}
