#pragma once

#include "dsp/delay/YDelayLine.h"
#include "dsp/delay/YMovingAverage.h"
#include "foundation/containers/YSmallArray.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>
#include <memory>

/// The weighting filter memory of one measured channel: the high shelf and the high-pass.
struct YAutoGainChannelStates
{
    YBiquadState m_stages[2];
};

/// The plug-in core's automatic output gain: measures the loudness of the input and of the
/// processed output over a sliding 0.4 s window and scales the output so that both match.
///
/// Loudness is the mean power of the signal through a high shelf (+4 dB at 1501.5 Hz) and a
/// high-pass (38.05 Hz), averaged over the channels. The input is measured delayed by the plug-in's
/// latency, so input and output stay aligned. The gain is held within 0.01..100 (+-40 dB), ramps
/// linearly across each block, starts from silence after Setup and stays at or below 1 during a
/// 2 s warm-up. Setup is set-up work; the per-block calls run on the audio thread and never
/// allocate.
class YAutoGain
{
public:
    /// Both windows one sample long, no channels, delay 0.
    YAutoGain();
    YAutoGain(const YAutoGain&) = delete;
    YAutoGain& operator=(const YAutoGain&) = delete;

    /// The input delay in samples, the plug-in's total latency; takes effect at the next Setup.
    void SetDelay(int32_t samples) noexcept { m_delay = samples; }

    /// Restarts the measurement for channelCount channels at the given rate: windows of 0.4 s
    /// cleared, filters designed and their states zeroed, delay lines sized and silent, the gain
    /// back at 0 with a 2 s warm-up. Set-up work; allocates.
    void Setup(int32_t channelCount, double sampleRate);

    /// Feeds n samples of the main input channels into the input window. Audio thread; never
    /// allocates, never waits.
    void MeasureInput(const float* const* channels, int32_t n, int32_t channelCount) noexcept;

    /// In place of MeasureInput for a plug-in without an input bus: the input loudness of the next
    /// ProcessOutput reads as a fixed mean power of 0.05. Audio thread; never allocates.
    void SetNoInput() noexcept { m_noInput = true; }

    /// Feeds the output channels into the output window, then scales them in place by the gain that
    /// matches their loudness to the input's, ramped from the previous block's gain. Audio thread;
    /// never allocates, never waits.
    void ProcessOutput(float* const* channels, int32_t n, int32_t channelCount) noexcept;

    /// The gain reached at the end of the last block.
    double PreviousGain() const noexcept { return m_previousGain; }
    /// Samples left in the warm-up.
    int32_t WarmUp() const noexcept { return m_warmUp; }
    int32_t Delay() const noexcept { return m_delay; }
    int32_t ChannelCount() const noexcept { return m_channelCount; }
    const YMovingAverage& InputPower() const noexcept { return m_inputPower; }
    const YMovingAverage& OutputPower() const noexcept { return m_outputPower; }
    const YBiquadFilter* Weighting() const noexcept { return m_weighting; }

private:
    // Mean over the channels of the squared weighted (and, on the input side, delayed) signal,
    // pushed into the window.
    void Measure(const float* const* channels, int32_t n, int32_t channelCount, bool input) noexcept;

    YMovingAverage m_inputPower;
    YMovingAverage m_outputPower;
    YBiquadFilter m_weighting[2];
    int32_t m_weightingCount = 2;
    YSmallArray<YAutoGainChannelStates, 2> m_inputStates;
    YSmallArray<YAutoGainChannelStates, 2> m_outputStates;
    YSmallArray<std::unique_ptr<YDelayLine>, 2> m_delayLines;
    int32_t m_warmUp = 0;
    double m_sampleRate = 0.0;
    int32_t m_channelCount = 0;
    double m_previousGain = 0.0;
    int32_t m_delay = 0;
    double m_windowSeconds = 0.4;
    bool m_noInput = false;
};
