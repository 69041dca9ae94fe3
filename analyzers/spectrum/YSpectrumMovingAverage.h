#pragma once

#include "analyzers/spectrum/YSpectrumAccumulator.h"
#include "foundation/containers/YSmallArray.h"

/// Kind 0: the mean of the last K frames, kept as a running sum over a ring of the frames in it.
class YSpectrumMovingAverage final : public YSpectrumAccumulator
{
public:
    /// Same bin count and K keep the history; otherwise the sum and a ring of K zeroed frames.
    void Configure(int32_t frames, int32_t fftSize, double frameRate) override;
    void Reset(bool logMode) override;
    /// The leaving frame is taken off the sum before the new one is added.
    void Accumulate(const YFloatArray& frame) override;
    /// The sum times 1 / frames held; kEmptyAverage before the first frame.
    void Read(YFloatArray& out) const override;

    int32_t FramesHeld() const noexcept { return m_framesHeld; }
    int32_t RingLength() const noexcept { return m_ring.Count(); }

private:
    YFloatArray m_sum;
    YSmallArray<YFloatArray, 0> m_ring;
    int32_t m_framesHeld = 0;
    int32_t m_writeIndex = 0;
};
