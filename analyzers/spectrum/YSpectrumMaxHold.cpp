/*
 * Keeps the running maximum of each bin until Reset or a changed bin count refills the hold with
 * the floor value. Configure must run before frames are accumulated, as an empty hold takes
 * nothing in.
 */
#include "analyzers/spectrum/YSpectrumMaxHold.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

void YSpectrumMaxHold::Configure(int32_t /*frames*/, int32_t fftSize, double /*frameRate*/)
{
    const int32_t bins = std::max(fftSize / 2, 0);
    // An unchanged bin count keeps the maxima gathered so far.
    if (bins == m_hold.Count())
        return;
    m_hold.SetCount(bins);
    YVec::Set(kHoldFloor, m_hold.Data(), bins);
}

void YSpectrumMaxHold::Reset(bool /*logMode*/)
{
    YVec::Set(kHoldFloor, m_hold.Data(), m_hold.Count());
}

void YSpectrumMaxHold::Accumulate(const YFloatArray& frame)
{
    // A frame of another length updates only the bins both arrays have.
    const int32_t n = std::min(frame.Count(), m_hold.Count());
    float* hold = m_hold.Data();
    const float* x = frame.Data();
    for (int32_t i = 0; i < n; ++i)
        hold[i] = std::max(hold[i], x[i]);
}

void YSpectrumMaxHold::Read(YFloatArray& out) const
{
    YVec::Copy(m_hold.Data(), out.Data(), std::min(out.Count(), m_hold.Count()));
}
