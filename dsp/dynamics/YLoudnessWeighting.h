#pragma once

class YBiquadFilter;

/// The loudness weighting of the level detectors: a high shelf of +4 dB at 1501.5 Hz (Q 0.7072)
/// followed by a high-pass at 38.05 Hz (Q 0.5) whose numerator is lifted by +0.0432 dB.
class YLoudnessWeighting
{
public:
    /// Sections in the weighting's cascade.
    static constexpr int kSections = 2;

    /// Designs the kSections sections at sections for the sample rate.
    static void Design(YBiquadFilter* sections, double sampleRate);
};
