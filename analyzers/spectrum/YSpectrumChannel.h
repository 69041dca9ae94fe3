#pragma once

#include "analyzers/spectrum/YSampleRing.h"
#include "analyzers/spectrum/YSpectrumAccumulator.h"
#include "analyzers/spectrum/YSpectrumLevel.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCriticalSection.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>
#include <memory>

class YSpectrumListener;

/// The analysis state of one signal source of a spectrum analyzer: the samples waiting to be
/// analysed, five resolution levels with their frames and up to four accumulators each, the
/// listeners of its frames and the state of the anti-alias cascade.
///
/// The audio thread only pushes samples into the waiting ring (`Pending`); everything else is
/// guarded by the channel's recursive lock and run by the analyzer's set-up and display update.
class YSpectrumChannel
{
public:
    static constexpr int32_t kLevelCount = 5;

    YSpectrumChannel();
    ~YSpectrumChannel();
    YSpectrumChannel(const YSpectrumChannel&) = delete;
    YSpectrumChannel& operator=(const YSpectrumChannel&) = delete;

    /// Frames of `fftSize` samples at level `level`, whose accumulators average `frames` frames at
    /// frameRate frames per second: the frame buffer gets N samples, the fill and the half-band
    /// state start over and every existing accumulator of the level is configured. Allocates.
    void SetUpLevel(int32_t level, int32_t frames, int32_t fftSize, double frameRate);
    /// Frees a level's frame and deletes its accumulators.
    void ReleaseLevel(int32_t level);

    /// Registers a listener in both directions (once). Allocates.
    void AddListener(YSpectrumListener* listener);
    /// Unregisters a listener in both directions; one not registered is ignored.
    void RemoveListener(YSpectrumListener* listener);
    /// Calls every listener's OnFrame, in registration order.
    void NotifyListeners();
    int32_t ListenerCount() const noexcept { return m_listeners.Count(); }

    /// Whether the first level's frame buffer holds a frame's room.
    bool IsSetUp() const noexcept { return m_levels[0].frame.Count() > 0; }
    /// FFT length the levels were set up for, 0 before.
    int32_t BlockSize() const noexcept { return m_levels[0].frame.Count(); }
    /// Level-0 frames analysed since the channel was last set up.
    int64_t FrameCount() const noexcept { return m_frameCount; }

    YCriticalSection& GetLock() noexcept { return m_lock; }
    YSpectrumLevel& Level(int32_t level) noexcept { return m_levels[level]; }
    /// The accumulator of a kind at a level, or null when the kind is off.
    YSpectrumAccumulator* Accumulator(int32_t level, int32_t kind) const noexcept
    {
        return m_accumulators[level][kind].get();
    }
    std::unique_ptr<YSpectrumAccumulator>& AccumulatorSlot(int32_t level, int32_t kind) noexcept
    {
        return m_accumulators[level][kind];
    }

    /// The samples the audio thread handed in, waiting for the analysis.
    YSampleRing& Pending() noexcept { return m_pending; }

    double averageLength = 0.0;
    /// Samples kept from one frame to the next: N times the overlap fraction, a multiple of 4.
    int32_t keptSamples = 0;
    bool multiLevel = false;
    bool logAveraging = true;
    /// The anti-alias cascade's state for this channel, zeroed on creation only.
    YBiquadState decimationState[YSpectrumLevel::kSections];
    /// Input samples to skip before the next one the decimation keeps (0 .. D - 1).
    int32_t decimationPhase = 0;
    /// The ring's drop count when the analysis last read it: a change means a gap in the stream.
    int64_t droppedSeen = 0;

private:
    friend class YSpectrumAnalyzer;

    YCriticalSection m_lock;
    YSpectrumLevel m_levels[kLevelCount];
    std::unique_ptr<YSpectrumAccumulator> m_accumulators[kLevelCount][YSpectrumAccumulator::kKindCount];
    YSmallArray<YSpectrumListener*, 2> m_listeners;
    YSampleRing m_pending;
    int64_t m_frameCount = 0;
};
