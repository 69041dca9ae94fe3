#include "dsp/delay/YMovingAverage.h"

#include "dsp/delay/YDelayLine.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

int32_t WindowLength(double length)
{
    // Truncation toward zero; anything below 2 (NaN included) is a window of one sample.
    if (!(length >= 2.0))
        return 1;
    if (length >= 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(length);
}

} // namespace

void ResizeResampled(YMovingAverageValues& values, int32_t newCount)
{
    const int32_t count = values.Count();
    if (newCount == count || newCount < 0)
        return;
    if (newCount > count)
    {
        values.SetCount(newCount);
        ResampleArrayLinear(values.Data(), count, newCount);
    }
    else
    {
        ResampleArrayLinear(values.Data(), count, newCount);
        values.SetCount(newCount);
    }
}

void YMovingAverage::SetLength(double length)
{
    const int32_t n = WindowLength(length);
    if (n == m_values.Count())
        return;
    // A growing window keeps a larger block it already has; a shrinking one takes the array's capacity
    // rule, so a window back at 8 samples or fewer returns to the inline room, unless the storage
    // was reserved for it (then the count moves within it).
    if (n <= m_reserved)
        m_values.Append(n - m_values.Count(), 0.0f);
    else
        m_values.SetCount(n);
    m_inverseLength = 1.0 / static_cast<double>(n);
    Reset();
}

void YMovingAverage::Reserve(int32_t maxLength)
{
    if (maxLength <= m_reserved)
        return;
    m_reserved = maxLength;
    // Room of exactly the longest window.
    if (m_values.Capacity() < maxLength)
        m_values.SetCapacity(maxLength);
}

void YMovingAverage::Reset() noexcept
{
    m_position = 0;
    m_sum = 0.0;
    if (m_values.Count() > 0)
        std::memset(m_values.Data(), 0, sizeof(float) * static_cast<std::size_t>(m_values.Count()));
}

void YMovingAverage::Free()
{
    m_reserved = 0;
    m_position = 0;
    m_sum = 0.0;
    m_inverseLength = 0.0;
    m_values.Clear();
}

void YMovingAverage::Push(const float* src, int32_t n) noexcept
{
    const int32_t length = m_values.Count();
    if (n <= 0 || length == 0)
        return;
    if (n >= length)
    {
        std::memcpy(m_values.Data(), src + (n - length), sizeof(float) * static_cast<std::size_t>(length));
        m_sum = static_cast<double>(YVec::Sum(m_values.Data(), length));
        m_position = 0;
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
            PushSample(src[i]);
    }
    RestartIfNotFinite();
}

template <bool Floor> void YMovingAverage::ProcessMean(const float* src, float* dst, int32_t n) noexcept
{
    if (n <= 0)
        return;
    if (m_values.Count() == 0)
    {
        YVec::Zero(dst, n);
        return;
    }
    // PushSample in runs up to the ring's end, so the wrap test leaves the per-sample loop; the mean's
    // scaling and its floor at 0 are taken in the same pass.
    const int32_t length = m_values.Count();
    float* values = m_values.Data();
    const float inverseLength = static_cast<float>(m_inverseLength);
    double sum = m_sum;
    int32_t position = m_position;
    for (int32_t i = 0; i < n;)
    {
        const int32_t run = std::min(n - i, length - position);
        sum = YKernels::MovingMeanRun(values + position, src + i, dst + i, run, sum, inverseLength, Floor ? 1 : 0);
        i += run;
        position += run;
        if (position == length)
            position = 0;
    }
    m_sum = sum;
    m_position = position;
    RestartIfNotFinite();
}

void YMovingAverage::Process(const float* src, float* dst, int32_t n) noexcept
{
    ProcessMean<true>(src, dst, n);
}

void YMovingAverage::ProcessSigned(const float* src, float* dst, int32_t n) noexcept
{
    ProcessMean<false>(src, dst, n);
}

void YMovingAverage::RestartIfNotFinite() noexcept
{
    // An infinite sum would turn into NaN when its sample leaves the window, and NaN stays.
    if (!std::isfinite(m_sum))
        Reset();
}

void YMovingAverage::ResizeKeepingContent(double length, bool keepNegative)
{
    const int32_t n = WindowLength(length);
    const int32_t count = m_values.Count();
    if (n == count)
        return;
    if (m_position > 0 && count > 0)
    {
        // Oldest value first: values[position..N-1] move to the front, values[0..position-1] follow.
        float* values = m_values.Data();
        std::rotate(values, values + m_position, values + count);
    }
    if (n <= m_reserved)
    {
        // Within the reserved storage the count moves without touching the heap.
        float* values = m_values.Data();
        if (n > count)
        {
            m_values.Append(n - count, 0.0f);
            ResampleArrayLinear(m_values.Data(), count, n);
        }
        else
        {
            ResampleArrayLinear(values, count, n);
            m_values.Append(n - count, 0.0f);
        }
    }
    else
        ResizeResampled(m_values, n);
    if (!keepNegative)
        YKernels::ThresholdLower(m_values.Data(), m_values.Data(), n, 0.0f);
    m_sum = static_cast<double>(YVec::Sum(m_values.Data(), n));
    m_position = 0;
    m_inverseLength = 1.0 / static_cast<double>(n);
}
