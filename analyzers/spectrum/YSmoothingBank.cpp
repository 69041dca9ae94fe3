/*
 * Smooths a spectrum by a different width at each bin. Set builds a few kernels between two
 * widths, and Apply runs each of them over the whole input and then blends neighbouring results
 * per bin. The blend positions come from the envelope and are cached until the length, the
 * envelope or the kernels change. The maximum and average variants differ only in the kernel
 * operation they hand to Apply.
 */
#include "analyzers/spectrum/YSmoothingBank.h"

#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

YSmoothingBank::YSmoothingBank() = default;

YSmoothingBank::~YSmoothingBank() = default;

void YSmoothingBank::Set(double narrowest, double widest)
{
    const double c = std::max(narrowest, 1.0);
    const double d = std::max(widest, c);
    // Both stored widths start at 0 while c and d are at least 1, so the first call always gets
    // past this test.
    if (std::fabs(c - m_narrowest) < 1e-10 && std::fabs(d - m_widest) < 1e-10)
        return;
    m_narrowest = c;
    m_widest = d;
    // Widths grow quadratically. For 1 to 8, g is 3 and the four kernels have widths 1, about
    // 1.78, about 4.11 and 8.
    const auto g = static_cast<int32_t>(std::ceil(std::log2(d / c)));
    if (g > 0)
    {
        Resize(g + 1);
        for (int32_t j = 0; j <= g; ++j)
            m_kernels[j]->Set(c + (d - c) * j * j / (static_cast<double>(g) * g), 0.0);
    }
    else if (c > 1.0)
    {
        Resize(1);
        m_kernels[0]->Set(c, 0.0);
    }
    else
        Resize(0);
    // The look-up curve is evaluated again on next use.
    m_curve.Clear();
    // The cached positions are scaled by the kernel count, so they must not outlive a rebuild;
    // length 0 forces the next multi-kernel call to compute them again.
    m_indicesLength = 0;
}

void YSmoothingBank::Resize(int32_t count)
{
    const int32_t n = std::max(count, 0);
    while (m_kernels.Count() < n)
    {
        auto kernel = std::make_unique<YSmoothingKernel>();
        kernel->Set(1.0, 0.0);
        m_kernels.Add(std::move(kernel));
    }
    if (m_kernels.Count() > n)
        m_kernels.SetCount(n);
}

// No kernel means a plain copy and one kernel writes straight to the output; only two or more need
// the lock, the positions and the temporaries.
template <typename Operation> void YSmoothingBank::Apply(const float* in, float* out, int32_t n, Operation operation)
{
    const int32_t kernels = m_kernels.Count();
    if (n <= 0)
        return;
    if (kernels == 0)
    {
        if (in != out)
            YVec::Copy(in, out, n);
        return;
    }
    if (kernels == 1)
    {
        operation(*m_kernels[0], in, out);
        return;
    }
    YScopedLock lock(m_lock);
    if (m_indices.Count() < n)
        m_indices.SetCount(n);
    // Build is called on every pass, even when the length differs anyway, because it also brings
    // the cached curve up to date.
    const bool changed = m_envelope != nullptr && m_curve.Build(*m_envelope, true, false);
    if (n != m_indicesLength || changed)
    {
        // Spreads n bins over 0 to 1 inclusive, so 1024 bins are 1/1023 apart. Below 3 bins the
        // step is 1, which also avoids dividing by zero for one bin.
        const double step = n < 3 ? 1.0 : 1.0 / (n - 1);
        if (m_envelope != nullptr)
            m_curve.RenderGrid(m_indices.Data(), 0.0, step, n);
        else
            YVec::Zero(m_indices.Data(), n);
        m_endX = m_curve.GridEnd();
        // Squares the envelope value and scales it to a kernel index. With four kernels, 0.5
        // becomes 0.25 and then 0.75, three quarters of the way from kernel 0 to kernel 1.
        YVec::Square(m_indices.Data(), m_indices.Data(), n);
        YVec::MultiplyConstant(m_indices.Data(), static_cast<float>(kernels - 1), n);
        m_indicesLength = n;
    }
    // Every kernel gets its own row of n values, and the output is written only after all have
    // run, so in and out may be the same buffer here.
    if (m_temporaries.Count() < kernels * n)
        m_temporaries.SetCount(kernels * n);
    float* t = m_temporaries.Data();
    for (int32_t i = 0; i < kernels; ++i)
        operation(*m_kernels[i], in, t + static_cast<size_t>(i) * n);
    const float* index = m_indices.Data();
    for (int32_t j = 0; j < n; ++j)
    {
        const float v = index[j];
        const auto k = static_cast<int32_t>(v);
        // Bins at or beyond the last index take the last row directly, since a blend there would
        // read a row past the end.
        if (k < 0)
            out[j] = t[j];
        else if (k < kernels - 1)
        {
            const float a = t[static_cast<size_t>(k) * n + j];
            const float b = t[static_cast<size_t>(k + 1) * n + j];
            out[j] = a + (v - static_cast<float>(k)) * (b - a);
        }
        else
            out[j] = t[static_cast<size_t>(kernels - 1) * n + j];
    }
}

void YSmoothingBank::ApplyMaximum(const float* in, float* out, int32_t n)
{
    Apply(in, out, n, [n](YSmoothingKernel& kernel, const float* src, float* dst) { kernel.ApplyMaximum(src, dst, n); });
}

void YSmoothingBank::ApplyAverage(const float* in, float* out, int32_t n, bool allowFft)
{
    Apply(in, out, n, [n, allowFft](YSmoothingKernel& kernel, const float* src, float* dst) {
        kernel.ApplyAverage(src, dst, n, allowFft);
    });
}
