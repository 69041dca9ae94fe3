/*
 * Shares the bins of each STFT frame among bands by level or onset value and serves the bands
 * block by block. Configure prepares the engine's layout, the band split, the scratch and the
 * detectors. ProcessBand for band 0 runs the engine, whose frame callback ProcessFrame writes one
 * spectrum per band and channel; the resulting signals land in m_bandCache, from which each band
 * is copied. m_cachedSamples tells the other bands how much of that run they may use.
 */
#include "dsp/spectral/YSpectralCrossover.h"

#include "foundation/core/YPowerOfTwo.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

YSpectralCrossover::YSpectralCrossover() = default;

YSpectralCrossover::~YSpectralCrossover() = default;

void YSpectralCrossover::Configure(const YSpectralCrossoverSettings& settings)
{
    m_mode = settings.mode;
    m_settingChannels = std::max(settings.channels, 1);
    // Channel i of band v sits at v * stride + i, so a stride below the channel count would make
    // bands overlap.
    m_settingStride = std::max(settings.stride, m_settingChannels);
    m_settingFrameSize = NearestPowerOfTwo(std::max(settings.frameSize, 0));
    // Bands need one boundary fewer than their number: with 3 levels, a request for 6 bands gives
    // 4.
    m_bands = std::clamp(settings.bands, 1, settings.levels.Count() + 1);
    m_sampleRate = settings.sampleRate;
    m_overlapSetting = settings.overlap;
    m_levels.SetCount(0);
    m_levels.SetCount(m_bands - 1);
    for (int32_t l = 0; l + 1 < m_bands; ++l)
        m_levels[l] = settings.levels[l];
    m_slope = settings.slope;
    m_tone = settings.tone;
    m_smoothingBins = settings.smoothingBins;
    m_transientResolution = settings.transientResolution;
    m_transientRelease = settings.transientRelease;

    SetLayout(m_settingChannels, m_settingStride, 1, m_bands);
    // The base Setup takes no arguments, so layout, frame size and overlap have to be in place
    // before it runs.
    m_frameSize = m_settingFrameSize;
    m_overlapFraction = m_overlapSetting;
    YSTFTProcessor::Setup();
    m_split.Set(m_bands, m_levels.Data(), m_slope);
    m_scratch.SetCount(4 * std::max(m_frameSize / 2, 1));
    m_cachedSamples = 0;
    if (m_mode == kTonalTransient)
        ConfigureDetectors();
    else
    {
        m_detectors.reset();
        m_detectorCount = 0;
    }
}

bool YSpectralCrossover::TakesInPlace(const YSpectralCrossoverSettings& settings) const noexcept
{
    // Rounded as in Configure; otherwise a request for 1000 samples would never match the 1024 in
    // use.
    const int32_t frameSize = NearestPowerOfTwo(std::max(settings.frameSize, 0));
    const int32_t channels = std::max(settings.channels, 1);
    if (FrameSize() != frameSize || m_bands != settings.bands || Channels() != channels ||
        Stride() != std::max(settings.stride, channels) || m_mode != settings.mode)
        return false;
    return m_mode != kTonalTransient ||
           DetectorWindow(settings.transientResolution, settings.sampleRate, settings.overlap, frameSize) <= m_detectorRoom;
}

int32_t YSpectralCrossover::DetectorWindow(double resolution, double sampleRate, double overlap, int32_t frameSize) noexcept
{
    const int32_t hop = std::max(frameSize - OverlapSamples(overlap, frameSize), 1);
    const double windowFrames = std::floor(resolution * sampleRate / static_cast<double>(hop));
    // The test comes before the cast, so a huge or NaN value gives 1 instead of an undefined
    // conversion. 0.05 s at 48 kHz with a hop of 512 is 4.69 frames, hence 4.
    return windowFrames >= 1.0 && windowFrames < 1e6 ? static_cast<int32_t>(windowFrames) : 1;
}

void YSpectralCrossover::ConfigureDetectors()
{
    const int32_t count = m_channels * (m_frameSize / 2);
    if (count != m_detectorCount)
    {
        m_detectors = count > 0 ? std::make_unique<YBinTransientDetector[]>(static_cast<std::size_t>(count)) : nullptr;
        m_detectorCount = count;
        // New detectors have no room yet; 0 makes any window count as growth below, so each one
        // reserves.
        m_detectorRoom = 0;
    }
    const int32_t hop = std::max(Hop(), 1);
    const double framesPerSecond = m_sampleRate / static_cast<double>(hop);
    const int32_t length = DetectorWindow(m_transientResolution, m_sampleRate, m_overlapSetting, m_frameSize);
    const double t = m_transientResolution;
    const double threshold = 0.010402976880000026 - 0.354776623542 * t + 9.19609538838 * t * t
                             - 139.423931897 * t * t * t + 1110.73858786 * t * t * t * t
                             - 4340.17949486 * t * t * t * t * t + 6571.60321045 * t * t * t * t * t * t;
    const double frames = framesPerSecond * m_transientRelease;
    // Decay factor per frame: 0.01 s at 93.75 frames per second is 0.9375 frames, giving 0.344. A
    // release of zero would divide by zero, so it maps to 0.
    const double release = std::fabs(frames) < 1e-10 ? 0.0 : std::exp(-1.0 / frames);
    const bool grows = length > m_detectorRoom;
    for (int32_t i = 0; i < m_detectorCount; ++i)
    {
        YBinTransientDetector& detector = m_detectors[i];
        // Reserving only on growth lets a window that fits m_detectorRoom keep its buffers, which
        // TakesInPlace counts on.
        if (grows)
            detector.m_mean.Reserve(length);
        if (detector.m_mean.Length() != length)
            detector.m_mean.SetLength(length);
        detector.m_scale = framesPerSecond * 2.2675736961451248e-05;
        // The polynomial is positive on the controls' range; outside it the division is kept finite.
        detector.m_threshold = threshold > 1e-10 ? threshold : 1e-10;
        detector.m_release = release;
    }
    m_detectorRoom = std::max(m_detectorRoom, length);
}

void YSpectralCrossover::PrepareBlock(int32_t n)
{
    m_bandCache.Resize(m_bands, m_channels, m_stride, n);
}

void YSpectralCrossover::ResetAll() noexcept
{
    YSTFTProcessor::Reset();
    for (int32_t i = 0; i < m_detectorCount; ++i)
        m_detectors[i].Reset();
    m_cachedSamples = 0;
}

void YSpectralCrossover::ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t n)
{
    if (n <= 0)
        return;
    if (band == 0)
    {
        if (n > m_bandCache.Length())
            m_bandCache.Resize(m_bands, m_channels, m_stride, n);
        Process(inputs, m_bandCache.Band(0), n);
        // This count stays set after the block, so a band asked for ahead of band 0 in the next
        // block would get old samples.
        m_cachedSamples = n;
    }
    if (band < 0 || band >= m_bands || n > m_cachedSamples)
    {
        for (int32_t c = 0; c < m_channels; ++c)
            YVec::Zero(outputs[c], n);
        return;
    }
    float* const* cached = m_bandCache.Band(band);
    for (int32_t c = 0; c < m_channels; ++c)
        YVec::Copy(cached[c], outputs[c], n);
}

void YSpectralCrossover::ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize)
{
    const int32_t half = frameSize / 2;
    if (half < 1)
        return;
    float* magnitude = m_scratch.Data();
    float* phase = magnitude + half;
    float* gain = phase + half;
    float* level = gain + half;
    // Scales only the measure in gain; magnitude stays as it came, so the bands keep the input's
    // level.
    const float normalise = static_cast<float>(std::sqrt(1.0 / static_cast<double>(frameSize)));
    const int32_t crossovers = m_bands - 1;
    const double slope = m_split.Slope();
    for (int32_t i = 0; i < m_channels; ++i)
    {
        // The packed spectrum read as N/2 pairs: the first pair is (DC, Nyquist).
        YVec::CartesianToPolar(inputSpectra[i], magnitude, phase, half);
        YVec::MultiplyConstant(magnitude, normalise, gain, half);
        if (std::fabs(m_tone) >= 1e-10)
            YKernels::SpectralTilt(gain, gain, half, m_tone, m_sampleRate);
        if (m_smoothingBins >= 1)
        {
            // level is free as a temporary here, since the dB values are written to it only
            // further down.
            YKernels::CenteredMovingAverage(level, gain, half, m_smoothingBins, 1);
            YVec::Copy(level, gain, half);
        }
        if (m_mode == kTonalTransient && m_detectorCount >= m_channels * half)
        {
            YBinTransientDetector* detectors = m_detectors.get() + i * half;
            // Runs once per bin and frame, ahead of the band loop, so all bands are weighed
            // against the same onset value.
            for (int32_t k = 0; k < half; ++k)
                gain[k] = detectors[k].Process(gain[k]);
        }
        // The floor keeps the logarithm finite for empty bins; it corresponds to -300 dB. From
        // here the measure lives in level, which frees gain for the band magnitudes.
        YKernels::ThresholdLower(level, gain, half, 1e-15f);
        YVec::Ln(level, level, half);
        YVec::MultiplyConstant(level, 8.68588924407959f, half);
        for (int32_t v = 0; v < m_bands; ++v)
        {
            for (int32_t k = 0; k < half; ++k)
            {
                const double e = level[k];
                double g = 0.0;
                // Boundaries under band v cost gain when the bin lies below their upper edge,
                // those above it when the bin exceeds their lower edge. With slope 2, a bin 3 dB
                // short of one upper edge gets -6 dB, a factor of 0.5. Each term is at most 0, so
                // no band boosts a bin.
                for (int32_t l = 0; l < v; ++l)
                    g += std::min(0.0, slope * (e - m_split.Upper(l)));
                for (int32_t l = v; l < crossovers; ++l)
                    g += std::min(0.0, slope * (m_split.Lower(l) - e));
                gain[k] = std::exp(static_cast<float>(g) * 0.115129254758358f) * magnitude[k];
            }
            YVec::PolarToCartesian(gain, phase, outputSpectra[v * m_stride + i], half);
        }
    }
}
