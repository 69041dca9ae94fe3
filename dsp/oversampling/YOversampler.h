#pragma once

#include "dsp/spectral/YFFTConvolver.h"
#include "foundation/containers/YFloatArray.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>

/// The oversampling state of one audio channel: the convolution states of the linear-phase up and
/// down filters, the cascade states of the IIR filters, and the oversampled input and output
/// signals that the plug-in processes. Owned by the plug-in core, one per channel.
struct YOversamplerChannel
{
    YFFTConvolverState m_upFir;
    YFFTConvolverState m_downFir;
    YBiquadState m_upIir[10];
    YBiquadState m_downIir[10];
    /// The oversampled input, factor times the host block.
    YFloatArray m_input;
    /// The oversampled output the plug-in writes, factor times the host block.
    YFloatArray m_output;
};

/// Runs a whole plug-in's processing at an integer multiple of the host rate: zero-stuffing and an
/// anti-image low-pass up, the same low-pass and decimation down. The filter is a 20th-order
/// Butterworth cascade (no latency), or in HQ mode a linear-phase Kaiser-windowed sinc run by FFT
/// convolution, whose latency the plug-in reports.
///
/// The filter coefficients are shared by all channels; each channel's memory is its
/// YOversamplerChannel. Setup and ResetChannel are set-up work under the plug-in core's processing
/// lock; Upsample, PrepareOutput and Downsample run on the audio thread and allocate nothing once
/// Reserve has sized a channel for the largest block.
class YOversampler
{
public:
    /// Sections of the IIR cascade.
    static constexpr int32_t kSectionCount = 10;
    /// From this factor on the IIR sections run one by one instead of as fourth-order pairs.
    static constexpr int32_t kFirstUnpairedFactor = 128;
    /// Quality factors of the ten Butterworth sections, 1/(2 sin((2k-1) pi/40)).
    static constexpr double kButterworthQ[kSectionCount] = {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277,
                                                            0.7698845216, 0.6575434999, 0.5864138483, 0.5411961001,
                                                            0.5142075968, 0.5015460992};

    /// Factor 1 (nothing designed), HQ mode, the FIR window at 170 dB attenuation.
    YOversampler();
    YOversampler(const YOversampler&) = delete;
    YOversampler& operator=(const YOversampler&) = delete;

    /// Stores the host rate, the factor and the HQ switch and redesigns the filters; returns false
    /// and changes nothing when all three are unchanged (the rate within 1e-10 Hz). The caller then
    /// resets every channel. Set-up work; allocates.
    bool Setup(double sampleRate, int32_t factor, bool linearPhase);

    /// Back to silence: the cascade states zeroed, or both convolution states restarted (queues
    /// emptied with their storage kept, overlap zeroed, the next block primes again). Nothing below
    /// factor 2. Never allocates.
    void ResetChannel(YOversamplerChannel& channel) const noexcept;

    /// Sizes a channel's signals and filter queues for host blocks of up to maxFrames, so that the
    /// audio-thread calls never allocate. Set-up work.
    void Reserve(YOversamplerChannel& channel, int32_t maxFrames) const;

    /// HQ mode: (taps + FFT size, lowest bit cleared) / factor host samples, the delay of the up and
    /// down filters together; 0 otherwise and below factor 2.
    int32_t GetLatency() const noexcept;
    /// Host samples of ringing after the input stops: taps / factor in HQ mode, 1024 in IIR mode,
    /// 0 below factor 2.
    int32_t GetTailLength() const noexcept;

    /// Fills the channel's input with n factor oversampled samples of src (zero-stuffed with gain
    /// factor, then low-passed) and zeroes its output; src null gives silence without running the
    /// filters. n of 0 or less leaves both empty. Audio thread; never allocates after Reserve.
    void Upsample(YOversamplerChannel& channel, const float* src, int32_t n);
    /// Sizes the output of a channel without input to n factor samples of silence. Audio thread;
    /// never allocates after Reserve.
    void PrepareOutput(YOversamplerChannel& channel, int32_t n) const;
    /// Low-passes the channel's output and writes (or, with add, adds) every factor-th sample to
    /// dst: n samples, at most as many as the output holds. Audio thread; never allocates after
    /// Reserve.
    void Downsample(YOversamplerChannel& channel, float* dst, int32_t n, bool add);

    int32_t Factor() const noexcept { return m_factor; }
    double SampleRate() const noexcept { return m_sampleRate; }
    bool LinearPhase() const noexcept { return m_linearPhase; }
    int32_t SectionCount() const noexcept { return m_sectionCount; }
    /// The linear-phase low-pass of HQ mode.
    const YFFTConvolver& Fir() const noexcept { return m_fir; }
    /// The Butterworth cascade of IIR mode.
    const YBiquadFilter* Sections() const noexcept { return m_sections; }

private:
    void Design();
    // The oversampled length of n host samples, 0 for n <= 0 or beyond 32 bits.
    int32_t Oversampled(int32_t n) const noexcept;

    YFFTConvolver m_fir;
    YBiquadFilter m_sections[kSectionCount];
    int32_t m_sectionCount = kSectionCount;
    double m_sampleRate = 0.0;
    int32_t m_factor = 1;
    bool m_linearPhase = true;
};
