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
/// Threads: fed on the audio thread (the detection allocates nothing, never waits). Each frame's
/// findings for all strings are published together as one reading, through a sequence counter that
/// the audio thread bumps before and after writing: a reader on any thread copies the reading and
/// keeps it only when the counter was even and unchanged around the copy, so it never mixes two
/// frames and never makes the audio thread wait. The settings side recomputes the string
/// frequencies, each a whole value.
class YPolyTuner : public YFFTBlockProcessor
{
public:
    static constexpr int32_t kStringCount = YTunerSettings::kStringCount;
    static constexpr int32_t kMaxCandidates = 256;
    static constexpr int32_t kMaxHarmonics = 12;

    /// Zeroed deviations, the string frequencies of its own settings.
    YPolyTuner();
    ~YPolyTuner() override;

    /// Takes the record's values into the ones the feed reads: frequency[i] = base x
    /// 2^((note - 69) / 12) for each slot with a note, else -1, and the detection thresholds and
    /// harmonic count. The record itself is edited on the GUI thread; call this after it changed.
    void UpdateStringFrequencies();
    /// Frames of rint(rate x 0.3413) samples taken to the nearer of the power of two at or above it
    /// and its half (a tie gives the half), analysed from 20 Hz to 20 kHz; starts over. Nothing below
    /// 1 Hz. Allocates.
    void SetSampleRate(double rate);

    /// The record the tuner reads (its own until SetSettings); never null.
    YTunerSettings& Settings() noexcept { return *m_settings; }
    /// Reads another record from now on (its own with null), taking its values at once.
    void SetSettings(YTunerSettings* settings) noexcept;

    /// What one analysed frame found, for every string.
    struct Reading
    {
        /// Whether the frame found the string.
        bool detected[kStringCount] = {};
        /// The deviation the display shows, semitones (positive: sharp).
        double shown[kStringCount] = {};
        /// The most recent detection's deviation, semitones.
        double latest[kStringCount] = {};
    };

    double StringFrequency(int32_t slot) const noexcept { return m_frequencies[slot].load(std::memory_order_relaxed); }
    /// The last published reading, all of it from one frame. Any thread; never holds up the
    /// audio thread (a copy that overlapped a publication is taken again).
    Reading GetReading() const noexcept;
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
    /// Publishes the working reading: counter odd, the values, counter even. One writer at a time
    /// (the audio thread, or the set-up while it keeps the feed out).
    void Publish() noexcept;
    /// Tries every anchor in the slot's window; with includeUsed the used candidates too. Returns
    /// whether a best set was found (its matches in best).
    bool FindBest(const Candidate* candidates, int32_t count, double target, int32_t anchor, int32_t harmonics,
                  bool includeUsed, int32_t* best) const noexcept;

    double m_sampleRate = 0.0;
    YPolyTunerAnalysis m_analysis;
    std::atomic<double> m_frequencies[kStringCount];
    // The record's detection values as the feed reads them (UpdateStringFrequencies).
    std::atomic<double> m_levelThreshold{0.0};
    std::atomic<double> m_minAverageLevel{0.0};
    std::atomic<double> m_maxHarmonicDeviation{0.0};
    std::atomic<int32_t> m_harmonicCount{0};
    // The writer's own reading, carried from frame to frame.
    Reading m_working;
    // The published reading and its sequence counter (odd while it is being written).
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<bool> m_detected[kStringCount];
    std::atomic<double> m_shown[kStringCount];
    std::atomic<double> m_latest[kStringCount];
    YTunerSettings m_ownSettings;
    YTunerSettings* m_settings = &m_ownSettings;
};
