// AVX-512 forms of the section and pair runners: the steps the AVX2 forms run
// (kernels/avx2/detail/YBiquadBlocksAvx2.h), four doubles a step, with this column's sample step of
// a pair (kernels/avx512/detail/YAvx512PairStep.h) for a pair's samples outside its groups of four.
// The two-channel runner takes both channels through the same steps, so each gets the one-channel
// runner's bits.

#include "kernels/avx2/detail/YBiquadBlocksAvx2.h"
#include "kernels/avx512/detail/YAvx512Intrinsics.h"
#include "kernels/avx512/detail/YAvx512PairStep.h"

namespace
{

using namespace YBiquadBlocks;

} // namespace

namespace YKernelsAvx512
{

void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    Run<1, double>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    Run<1, float>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    // Both channels side by side, each lane the one-channel runner's steps of this column.
    YBiquadState* const states[2] = {first, second};
    const float* const src[2] = {src0, src1};
    float* const dst[2] = {dst0, dst1};
    Run<2, float>(section, states, src, dst, n);
}

void ProcessFourthOrder(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    RunFourth<Avx512Pair, 1>(holder, &state, &buffer, n);
}

} // namespace YKernelsAvx512
