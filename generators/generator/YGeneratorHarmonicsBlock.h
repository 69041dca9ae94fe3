#pragma once

#include <cstdint>

/// The settings of a "Harmonics" render: 256 magnitudes (square roots of amplitudes) and phases
/// (in cycles) with the settings that generate and post-process them. The generator keeps an
/// edited and an active block of this layout.
struct YGeneratorHarmonicsBlock
{
    static constexpr int32_t kHarmonics = 256;

    float Magnitudes[kHarmonics] = {};
    float Phases[kHarmonics] = {};
    double Harmonicity = 0.5;
    double Slope = -0.5;
    double Fullness = 0.5;
    double FundamentalMinimum = 0.75;
    double SampleRatio = 1.0;
    double Sharpen = 0.0;
    double Noise = 0.0;
    double Clean = 0.0;
    double Compress = 0.0;
    double Harmonize = 0.0;

    /// The defaults: the fundamental alone at magnitude 1, phases 0, the generation settings above.
    void Reset() noexcept;
};
