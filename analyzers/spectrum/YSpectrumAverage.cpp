/*
 * Averages by keeping one running sum per bin and a frame count, dividing only on Read; Configure
 * must size the sum before frames can count.
 */
#include "analyzers/spectrum/YSpectrumAverage.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

namespace
{
// ln(1e-4): frames quieter than -80 dB everywhere do not count.
constexpr float kGate = -9.210340372f;
} // namespace

void YSpectrumAverage::Configure(int32_t /*frames*/, int32_t fftSize, double /*frameRate*/)
{
    const int32_t bins = std::max(fftSize / 2, 0);
    if (bins == m_sum.Count())
        return;
    m_sum.SetCount(bins);
    YVec::Zero(m_sum.Data(), bins);
    m_framesSummed = 0;
}

void YSpectrumAverage::Reset(bool /*logMode*/)
{
    YVec::Zero(m_sum.Data(), m_sum.Count());
    m_framesSummed = 0;
}

void YSpectrumAverage::Accumulate(const YFloatArray& frame)
{
    const int32_t n = std::min(frame.Count(), m_sum.Count());
    // Judged on the loudest bin: silence, about -23 as a logarithm, is dropped whole and does not
    // pull the mean down.
    if (n <= 0 || YVec::Max(frame.Data(), n) < kGate)
        return;
    YVec::Add(frame.Data(), m_sum.Data(), n);
    ++m_framesSummed;
}

void YSpectrumAverage::Read(YFloatArray& out) const
{
    // Without frames the factor would be 1 / 0.
    if (m_framesSummed < 1)
    {
        YVec::Set(kEmptyAverage, out.Data(), out.Count());
        return;
    }
    const int32_t n = std::min(out.Count(), m_sum.Count());
    YVec::MultiplyConstant(m_sum.Data(), static_cast<float>(1.0 / m_framesSummed), out.Data(), n);
}
