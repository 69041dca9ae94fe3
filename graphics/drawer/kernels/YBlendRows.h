#pragma once

#include "kernels/YKernelSlot.h"

#include <cstdint>

class YColor;

/// The row kernels of the blend operators that have instruction-set forms: the alpha blend of a
/// row of source samples, which bit blits and pattern blits of images spend their time in. Each
/// entry point picks its form (SSE2, AVX2) at its first call, as the kernel table's slots do; every
/// form gives exactly the pixels of `BlendPixel<YBlendMode::AlphaBlend>`.
class YBlendRows
{
public:
    /// (pixels, samples, count, opacity): each sample S mixed into its pixel with the weight
    /// ((S alpha + 1) x opacity) >> 8; the pixels' alpha bytes stay. Never allocates.
    using SampleRowKernel = void(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity);

    static YKernelSlot<kKernelOutsideTable, SampleRowKernel> AlphaBlendSamples;
};
