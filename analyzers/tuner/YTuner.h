#pragma once

#include "dsp/pitch/YPitchDetector.h"
#include "foundation/core/YCriticalSection.h"
#include "gui/controls/YDisplayList.h"
#include "foundation/text/YString.h"

#include <cstdint>

/// The monophonic tuner of one analysis source: follows the pitch of the first channel of the
/// source and names its note and deviation.
///
/// Threads: the audio thread feeds it, the GUI thread reads the note; both, and the rate set-up,
/// hold the tuner's lock.
class YTuner
{
public:
    /// Builds the detector with the tuner's analysis settings: level gate 0.001, stabilisation
    /// 0.1 s, 8 harmonics for the refinement, frames overlapping by 0.8.
    YTuner();
    virtual ~YTuner();
    YTuner(const YTuner&) = delete;
    YTuner& operator=(const YTuner&) = delete;

    /// Sets the detector up for a sample rate: analysis length round(rate / 48000 x 4096) with
    /// high accuracy (x 16384 without), taken to the nearer of the power of two at or above it and
    /// its half (a tie gives the half); the detector starts over. Nothing below 1 Hz. Allocates.
    void SetSampleRate(double rate);
    /// One block of one channel to the pitch detector, under the tuner's lock; nothing while the
    /// tuner is switched off. Audio thread; never allocates.
    void Feed(const float* samples, int32_t count);
    /// The detected pitch in Hz, its deviation from the nearest note in semitones (-0.5 .. 0.5) and
    /// the note's name with its octave ("A4" for the base frequency); false without a pitch, when
    /// only frequency is written.
    bool GetNote(double& frequency, double& deviation, YString& note);

    /// Frequency of A4 in Hz (440 by default).
    void SetBaseFrequency(double hz) noexcept { m_baseFrequency = hz; }
    /// The shorter analysis length (on by default); takes effect at the next SetSampleRate.
    void SetHighAccuracy(bool on) noexcept { m_highAccuracy = on; }
    /// Whether the tuner runs ("TunerEnabled", on by default).
    void SetEnabled(bool on) noexcept { m_enabled = on; }
    bool IsEnabled() const noexcept { return m_enabled; }
    /// The controls that show the note; the editor's update repaints them.
    YDisplayList& Displays() noexcept { return m_displays; }
    /// Analysis length in samples, 0 before the first set-up.
    int32_t GetLength() const noexcept { return m_length; }
    double GetSampleRate() const noexcept { return m_sampleRate; }

private:
    YPitchDetector m_detector;
    YCriticalSection m_lock;
    YDisplayList m_displays;
    double m_baseFrequency = 440.0;
    bool m_highAccuracy = true;
    bool m_enabled = true;
    int32_t m_length = 0;
    double m_sampleRate = 0.0;
};
