/*
 * Keeps one held value per bin that sinks by a fixed step with each accumulated frame and jumps up
 * to any louder input. Configure must run first, since it sizes the hold and derives the step.
 */
#include "analyzers/spectrum/YSpectrumDecayingPeak.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

void YSpectrumDecayingPeak::Configure(int32_t /*frames*/, int32_t fftSize, double frameRate)
{
    const int32_t bins = std::max(fftSize / 2, 0);
    if (bins != m_hold.Count())
    {
        m_hold.SetCount(bins);
        YVec::Set(kHoldFloor, m_hold.Data(), bins);
    }
    // At 50 frames per second each frame lowers the hold by 0.02; a rate of zero or less stops the
    // fall.
    m_decrement = frameRate > 0.0 ? static_cast<float>(-1.0 / frameRate) : 0.0f;
}

void YSpectrumDecayingPeak::Reset(bool /*logMode*/)
{
    YVec::Set(kHoldFloor, m_hold.Data(), m_hold.Count());
}

void YSpectrumDecayingPeak::Accumulate(const YFloatArray& frame)
{
    const int32_t n = std::min(frame.Count(), m_hold.Count());
    float* hold = m_hold.Data();
    const float* x = frame.Data();
    // The fall comes before the comparison, so a new peak is stored at its full value.
    if (m_decrement != 0.0f)
        YVec::AddConstant(hold, m_decrement, m_hold.Count());
    for (int32_t i = 0; i < n; ++i)
        hold[i] = std::max(hold[i], x[i]);
}

void YSpectrumDecayingPeak::Read(YFloatArray& out) const
{
    YVec::Copy(m_hold.Data(), out.Data(), std::min(out.Count(), m_hold.Count()));
}
