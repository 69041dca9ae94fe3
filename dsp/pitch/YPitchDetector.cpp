#include "dsp/pitch/YPitchDetector.h"

#include "foundation/core/YPowerOfTwo.h"
#include "platform/primitives/YVec.h"

#include <cmath>
#include <cstdlib>

int AutocorrelationSize(int n)
{
    if (n <= 1)
        return 2 * (n > 0 ? n : 0);
    // Past 2^29 no power of two of the int range is twice n: the doubled length is held there.
    return PowerOfTwoAtLeast(n > kLargestPowerOfTwo32 / 2 ? kLargestPowerOfTwo32 : 2 * n);
}

int EstimatePeriodByAutocorrelation(int n, const float* samples, int& periodsOut, YFFT& fft, float* scratch)
{
    periodsOut = -1;
    const int m = AutocorrelationSize(n);
    if (n < 1)
        return -1;
    float* r = scratch;
    YVec::Copy(samples, r, n);
    YVec::Zero(r + n, m - n);

    // Power spectrum |X|^2, transformed back: the autocorrelation of the zero-padded frame.
    fft.SetSize(m);
    fft.Forward(r, r);
    r[0] *= r[0];
    r[1] *= r[1];
    for (int i = 2; i + 1 < m; i += 2)
    {
        const float re = r[i], im = r[i + 1];
        r[i] = re * re + im * im;
        r[i + 1] = 0.0f;
    }
    fft.Inverse(r, r);
    if (std::fabs(fft.Scale() - 1.0f) >= 1e-10f)
        YVec::MultiplyConstant(r, fft.Scale(), m);

    if (r[0] <= 1e-5f)
        return -1;
    // Skip the central lobe: first fall below zero, then the first rise above it.
    int k1 = 1;
    while (k1 < n && !(r[k1] < 0.0f))
        ++k1;
    int k2 = k1;
    while (k2 < n && !(r[k2] > 0.0f))
        ++k2;
    const int s = k2 < 4 ? 3 : k2;
    int period;
    if (s < n)
    {
        float mn, mx;
        int mnAt, mxAt;
        YVec::MinMaxIndex(r + s, n - s, mn, mnAt, mx, mxAt);
        period = s + (std::fabs(mn) < std::fabs(mx) ? mxAt : mnAt);
    }
    else
        period = s - 1;
    periodsOut = n / period;
    return period;
}

YPitchDetector::YPitchDetector()
{
    m_overlapFraction = 0.5;
}

YPitchDetector::~YPitchDetector() = default;

void YPitchDetector::SetSize()
{
    YFFTBlockProcessor::SetSize();
    if (m_analysis.SampleRate() >= 1.0)
        m_analysis.Setup(m_overlapFraction, m_analysis.SampleRate(), m_blockSize);
    // Sized here so that the autocorrelation of every frame finds its transform ready.
    const int m = AutocorrelationSize(m_blockSize);
    m_analysis.Fft().SetSize(m);
    m_correlation.SetCount(m);
    Reset();
}

void YPitchDetector::Reset()
{
    YFFTBlockProcessor::Reset();
}

void YPitchDetector::OnBlock(int blockSize, const float* block)
{
    YSpectralAnalysis& a = m_analysis;
    a.SetUsePreviousPeak(a.MaxFrequency() < 5001.0);
    if (a.MaxFrequency() >= 5001.0 || a.FrameSize() != blockSize)
        return;
    int periods = -1;
    const int period = EstimatePeriodByAutocorrelation(blockSize, block, periods, a.Fft(), m_correlation.Data());
    a.SetPeakBin(periods);
    // The time-domain estimate is trusted below 500 Hz only.
    if (periods >= 1 && periods < a.BinCount() && a.Frequencies()[periods] >= 500.0)
    {
        a.SetUsePreviousPeak(false);
        a.SetPeakBin(-1);
    }
    else
        a.SetUsePreviousPeak(period > 0);
}

void YPitchDetector::OnSpectrum(int blockSize, float* spectrum)
{
    YSpectralAnalysis& a = m_analysis;
    if (a.FrameSize() != blockSize)
        return;
    const int endBin = a.Harmonics() < 2 ? a.MaxBin() : blockSize / 2;
    a.Analyze(spectrum, a.MinBin(), endBin);
    a.DetectPitch();
}
