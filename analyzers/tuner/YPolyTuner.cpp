/*
 * Finds several strings in one spectrum: peaks become candidates with levels relative to the
 * loudest, and each string in turn looks among them for a harmonic series near its target. A
 * string's matches are marked as used, so slot order affects the result. Settings reach the
 * detection through atomics, and results go from the working reading through Publish to
 * GetReading. SetSampleRate must have set up the analysis for the block size, or frames are
 * ignored.
 */
#include "analyzers/tuner/YPolyTuner.h"

#include "foundation/core/YPowerOfTwo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
// A semitone below and above a target.
constexpr double kSemitoneDown = 0.943874313;
constexpr double kSemitoneUp = 1.059463094;
} // namespace

YPolyTuner::YPolyTuner()
{
    m_overlapFraction = 0.875;
    for (int32_t i = 0; i < kStringCount; ++i)
        m_frequencies[i].store(-1.0);
    Publish();
    UpdateStringFrequencies();
}

YPolyTuner::~YPolyTuner() = default;

// Points at the caller's record without copying it, so the record must outlive its use here.
void YPolyTuner::SetSettings(YTunerSettings* settings) noexcept
{
    m_settings = settings != nullptr ? settings : &m_ownSettings;
    UpdateStringFrequencies();
}

void YPolyTuner::UpdateStringFrequencies()
{
    for (int32_t i = 0; i < kStringCount; ++i)
    {
        const int32_t k = m_settings->notes[i];
        // Note 69 gives the base frequency itself and note 57, twelve semitones lower, gives half
        // of it. The value -1 marks a slot without a note, which OnSpectrum skips.
        const double f = k >= 0 ? m_settings->baseFrequency * std::pow(2.0, (k - 69) / 12.0) : -1.0;
        m_frequencies[i].store(f, std::memory_order_relaxed);
    }
    m_levelThreshold.store(m_settings->levelThreshold, std::memory_order_relaxed);
    m_minAverageLevel.store(m_settings->minAverageLevel, std::memory_order_relaxed);
    m_maxHarmonicDeviation.store(m_settings->maxHarmonicDeviation, std::memory_order_relaxed);
    m_harmonicCount.store(m_settings->harmonicCount, std::memory_order_relaxed);
}

void YPolyTuner::SetSampleRate(double rate)
{
    if (rate < 1.0)
        return;
    m_sampleRate = rate;
    // 48000 Hz gives exactly 16384; 44100 Hz gives 15053, which is also taken to 16384.
    const auto l = static_cast<int32_t>(std::rint(rate * 0.3413333333333333));
    const int32_t size = l < 1 ? 1 : NearestPowerOfTwo(l);
    if (size != m_blockSize)
        m_blockSize = size;
    YFFTBlockProcessor::SetSize();
    YFFTBlockProcessor::Reset();
    m_analysis.SetMinFrequency(20.0);
    m_analysis.SetMaxFrequency(20000.0);
    m_analysis.SetProductPasses(0);
    m_analysis.Setup(m_overlapFraction, rate, m_blockSize);
}

// Only the flags are cleared: the shown and latest deviations stay, so a string that returns is
// compared with its last detection.
void YPolyTuner::ClearDetections() noexcept
{
    for (bool& d : m_working.detected)
        d = false;
    Publish();
}

void YPolyTuner::Publish() noexcept
{
    const uint32_t s = m_sequence.load(std::memory_order_relaxed);
    m_sequence.store(s + 1, std::memory_order_relaxed);
    // Every value is released: none becomes visible before the odd counter stored above.
    for (int32_t i = 0; i < kStringCount; ++i)
    {
        m_detected[i].store(m_working.detected[i], std::memory_order_release);
        m_shown[i].store(m_working.shown[i], std::memory_order_release);
        m_latest[i].store(m_working.latest[i], std::memory_order_release);
    }
    // The release store makes the values above visible to a reader that sees this even counter.
    m_sequence.store(s + 2, std::memory_order_release);
}

YPolyTuner::Reading YPolyTuner::GetReading() const noexcept
{
    Reading r;
    for (;;)
    {
        const uint32_t before = m_sequence.load(std::memory_order_acquire);
        // An odd counter means a publication is under way, so a copy begun now could mix two
        // frames.
        if ((before & 1u) != 0)
        {
            std::this_thread::yield();
            continue;
        }
        // Every value is acquired: the counter read again below cannot be read before them.
        for (int32_t i = 0; i < kStringCount; ++i)
        {
            r.detected[i] = m_detected[i].load(std::memory_order_acquire);
            r.shown[i] = m_shown[i].load(std::memory_order_acquire);
            r.latest[i] = m_latest[i].load(std::memory_order_acquire);
        }
        if (m_sequence.load(std::memory_order_relaxed) == before)
            return r;
    }
}

// The anchor is the harmonic number searched for first; its frequency divided by that number gives
// the fundamental from which the other harmonics are predicted. Among the sets that pass, the one
// with the smallest summed relative deviation wins, and on a tie the earlier anchor stays. On
// failure best is left untouched.
bool YPolyTuner::FindBest(const Candidate* c, int32_t count, double target, int32_t anchor, int32_t harmonics,
                          bool includeUsed, int32_t* best) const noexcept
{
    // For a target of 110 Hz and anchor 1 the window runs from about 103.8 to 116.5 Hz; with
    // anchor 4 it is four times as high.
    const double low = target * anchor * kSemitoneDown;
    const double high = target * anchor * kSemitoneUp;
    const double needed = harmonics * m_minAverageLevel.load(std::memory_order_relaxed);
    const double tolerance = m_maxHarmonicDeviation.load(std::memory_order_relaxed);
    double bestDeviation = 1.7e308;
    bool found = false;
    int32_t match[kMaxHarmonics + 1];
    for (int32_t a = 0; a < count; ++a)
    {
        if (c[a].used && !includeUsed)
            continue;
        if (c[a].frequency < low)
            continue;
        // Leaving early here and in the inner search relies on candidates in rising frequency;
        // OnSpectrum adds them in bin order.
        if (c[a].frequency >= high)
            break;
        const double f0 = c[a].frequency / anchor;
        match[anchor] = a;
        double levels = c[a].level;
        double deviations = 0.0;
        bool all = true;
        for (int32_t m = 1; m <= harmonics && all; ++m)
        {
            if (m == anchor)
                continue;
            const double e = m * f0;
            int32_t taken = -1;
            double nearest = 0.0;
            for (int32_t j = 0; j < count; ++j)
            {
                const double plain = std::fabs(c[j].frequency - e);
                // A used candidate 3 Hz away counts as 6 and loses to a free one 5 Hz away. The
                // tolerance test below takes the plain distance again, so being used never makes a
                // match fail by itself.
                const double distance = c[j].used ? 2.0 * plain : plain;
                if (taken < 0 || distance < nearest)
                {
                    taken = j;
                    nearest = distance;
                }
                if (c[j].frequency > e)
                    break;
            }
            const double plain = std::fabs(c[taken].frequency - e);
            if (plain >= tolerance * e)
                all = false;
            else
            {
                match[m] = taken;
                levels += c[taken].level;
                deviations += plain / e;
            }
        }
        // Comparing the sum of levels with harmonics times the minimum is a test of the average
        // level, anchor included.
        if (all && levels >= needed && deviations < bestDeviation)
        {
            bestDeviation = deviations;
            found = true;
            std::copy(match + 1, match + harmonics + 1, best + 1);
        }
    }
    return found;
}

void YPolyTuner::OnSpectrum(int blockSize, float* spectrum)
{
    YPolyTunerAnalysis& a = m_analysis;
    if (a.FrameSize() != blockSize)
        return;
    const int32_t bins = blockSize / 2;
    a.Analyze(spectrum, 1, bins);
    const float* m = a.Magnitudes();
    const double* phi = a.Frequencies();
    int32_t* peaks = a.Peaks();
    const int32_t peakCount = FindSpectralPeaks(m, bins, peaks, a.PeakCapacity());
    float loudest = 0.0f;
    for (int32_t i = 0; i < peakCount; ++i)
        loudest = std::max(loudest, m[peaks[i]]);
    // This absolute limit stops a quiet frame early, since the levels below are relative to the
    // loudest peak and would hide how faint it is.
    if (peakCount == 0 || loudest < 10.0f)
    {
        ClearDetections();
        return;
    }

    Candidate candidates[kMaxCandidates];
    int32_t count = 0;
    const double threshold = m_levelThreshold.load(std::memory_order_relaxed) * loudest;
    // When more than kMaxCandidates peaks pass, those in the lowest bins are kept.
    for (int32_t i = 0; i < peakCount && count < kMaxCandidates; ++i)
    {
        const int32_t j = peaks[i];
        if (m[j] >= threshold)
            candidates[count++] = {phi[j], std::max(static_cast<double>(m[j]) / loudest, 1e-10), false};
    }
    // "HarmonicCount" outside what the match list holds detects nothing.
    const int32_t n = m_harmonicCount.load(std::memory_order_relaxed);
    // These bounds also protect the fixed arrays below, which are indexed from 1 to n.
    if (n < 2 || n > kMaxHarmonics || count < n)
    {
        ClearDetections();
        return;
    }

    for (int32_t s = 0; s < kStringCount; ++s)
    {
        const double target = m_frequencies[s].load(std::memory_order_relaxed);
        if (target <= 0.0)
        {
            m_working.detected[s] = false;
            continue;
        }
        // The first three slots are searched from their fundamental, the others from their highest
        // harmonic, n.
        const int32_t anchor = s < 3 ? 1 : n;
        int32_t best[kMaxHarmonics + 1];
        // Free candidates are tried as anchors first; used ones are admitted only if that finds
        // nothing, so strings can share peaks.
        if (!FindBest(candidates, count, target, anchor, n, false, best) &&
            !FindBest(candidates, count, target, anchor, n, true, best))
        {
            m_working.detected[s] = false;
            continue;
        }
        double d[kMaxHarmonics];
        // Dividing by the harmonic number puts all matches on the fundamental's scale: harmonic 2
        // at 222 Hz against a target of 110 Hz gives 12 x log2(111 / 110), about 0.157 semitones.
        for (int32_t i = 1; i <= n; ++i)
            d[i - 1] = 12.0 * std::log2(candidates[best[i]].frequency / i / target);
        std::sort(d, d + n);
        const double median = d[(n + 1) / 2];
        // The display moves only when two successive detections agree. After a latest value of
        // 0.30, a jump to 0.60 leaves it alone, and a following 0.58 is shown.
        if (std::fabs(median - m_working.latest[s]) < 0.1)
            m_working.shown[s] = median;
        m_working.latest[s] = median;
        m_working.detected[s] = true;
        for (int32_t i = 1; i <= n; ++i)
            candidates[best[i]].used = true;
    }
    Publish();
}
