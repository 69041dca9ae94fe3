#pragma once

#include "analyzers/tuner/YPolyTunerAnalysis.h"
#include "analyzers/tuner/YTunerSettings.h"
#include "dsp/spectral/YFFTBlockProcessor.h"

#include <atomic>
#include <cstdint>

/// The polyphonic tuner: for up to eight strings at once, whether each sounds and how far it
/// deviates from its note. Long overlapping frames (16384 samples at 48 kHz, a new one every eighth)
/// are searched for spectral peaks, and each string looks for peaks forming its harmonic series near
/// its target; peaks a string used count double for the strings after it.
///
/// Threads: fed on the audio thread (the detection allocates nothing); the display reads the flags
/// and deviations, and the settings side recomputes the string frequencies, as whole values.
class YPolyTuner : public YFFTBlockProcessor
{
public:
    static constexpr int32_t kStringCount = YTunerSettings::kStringCount;
    static constexpr int32_t kMaxCandidates = 256;
    static constexpr int32_t kMaxHarmonics = 12;

    /// Zeroed deviations, the string frequencies of its own settings.
    YPolyTuner();
    ~YPolyTuner() override;

    /// frequency[i] = base x 2^((note - 69) / 12) for each slot with a note, else -1.
    void UpdateStringFrequencies();
    /// Frames of rint(rate x 0.3413) samples taken to the nearer of the power of two at or above it
    /// and its half (a tie gives the half), analysed from 20 Hz to 20 kHz; starts over. Nothing below
    /// 1 Hz. Allocates.
    void SetSampleRate(double rate);

    /// The record the tuner reads (its own until SetSettings); never null.
    YTunerSettings& Settings() noexcept { return *m_settings; }
    void SetSettings(YTunerSettings* settings) noexcept { m_settings = settings ? settings : &m_ownSettings; }

    double StringFrequency(int32_t slot) const noexcept { return m_frequencies[slot].load(std::memory_order_relaxed); }
    /// Whether the last frame found the string.
    bool IsDetected(int32_t slot) const noexcept { return m_detected[slot].load(std::memory_order_relaxed); }
    /// The deviation the display shows, semitones (positive: sharp).
    double ShownDeviation(int32_t slot) const noexcept { return m_shown[slot].load(std::memory_order_relaxed); }
    /// The most recent detection's deviation, semitones.
    double LatestDeviation(int32_t slot) const noexcept { return m_latest[slot].load(std::memory_order_relaxed); }
    double GetSampleRate() const noexcept { return m_sampleRate; }
    YPolyTunerAnalysis& Analysis() noexcept { return m_analysis; }

protected:
    /// The detection of one frame.
    void OnSpectrum(int blockSize, float* spectrum) override;

private:
    struct Candidate
    {
        double frequency;
        double level;
        bool used;
    };

    void ClearDetections() noexcept;
    /// Tries every anchor in the slot's window; with includeUsed the used candidates too. Returns
    /// whether a best set was found (its matches in best).
    bool FindBest(const Candidate* candidates, int32_t count, double target, int32_t anchor, int32_t harmonics,
                  bool includeUsed, int32_t* best) const noexcept;

    double m_sampleRate = 0.0;
    YPolyTunerAnalysis m_analysis;
    std::atomic<double> m_frequencies[kStringCount];
    std::atomic<double> m_shown[kStringCount];
    std::atomic<double> m_latest[kStringCount];
    std::atomic<bool> m_detected[kStringCount];
    YTunerSettings m_ownSettings;
    YTunerSettings* m_settings = &m_ownSettings;
};
