/*
 * Averages recent frames at a constant cost per frame by correcting a running sum instead of
 * adding up the ring again. The sum must equal the total of the ring's slots, so Configure and
 * Reset clear both together.
 */
#include "analyzers/spectrum/YSpectrumMovingAverage.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

void YSpectrumMovingAverage::Configure(int32_t frames, int32_t fftSize, double /*frameRate*/)
{
    const int32_t bins = std::max(fftSize / 2, 0);
    const int32_t k = std::max(frames, 1);
    if (bins == m_sum.Count() && k == m_ring.Count())
        return;
    m_sum.SetCount(bins);
    YVec::Zero(m_sum.Data(), bins);
    m_framesHeld = 0;
    m_writeIndex = 0;
    m_ring.Clear();
    for (int32_t i = 0; i < k; ++i)
    {
        YFloatArray frame;
        frame.SetCount(bins);
        YVec::Zero(frame.Data(), bins);
        m_ring.Add(std::move(frame));
    }
}

void YSpectrumMovingAverage::Reset(bool /*logMode*/)
{
    m_framesHeld = 0;
    m_writeIndex = 0;
    YVec::Zero(m_sum.Data(), m_sum.Count());
    for (YFloatArray& frame : m_ring)
        YVec::Zero(frame.Data(), frame.Count());
}

void YSpectrumMovingAverage::Accumulate(const YFloatArray& frame)
{
    // The ring is empty until Configure has run, and the modulo below needs a non-zero k.
    const int32_t k = m_ring.Count();
    if (k == 0)
        return;
    YFloatArray& slot = m_ring[m_writeIndex];
    const int32_t n = std::min({frame.Count(), m_sum.Count(), slot.Count()});
    // The slot must still hold the oldest frame here, so it is overwritten only after the
    // subtraction. While the ring fills, the slot is zero and nothing is lost.
    YVec::Subtract(slot.Data(), m_sum.Data(), n);
    YVec::Add(frame.Data(), m_sum.Data(), n);
    YVec::Copy(frame.Data(), slot.Data(), n);
    m_writeIndex = (m_writeIndex + 1) % k;
    m_framesHeld = std::min(m_framesHeld + 1, k);
}

void YSpectrumMovingAverage::Read(YFloatArray& out) const
{
    const int32_t n = std::min(out.Count(), m_sum.Count());
    if (m_framesHeld < 1)
    {
        YVec::Set(kEmptyAverage, out.Data(), out.Count());
        return;
    }
    // Dividing by the frames held, not by K, keeps early averages right: two frames in a ring of
    // eight are divided by 2.
    YVec::MultiplyConstant(m_sum.Data(), static_cast<float>(1.0 / m_framesHeld), out.Data(), n);
}
