#pragma once

#include "dsp/delay/YMovingAverage.h"

#include <cstdint>

/// Detects level rises in a detector signal: a first running window smooths the signal into an
/// amplitude, a second averages that amplitude, and a sample's output is the rise of the second
/// window's mean against its previous value, scaled by the rate and limited to 0..1.
///
/// SetUp allocates; Process runs on the audio thread. Not synchronised.
class YTransientDetector
{
public:
    /// Window length of 10 ms; not yet sized for a rate (windows of length 1).
    YTransientDetector();

    /// Sizes both windows for the rate: window one max(window, 0.01) x rate samples, window two
    /// window x rate samples; the rate ratio becomes rate / 44100 and the coefficient the polynomial
    /// of the window length that the rise is scaled by. Restarts from silence. Allocates.
    void SetUp(double sampleRate, double window);

    /// Per sample x: window one takes x and gives a = sqrt(max(mean, 0)); window two takes a; with
    /// the ratio u of its new mean to its previous one (both at least 1e-8), the output is
    /// min((u - 1) x rate ratio, coefficient) / coefficient when u > 1, else 0, multiplied by x when
    /// multiplyByInput is set. src and dst may be the same. Audio thread; never allocates, never waits.
    void Process(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept;
    /// Process for rises and falls alike: with r = u when u > 1, else 1 / u, the output is
    /// min((r - 1) x rate ratio, coefficient) / coefficient. Audio thread; never allocates, never waits.
    void ProcessChanges(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept;

    /// Restarts both windows from silence. Audio thread; never allocates, never waits.
    void Reset() noexcept;

    double Window() const noexcept { return m_window; }
    double SampleRate() const noexcept { return m_sampleRate; }
    double Coefficient() const noexcept { return m_coefficient; }
    double RateRatio() const noexcept { return m_rateRatio; }

    /// The scale of the rise for a window of x seconds (0.007646076191053348 for 10 ms).
    static double CoefficientFor(double x) noexcept;

private:
    template <bool Falls> void Run(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept;

    double m_window = 0.01;
    double m_sampleRate = 0.0;
    double m_rateRatio = 0.0;
    double m_coefficient = 0.0;
    YMovingAverage m_first;
    YMovingAverage m_second;
};
