#pragma once

#include "dsp/dynamics/YCompressorCore.h"
#include "foundation/containers/YSmallArray.h"
#include "kernels/shapers/YWaveShaper.h"

#include <cstdint>
#include <memory>

/// The per-channel processing state of a distortion module: the wave shaper with one antialiasing
/// memory per channel, and one compander detector record per channel. Sized and reset at set-up;
/// a block only reads and writes it.
class YDistortionState
{
public:
    /// A shaper set up for shape 0, threshold 0, normalised and without antialiasing; no channels.
    YDistortionState();
    ~YDistortionState();

    YDistortionState(const YDistortionState&) = delete;
    YDistortionState& operator=(const YDistortionState&) = delete;

    /// Sizes the state for channels channels and starts it over: the shaper memories zeroed, the
    /// detector records made anew where the count changed, reserved for the detector's limits and
    /// reset. Set-up only: allocates.
    void Prepare(YCompressorCore& detector, const YCompressorLimits& limits, int32_t channels);

    /// Channels the state was prepared for.
    int32_t ChannelCount() const noexcept { return m_channelCount; }
    /// The shaper memories, one per channel.
    YShaperChannelState* ShaperStates() noexcept { return m_shaperStates.Data(); }
    /// Detector record c (c below ChannelCount).
    YCompressorChannel& Channel(int32_t c) noexcept { return m_channels[c]; }

    /// The wave shaper, set up again every block with the current shape, amount and antialiasing.
    YWaveShaper m_shaper;
    /// The compander settings (the module's count of them) the detector records were bound to.
    uint32_t m_companderGeneration = 0;

private:
    YSmallArray<YShaperChannelState, 2> m_shaperStates;
    std::unique_ptr<YCompressorChannel[]> m_channels;
    int32_t m_channelCount = 0;
};
