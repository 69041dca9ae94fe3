#pragma once

#include "kernels/filters/YBiquadFilter.h"

#include <complex>
#include <cstdint>
#include <vector>

/// The complex response of filter sections on the unit circle, shared by every equalizer display
/// and design that evaluates one.
namespace EqResponse
{
/// a / b by Smith's method; throws YException "Complex division by zero." for a zero divisor.
std::complex<double> Divide(const std::complex<double>& a, const std::complex<double>& b);
/// z^-1 and z^-2 at omega radians per sample.
void UnitDelays(double omega, std::complex<double>& z1, std::complex<double>& z2);
/// The product of the sections' H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - c1 z^-1 - c2 z^-2) at the
/// delays (1 for none). Throws as Divide for a pole on the unit circle. Never allocates.
std::complex<double> Cascade(const YBiquadFilter* sections, int32_t count, const std::complex<double>& z1,
                             const std::complex<double>& z2);
} // namespace EqResponse

/// What an equalizer display evaluates, copied from the model under its lock so that the response
/// is computed without it: terms of filter sections in series (a stage, or a processing item's
/// design), each on or off for the displayed channel, combined in series or as a parallel sum, and
/// the two cutoff cascades. The storage only grows, so steady copying allocates nothing.
class EqResponseCopy
{
public:
    /// 0 serial, 1 averaged parallel sum, 2 plain parallel sum.
    static constexpr int32_t kSerial = 0, kAveragedSum = 1, kPlainSum = 2;
    static constexpr int32_t kCascadeSections = 10;

    /// Empties the terms and cascades for a model at a sample rate; a band curve (ownBand) is flat
    /// at 0 dB while it has no term.
    void Begin(double sampleRate, bool ownBand) noexcept;
    /// Starts a term that acts on the displayed channel or not; sections follow with AddSection.
    void AddTerm(bool on);
    void AddSection(const YBiquadFilter& section);
    void SetCombination(int32_t mode) noexcept { m_combination = mode; }
    /// Copies a cutoff cascade (high-pass or low-pass); count 0 leaves it off.
    void SetCascade(bool highPass, const YBiquadFilter* sections, int32_t count) noexcept;

    /// The magnitude in dB at x = log10 of the frequency in Hz: -200 dB at and above half the
    /// sample rate, never below -200 dB; 0 dB for a band curve without terms. Throws YException for
    /// a pole on the unit circle. Never allocates.
    double ResponseDb(double x) const;

    double SampleRate() const noexcept { return m_sampleRate; }
    int32_t TermCount() const noexcept { return m_termCount; }

private:
    struct Term
    {
        int32_t first = 0;
        int32_t count = 0;
        uint8_t on = 0;
    };

    double m_sampleRate = 0.0;
    double m_nyquistX = 0.0;
    bool m_ownBand = false;
    int32_t m_combination = kSerial;
    std::vector<Term> m_terms;
    int32_t m_termCount = 0;
    std::vector<YBiquadFilter> m_sections;
    int32_t m_sectionCount = 0;
    YBiquadFilter m_cascades[2][kCascadeSections];
    int32_t m_cascadeCount[2] = {0, 0};
};
