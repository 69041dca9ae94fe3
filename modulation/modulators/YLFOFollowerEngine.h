#pragma once

#include "dsp/delay/YDelayLine.h"
#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"
#include "dsp/dynamics/YSideChainFilter.h"
#include "dsp/dynamics/YTransientDetector.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>
#include <vector>

/// The audio analysis of a modulator's audio-driven modes: the detector band-pass of every analysed
/// channel, a level follower on the channels' mean, a delay of the follower's output and a
/// transient detector, with the work buffers of one block.
///
/// A modulator creates its engine when a mode first needs it and keeps it from then on. Setup and
/// Prepare size the engine (they allocate); the block operations never allocate for blocks up to
/// the length the engine was set up for.
class YLFOFollowerEngine
{
public:
    /// Length of the transient detector's window, seconds.
    static constexpr double kTransientWindow = 0.05;

    /// Follower and filter at their defaults, no channels, nothing sized.
    YLFOFollowerEngine();
    YLFOFollowerEngine(const YLFOFollowerEngine&) = delete;
    YLFOFollowerEngine& operator=(const YLFOFollowerEngine&) = delete;

    /// Sizes and resets the engine for channelCount analysed channels at the rate and blocks of up to
    /// maxFrames samples: the follower's channel restarts, the filter is designed for the rate, every
    /// channel's filter memory is cleared and the transient detector starts from silence. Allocates.
    void Setup(int32_t channelCount, double sampleRate, int32_t maxFrames);
    /// Takes the follower settings (their sample rate included), prepares the follower and binds its
    /// channel, sets the delay of the follower output in samples, redesigns the filter for the rate
    /// and gives channelCount channels a filter memory (without clearing the kept ones). May allocate
    /// when a window or the delay grows.
    void Prepare(const YEnvelopeFollowerSettings& settings, int32_t delaySamples, int32_t channelCount);
    /// The detector band-pass: high-pass at minHz, low-pass at maxHz, both with the Q; the filter is
    /// redesigned only when a value moved by 1e-10 or more. Audio thread; never allocates, never waits.
    void SetBand(double minHz, double maxHz, double q) noexcept;
    /// The follower's and the filter's settings return to their defaults and the follower is rebuilt.
    void ResetSettings();

    /// Work buffers of a block of frames samples (channels x frames for the filtered channels, frames
    /// for the detector output and for a transient curve). Audio thread; allocate only for a block
    /// longer than the engine was set up for.
    float* Filtered(int32_t frames, int32_t channelCount);
    float* Output(int32_t frames);
    float* Transient(int32_t frames);

    YSideChainFilter m_filter;
    std::vector<YSideChainChannel> m_filterChannels;
    YEnvelopeFollower m_follower;
    YEnvelopeFollowerSettings m_settings;
    YEnvelopeFollowerChannel m_followerChannel;
    YDelayLine m_delay;
    YTransientDetector m_transients;
    /// Set whenever the follower was prepared again.
    bool m_settingsChanged = false;
    double m_sampleRate = 0.0;

private:
    void SizeChannels(int32_t channelCount, bool reset);

    YAlignedBuffer<float> m_filtered;
    YAlignedBuffer<float> m_output;
    YAlignedBuffer<float> m_transient;
};
