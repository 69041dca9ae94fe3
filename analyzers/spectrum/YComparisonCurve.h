#pragma once

#include <cstdint>

struct YStoreContext;

/// The stored curve the analyzer can show beside its spectra: one value per display bin.
struct YComparisonCurve
{
    static constexpr int32_t kCount = 1024;

    /// Saves the values as the element's value (4096 bytes, little-endian 32-bit floats in bin
    /// order) or loads them: 4096 bytes as they are, any other length of 4 bytes or more as
    /// floor(bytes / 4) values fitted to 1024 by linear resampling; less, or a value holding a
    /// number that is not finite, keeps the curve.
    /// Main thread.
    void Store(const YStoreContext& context);

    float values[kCount] = {};
};

/// Fills the 1024 destination values from n source values by linear resampling (the first and
/// last values kept at both ends; one value fills all). source may be destination.
void FitCurveTo1024(float* source, int32_t n, float* destination);
