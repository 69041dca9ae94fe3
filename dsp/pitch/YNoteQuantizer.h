#pragma once

#include <cstdint>

/// Pulls a detected pitch (a fractional note number, 69 = A 440 Hz) toward the nearest allowed note
/// of a scale. It glides from the detected pitch to the target note instead of jumping, and corrects
/// only the slow part of the deviation from the note, so fast movements such as vibrato pass.
///
/// Set the speeds, the sample rate and the allowed notes, call Update, then Process once per block.
/// Audio thread for Process and Quantize; never allocates, never waits.
class YNoteQuantizer
{
public:
    YNoteQuantizer();

    /// Recomputes the per-sample rates after a speed or the sample rate changed.
    void Update();
    /// The nearest allowed note to x, searching outward with the side toward x first; -1 when x
    /// rounds below 0 or no note is allowed.
    int Quantize(double x) const noexcept;
    /// Processes the note number x detected for a block of n samples; the result is Output().
    void Process(double x, int n) noexcept;

    /// 0..1: how fast the correction sets in after the target note changes.
    void SetGlideSpeed(double speed) noexcept { m_glideSpeed = speed; }
    /// 0..1: how fast the corrected deviation follows the input's deviation.
    void SetTrackingSpeed(double speed) noexcept { m_trackingSpeed = speed; }
    void SetSampleRate(double sampleRate) noexcept { m_sampleRate = sampleRate; }
    /// Allows or forbids a pitch class (note number modulo 12, 0 = C).
    void SetAllowed(int pitchClass, bool allowed) noexcept;
    /// Sets all twelve pitch classes at once.
    void SetAllAllowed(bool allowed) noexcept;
    bool IsAllowed(int pitchClass) const noexcept;

    double GlideSpeed() const noexcept { return m_glideSpeed; }
    double TrackingSpeed() const noexcept { return m_trackingSpeed; }
    double SampleRate() const noexcept { return m_sampleRate; }
    /// Current target note, -1 for none.
    int Note() const noexcept { return m_note; }
    double Input() const noexcept { return m_input; }
    double Output() const noexcept { return m_output; }
    /// Share of the correction applied, 0..1.
    double Progress() const noexcept { return m_progress; }
    double ProgressRate() const noexcept { return m_progressRate; }
    /// Smoothed deviation of the input from the target note.
    double Deviation() const noexcept { return m_deviation; }
    /// Smoothing time of the deviation in samples.
    double TrackingTime() const noexcept { return m_trackingTime; }

private:
    double m_glideSpeed = 0.5;
    double m_trackingSpeed = 0.5;
    double m_sampleRate = 0.0;
    int32_t m_note = -1;
    double m_input = -1.0;
    double m_output = -1.0;
    double m_progress = 0.0;
    double m_progressRate = 0.0;
    double m_deviation = 0.0;
    double m_trackingTime = 0.0;
    bool m_allowedNotes[12];
};
