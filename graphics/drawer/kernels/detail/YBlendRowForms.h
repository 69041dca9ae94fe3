#pragma once

// The instruction-set forms of YBlendRows' entry points, for its slots and for the tests that hold
// the forms against the pixel rule. Declarations only, so that the AVX2 translation unit includes
// no inline code it could emit for the baseline.

#include <cstdint>

class YColor;

namespace YBlendRowsSse2
{
void AlphaBlendSamples(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept;
} // namespace YBlendRowsSse2

namespace YBlendRowsAvx2
{
void AlphaBlendSamples(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept;
} // namespace YBlendRowsAvx2
