#pragma once

#include "dsp/spectral/YBinTransientDetector.h"
#include "dsp/spectral/YChannelBufferSet.h"
#include "dsp/spectral/YLevelSplit.h"
#include "dsp/spectral/YSTFTProcessor.h"
#include "dsp/spectral/YSpectralCrossoverSettings.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YSmallArray.h"

#include <cstdint>
#include <memory>

/// Splits a multichannel signal into bands bin by bin in the short-time Fourier domain.
///
/// Every bin of every frame is shared among the bands by a per-bin measure in dB with soft
/// boundaries (YLevelSplit), keeping the input's phase: in "Spectrum" mode the bin's level (after
/// an optional tilt and smoothing across bins), in "Tonal/Transient" mode its onset value, so that
/// quiet or steady parts go to the lowest band and loud or sudden ones to the highest. Where a bin
/// lies well inside one band the bands add up to the input delayed by the frame size; in the
/// transition zones their sum is at most 1.95 dB louder.
///
/// Configure, PrepareBlock and ResetAll run on the set-up side under the owner's lock and
/// allocate; ProcessBand runs on the audio thread.
class YSpectralCrossover : public YSTFTProcessor
{
public:
    enum Mode : int32_t
    {
        kSpectrum = 0,
        kTonalTransient = 1
    };

    YSpectralCrossover();
    ~YSpectralCrossover() override;

    /// Takes the settings: the engine's layout (one input bus, one output bus per band), frame size
    /// and overlap, the band thresholds and, in "Tonal/Transient" mode, one onset detector per
    /// channel and bin. A frame size that is not a power of two takes the nearest one; bands
    /// beyond the given levels + 1 are dropped. Set-up; allocates.
    void Configure(const YSpectralCrossoverSettings& settings);
    /// Whether Configure with these settings keeps every buffer this splitter holds, so that it
    /// never allocates and the bands run on continuously: the same layout, frame size and mode, and
    /// onset windows within the room the detectors have. Another thread's Configure gives the room.
    bool TakesInPlace(const YSpectralCrossoverSettings& settings) const noexcept;
    /// Sizes the band cache for blocks of up to n samples, so that ProcessBand never allocates.
    /// Set-up; allocates.
    void PrepareBlock(int32_t n);
    /// Reset plus every onset detector emptied. Never allocates.
    void ResetAll() noexcept;
    /// Writes band `band` of the current block to outputs (Channels() buffers of n samples). Band 0
    /// runs the analysis of the block for all bands from inputs (Channels() buffers); the other bands
    /// are served from that run, so band 0 comes first in every block. Outputs are silent for a band
    /// outside the configured ones, or before band 0 has run for n samples. Audio thread; never
    /// allocates when PrepareBlock has covered n, never waits.
    void ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t n);

    /// The band spectra of one frame (see the class comment).
    void ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize) override;

    int32_t Mode() const noexcept { return m_mode; }
    int32_t Bands() const noexcept { return m_bands; }
    /// Delay from input to every band, in samples: the frame size.
    int32_t Latency() const noexcept { return m_frameSize; }
    const YLevelSplit& Split() const noexcept { return m_split; }

private:
    void ConfigureDetectors();
    // The onset detectors' moving-average window, in frames: the transient resolution (seconds)
    // in hops of the frame size at that overlap.
    static int32_t DetectorWindow(double resolution, double sampleRate, double overlap, int32_t frameSize) noexcept;

    YLevelSplit m_split;
    int32_t m_mode = kTonalTransient;
    int32_t m_settingChannels = 1;
    int32_t m_settingStride = 2;
    int32_t m_settingFrameSize = 2048;
    int32_t m_bands = 1;
    double m_sampleRate = 48000.0;
    double m_overlapSetting = 0.75;
    YSmallArray<double, 8> m_levels;
    double m_slope = 1.0;
    double m_tone = 0.0;
    int32_t m_smoothingBins = 0;
    double m_transientResolution = 0.05;
    double m_transientRelease = 0.01;
    YChannelBufferSet m_bandCache;
    // Channels * N/2 onset detectors, channel-major; only in "Tonal/Transient" mode.
    std::unique_ptr<YBinTransientDetector[]> m_detectors;
    int32_t m_detectorCount = 0;
    // The longest window every detector has room for.
    int32_t m_detectorRoom = 0;
    // Four blocks of N/2 floats for the frame callback, sized at set-up.
    YAlignedBuffer<float> m_scratch;
    // Samples the band cache holds for the block under way (0 until band 0 has run).
    int32_t m_cachedSamples = 0;
};
