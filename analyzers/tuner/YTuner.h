#pragma once

#include "analyzers/tuner/YPolyTuner.h"
#include "analyzers/tuner/YTunerSettings.h"
#include "dsp/pitch/YPitchDetector.h"
#include "foundation/core/YCriticalSection.h"
#include "foundation/text/YString.h"
#include "analyzers/YDisplayList.h"

#include <atomic>
#include <cstdint>

/// The monophonic tuner of one analysis source: follows the pitch of the first channel of the
/// source and names its note and deviation.
///
/// Its settings are its own record until the tuner control points it at the control's record,
/// which both tuners then share.
///
/// Threads: the audio thread feeds it, the GUI thread reads the note; both, the rate set-up and
/// the application of detection settings hold the tuner's lock. The polyphonic tuner publishes its
/// readings without a lock; only its set-up keeps the feed out, through a lock of its own that the
/// feed only tries.
class YTuner
{
public:
    /// Builds the detector with the tuner's analysis settings: level gate 0.001, stabilisation
    /// 0.1 s, change limit 0.75, 8 harmonics for the refinement, frames overlapping by 0.8.
    YTuner();
    virtual ~YTuner();
    YTuner(const YTuner&) = delete;
    YTuner& operator=(const YTuner&) = delete;

    /// Sets the detector and the polyphonic tuner (its string frequencies too) up for a sample
    /// rate; the detector: analysis length round(rate / 48000 x 4096) with
    /// high accuracy (x 16384 without), taken to the nearer of the power of two at or above it and
    /// its half (a tie gives the half); the detector starts over. Nothing below 1 Hz. Allocates.
    void SetSampleRate(double rate);
    /// One block of one channel to the pitch detector, under the tuner's lock, which is only
    /// tried: a block that finds it held (the display reading the detector) is left out; not
    /// while the tuner is switched off ("TunerEnabled"). With "PolyTunerEnabled" the block also
    /// goes to the polyphonic tuner, unless its set-up runs. Audio thread; never allocates, never
    /// waits.
    void Feed(const float* samples, int32_t count);
    /// The detected pitch in Hz, its deviation from the nearest note in semitones (-0.5 .. 0.5) and
    /// the note's name with its octave ("A4" for the base frequency); false without a pitch, when
    /// only frequency is written.
    bool GetNote(double& frequency, double& deviation, YString& note);
    /// The settings' detection values to the detector: frequency range, stabilisation and method;
    /// a changed accuracy sets the detector up again for the current rate. Under the tuner's lock.
    /// The record's "TunerEnabled" and "PolyTunerEnabled" reach the feed here too.
    void ApplyDetectionSettings();
    /// The lock over the detector that the display side takes.
    YCriticalSection& GetLock() noexcept { return m_lock; }

    /// The record the tuner reads (its own until SetSettings); never null.
    YTunerSettings& Settings() noexcept { return *m_settings; }
    /// Points the tuner at another record (the tuner control's), or back at its own with null.
    void SetSettings(YTunerSettings* settings) noexcept
    {
        m_settings = settings ? settings : &m_ownSettings;
        m_tunerOn.store(m_settings->tunerEnabled, std::memory_order_relaxed);
        m_polyOn.store(m_settings->polyTunerEnabled, std::memory_order_relaxed);
        m_polyTuner.SetSettings(m_settings);
    }
    /// The polyphonic tuner fed with the same blocks, sharing the settings.
    YPolyTuner& PolyTuner() noexcept { return m_polyTuner; }

    /// Frequency of A4 in Hz ("BaseFrequency").
    void SetBaseFrequency(double hz) noexcept { m_settings->baseFrequency = hz; }
    /// The shorter analysis length (on by default); takes effect at the next SetSampleRate.
    void SetHighAccuracy(bool on) noexcept { m_settings->highAccuracy = on; }
    /// Whether the tuner runs ("TunerEnabled", on by default): the record's flag and the one the
    /// feed reads. GUI thread.
    void SetEnabled(bool on) noexcept
    {
        m_settings->tunerEnabled = on;
        m_tunerOn.store(on, std::memory_order_relaxed);
    }
    bool IsEnabled() const noexcept { return m_settings->tunerEnabled; }
    /// The controls that show the note; the editor's update repaints them.
    YDisplayList& Displays() noexcept { return m_displays; }
    /// Analysis length in samples, 0 before the first set-up.
    int32_t GetLength() const noexcept { return m_length; }
    double GetSampleRate() const noexcept { return m_sampleRate; }

private:
    void SetUp(double rate);

    YPitchDetector m_detector;
    YCriticalSection m_lock;
    // Keeps the feed out of the polyphonic tuner while SetSampleRate rebuilds it.
    YCriticalSection m_polyLock;
    YTunerSettings m_ownSettings;
    YTunerSettings* m_settings = &m_ownSettings;
    YDisplayList m_displays;
    YPolyTuner m_polyTuner;
    int32_t m_length = 0;
    double m_sampleRate = 0.0;
    bool m_setUpWithHighAccuracy = true;
    // The record's switches as the feed reads them (SetEnabled, ApplyDetectionSettings).
    std::atomic<bool> m_tunerOn{true};
    std::atomic<bool> m_polyOn{true};
};
