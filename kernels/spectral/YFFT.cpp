/*
 * Holds a real transform's set-up and runs it in either direction; SetSize has to come first,
 * since both directions do nothing while m_size is 0.
 */
#include "kernels/spectral/YFFT.h"

void YFFT::SetSize(int n)
{
    if (n == m_size)
        return;
    m_workBufferSize = 0;
    m_workBuffer.SetCount(0);
    m_spec.Release();
    m_size = 0;
    m_order = 0;
    if (n <= 0)
        return;
    int order = 0;
    // Counts halvings down to 1: n = 1024 gives order 10, n = 1 gives 0.
    for (int v = n; v > 1; v >>= 1)
        ++order;
    m_spec.Init(order, m_divideInverse ? YRealFFT::kDivideInverse : YRealFFT::kNoScaling);
    // The work buffer is made here, with the tables, so that no transform ever allocates.
    m_workBufferSize = m_spec.WorkBufferBytes();
    m_workBuffer.SetCount(m_workBufferSize);
    m_order = order;
    m_size = n;
}

void YFFT::Forward(const float* src, float* dst) noexcept
{
    if (m_size > 0)
        m_spec.Forward(src, dst, m_workBuffer.Data());
}

void YFFT::Inverse(const float* src, float* dst) noexcept
{
    if (m_size > 0)
        m_spec.Inverse(src, dst, m_workBuffer.Data());
}
