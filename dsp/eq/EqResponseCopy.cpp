/*
 * Computes the level in dB of a set of biquad sections at a frequency given as its decimal
 * logarithm. Begin empties the set, AddTerm and AddSection then fill it with groups of sections,
 * SetCascade adds up to two further cascades, and ResponseDb evaluates it all on the unit circle
 * without changing it.
 */
#include "dsp/eq/EqResponseCopy.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <cmath>

using Complex = std::complex<double>;

Complex EqResponse::Divide(const Complex& a, const Complex& b)
{
    const double br = b.real(), bi = b.imag();
    // Dividing by the larger component first avoids squaring both, which could overflow. For 1 /
    // (3 + 4i), r is 0.75 and d is 6.25, giving 0.12 - 0.16i.
    if (std::fabs(br) <= std::fabs(bi))
    {
        if (bi == 0.0)
            throw YException("Complex division by zero.");
        const double r = br / bi, d = br * r + bi;
        if (d == 0.0)
            throw YException("Complex division by zero.");
        const double inverse = 1.0 / d;
        return {(a.real() * r + a.imag()) * inverse, (a.imag() * r - a.real()) * inverse};
    }
    const double r = bi / br, d = bi * r + br;
    if (d == 0.0)
        throw YException("Complex division by zero.");
    const double inverse = 1.0 / d;
    return {(a.real() + a.imag() * r) * inverse, (a.imag() - a.real() * r) * inverse};
}

void EqResponse::UnitDelays(double omega, Complex& z1, Complex& z2)
{
    const double c = std::cos(omega), s = std::sin(omega);
    const Complex one(1.0, 0.0);
    z1 = Divide(one, Complex(c, s));
    z2 = Divide(one, Complex(c * c - s * s, 2.0 * s * c));
}

Complex EqResponse::Cascade(const YBiquadFilter* sections, int32_t count, const Complex& z1, const Complex& z2)
{
    const Complex one(1.0, 0.0);
    Complex h = one;
    for (int32_t g = 0; g < count; ++g)
    {
        const YBiquadFilter& s = sections[g];
        // The feedback coefficients are subtracted here, so they are held with the sign they have
        // when added in the recursion.
        h *= Divide(s.m_b0 + s.m_b1 * z1 + s.m_b2 * z2, one - s.m_fb1 * z1 - s.m_fb2 * z2);
    }
    return h;
}

void EqResponseCopy::Begin(double sampleRate, bool ownBand) noexcept
{
    m_sampleRate = sampleRate;
    m_nyquistX = std::log10(sampleRate * 0.5);
    m_ownBand = ownBand;
    m_combination = kSerial;
    // Only the counts go back to zero; the vectors keep their entries, which later additions
    // overwrite without allocating.
    m_termCount = 0;
    m_sectionCount = 0;
    m_cascadeCount[0] = m_cascadeCount[1] = 0;
}

void EqResponseCopy::AddTerm(bool on)
{
    if (static_cast<std::size_t>(m_termCount) == m_terms.size())
        m_terms.emplace_back();
    // A term is a run of sections starting at the current end, so only the last term can still
    // grow.
    m_terms[static_cast<std::size_t>(m_termCount++)] = Term{m_sectionCount, 0, static_cast<uint8_t>(on ? 1 : 0)};
}

void EqResponseCopy::AddSection(const YBiquadFilter& section)
{
    if (m_termCount == 0)
        AddTerm(true);
    if (static_cast<std::size_t>(m_sectionCount) == m_sections.size())
        m_sections.emplace_back();
    m_sections[static_cast<std::size_t>(m_sectionCount++)] = section;
    ++m_terms[static_cast<std::size_t>(m_termCount - 1)].count;
}

void EqResponseCopy::SetCascade(bool highPass, const YBiquadFilter* sections, int32_t count) noexcept
{
    const int32_t k = highPass ? 0 : 1;
    m_cascadeCount[k] = std::clamp(count, 0, kCascadeSections);
    std::copy(sections, sections + m_cascadeCount[k], m_cascades[k]);
}

double EqResponseCopy::ResponseDb(double x) const
{
    if (m_ownBand && m_termCount == 0)
        return 0.0;
    // Written as a negation so that a NaN x also ends here.
    if (!(x < m_nyquistX))
        return -200.0;
    double magnitude = 1.0;
    if (m_termCount > 0 || m_cascadeCount[0] > 0 || m_cascadeCount[1] > 0)
    {
        Complex z1, z2;
        EqResponse::UnitDelays(6.283185307179586 * std::exp(x * 2.302585092994046) / m_sampleRate, z1, z2);
        const bool parallel = m_combination != kSerial;
        Complex sum(0.0, 0.0);
        for (int32_t t = 0; t < m_termCount; ++t)
        {
            const Term& term = m_terms[static_cast<std::size_t>(t)];
            // A term that is off counts as 1: it changes nothing in series but still adds 1 to a
            // parallel sum.
            const Complex h = term.on != 0
                                  ? EqResponse::Cascade(m_sections.data() + term.first, term.count, z1, z2)
                                  : Complex(1.0, 0.0);
            if (parallel)
                sum += h;
            else
                magnitude *= std::abs(h);
        }
        // Terms were summed as complex values, so opposite phases cancel. The average divides by
        // all terms, those that are off included.
        if (parallel && m_termCount > 0)
            magnitude = std::abs(sum) / (m_combination == kAveragedSum ? m_termCount : 1);
        for (int32_t k = 0; k < 2; ++k)
            if (m_cascadeCount[k] > 0)
                magnitude *= std::abs(EqResponse::Cascade(m_cascades[k], m_cascadeCount[k], z1, z2));
    }
    // The factor is 20 / ln 10, so a magnitude of 2 gives 6.02 dB; the floor of 1e-10 gives -200
    // dB, the value returned from Nyquist up.
    return std::log(std::max(magnitude, 1e-10)) * 8.685889638065037;
}
