/*
 * Feeds audio blocks to a pitch detector and a polyphonic tuner, and turns the detected pitch into
 * a note name and a deviation. Two locks divide the state: m_lock covers the detector and
 * m_polyLock the polyphonic tuner; set-up waits for them, while the feed only tries them. The
 * on/off switches reach the feed as atomics copied from the settings record. Until SetSampleRate
 * has run with a usable rate the stored rate is 0, and a changed accuracy starts no set-up.
 */
#include "analyzers/tuner/YTuner.h"

#include "foundation/core/YPowerOfTwo.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"

#include <cmath>
#include <cstdlib>

namespace
{

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

/// The nearer of the power of two at or above length and its half; a tie gives the half.
int32_t AnalysisLength(int32_t length)
{
    return length < 1 ? 1 : NearestPowerOfTwo(length);
}

} // namespace

YTuner::YTuner()
{
    YSpectralAnalysis& analysis = m_detector.Analysis();
    analysis.SetThreshold(0.001);
    analysis.SetStabilizationTime(0.1);
    analysis.SetSmoothing(0.75);
    analysis.SetHarmonics(8);
    m_detector.SetOverlapFraction(0.8);
    m_polyTuner.SetSettings(m_settings);
}

YTuner::~YTuner() = default;

void YTuner::SetSampleRate(double rate)
{
    if (rate < 1.0)
        return;
    {
        YScopedLock lock(m_lock);
        SetUp(rate);
    }
    // Taken only once m_lock has been released at the end of the block above, so the two locks are
    // never held together here.
    YScopedLock poly(m_polyLock);
    m_polyTuner.UpdateStringFrequencies();
    m_polyTuner.SetSampleRate(rate);
}

// Callers hold m_lock, because the detector is resized and reset here.
void YTuner::SetUp(double rate)
{
    const bool high = m_settings->highAccuracy;
    // High accuracy at 44100 Hz gives 3763.2, rounded to 3763 and then taken to 4096; 96000 Hz
    // gives 8192 directly.
    const int32_t wanted = static_cast<int32_t>(std::lround(rate / 48000.0 * (high ? 4096.0 : 16384.0)));
    const int32_t length = AnalysisLength(wanted);
    m_sampleRate = rate;
    m_length = length;
    m_setUpWithHighAccuracy = high;
    m_detector.Analysis().SetSampleRate(rate);
    m_detector.SetBlockSize(length);
    m_detector.SetSize();
    m_detector.Reset();
}

void YTuner::ApplyDetectionSettings()
{
    m_tunerOn.store(m_settings->tunerEnabled, std::memory_order_relaxed);
    m_polyOn.store(m_settings->polyTunerEnabled, std::memory_order_relaxed);
    YScopedLock lock(m_lock);
    YSpectralAnalysis& a = m_detector.Analysis();
    a.SetMinFrequency(m_settings->minFrequency);
    a.SetMaxFrequency(m_settings->maxFrequency);
    a.UpdateBinRange();
    a.SetStabilizationTime(m_settings->stabilization);
    a.UpdateStabilization();
    a.SetMethod(m_settings->pitchDetectionMode);
    if (m_settings->highAccuracy != m_setUpWithHighAccuracy && m_sampleRate >= 1.0)
        SetUp(m_sampleRate);
}

void YTuner::Feed(const float* samples, int32_t count)
{
    if (!samples || count <= 0)
        return;
    if (m_tunerOn.load(std::memory_order_relaxed))
    {
        // Only tried: a block that meets the display reading the detector is left out, so the
        // audio thread never waits for painting.
        const YTryLock lock(m_lock);
        if (lock.Held())
            m_detector.Process(samples, count);
    }
    if (m_polyOn.load(std::memory_order_relaxed))
    {
        const YTryLock poly(m_polyLock);
        if (poly.Held() && m_polyTuner.GetSampleRate() >= 1.0)
            m_polyTuner.Process(samples, count);
    }
}

bool YTuner::GetNote(double& frequency, double& deviation, YString& note)
{
    {
        // The lock covers only the read, so the logarithm and text work below cannot make the feed
        // drop blocks.
        YScopedLock lock(m_lock);
        frequency = m_detector.Analysis().Pitch();
    }
    const double base = m_settings->baseFrequency;
    if (frequency <= 0.0 || base <= 0.0)
        return false;
    // The note number 12 log2(f / base) + 69, raised by 100 octaves so that it stays positive for
    // the remainder and the division.
    const double b = std::log(frequency / base) * 17.31234049066756 + 1269.0;
    // With a base of 440 Hz, 440 Hz gives 1269: 1269 % 12 = 9 selects "A" and 1269 / 12 - 101 = 4
    // is the octave. 445 Hz gives about 1269.196, the same note with a deviation of 0.196.
    const double c = std::nearbyint(b);
    deviation = b - c;
    const int64_t n = static_cast<int64_t>(c);
    YString octave;
    octave.FromInteger(n / 12 - 101, 10, 1, u' ');
    note = YString(kNoteNames[n % 12]);
    note.Append(octave);
    return true;
}
