#pragma once

#include "analyzers/spectrum/YSpectrumAccumulator.h"

/// Kind 2: a peak hold that falls by one unit per second (one natural-log unit, about 8.69 dB, in
/// the log domain) at the level's frame rate until a newer frame is louder.
class YSpectrumDecayingPeak final : public YSpectrumAccumulator
{
public:
    /// A new bin count fills the hold with kHoldFloor; the decrement -1 / frameRate is always set.
    void Configure(int32_t frames, int32_t fftSize, double frameRate) override;
    void Reset(bool logMode) override;
    void Accumulate(const YFloatArray& frame) override;
    void Read(YFloatArray& out) const override;

    float Decrement() const noexcept { return m_decrement; }

private:
    YFloatArray m_hold;
    float m_decrement = 0.0f;
};
