#pragma once

#include "foundation/containers/YFloatArray.h"

#include <cstdint>
#include <memory>

/// One view of a channel's stream of frame spectra at one resolution level: the analyzer keeps up
/// to four kinds per level (0 moving average, 1 average since reset, 2 falling peak hold, 3 maximum
/// hold). The values are natural logarithms of magnitudes while the channel averages in the log
/// domain, plain magnitudes otherwise; the kinds treat both alike.
///
/// No lock of its own: every call comes under the lock of the channel that owns it. Configure
/// allocates; Accumulate and Read never allocate.
class YSpectrumAccumulator
{
public:
    /// The kinds, by the index the set-up record, the display layers and the channel's slots use.
    static constexpr int32_t kMovingAverage = 0;
    static constexpr int32_t kAverage = 1;
    static constexpr int32_t kDecayingPeak = 2;
    static constexpr int32_t kMaxHold = 3;
    static constexpr int32_t kKindCount = 4;

    /// What an average reads before it has seen a frame: ln(1e-10).
    static constexpr float kEmptyAverage = -23.02585f;
    /// Where the holds start: below every value a frame can bring.
    static constexpr float kHoldFloor = -400.0f;

    virtual ~YSpectrumAccumulator() = default;

    /// A new accumulator of a kind (0..3), or null for another kind. Allocates.
    static std::unique_ptr<YSpectrumAccumulator> Create(int32_t kind);

    /// Sizes it for frames of fftSize samples (fftSize / 2 values) averaging `frames` frames at
    /// frameRate frames per second; keeps the history when the sizes are unchanged. Allocates.
    virtual void Configure(int32_t frames, int32_t fftSize, double frameRate) = 0;
    /// Forgets every frame seen; logMode is the channel's log-averaging flag (no kind needs it).
    virtual void Reset(bool logMode) = 0;
    /// Takes one frame spectrum; its count is the length. Never allocates.
    virtual void Accumulate(const YFloatArray& frame) = 0;
    /// Writes the view into out; its count is the length. Never allocates.
    virtual void Read(YFloatArray& out) const = 0;
};
