#pragma once

// The cascade runner's structure, shared by the scalar reference and the instruction-set forms:
// the split into a block part and a sample part, the pairing of sections and the sample path.
// The block part runs each section or pair through the given runners. Only the kernel library
// includes this.

#include "kernels/detail/YBiquadSteps.h"

#include <algorithm>
#include <cstring>

namespace YBiquadCascade
{

/// Sections and states of a contiguous array.
struct Contiguous
{
    YBiquadFilter* m_sections;
    YBiquadState* m_states;
    YBiquadFilter& Section(int32_t i) const { return m_sections[i]; }
    YBiquadState& State(int32_t i) const { return m_states[i]; }
};

/// Sections and states given by arrays of pointers.
struct Indirect
{
    YBiquadFilter* const* m_sections;
    YBiquadState* const* m_states;
    YBiquadFilter& Section(int32_t i) const { return *m_sections[i]; }
    YBiquadState& State(int32_t i) const { return *m_states[i]; }
};

/// Samples per piece of the block part: two work buffers of this many doubles stay on the stack.
constexpr int32_t kPiece = 256;

/// The pair holder of sections i and i+1 when they run paired, else null (they then run singly).
template <typename Chain>
YBiquadPairHolder* PairOf(const Chain& chain, int32_t i, int32_t count, bool paired)
{
    // Pairs start at even section numbers, in the block part and the sample part alike.
    if (!paired || i % 2 != 0 || i + 1 >= count)
        return nullptr;
    return chain.Section(i).GetPairLayout(chain.Section(i + 1), &chain.State(i), &chain.State(i + 1));
}

/// Two contiguous sections whose pair the caller looked up (m_pair, what their look-up finds).
struct KnownPair : Contiguous
{
    YBiquadPairHolder* m_pair;
};

/// The pair of sections 0 and 1 is the one the caller looked up.
inline YBiquadPairHolder* PairOf(const KnownPair& chain, int32_t i, int32_t count, bool paired)
{
    return paired && i == 0 && count >= 2 ? chain.m_pair : nullptr;
}

/// Sample path: groups of at most four sections, every sample through a whole group before the next.
template <typename Chain>
void SamplePath(const Chain& chain, int32_t count, bool paired, const float* src, float* dst, int32_t n)
{
    for (int32_t first = 0; first < count; first += 4)
    {
        const int32_t end = std::min(first + 4, count);
        const float* in = first == 0 ? src : dst;
        YBiquadPairHolder* holders[2] = {nullptr, nullptr};
        YBiquadSteps::FourthState fourth[2] = {};
        for (int32_t p = 0; p < 2; ++p)
        {
            const int32_t i = first + 2 * p;
            if (i + 1 < end)
                holders[p] = PairOf(chain, i, count, paired);
            if (holders[p] != nullptr)
                fourth[p] = YBiquadSteps::Gather(chain.State(i), chain.State(i + 1));
        }
        for (int32_t j = 0; j < n; ++j)
        {
            double v = in[j];
            for (int32_t i = first; i < end;)
            {
                YBiquadPairHolder* holder = (i - first) % 2 == 0 && i + 1 < end ? holders[(i - first) / 2] : nullptr;
                if (holder != nullptr)
                {
                    v = YBiquadSteps::FourthStep(*holder, fourth[(i - first) / 2], v);
                    i += 2;
                }
                else
                {
                    v = YBiquadSteps::DirectStep(chain.Section(i), chain.State(i), v);
                    i += 1;
                }
            }
            dst[j] = static_cast<float>(v);
        }
        for (int32_t p = 0; p < 2; ++p)
            if (holders[p] != nullptr)
                YBiquadSteps::Scatter(fourth[p], chain.State(first + 2 * p), chain.State(first + 2 * p + 1));
    }
}

/// The whole cascade; single(section, state, src, dst, n) runs one section over doubles from src
/// into dst, fourth(holder, state8, buffer, n) a pair in place.
template <typename Chain, typename Single, typename Fourth>
void Run(const Chain& chain, int32_t count, const float* src, float* dst, int32_t n, uint8_t allowPairs,
         Single single, Fourth fourth)
{
    if (n <= 0)
        return;
    if (count <= 0)
    {
        if (src != dst)
            std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const bool paired = allowPairs != 0 && chain.Section(0).m_pairAllowed != 0;
    if (n < 8)
    {
        SamplePath(chain, count, paired, src, dst, n);
        return;
    }
    const int32_t blockCount = n & ~3;
    double work[2][kPiece];
    for (int32_t done = 0; done < blockCount; done += kPiece)
    {
        const int32_t m = std::min(kPiece, blockCount - done);
        double* current = work[0];
        double* other = work[1];
        for (int32_t j = 0; j < m; ++j)
            current[j] = src[done + j];
        for (int32_t i = 0; i < count;)
        {
            if (YBiquadPairHolder* holder = PairOf(chain, i, count, paired))
            {
                double state[8];
                YBiquadSteps::Store(YBiquadSteps::Gather(chain.State(i), chain.State(i + 1)), state);
                fourth(holder, state, current, m);
                YBiquadSteps::Scatter(YBiquadSteps::Load(state), chain.State(i), chain.State(i + 1));
                i += 2;
            }
            else
            {
                single(&chain.Section(i), &chain.State(i), current, other, m);
                std::swap(current, other);
                i += 1;
            }
        }
        for (int32_t j = 0; j < m; ++j)
            dst[done + j] = static_cast<float>(current[j]);
    }
    if (blockCount < n)
        SamplePath(chain, count, paired, src + blockCount, dst + blockCount, n - blockCount);
}

/// Two channels through the same sections: first and second share the sections and hold a state
/// each. Every step is the one Run takes on each channel, in the same order per channel, so each
/// channel gets Run's result to the bit; single runs one section on one channel as for Run and
/// fourth(holder, state8First, state8Second, bufferFirst, bufferSecond, n) a pair on both in place.
template <typename Chain, typename Single, typename FourthStereo>
void RunStereo(const Chain& first, const Chain& second, int32_t count, const float* src0, const float* src1,
               float* dst0, float* dst1, int32_t n, uint8_t allowPairs, Single single, FourthStereo fourth)
{
    if (n <= 0)
        return;
    if (count <= 0)
    {
        if (src0 != dst0)
            std::memmove(dst0, src0, sizeof(float) * static_cast<size_t>(n));
        if (src1 != dst1)
            std::memmove(dst1, src1, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const bool paired = allowPairs != 0 && first.Section(0).m_pairAllowed != 0;
    if (n < 8)
    {
        SamplePath(first, count, paired, src0, dst0, n);
        SamplePath(second, count, paired, src1, dst1, n);
        return;
    }
    const int32_t blockCount = n & ~3;
    double work[4][kPiece];
    for (int32_t done = 0; done < blockCount; done += kPiece)
    {
        const int32_t m = std::min(kPiece, blockCount - done);
        double* current[2] = {work[0], work[2]};
        double* other[2] = {work[1], work[3]};
        for (int32_t j = 0; j < m; ++j)
        {
            current[0][j] = src0[done + j];
            current[1][j] = src1[done + j];
        }
        for (int32_t i = 0; i < count;)
        {
            // The first channel's look-up comes first, as when the channels run one after the other.
            YBiquadPairHolder* holder = PairOf(first, i, count, paired);
            if (holder != nullptr && PairOf(second, i, count, paired) == holder)
            {
                double state0[8];
                double state1[8];
                YBiquadSteps::Store(YBiquadSteps::Gather(first.State(i), first.State(i + 1)), state0);
                YBiquadSteps::Store(YBiquadSteps::Gather(second.State(i), second.State(i + 1)), state1);
                fourth(holder, state0, state1, current[0], current[1], m);
                YBiquadSteps::Scatter(YBiquadSteps::Load(state0), first.State(i), first.State(i + 1));
                YBiquadSteps::Scatter(YBiquadSteps::Load(state1), second.State(i), second.State(i + 1));
                i += 2;
            }
            else
            {
                single(&first.Section(i), &first.State(i), current[0], other[0], m);
                single(&second.Section(i), &second.State(i), current[1], other[1], m);
                std::swap(current[0], other[0]);
                std::swap(current[1], other[1]);
                i += 1;
            }
        }
        for (int32_t j = 0; j < m; ++j)
        {
            dst0[done + j] = static_cast<float>(current[0][j]);
            dst1[done + j] = static_cast<float>(current[1][j]);
        }
    }
    if (blockCount < n)
    {
        SamplePath(first, count, paired, src0 + blockCount, dst0 + blockCount, n - blockCount);
        SamplePath(second, count, paired, src1 + blockCount, dst1 + blockCount, n - blockCount);
    }
}

} // namespace YBiquadCascade
