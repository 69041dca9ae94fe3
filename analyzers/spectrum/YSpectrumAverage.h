#pragma once

#include "analyzers/spectrum/YSpectrumAccumulator.h"

/// Kind 1: the mean of every frame since the last reset; frames whose loudest value lies below
/// ln(1e-4) (-80 dB in the log domain) are left out.
class YSpectrumAverage final : public YSpectrumAccumulator
{
public:
    void Configure(int32_t frames, int32_t fftSize, double frameRate) override;
    void Reset(bool logMode) override;
    void Accumulate(const YFloatArray& frame) override;
    /// The sum times 1 / frames summed; kEmptyAverage before the first frame.
    void Read(YFloatArray& out) const override;

    int32_t FramesSummed() const noexcept { return m_framesSummed; }

private:
    YFloatArray m_sum;
    int32_t m_framesSummed = 0;
};
