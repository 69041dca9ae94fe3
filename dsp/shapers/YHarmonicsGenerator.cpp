#include "dsp/shapers/YHarmonicsGenerator.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{
// The polynomials are elementwise, so a block runs in chunks through small scratch blocks on the
// stack: five of them, 5 kB, and no heap.
constexpr int32_t kChunk = 256;

bool Active(double weight)
{
    return std::fabs(weight) > 1e-8;
}
} // namespace

void YHarmonicsGenerator::Process(float* samples, int32_t frames) const noexcept
{
    if (frames <= 0)
        return;
    int32_t top = 0;
    for (int32_t k = 5; k >= 2 && top == 0; --k)
        if (Active(m_weights[k]))
            top = k;
    if (top == 0 && Active(m_weights[1]))
        top = 1;
    if (top == 0)
    {
        YVec::Zero(samples, frames);
        return;
    }
    if (top == 1)
    {
        YVec::MultiplyConstant(samples, static_cast<float>(m_gain * m_weights[1]), frames);
        return;
    }

    const float gain = static_cast<float>(m_gain);
    const float w[6] = {0.0f,
                        static_cast<float>(m_weights[1]),
                        static_cast<float>(m_weights[2]),
                        static_cast<float>(m_weights[3]),
                        static_cast<float>(m_weights[4]),
                        static_cast<float>(m_weights[5])};
    alignas(32) float x[kChunk];
    alignas(32) float acc[kChunk];
    alignas(32) float twoX[kChunk];
    alignas(32) float p[kChunk];
    alignas(32) float c[kChunk];
    for (int32_t start = 0; start < frames; start += kChunk)
    {
        const int32_t n = std::min(kChunk, frames - start);
        float* s = samples + start;
        YVec::MultiplyConstant(s, gain, x, n);
        YVec::MultiplyConstant(x, w[1], acc, n);
        YKernels::Clamp(x, x, n, -1.0f, 1.0f);
        YVec::MultiplyConstant(x, 2.0f, twoX, n);
        YVec::Multiply(twoX, x, p, n);
        // 2x^2 is T2 + 1: the 2nd term without the constant.
        YKernels::AddScaled(acc, p, n, w[2]);
        YVec::AddConstant(p, -1.0f, n);
        // T(k) = 2x T(k-1) - T(k-2), rotating through three blocks: T1 in x, T2 in p.
        float* older = x;
        float* old = p;
        float* next = c;
        for (int32_t k = 3; k <= top; ++k)
        {
            YVec::Multiply(twoX, old, next, n);
            YVec::Subtract(next, older, next, n);
            if (k == 4)
            {
                // T4 - 1 = 8x^4 - 8x^2; the recurrence goes on from T4 itself.
                YVec::AddConstant(next, -1.0f, n);
                YKernels::AddScaled(acc, next, n, w[4]);
                YVec::AddConstant(next, 1.0f, n);
            }
            else
            {
                YKernels::AddScaled(acc, next, n, w[k]);
            }
            float* const freed = older;
            older = old;
            old = next;
            next = freed;
        }
        YVec::Copy(acc, s, n);
    }
}
