#pragma once

#include <cstdint>

/// The settings of a "Normal" render that editors prepare while the audio side renders from a
/// stable copy: the generator keeps an edited and an active block of this layout.
struct YGeneratorShapeBlock
{
    static constexpr int32_t kHarmonicLevels = 7;
    static constexpr int32_t kItems = 32;

    double Shape = 5.0;
    double EnvelopeDepth = 0.0;
    double StepDepth = 0.0;
    double Smoothness = 0.0;
    double CustomSampleDepth = 0.0;
    double Phase = 0.0;
    double Skew = 0.0;
    double FullSkew = 0.0;
    double Halve = 0.0;
    double HarmonicLevels[kHarmonicLevels] = {};
    double HarmonicPhases[kHarmonicLevels] = {};
    double Items[kItems] = {};
    bool PostEnable = false;
    bool PostWrap = false;
    double PostScale = 1.0;
    double PostAdd = 0.0;

    /// The defaults: "Sine", no depths or operations, items alternating 1 and -1.
    void Reset() noexcept;
};
