#pragma once

// The instruction-set forms of YFastMath's block entry points, for its slots and for the tests that
// hold the forms against each other. Only the kernel library, the compressor engine's step forms
// (which take logarithms within their own passes) and their tests include this.
//
// Every form computes each lane with the same operations in the same order, without fused
// multiply-add, so the forms give the same bits for every input; lanes that the vector steps do not
// cover (out of range, not positive and normal, NaN) are answered by the C library in every form.

#include <cstdint>

namespace YFastMathSse2
{
void ExpBlock(const float* src, float* dst, int32_t n) noexcept;
void ExpToFloatBlock(const double* src, float* dst, int32_t n) noexcept;
void LnBlock(const float* src, float* dst, int32_t n) noexcept;
} // namespace YFastMathSse2

namespace YFastMathAvx2
{
void ExpBlock(const float* src, float* dst, int32_t n) noexcept;
void ExpToFloatBlock(const double* src, float* dst, int32_t n) noexcept;
void LnBlock(const float* src, float* dst, int32_t n) noexcept;
} // namespace YFastMathAvx2
