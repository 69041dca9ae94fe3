#pragma once

#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/shapers/YShaperBlockKernel.h"

#include <cstdint>

class YBiquadFilter;
struct YBiquadPairHolder;
struct YBiquadState;

/// The plain scalar form of every kernel slot: the definition of what the slot computes, written
/// element by element, against which every instruction-set form is checked. Same arguments as the
/// slot of the same name in YKernels. Unless stated, a destination may be the same block as a
/// source of the same index, and a count of 0 or less writes nothing.
namespace YKernelReference
{

// Oscillator and generator-shape kernels. A table argument points at the pointer to T[0] of an
// 8192-point shape table with guard points T[-1], T[8192], T[8193]; R(p) reads it at phase p
// (s = 8192 p, n = trunc(s) mod 8192, t = s - trunc(s)), linearly or by the Catmull-Rom cubic. Of a
// block, the samples in whole groups of four take the neighbours of n modulo 8192, the last n mod 4
// read them directly (guard points included). Phases: one period = 1; an accumulator value is the
// fraction of a phase times 4294967295, truncated, stepping modulo 2^32, index its top 13 bits.

/// dst[i] = R(phase[i]), linear.
void ShapeType0(const float* const* table, float* dst, const float* phase, int32_t n);
/// dst[i] = R(phase[i]), cubic.
void ShapeType0Flagged(const float* const* table, float* dst, const float* phase, int32_t n);
/// dst[i] = float(a * 2.3283064370807974e-10) along the accumulator; returns float(a) * 2^-32 at
/// the end (single-precision product).
double PhaseRamp(float* dst, double start, double increment, int32_t n);
/// dst[i] = T[k] + (T[k+1] - T[k]) t along the accumulator (k + 1 may be the guard point 8192);
/// returns the end accumulator times 2.3283064370807974e-10.
double WavetableLinear(const float* const* table, float* dst, double start, double increment, int32_t n);
/// The cubic through T[k-1] .. T[k+2] along the accumulator; returns as WavetableLinear.
double WavetableCubic(const float* const* table, float* dst, double start, double increment, int32_t n);
/// Generator shape type 1 (see YShapeStages); width of sample i = widths[i >> (shift mod 32)],
/// cubic reads when the low byte of flag is set.
void ShapeType1(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 2.
void ShapeType2(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 3.
void ShapeType3(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 4.
void ShapeType4(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 5.
void ShapeType5(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 6.
void ShapeType6(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 7.
void ShapeType7(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 8.
void ShapeType8(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 9.
void ShapeType9(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 10.
void ShapeType10(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 11.
void ShapeType11(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 12.
void ShapeType12(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 13.
void ShapeType13(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 14.
void ShapeType14(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 15.
void ShapeType15(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 16.
void ShapeType16(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 17.
void ShapeType17(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 18.
void ShapeType18(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 19.
void ShapeType19(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 20.
void ShapeType20(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 21.
void ShapeType21(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 22.
void ShapeType22(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 23.
void ShapeType23(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 24.
void ShapeType24(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 25.
void ShapeType25(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 26.
void ShapeType26(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 27.
void ShapeType27(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 28.
void ShapeType28(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);
/// Generator shape type 29.
void ShapeType29(const float* const* table, float* dst, const float* phase, const float* widths, int32_t shift,
                int32_t n, int32_t flag);

// Float vector kernels (32-bit float blocks; ramps are evaluated in double as start + i*step and
// rounded to float before they multiply).

/// True as soon as abs(x[i]) >= threshold; a NaN never counts; false for an empty block.
bool AnyAbsAtLeast(const float* x, int32_t n, float threshold);
/// x[i] = -x[i] by flipping the sign bit.
void Negate(float* x, int32_t n);
/// dst[i] = start + i*step; returns start + n*step (start for an empty block).
double FillRamp(float* dst, int32_t n, double start, double step);
/// dst[i] = src[i] - floor(src[i]).
void Fraction(float* dst, const float* src, int32_t n);
/// dst[i] = c - src[i].
void SubtractFromConstant(float* dst, const float* src, int32_t n, float c);
/// dst[i] = max(min(src[i], high), low); low above high gives low. A NaN sample is taken as 0
/// (then clamped), so that no invalid value turns into a full-scale one. Returns the largest
/// magnitude written (0 for no samples).
float Clamp(float* dst, const float* src, int32_t n, float low, float high);
/// dst0[i] = src[2i], dst1[i] = src[2i+1] for i below count/2; an odd last float is ignored.
void DeinterleaveStereo(float* dst0, float* dst1, const float* src, int32_t count);
/// dst[i] = src[i*k].
void Decimate(float* dst, const float* src, int32_t n, int32_t k);
/// dst[i] += src[i*k].
void DecimateAdd(float* dst, const float* src, int32_t n, int32_t k);
/// dst[i] = (start + i*step)*src[i]; returns start + n*step (start for an empty block).
double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step);
/// dst[i] += src[i]*k.
void AddScaled(float* dst, const float* src, int32_t n, float k);
/// dst[i] += (start + i*step)*src[i].
void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step);
/// dst[i] = (src[i] + c)*k.
void AddThenScale(float* dst, const float* src, int32_t n, float c, float k);
/// dst[i] = max(min((src[i] + c)*k, high), low); a NaN result is taken as 0 before the clamp.
void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high);
/// dst[i] = src[i]*k + c.
void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c);
/// dst1[i] = dst2[i] = src[i]*k.
void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k);
/// t = src[i]*k; dst1[i] += t; dst2[i] += t.
void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k);
/// dst1[i] = dst2[i] = a[i]*b[i].
void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n);
/// t = a[i]*b[i]; dst1[i] += t; dst2[i] += t.
void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n);
/// dst[i] = (a[i]*k)*b[i].
void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k);
/// dst[i] += (a[i]*k)*b[i].
void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k);
/// dst[i] = b[i]*kb + a[i]*ka.
void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb);
/// dst[i] = src[i]*kSrc + dst[i]*kDst.
void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc);
/// dst[i] = gSrc[i]*src[i] + gDst[i]*dst[i].
void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc);
/// dst[i] = (gbStart + i*gbStep)*b[i] + (gaStart + i*gaStep)*a[i].
void MixRamped(float* dst, const float* a, const float* b, int32_t n, double gaStart, double gaStep,
               double gbStart, double gbStep);
/// dst[i] = (b[i] - a[i])*t[i] + a[i].
void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t);
/// n complex (re, im) pairs: dst = a*conj(b); a and b may both be dst.
void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n);
/// dst[i] = (x*x)*(x*x).
void FourthPower(float* dst, const float* src, int32_t n);
/// dst[i] = sum of channels[c][i]^2 (one channel: x^2; two: ch1^2 + ch0^2; more: ch0^2, then +=
/// each further channel in order); dst may be the first channel.
void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n);
/// k times SumOfSquares.
void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k);
/// dst[i] += src[i].
void Add(float* dst, const float* src, int32_t n);
/// mid = (left + right)*0.5; side = (left - right)*0.5.
void StereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n);
/// left = mid + side; right = mid - side.
void MidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n);
/// Balance matrix M(g, p): for p >= 0 out1 = g(1-p) in1, out2 = g in2 + g p in1; for p < 0
/// out1 = g in1 - g p in2, out2 = g(1+p) in2. gainBuf (null: all 1) scales both inputs first;
/// add set adds the results to the outputs.
void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p,
             uint8_t add, const float* gainBuf);
/// Balance with g + i*gStep and p + i*pStep at sample i (single precision).
void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float gStep, float p, float pStep, uint8_t add, const float* gainBuf);
/// Balance with the matrix scaled by 1 + (e - 1)*abs(p).
void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float p, float e, uint8_t add, const float* gainBuf);
/// BalancePanLaw with g, p and e ramped per sample.
void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n,
                         float g, float gStep, float p, float pStep, float e, float eStep, uint8_t add,
                         const float* gainBuf);
/// Equal-power width w (s = 0.5/sqrt(0.5 w^2 + 0.5)) followed by Balance, as one 2x2 matrix.
void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                  float p, float w, uint8_t add, const float* gainBuf);
/// out1 = s(1+w) in1 + s(1-w) in2, out2 = s(1+w) in2 + s(1-w) in1, s = 0.5 or, normalised,
/// 0.5/sqrt(0.5 w^2 + 0.5); w within 1e-10 of 1 copies (nothing in place).
void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w,
                 uint8_t normalise);
/// StereoWidth with w = wStart + i*wStep in double and no copy shortcut.
void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w,
                       double wStep, uint8_t normalise);
/// Exchanges a[i] and b[i].
void Swap(float* a, float* b, int32_t n);
/// Centred box average over m samples (m/2 before, (m+1)/2 - 1 after), zeros beyond the block,
/// divided by m; negative results become 0 when clampAtZero is set. dst and src differ; m >= 1.
void CenteredMovingAverage(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero);
/// dst[i] = src[i]*r^i with r^i kept in double by repeated multiplication from 1.
void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r);
/// dst[i] += a*b.
void AddConstant(float* dst, int32_t n, float a, float b);
/// dst[i] -= a*b.
void SubtractConstant(float* dst, int32_t n, float a, float b);
/// dst[i] += (max(c, dst[i]) - dst[i])*amount.
void MaxConstantMix(float* dst, int32_t n, float c, float amount);
/// dst[i] += (min(c, dst[i]) - dst[i])*amount.
void MinConstantMix(float* dst, int32_t n, float c, float amount);
/// dst[i] += (src[i]*dst[i] - dst[i])*amount.
void MultiplyMix(float* dst, const float* src, int32_t n, float amount);
/// dst[i] += src[i]*amount.
void AddMix(float* dst, const float* src, int32_t n, float amount);
/// dst[i] -= src[i]*amount.
void SubtractMix(float* dst, const float* src, int32_t n, float amount);
/// dst[i] += (max(src[i], dst[i]) - dst[i])*amount.
void MaxMix(float* dst, const float* src, int32_t n, float amount);
/// dst[i] += (min(src[i], dst[i]) - dst[i])*amount.
void MinMix(float* dst, const float* src, int32_t n, float amount);
/// One run of a moving average's ring (no wrap): each src[i] replaces ring[i], the running sum
/// takes the difference in double and dst[i] = float(sum) * inverseLength, below 0 made 0 when
/// floorAtZero is set (NaN stays); returns the sum. The samples go in pairs from the run's start:
/// with d0, d1 a pair's differences, the sums are sum + d0 and sum + (d0 + d1); an odd last
/// sample adds its difference alone. src may be dst; ring is neither.
double MovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                     uint8_t floorAtZero);
/// A level follower's gain toward a target: with level = src[i] * scale, a level at or above floor
/// sets u = t - level (t = targets[i], or target when targets is null) and dst[i] = u; below it (or
/// NaN) dst[i] = u as it was, then u steps: by -step in mode 1, by -step down to no lower than 0
/// while above 0 in mode 2, not at all in mode 0. u starts as held; returns it after the block.
float GainTowardTarget(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                       float floor, float step, int32_t mode, float held);
/// x[i] := ring[i] * gain[i] and ring[i] := x[i] as it was: a delay line's run read and refilled,
/// what comes out scaled. ring is neither x nor gain.
void ExchangeMultiply(float* ring, float* x, const float* gain, int32_t n);
/// ExchangeMultiply of ring0 with x0 and of ring1 with x1, both by gain: sample by sample, each
/// channel gets its own pass's bits. No two of the five buffers overlap.
void ExchangeMultiplyTwo(float* ring0, float* ring1, float* x0, float* x1, const float* gain, int32_t n);

// Double vector kernels (64-bit double blocks; a destination may be its source).

/// dst[i] = start + i*step; returns start + n*step (start for an empty block).
double FillRampDouble(double* dst, int32_t n, double start, double step);
/// dst[i] = max(min(src[i], high), low); a NaN sample is taken as 0 before the clamp.
void ClampDouble(double* dst, const double* src, int32_t n, double low, double high);
/// dst[i] = (src[i] + c)*k.
void AddThenScaleDouble(double* dst, const double* src, int32_t n, double c, double k);
/// dst[i] = src[i]*k + c.
void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c);
/// n (x, y) points: (x, y)/sqrt(max(x^2 + y^2, 1e-10)), so (0, 0) stays (0, 0).
void Normalize2DDouble(double* dst, const double* src, int32_t n);
/// n (x, y) points: (-y, x), the sign flipped by its bit.
void Perpendicular2DDouble(double* dst, const double* src, int32_t n);
/// dst[i] = (x*x)*x.
void CubeDouble(double* dst, const double* src, int32_t n);
/// dst[i] = (x*x)*(x*x).
void FourthPowerDouble(double* dst, const double* src, int32_t n);
/// Whether some i below n has mask[i] set (each mask word is all ones or zero) and
/// |a[i] - b[i]| >= tolerance; a NaN difference is not apart. False for an empty block.
bool AnyMaskedApart(const double* a, const double* b, const uint64_t* mask, int32_t n, double tolerance);

// Position, resampling, tilt and scrambling kernels.

/// Writes 32.32 fixed-point positions start, start + step, ... while the successor stays at or
/// below limit: the position whose successor passes the limit is written but not counted.
/// *outCount is the count (n for an empty block); returns the position after the last written.
int64_t FillPositionsUntil(int64_t* positions, int32_t n, int64_t start, int64_t step, int64_t limit,
                           int32_t* outCount);
/// Resamples src along the positions start + i*step (in samples, limit the last index allowed)
/// with the Catmull-Rom cubic in single precision; outputs past the counted positions are 0.
/// src must be readable from one sample before the first index to two after the last.
void ResampleFixedPoint(float* dst, int32_t n, const float* src, int32_t limit, double start, double step);
/// dst[i] = src[i]*10^(x*log2(r_i)/20) with r_i = max(i*a/(40 n), 1): x dB per doubling of r_i.
void SpectralTilt(float* dst, const float* src, int32_t n, double x, double a);
/// Running-key scrambler: each byte is xored with the key byte, and the key then becomes
/// (key + kScrambleStep) xor kScrambleMix. The key is read from and written back to *key, so a
/// stream may be done in pieces; a second pass with the same starting key restores the data.
void ScrambleBytes(uint8_t* data, int32_t n, uint8_t* key);

/// The key step of ScrambleBytes: added to the key byte (modulo 256), then mixed in by xor.
constexpr uint8_t kScrambleStep = 0x5D;
constexpr uint8_t kScrambleMix = 0xA3;

// Shaper block kernels.

/// The block kernel of a wave-shaper configuration, or null for a type above 8 or below 0: the
/// antialiased kernel of the type's curve family when antialiased is set (whatever the other flags
/// say), else its plain, folded, threshold or threshold-folded kernel. Types 7 and 8 share the
/// kernels of types 1 and 6. The kernels compute the per-sample shaping of YWaveShaper in order;
/// the plain ones add the even-harmonic term only when the weight is above 1e-8.
YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type);
/// The two-channel form of the plain block kernel: null here (the caller runs the block kernel
/// on each channel).
YShaperPairKernel SelectShaperPairKernel(bool thresholdActive, bool folder, int32_t type);

// Filter runner kernels (double precision throughout; float blocks are widened and narrowed).
// Every section output is limited to -100000..100000, and a NaN output becomes 0 and restarts
// the section (or fourth-order pair) from silence. Source and destination may be the same block.

/// One section over a double block, direct recursion per sample.
void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n);
/// One section over a float block, computed in double, the state kept in double.
void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n);
/// One section whose fed-back output is blended by amount toward its soft clip; the output itself
/// is the unsaturated, limited y.
void ProcessBiquadSaturated(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n,
                            double amount);
/// y[m] = k x[m] + a y[m-1] in double, unlimited; returns the last output (y for an empty block).
double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y);
/// A pair's fourth-order section over a double block in place; state is x1..x4 then y1..y4.
void ProcessFourthOrder(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n);
/// Writes the product of two sections into the holder and marks it changed.
void MultiplyBiquads(YBiquadPairHolder* holder, const YBiquadFilter* first, const YBiquadFilter* second);
/// Builds a section's block layout and clears its changed flag.
void PrepareBiquadLayout(YBiquadFilter* section);
/// Builds a pair's fourth-order block layout and clears its changed flag.
void PrepareFourthOrderLayout(YBiquadPairHolder* holder);
/// A float block through count sections in order: blocks of at least 8 samples run their first
/// n rounded down to 4 in double through every section (consecutive pairs as fourth-order
/// sections when allowPairs and the first section's pairAllowed are set and the pair has its
/// holder), the rest sample by sample in groups of four sections narrowed to float between groups.
/// With no sections the source is copied to a different destination.
void ProcessBiquadCascade(YBiquadFilter* sections, YBiquadState* states, int32_t count, const float* src, float* dst,
                          int32_t n, uint8_t allowPairs);
/// ProcessBiquadCascade with the sections and states given by arrays of pointers.
void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs);
/// ProcessBiquadFloat on two channels through one section, each with its own state (the channels'
/// blocks are disjoint or each in place).
void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n);
/// ProcessBiquadCascade on two channels through the same sections, first and second each holding
/// count states (the channels' blocks are disjoint or each in place).
void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs);
/// ProcessBiquadCascadeStereo of the two sections at sections with pairs allowed, where pair is the
/// holder the sections' look-up finds (sections[0].GetPairLayout(sections[1], ...)): the caller
/// looked it up after the coefficients last changed, and the runner does not look it up again.
/// first and second hold two states each.
void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                              YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1,
                              int32_t n);

// Curve segment kernels. A Fill writes dst[i] = f(a + i*b) (positions formed in double), a Map
// writes dst[i] = f(src[i]) and may work in place; f is the record's formula. The power, stair
// and sine Fills first write the ramp with FillRamp (FillRampDouble), or the constant a when
// |b| < 1e-10, and then map it in place, so their float forms see float positions. The float
// forms compute the linear, square-root, cubic, offset and two-sided kinds in double and narrow
// on store; the quadratic, one-sided power and periodic kinds in float (the power kinds with the
// float power function, sine with pi/2 taken as 1.5707964f). The integer part of a stair or
// pulse position is the 32-bit truncation toward zero, the integer minimum when out of range.
void CurveLinearFillFloat(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n);
void CurveLinearMapFloat(const YCurveLinearParams* p, float* dst, const float* src, int32_t n);
void CurveQuadraticFillFloat(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n);
void CurveQuadraticMapFloat(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n);
void CurveSqrtQuadraticFillFloat(const YCurveSqrtQuadraticParams* p, float* dst, double a, double b, int32_t n);
void CurveSqrtQuadraticMapFloat(const YCurveSqrtQuadraticParams* p, float* dst, const float* src, int32_t n);
void CurveCubicFillFloat(const YCurveCubicParams* p, float* dst, double a, double b, int32_t n);
void CurveCubicMapFloat(const YCurveCubicParams* p, float* dst, const float* src, int32_t n);
void CurveOffsetPolyFillFloat(const YCurveOffsetPolyParams* p, float* dst, double a, double b, int32_t n);
void CurveOffsetPolyMapFloat(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n);
void CurveTwoSidedMapFloat(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n);
void CurvePowerFillFloat(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n);
void CurvePowerAltMapFloat(const YCurvePowerParams* p, float* dst, const float* src, int32_t n);
void CurvePowerMapFloat(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n);
void CurveStairFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n);
void CurveStairMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n);
void CurvePulseFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n);
void CurvePulseMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n);
void CurveToothFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n);
void CurveToothMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n);
void CurveTriangleFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n);
void CurveTriangleMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n);
void CurveSineFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n);
void CurveSineMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n);
void CurveLinearFillDouble(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n);
void CurveLinearMapDouble(const YCurveLinearParams* p, double* dst, const double* src, int32_t n);
void CurveQuadraticFillDouble(const YCurveQuadraticParams* p, double* dst, double a, double b, int32_t n);
void CurveQuadraticMapDouble(const YCurveQuadraticParams* p, double* dst, const double* src, int32_t n);
void CurveSqrtQuadraticFillDouble(const YCurveSqrtQuadraticParams* p, double* dst, double a, double b, int32_t n);
void CurveSqrtQuadraticMapDouble(const YCurveSqrtQuadraticParams* p, double* dst, const double* src, int32_t n);
void CurveCubicFillDouble(const YCurveCubicParams* p, double* dst, double a, double b, int32_t n);
void CurveCubicMapDouble(const YCurveCubicParams* p, double* dst, const double* src, int32_t n);
void CurveOffsetPolyFillDouble(const YCurveOffsetPolyParams* p, double* dst, double a, double b, int32_t n);
void CurveOffsetPolyMapDouble(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n);
void CurveTwoSidedMapDouble(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n);
void CurvePowerFillDouble(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n);
void CurvePowerAltMapDouble(const YCurvePowerParams* p, double* dst, const double* src, int32_t n);
void CurvePowerMapDouble(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n);
void CurveStairFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n);
void CurveStairMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n);
void CurvePulseFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n);
void CurvePulseMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n);
void CurveToothFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n);
void CurveToothMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n);
void CurveTriangleFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n);
void CurveTriangleMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n);
void CurveSineFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n);
void CurveSineMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n);

// Level kernels.

/// dst[i] = |src[i]| k, and 0 where src[i] is infinite or NaN.
void MagnitudeScaledFinite(float* dst, const float* src, int32_t n, float k);
/// dst[i] = Clamp(b / a) with b = num[i], a = den[i], each raised to floor when below it (NaN stays),
/// and Clamp as the Clamp slot's (NaN as 0, then at most high, then at least low). dst may be num
/// or den.
void FlooredRatioClamp(float* dst, const float* num, const float* den, int32_t n, float floor, float low, float high);
/// The largest |src[i]|, NaN values skipped; 0 for an empty block.
float MaxAbs(const float* src, int32_t n);
/// The smallest src[i], NaN values skipped; FLT_MAX for an empty block. A smaller value replaces the
/// one held and an equal one does not, in this order: eight running minima over the whole groups of
/// eight (value i in lane i mod 8), lane k then taken against lane k + 4 (lane k + 4 where they are
/// equal), lanes 0 to 3 in turn, then the last n mod 8 values in turn. Only the sign of a zero
/// result depends on the order.
float Min(const float* src, int32_t n);
/// b < a ? b : a with a = Min(first) and b = Min(second).
float MinTwo(const float* first, const float* second, int32_t n);
/// a < b ? b : a with a = MaxAbs(first) and b = MaxAbs(second).
float MaxAbsTwo(const float* first, const float* second, int32_t n);
/// maxima[0] = MaxAbs(first) and maxima[1] = MaxAbs(second).
void MaxAbsEach(const float* first, const float* second, int32_t n, float* maxima);
/// dst[i] = src[i] < level ? level : src[i] (a NaN src[i] stays). dst may be src.
void ThresholdLower(float* dst, const float* src, int32_t n, float level);
/// dst[i] = src[i] where it is finite, else +0 (every finite value keeps its bits). dst may be src.
void FiniteCopy(float* dst, const float* src, int32_t n);
/// FiniteCopy of src0 into dst0 and of src1 into dst1 (each dst may be its src; the channels do not
/// overlap).
void FiniteCopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n);
void CopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n);
/// The safety limiter's walk, for each of first and second (when not null) with its level L
/// (levels[0], levels[1]) in and out: from sample 0 on, a sample x with s = |x| finite sets
/// L = s > f ? s : f with f = s + (L - s) release (a non-finite one leaves L); while L >= ceiling
/// the sample becomes float(x (ceiling / L)). Once L is below the ceiling and jumps is set, the
/// walk goes on at the next sample whose magnitude is at or beyond the ceiling (a NaN never is),
/// leaving L as it is until then. The ceiling is a float value.
void HoldToCeiling(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                   uint8_t jumps);

// Moving means that feed several windows in step or shape what enters and leaves one. The sums of
// a run are those of MovingMeanRun: pairs from the run's start, an odd last sample alone.

/// For each channel c below channels: the level window (ring ringsA[c], running sum sums[c]) takes
/// levels[c][i], the signal window (ring ringsB[c], sum sums[channels + c]) takes |signals[c][i]|,
/// each mean is float(sum) * inverseLength held at 0 from below (NaN stays), and levels[c][i]
/// becomes the signal mean over the level mean as FlooredRatioClamp forms it. The sums are updated
/// in place. No block is another; n samples of every channel.
void MovingMeanRatioRun(float* const* ringsA, float* const* levels, float* const* ringsB, const float* const* signals,
                        double* sums, int32_t channels, int32_t n, float inverseLength, float floor, float low,
                        float high);
/// MovingMeanRun without the floor, with the window taking x = Clamp((src[i] + c) * k) (as
/// AddScaleClamp forms it) and dst[i] = (float(sum) * inverseLength) * post. src may be dst; ring
/// is neither. Returns the running sum.
double ClampedMovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                            float c, float k, float low, float high, float post);
/// dst[i] = src[i] where it is finite, else 0; levels[i] (when levels is not null) = |src[i]| * k
/// where src[i] is finite, else 0, as MagnitudeScaledFinite forms it. Returns the largest |dst[i]|
/// (0 for no samples). dst may be src; levels is neither.
float FiniteCopyMagnitudes(float* dst, float* levels, const float* src, int32_t n, float k);
/// dst[i] = (second[i]^2 + first[i]^2) * k as SumOfSquaresScaled forms it for two channels, NaN
/// as 0, then held at floor from below (the Clamp slot with no top).
void SumOfSquaresFloored(float* dst, const float* first, const float* second, int32_t n, float k, float floor);
/// dst0 = Clamp(src0) and dst1 = Clamp(src1) with low = -limit and high = limit, each as the Clamp
/// slot forms it; returns the larger of the two peaks Clamp returns. A destination may be its own
/// source; the two pairs are distinct blocks.
float ClampTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n, float limit);

} // namespace YKernelReference
