/*
 * Turns packed FFT frames into per-bin magnitudes and phase-derived frequencies, then picks a
 * pitch from them. Setup sizes the arrays everything else works on. For a frame, Analyze runs
 * first, and DetectPitch reads the magnitudes, frequencies and peak it left. The chosen search
 * hands a bin to UpdatePitch, which turns it into the pitch. m_work is scratch for both Analyze
 * and FindFundamental, so its content does not last between them.
 */
#include "dsp/spectral/YSpectralAnalysis.h"

#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn10 = 2.302585092994046;
} // namespace

YSpectralAnalysis::YSpectralAnalysis()
{
    m_fft.SetDivideInverse(true);
    m_fft.SetScale(1.0f);
}

void YSpectralAnalysis::Setup(double overlapFraction, double sampleRate, int frameSize)
{
    const int n = std::max(frameSize, 0);
    m_overlapFraction = overlapFraction;
    m_sampleRate = sampleRate;
    m_frameSize = n;
    m_peakBin = -1;
    // The overlap is cut to whole samples and kept at most n - 1, so Hop() is at least 1 for a
    // non-empty frame and can be divided by. 2048 samples at 0.875 overlap by 1792 and hop by 256.
    int e = static_cast<int>(std::trunc(n * overlapFraction));
    e = std::max(std::min(n - 1, e), 0);
    m_overlapSamples = e;
    const double share = n > 0 ? static_cast<double>(e) / n : 0.0;
    m_actualOverlapFraction = share;
    m_hopFraction = 1.0 - overlapFraction;
    // Bin 1 advances by 2 pi per frame length, so by 2 pi H / N per hop.
    m_phaseAdvance = n > 0 ? kTwoPi - share * kTwoPi : 0.0;
    m_binWidth = n > 0 ? sampleRate / n : 0.0;
    m_binsPerHz = sampleRate > 0.0 ? n / sampleRate : 0.0;

    const int bins = n / 2;
    m_magnitudes.SetCount(bins);
    m_phases.SetCount(bins);
    m_work.SetCount(bins);
    m_frequencies.SetCount(bins);
    m_previousPhases.SetCount(bins);
    m_estimates.SetCount(bins + 1);
    YVec::Zero(m_previousPhases.Data(), bins);
    m_pitchBin = -1;
    m_pitch = -1.0;
    m_lastRawPitch = 0.0;
    m_stabilizationCountdown = 0;
    if (sampleRate >= 1.0)
    {
        // Stabilisation goes first because UpdateSmoothing multiplies its step by the frame count
        // found here.
        UpdateStabilization();
        UpdateSmoothing();
        UpdateBinRange();
    }
}

void YSpectralAnalysis::UpdateStabilization()
{
    if (m_sampleRate >= 1.0 && m_frameSize != 0)
        m_stabilizationFrames = static_cast<int>(std::lround(m_sampleRate * m_stabilizationTime / Hop()));
}

void YSpectralAnalysis::UpdateSmoothing()
{
    if (m_sampleRate < 1.0)
        return;
    m_smoothingOn = m_smoothing + 1e-10 < 1.0 ? 1 : 0;
    if (m_smoothingOn)
    {
        // 20 s^4 + 0.01 decades per second of signal, spread over the updates.
        const double s2 = m_smoothing * m_smoothing;
        m_maxStepLog10 = Hop() * (20.0 * s2 * s2 + 0.01) / m_sampleRate;
        // With stabilisation on, a steady pitch reaches UpdatePitch once per that many frames, so
        // one step has to cover them all.
        if (m_stabilizationFrames > 0)
            m_maxStepLog10 *= m_stabilizationFrames;
    }
}

void YSpectralAnalysis::UpdateBinRange()
{
    if (m_sampleRate < 1.0)
        return;
    const int top = std::max(m_frameSize / 2 - 1, 0);
    // Rounding down here and up for the maximum widens the range to whole bins; DetectPitch checks
    // the limits in Hz. With N = 2048 at 48 kHz, 20 Hz gives bin 0 and 1000 Hz gives bin 43.
    const int minBin = static_cast<int>(std::floor(m_minFrequency * m_frameSize / m_sampleRate));
    m_minBin = std::clamp(minBin, 0, top);
    const int maxBin = static_cast<int>(std::ceil(m_frameSize * m_maxFrequency / m_sampleRate));
    m_maxBin = std::max(std::min(maxBin, top), m_minBin);
}

void YSpectralAnalysis::Analyze(const float* spectrum, int firstBin, int endBin)
{
    const int m = m_magnitudes.Count();
    float* magnitudes = m_magnitudes.Data();
    // The first pair holds DC and Nyquist; its "phase" is taken like the others'.
    YVec::Phase(spectrum, m_phases.Data(), m);
    const float* phases = m_phases.Data();
    double* previous = m_previousPhases.Data();
    double* frequencies = m_frequencies.Data();
    const int end = std::min(endBin, m);
    // Bins outside the range keep an earlier frame's frequency and phase, so the range has to
    // cover the overtone bins UpdatePitch reads too.
    for (int k = std::max(firstBin, 0); k < end; ++k)
    {
        const double phi = phases[k];
        // Deviation from the phase a tone at the centre of bin k would have reached. It can span
        // many turns: 7.0 gives quotient 2, so one turn comes off and 0.717 remains, while 2.0
        // gives quotient 0 and stays.
        double delta = phi - (previous[k] + k * m_phaseAdvance);
        previous[k] = phi;
        // Wrap into -pi .. pi by whole turns.
        if (delta > 0.0)
            delta -= kTwoPi * ((static_cast<long long>(delta / kPi) + 1) / 2);
        else
            delta += kTwoPi * ((static_cast<long long>(-delta / kPi) + 1) / 2);
        // The deviation becomes a fraction of a bin. With N = 2048, hop 256 and 48 kHz the advance
        // is 0.785, so 0.2 rad at bin 10 gives 10.255 bins, or 240.3 Hz.
        frequencies[k] = m_binWidth * (k + delta / m_phaseAdvance);
    }

    YVec::Magnitude(spectrum, magnitudes, m);
    // Taken before the product passes, so the level gate in DetectPitch sees the frame's own peak.
    m_maxMagnitude = m > 0 ? YVec::Max(magnitudes, m) : 0.0f;

    if (m_productPasses <= 0 || m == 0)
        return;
    float* work = m_work.Data();
    for (int pass = 1; pass <= m_productPasses; ++pass)
    {
        // Each pass multiplies the spectrum by its image compressed by two, renormalised to the peak.
        const int l = m >> pass;
        if (l <= 0)
            break;
        // A later pass reads the products of the one before: after two passes bin 10 depends on
        // bins 10, 20 to 21 and 40 to 43.
        for (int k = 0; k < l; ++k)
            work[k] = magnitudes[k] * (magnitudes[2 * k] + magnitudes[2 * k + 1]);
        const float peak = std::max(YVec::Max(work, l), 1e-10f);
        YVec::MultiplyConstant(work, m_maxMagnitude / peak, magnitudes, l);
    }
    // Bins past the last pass's length lack some factors and are cleared: 1024 bins and 2 passes
    // keep 256.
    const int kept = m >> std::min(m_productPasses, 30);
    YVec::Zero(magnitudes + kept, m - kept);
}

// Steps to the larger neighbour until neither is larger, or until lo or hi is reached. A start not
// strictly inside lo .. hi comes back unchanged, so callers clamp the result. It reads i - 1 and i
// + 1, so both limits must be valid bins.
int YSpectralAnalysis::Climb(int i, int lo, int hi) const noexcept
{
    const float* mag = m_magnitudes.Data();
    if (!(lo < i && i < hi))
        return i;
    for (;;)
    {
        const float l = mag[i - 1], c = mag[i], r = mag[i + 1];
        if (l >= r)
        {
            if (c >= l)
                break;
            --i;
        }
        else
        {
            if (c >= r)
                break;
            ++i;
        }
        if (i <= lo || i >= hi)
            break;
    }
    return i;
}

int YSpectralAnalysis::FindPeakNearPrevious(int lo, int hi)
{
    const int m = m_magnitudes.Count();
    hi = std::min(hi, m - 1);
    if (hi < lo)
        return -1;
    const float* mag = m_magnitudes.Data();
    // With no previous peak (-1) the clamp yields lo. In the octave check, d below N/4 keeps 2 * d
    // inside the N/2 magnitudes.
    int d = std::clamp(Climb(m_peakBin, lo, hi), lo, hi);
    // The bin an octave up more than 30 dB stronger: the climb found a subharmonic leak.
    if (d < m_frameSize / 4 && m_frequencies[d] >= 500.0 && mag[d] < 0.0316f * mag[2 * d])
        d = std::clamp(Climb(2 * d, lo, hi), lo, hi);
    m_peakBin = d;
    return d;
}

// Tries q and then its neighbours, because the caller's integer division drops the fraction: 11 /
// 2 gives 5 for 5.5. On failure result keeps its earlier value. q - 1 and q + 1 must be valid
// bins.
bool YSpectralAnalysis::SubharmonicAt(int q, float level, int& result) const noexcept
{
    const float* w = m_work.Data();
    if (w[q] >= level)
        result = q;
    else if (w[q + 1] >= level)
        result = q + 1;
    else if (w[q - 1] >= level)
        result = q - 1;
    else
        return false;
    return true;
}

int YSpectralAnalysis::FindFundamental()
{
    const int m = m_magnitudes.Count();
    if (m_frameSize < 2 || m == 0)
        return -1;
    const float* mag = m_magnitudes.Data();
    float* w = m_work.Data();
    YVec::Copy(mag, w, m);
    if (YVec::Max(w, m) < 1.0f)
        return -1;
    const int minBin = m_minBin, maxBin = std::min(m_maxBin, m);

    int start = minBin;
    if (maxBin > minBin)
    {
        int t = 0;
        YVec::MaxIndex(w + minBin, maxBin - minBin, t);
        t += minBin;
        const float g = 0.01f * w[t];
        // Only when something of weight lies below the peak are the products worth forming.
        if (t > minBin && YVec::Max(w + minBin, t - 1 - minBin) >= g)
        {
            for (int j = t - 1; j >= minBin; --j)
                if (w[j] < g)
                    w[j] = 0.0f;
            int d = t;
            for (int j = minBin; j <= t; ++j)
                if (w[j] >= g)
                {
                    d = j;
                    break;
                }
            start = d;
            int k = d;
            // The products go into w while the factors come from the untouched magnitudes. Bin 10
            // is multiplied by bins 20 to 21 and then 30 to 32. Bins too high for a third-harmonic
            // image are cleared afterwards, as they lack that factor.
            for (; 2 * k < m - 2; ++k)
                w[k] *= mag[2 * k] + mag[2 * k + 1];
            k = d;
            for (; 3 * k < m - 3; ++k)
                w[k] *= mag[3 * k] + mag[3 * k + 1] + mag[3 * k + 2];
            YVec::Zero(w + k, m - k);
        }
    }

    int p = start - 1;
    if (start < maxBin)
    {
        YVec::MaxIndex(w + start, maxBin - start, p);
        p += start;
    }
    // Also catches the empty range, where p is still minBin - 1.
    if (p <= minBin)
    {
        m_peakBin = -1;
        return -1;
    }
    // The lowest subharmonic carrying a tenth of the product peak is the fundamental.
    int result = p;
    if (p >= 4)
    {
        const float level = 0.1f * w[p];
        // Each later success overwrites result, so the order from p / 2 to p / 4 makes the lowest
        // win: for p = 24 the tries centre on 12, 8 and 6.
        SubharmonicAt(p / 2, level, result);
        if (p >= 6)
            SubharmonicAt(p / 3, level, result);
        if (p >= 8)
            SubharmonicAt(p / 4, level, result);
    }
    m_peakBin = result;
    return result;
}

void YSpectralAnalysis::UpdatePitch(int a)
{
    const double* freq = m_frequencies.Data();
    const float* mag = m_magnitudes.Data();
    double b = freq[a];
    if (b >= 1.0 && m_harmonics > 0)
    {
        double* estimates = m_estimates.Data();
        int count = 0;
        estimates[count++] = b;
        const float level = 0.1f * mag[a];
        const int limit = m_frameSize / 2 - 4;
        for (int i = 2; i <= m_harmonics + 1; ++i)
        {
            const long long bin = static_cast<long long>(i) * a;
            if (bin >= limit)
                break;
            const double f = freq[bin] / i;
            if (mag[bin] >= level && std::fabs(f / b - 1.0) < 0.1)
                estimates[count++] = f;
        }
        // The median needs at least two agreeing overtones besides the bin itself: 240, 245 and
        // 241 Hz give 241, so one stray estimate has little effect.
        if (count > 2)
        {
            std::sort(estimates, estimates + count);
            b = estimates[count / 2];
        }
    }
    m_pitchBin = a;
    // The first pitch has no predecessor (-1) and is taken without a limit.
    if (m_smoothingOn && m_pitch >= 1.0)
    {
        if (b < 1.0)
            return;
        const double previous = std::log10(m_pitch);
        const double x = std::clamp(std::log10(b), previous - m_maxStepLog10, previous + m_maxStepLog10);
        b = std::exp(x * kLn10);
    }
    m_pitch = b;
}

void YSpectralAnalysis::DetectPitch()
{
    const int m = m_magnitudes.Count();
    if (m == 0)
        return;
    if (m_threshold > 1e-20 && m_maxMagnitude < m_threshold * (m_frameSize / 2))
        return;
    int bin;
    switch (m_method)
    {
    case kAutomatic:
        bin = m_usePreviousPeak ? FindPeakNearPrevious(m_minBin, m_maxBin) : FindFundamental();
        break;
    case kHarmonicProduct:
        bin = FindFundamental();
        break;
    case kStrongestBin:
        bin = m_minBin - 1;
        if (m_maxBin > m_minBin)
        {
            YVec::MaxIndex(m_magnitudes.Data() + m_minBin, std::min(m_maxBin, m) - m_minBin, bin);
            bin += m_minBin;
        }
        break;
    default:
        return;
    }
    if (bin < 1 || bin >= m)
        return;
    const double f = m_frequencies[bin];
    if (f < m_minFrequency || f > m_maxFrequency)
        return;
    if (m_stabilizationFrames <= 0)
    {
        UpdatePitch(bin);
        return;
    }
    // A new candidate must persist, within -20 % / +25 %, for the whole stabilisation time.
    if (f >= 0.8 * m_lastRawPitch && f <= 1.25 * m_lastRawPitch)
    {
        // With 3 stabilisation frames, a jump sets the countdown to 3 and the third following
        // frame in the band updates the pitch. The reference moves with every frame, so a glide
        // such as 200, 240, 288 Hz still counts as persisting.
        const int before = m_stabilizationCountdown--;
        if (before > 1)
            m_lastRawPitch = f;
        else
        {
            UpdatePitch(bin);
            m_lastRawPitch = f;
            m_stabilizationCountdown = m_stabilizationFrames;
        }
    }
    else
    {
        m_lastRawPitch = f;
        m_stabilizationCountdown = m_stabilizationFrames;
    }
}
