/*
 * Turns a filter type, gain, frequency, sample rate and q into the five coefficients of a
 * recursive section, and keeps for two neighbouring sections one product of both. Set writes the
 * first-order types itself and sends the rest through ComputeCoefficients; either way m_changed
 * marks the section's layout as out of date. AllowPairs must have made a holder before
 * GetPairLayout can give a product. From then on the product is remade only when a coefficient of
 * either section differs from those it was made from.
 */
#include "kernels/filters/YBiquadFilter.h"

#include "foundation/core/YException.h"
#include "kernels/YKernels.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{

// 2 pi, and ln(10)/40 so that exp(gainDb x kGainToAmplitude) = 10^(gainDb/40).
constexpr double kTwoPi = 6.283185307179586;
constexpr double kGainToAmplitude = 0.05756462732485114;
// The square of w at the Nyquist frequency, where w is pi.
constexpr double kPiSquared = 9.869604401089358;

// Type 12: unit gain at DC with a zero at z = -0.13015964383300485; 0.8848307453347383 is
// 1/1.13015964383300485 and 0.11516925466526173 is 1 minus it.
constexpr double kZeroGain = 0.8848307453347383;
constexpr double kZeroGainComplement = 0.11516925466526173;
constexpr double kZeroPosition = 0.13015964383300485;

// sqrt(v) for v > 0, else 0 (also for NaN).
double Root(double v)
{
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

// Nonzero when the five coefficients of the section (b0, fb1, b1, fb2, b2) are not, bit for
// bit, those at source.
uint64_t CoefficientBitsApart(const YBiquadFilter& f, const double* source)
{
    // XOR leaves 0 only for equal bits and OR gathers the five results without a branch. Comparing
    // bits rather than values means that 0.0 and -0.0 differ, while a NaN matches the same NaN and
    // so does not force a new product at each look-up.
    return (std::bit_cast<uint64_t>(f.m_b0) ^ std::bit_cast<uint64_t>(source[0]))
           | (std::bit_cast<uint64_t>(f.m_fb1) ^ std::bit_cast<uint64_t>(source[1]))
           | (std::bit_cast<uint64_t>(f.m_b1) ^ std::bit_cast<uint64_t>(source[2]))
           | (std::bit_cast<uint64_t>(f.m_fb2) ^ std::bit_cast<uint64_t>(source[3]))
           | (std::bit_cast<uint64_t>(f.m_b2) ^ std::bit_cast<uint64_t>(source[4]));
}

// The product of the two sections made anew into the holder, with the sections' own layouts
// rebuilt when they changed; the first product zeroes both states (when given). Out of line,
// so that the look-up that finds its product sets up no frame.
[[gnu::noinline]] YBiquadPairHolder* RefreshPair(YBiquadFilter& first, YBiquadFilter& second,
                                                 YBiquadPairHolder* holder, YBiquadState* firstState,
                                                 YBiquadState* secondState)
{
    // The first section fills 0 to 4 and the second 5 to 9, each in the order CoefficientBitsApart
    // reads; the two orders must change together.
    const double source[10] = {first.m_b0,  first.m_fb1,  first.m_b1,  first.m_fb2,  first.m_b2,
                               second.m_b0, second.m_fb1, second.m_b1, second.m_fb2, second.m_b2};
    // Only a holder's first product starts from silence. Later coefficient changes leave the
    // states alone, so a running signal carries on through them.
    if (holder->m_fresh != 0)
    {
        holder->m_fresh = 0;
        if (firstState != nullptr)
            *firstState = YBiquadState{};
        if (secondState != nullptr)
            *secondState = YBiquadState{};
    }
    if (first.m_layout == nullptr || first.m_changed != 0)
        YKernels::PrepareBiquadLayout(&first);
    if (second.m_layout == nullptr || second.m_changed != 0)
        YKernels::PrepareBiquadLayout(&second);
    YKernels::MultiplyBiquads(holder, &first, &second);
    // Recorded last, so that the next look-up with these ten values finds the product.
    std::memcpy(holder->m_source, source, sizeof source);
    return holder;
}

} // namespace

// The copy gets no pair holder, so GetPairLayout returns null on it until AllowPairs is called.
YBiquadFilter::YBiquadFilter(const YBiquadFilter& other)
{
    CopyDesign(other);
}

YBiquadFilter& YBiquadFilter::operator=(const YBiquadFilter& other)
{
    // Without this test, self-assignment would drop the section's own holder and layout.
    if (this != &other)
    {
        CopyDesign(other);
        m_pairHolder.reset();
    }
    return *this;
}

// The holder keeps the coefficients its product was made from, so the product is still found after
// the move. The source keeps its design but loses its holder.
YBiquadFilter::YBiquadFilter(YBiquadFilter&& other) noexcept : m_pairHolder(std::move(other.m_pairHolder))
{
    CopyDesign(other);
}

YBiquadFilter& YBiquadFilter::operator=(YBiquadFilter&& other) noexcept
{
    if (this != &other)
    {
        CopyDesign(other);
        m_pairHolder = std::move(other.m_pairHolder);
    }
    return *this;
}

// Defined where YBiquadPairHolder is a complete type, which deleting the holder needs.
YBiquadFilter::~YBiquadFilter() = default;

void YBiquadFilter::CopyDesign(const YBiquadFilter& other)
{
    TakeDesign(other);
    m_pairAllowed = other.m_pairAllowed;
    // The layout lives inside the record: a copy rebuilds its own before use.
    m_layout = nullptr;
}

// Takes the design only: this section's layout pointer, pair permission and holder stay, unlike in
// CopyDesign. m_changed is set rather than copied, because the layout kept here belongs to the
// earlier design.
void YBiquadFilter::TakeDesign(const YBiquadFilter& other) noexcept
{
    m_type = other.m_type;
    m_gain = other.m_gain;
    m_frequency = other.m_frequency;
    m_sampleRate = other.m_sampleRate;
    m_q = other.m_q;
    m_w = other.m_w;
    m_cosW = other.m_cosW;
    m_alpha = other.m_alpha;
    m_b0 = other.m_b0;
    m_fb1 = other.m_fb1;
    m_b1 = other.m_b1;
    m_fb2 = other.m_fb2;
    m_b2 = other.m_b2;
    m_changed = 1;
}

void YBiquadFilter::Set(int32_t type, double gainDb, double frequencyHz, double sampleRate, double q)
{
    m_type = type;
    m_frequency = frequencyHz;
    m_sampleRate = sampleRate;
    m_q = q;
    // Radians per sample: 1000 Hz at 48000 Hz gives about 0.1309. The sample rate must not be 0.
    m_w = frequencyHz * kTwoPi / sampleRate;
    const double w = m_w;
    switch (type)
    {
    // The gain at DC is b0 / (1 - p) = 1. With w = 0.1309, p is about 0.877 and b0 about 0.123.
    case kLowPass6:
    {
        const double p = std::exp(-w);
        m_b0 = 1.0 - p;
        m_b1 = 0.0;
        m_fb1 = p;
        break;
    }
    // b0 + b1 = 0 blocks DC, and (b0 - b1) / (1 + p) = 1 is the gain at Nyquist.
    case kHighPass6:
    {
        const double p = std::exp(-w);
        m_b0 = p * 0.5 + 0.5;
        m_b1 = -m_b0;
        m_fb1 = p;
        break;
    }
    // (p - z^-1) / (1 - p z^-1) has magnitude 1 everywhere; the sign is inverted at DC and kept at
    // Nyquist.
    case kAllPassFirstOrder:
    {
        const double p = std::exp(-w);
        m_b0 = p;
        m_b1 = -1.0;
        m_fb1 = p;
        break;
    }
    case kLowPass6Zero:
    {
        const double p = std::exp(-w);
        m_b0 = kZeroGain - kZeroGain * p;
        m_b1 = kZeroPosition * m_b0;
        m_fb1 = p;
        break;
    }
    // The input minus the kLowPass6Zero output at the same p: b0 is 1 minus that filter's b0, and
    // b1 is -(p + its b1). The two coefficients cancel at DC.
    case kHighPass6Zero:
    {
        const double p = std::exp(-w);
        m_b0 = kZeroGain * p + kZeroGainComplement;
        m_b1 = -(kZeroPosition * kZeroGain * (1.0 - p) + p);
        m_fb1 = p;
        break;
    }
    // The pole equals (1 - tan(w/2)) / (1 + tan(w/2)). The low pass has unit gain at DC and a zero
    // at Nyquist; the high pass is the input minus that low pass. w must lie between 0 and pi, as
    // the divisor vanishes at pi.
    case kLowPass6Bilinear:
    case kHighPass6Bilinear:
    {
        const double s = std::sin(w);
        const double m = 1.0 / (s + 1.0 + std::cos(w));
        m_fb1 = (1.0 - s + std::cos(w)) * m;
        if (type == kLowPass6Bilinear)
        {
            m_b0 = m * s;
            m_b1 = m * s;
        }
        else
        {
            m_b0 = 1.0 - m * s;
            m_b1 = -(m_fb1 + m * s);
        }
        break;
    }
    // All other types, unknown ones included, which ComputeCoefficients rejects. It receives the
    // square root of the linear gain: 12 dB gives about 1.995, whose square is 3.98. It writes all
    // five coefficients and m_changed itself, hence the return.
    default:
        m_gain = gainDb;
        m_cosW = std::cos(w);
        m_alpha = std::sin(w) / (2.0 * q);
        ComputeCoefficients(std::exp(gainDb * kGainToAmplitude));
        return;
    }
    // The section may have held a second-order design before, whose last two terms would otherwise
    // remain.
    m_b2 = 0.0;
    m_fb2 = 0.0;
    m_changed = 1;
}

// Works from the stored type, cosine and alpha, and for kPeakAnalog also w and q, so Set must have
// filled them. The argument must be positive; m_gain is not read or updated. First-order types
// have no case here and throw.
void YBiquadFilter::ComputeCoefficients(double a)
{
    m_changed = 1;
    const double c = m_cosW;
    const double al = m_alpha;
    double b0;
    double b1;
    double b2;
    double a0;
    double a1;
    double a2;
    // A local copy, so the swap below leaves m_type as it is and a later call with more gain gets
    // the matched peak again.
    int32_t type = m_type;
    // A peak matched to the analogue response is the plain peak while its gain is about 0 dB.
    if (type == kPeakAnalog && std::fabs(a - 1.0) <= 1e-5)
        type = kPeak;
    switch (type)
    {
    // The gain is a^2 at the centre and 1 at DC and Nyquist. Replacing a by 1/a swaps numerator
    // and denominator, so a cut exactly undoes the equal boost.
    case kPeak:
        b0 = 1.0 + al * a;
        b1 = -2.0 * c;
        b2 = 1.0 - al * a;
        a0 = 1.0 + al / a;
        a1 = -2.0 * c;
        a2 = 1.0 - al / a;
        break;
    case kPeakAnalog:
    {
        // Matches the prototype (s^2 + s A/q + 1)/(s^2 + s/(A q) + 1) at DC, at the centre
        // frequency and at the Nyquist frequency.
        const double e = 1e-8;
        const double w = m_w;
        const double q = m_q;
        const double a2Sq = a * a;
        const double a4 = a2Sq * a2Sq;
        const double phiRoot = w * w - kPiSquared;
        const double phi = phiRoot * phiRoot;
        // The prototype's squared gain at Nyquist. For a = 2, q = 1, w = pi/2 it is 1.5625 / 0.625
        // = 2.5, so g1 is about 1.58, where the plain peak would have 1.
        const double g = (phi + kPiSquared * w * w * a2Sq / (q * q)) / (phi + kPiSquared * w * w / (q * q * a2Sq));
        const double g1 = Root(g);
        const double gp = std::max(g, 0.0);
        const double p = std::max(g1 * a2Sq, 0.0);
        const double halfTan = std::tan(w / 2.0);
        const double t2 = halfTan * halfTan;
        const double bigW = t2 * Root((std::fabs(a4 - gp) + e) / (std::fabs(a4 - 1.0) + e));
        // p lies between a^2 and a^4, so both differences are negative or zero for a boost and
        // positive or zero for a cut; the quotient is not negative, and p reaches 1 only at a = 1,
        // which the plain peak handles.
        const double s1 = Root((p - a4) / (1.0 - p));
        const double s2 = Root((std::fabs(p - 1.0) + e) / (std::fabs(p - gp) + e));
        const double t = std::tan(s1 * (w / 2.0) / (q * a));
        const double ts = t * (1.0 + s2 * bigW);
        const double x = ts * ts * (std::fabs(p - gp) + e)
                         + 2.0 * bigW
                               * (Root((std::fabs(p - gp) + e) * (std::fabs(p - 1.0) + e)) - (std::fabs(p - g1) + e));
        const double y = 2.0 * bigW
                         * ((std::fabs(a4 - g1) + e) - Root((std::fabs(a4 - 1.0) + e) * (std::fabs(a4 - gp) + e)));
        // At w = pi, g1 is a^2 and p equals a^4, so only e keeps this divisor above 0.
        const double d = std::fabs(a4 - p) + e;
        const double bb1 = Root((x + y) / d);
        const double bb2 = Root((y * p + x * a4) / d);
        // Numerator and denominator both sum to 4 bigW at DC, giving gain 1; with alternating
        // signs they give 4 g1 and 4 at Nyquist, giving g1. bb1 and bb2 cancel in both sums and
        // shape only the part between.
        b0 = g1 + bigW + bb2;
        b1 = 2.0 * (bigW - g1);
        b2 = g1 + bigW - bb2;
        a0 = 1.0 + bigW + bb1;
        a1 = 2.0 * (bigW - 1.0);
        a2 = 1.0 + bigW - bb1;
        break;
    }
    // Gain a^2 at DC and 1 at Nyquist.
    case kLowShelf:
    {
        const double beta = 2.0 * std::sqrt(a) * al;
        b0 = a * ((a + 1.0) - (a - 1.0) * c + beta);
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
        b2 = a * ((a + 1.0) - (a - 1.0) * c - beta);
        a0 = (a + 1.0) + (a - 1.0) * c + beta;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
        a2 = (a + 1.0) + (a - 1.0) * c - beta;
        break;
    }
    // The low shelf mirrored in frequency: c, b1 and a1 change sign, so a^2 is reached at Nyquist.
    case kHighShelf:
    {
        const double beta = 2.0 * std::sqrt(a) * al;
        b0 = a * ((a + 1.0) + (a - 1.0) * c + beta);
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
        b2 = a * ((a + 1.0) + (a - 1.0) * c - beta);
        a0 = (a + 1.0) - (a - 1.0) * c + beta;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
        a2 = (a + 1.0) - (a - 1.0) * c - beta;
        break;
    }
    case kLowPass:
        b0 = (1.0 - c) / 2.0;
        b1 = 1.0 - c;
        b2 = (1.0 - c) / 2.0;
        a0 = 1.0 + al;
        a1 = -2.0 * c;
        a2 = 1.0 - al;
        break;
    case kHighPass:
        b0 = (1.0 + c) / 2.0;
        b1 = -(1.0 + c);
        b2 = (1.0 + c) / 2.0;
        a0 = 1.0 + al;
        a1 = -2.0 * c;
        a2 = 1.0 - al;
        break;
    case kBandPass:
        b0 = al;
        b1 = 0.0;
        b2 = -al;
        a0 = 1.0 + al;
        a1 = -2.0 * c;
        a2 = 1.0 - al;
        break;
    case kNotch:
        b0 = 1.0;
        b1 = -2.0 * c;
        b2 = 1.0;
        a0 = 1.0 + al;
        a1 = -2.0 * c;
        a2 = 1.0 - al;
        break;
    // The numerator is the denominator in reverse order, which makes the magnitude 1 at every
    // frequency.
    case kAllPass:
        b0 = 1.0 - al;
        b1 = -2.0 * c;
        b2 = 1.0 + al;
        a0 = 1.0 + al;
        a1 = -2.0 * c;
        a2 = 1.0 - al;
        break;
    default:
        // Thrown before the coefficients are written, so they keep their earlier values.
        throw YException("Invalid filter type.", YException::kInvalidArgument);
    }
    // Scales a0 to 1. Feedback terms are stored negated, to be added to the output sum. A low pass
    // with c = 0 and alpha = 0.7071 gives b0 = 0.5 / 1.7071 = 0.2929 and fb2 = -0.1716.
    const double r = 1.0 / a0;
    m_b0 = b0 * r;
    m_fb1 = -a1 * r;
    m_b1 = b1 * r;
    m_fb2 = -a2 * r;
    m_b2 = b2 * r;
}

// Returns null without a holder. The result belongs to this section and lasts until its holder is
// released or replaced. The states matter only for the holder's first product, and either may be
// null.
YBiquadPairHolder* YBiquadFilter::GetPairLayout(YBiquadFilter& second, YBiquadState* firstState,
                                                YBiquadState* secondState)
{
    YBiquadPairHolder* holder = m_pairHolder.get();
    if (holder == nullptr)
        return nullptr;
    // The coefficients against those of the product, bit for bit (as bytes compare), read in
    // place: only a product made anew copies them.
    if (holder->m_fresh == 0 && (CoefficientBitsApart(*this, holder->m_source)
                                 | CoefficientBitsApart(second, holder->m_source + 5)) == 0)
        return holder;
    return RefreshPair(*this, second, holder, firstState, secondState);
}

// Holders go to the even sections that have a successor: with count 5, to 0 and 2, while 4 stays
// single. Existing holders keep their product, and only the first section carries the permission
// flag.
void YBiquadFilter::AllowPairs(YBiquadFilter* sections, int32_t count)
{
    if (count <= 0)
        return;
    sections[0].m_pairAllowed = 1;
    for (int32_t i = 0; i + 1 < count; i += 2)
        if (!sections[i].m_pairHolder)
            sections[i].m_pairHolder = std::make_unique<YBiquadPairHolder>();
}

void YBiquadFilter::AllowPairs(YBiquadFilter* const* sections, int32_t count)
{
    if (count <= 0)
        return;
    sections[0]->m_pairAllowed = 1;
    for (int32_t i = 0; i + 1 < count; i += 2)
        if (!sections[i]->m_pairHolder)
            sections[i]->m_pairHolder = std::make_unique<YBiquadPairHolder>();
}

// Pointers from GetPairLayout end here; m_pairAllowed stays set.
void YBiquadFilter::ReleasePairHolder()
{
    m_pairHolder.reset();
}
