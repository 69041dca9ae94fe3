#pragma once

#include "analyzers/spectrum/YSpectrumAccumulator.h"

/// Kind 3: the largest value of every bin since the last reset.
class YSpectrumMaxHold final : public YSpectrumAccumulator
{
public:
    /// A new bin count fills the hold with kHoldFloor.
    void Configure(int32_t frames, int32_t fftSize, double frameRate) override;
    void Reset(bool logMode) override;
    void Accumulate(const YFloatArray& frame) override;
    void Read(YFloatArray& out) const override;

private:
    YFloatArray m_hold;
};
