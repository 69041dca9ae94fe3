#pragma once

// The instruction-set forms of the compressor engine's per-sample passes: the entry points that
// dispatch between them, and the AVX2 forms. Every form gives the same bits. Only the engine, those
// forms and their tests include this.

#include "kernels/YKernelSlot.h"

#include <cstdint>

namespace YEngineSteps
{

/// (src, scale, b, kept, offset, n, last) -> whether a product was not finite: the levels of an
/// engine without a follower (see YEngineSteps::Sse2::PrepareLevels).
using LevelPassKernel = bool(const float* src, float scale, float* b, float* kept, float offset, int32_t n,
                             float& last);
/// (src, scale, b, kept, offset, t, n, last) -> whether a product was not finite: LevelPass, then
/// t := ln b as YFastMath::LnBlock gives it, in one pass. offset is 0 or kLevelFloor, so every b is
/// a positive normal number; t overlaps neither src nor b.
using LevelLnPassKernel = bool(const float* src, float scale, float* b, float* kept, float offset, float* t,
                               int32_t n, float& last);
/// (x, root, level, m): the offset levels and their roots of the square-root domain.
using RootPassKernel = void(float* x, float* root, float* level, int32_t m);
/// (t, x, kept, m, scale, depth, dry, audio, outputs, count, start): the gains from the curve's
/// values, into the audio of one or two channels.
using GainPassKernel = void(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                            const float* const* audio, float* const* outputs, int32_t count, int32_t start);

extern YKernelSlot<kKernelOutsideTable, LevelPassKernel> LevelPass;
extern YKernelSlot<kKernelOutsideTable, LevelLnPassKernel> LevelLnPass;
extern YKernelSlot<kKernelOutsideTable, RootPassKernel> RootPass;
/// The curve's values are roots (the square-root domain) and are squared first.
extern YKernelSlot<kKernelOutsideTable, GainPassKernel> SquaredGainPass;
extern YKernelSlot<kKernelOutsideTable, GainPassKernel> GainPass;

} // namespace YEngineSteps

namespace YEngineStepsAvx2
{
bool LevelPass(const float* src, float scale, float* b, float* kept, float offset, int32_t n, float& last) noexcept;
bool LevelLnPass(const float* src, float scale, float* b, float* kept, float offset, float* t, int32_t n,
                 float& last) noexcept;
void RootPass(float* x, float* root, float* level, int32_t m) noexcept;
void SquaredGainPass(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                     const float* const* audio, float* const* outputs, int32_t count, int32_t start) noexcept;
void GainPass(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
              const float* const* audio, float* const* outputs, int32_t count, int32_t start) noexcept;
} // namespace YEngineStepsAvx2
