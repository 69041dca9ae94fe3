#pragma once

#include "analyzers/spectrum/YFrequencyBinMap.h"
#include "analyzers/spectrum/YSpectrumChannel.h"
#include "analyzers/spectrum/YSpectrumConfiguration.h"
#include "analyzers/spectrum/YSpectrumSetup.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/core/YCriticalSection.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

/// The analysing half of the spectrum analyzer: the transform, the analysis window, the working
/// arrays and the display-bin maps that turn the channels' frames into accumulated spectra and a
/// channel's accumulated spectrum into 1024 display bins on a logarithmic axis from 20 Hz up to
/// the upper display frequency.
///
/// Single level: one FFT of N samples at the analysis rate. Multi-level: N = 2048 at the analysis
/// rate divided by 1, 2, 4, 8 and 16, each level showing one region of the axis, neighbouring
/// regions cross-faded, so that low frequencies get the slow levels' finer frequency resolution.
///
/// Threads: Configure and the channel set-up run on the set-up thread; the analysis of waiting
/// samples (FeedChannel and what it calls) and the read-out run on the display side. All of them
/// hold the analysis lock, which the audio thread never takes. A configuration may be built apart
/// on any thread (PrepareConfigurationAside) and swapped in whole under that lock.
class YSpectrumAnalyzer : public YEventListener
{
public:
    static constexpr int32_t kDisplayBins = YSpectrumConfiguration::kDisplayBins;
    static constexpr int32_t kLevelCount = YSpectrumChannel::kLevelCount;
    /// The FFT length of the multi-level analysis.
    static constexpr int32_t kMultiLevelFftSize = 2048;

    YSpectrumAnalyzer();
    ~YSpectrumAnalyzer() override;
    YSpectrumAnalyzer(const YSpectrumAnalyzer&) = delete;
    YSpectrumAnalyzer& operator=(const YSpectrumAnalyzer&) = delete;

    /// Set-up for an input rate, an FFT length N (a power of two), the upper display frequency and
    /// the time resolution c (0: window of N samples, 1: 20 ms): decimation above 100 kHz to an
    /// analysis rate of 50 to 100 kHz, the transform, the window length, the working arrays and the
    /// six maps. Cheap when nothing changed. Allocates.
    void Configure(double sampleRate, int32_t fftSize, int32_t upperFrequency, double timeResolution);
    /// The window type (0..8, YSignalWindow); regenerates the window when it changed.
    void SetWindowType(int32_t type);
    /// Builds apart from the analyzer a whole configuration for request, as SetWindowType and then
    /// Configure make it, and holds it for TakeConfigurationAside. It configures again the one the
    /// last set-up gave up, if any, so what the request shares with it is not made anew. Any thread
    /// but the audio thread; allocates; holds no lock but the hand-over's, briefly.
    void PrepareConfigurationAside(const YSpectrumConfiguration::Request& request);
    /// Set-up: swaps in the configuration prepared for exactly request, under the analysis lock,
    /// keeping the one it replaces for the next preparation; false, and nothing changed, when
    /// none waits or it was prepared for another request. Never allocates or frees.
    bool TakeConfigurationAside(const YSpectrumConfiguration::Request& request);
    /// Offers a configuration prepared and not taken no more. It stays, with the one a set-up gave
    /// up, for the next preparation to configure again (never in force, so no reader meets it).
    /// Any thread but the audio thread; outside the analysis lock.
    void ReleaseConfigurationAside();
    /// Peak detection amount (0..1) and its threshold in dB below each frame's maximum.
    void SetPeakDetection(double amount, double thresholdDb) noexcept
    {
        m_peakDetection = amount;
        m_peakDetectionThreshold = thresholdDb;
    }

    /// Applies a set-up record to a channel: averaging, overlap, levels and accumulators.
    /// Allocates.
    void SetUpChannel(YSpectrumChannel& channel, const YSpectrumSetup& setup);
    /// Starts every accumulator of the channel over.
    void ResetChannel(YSpectrumChannel& channel);
    /// Frees the channel's frames and accumulators of every level (an analysis set-up again
    /// makes them).
    void ReleaseChannel(YSpectrumChannel& channel);

    /// Analyses count samples of one channel's stream: decimates, collects frames and processes
    /// every full one. A channel that is not set up is set up with the default record. Display
    /// side, under the analysis lock; allocates only while working arrays grow.
    void FeedChannel(YSpectrumChannel& channel, const float* samples, int32_t count);
    /// One full frame of a level: feeds the next level (multi-level), windows, transforms and
    /// analyses it, keeps the overlap, and after a level-0 frame tells the listeners.
    void ProcessFrame(YSpectrumChannel& channel, int32_t level);
    /// The magnitude spectrum of one transformed frame (with peak detection and the log
    /// conversion) into the level's accumulators.
    void AnalyzeFrame(YSpectrumChannel& channel, float* frame, int32_t level);

    /// The channel's spectrum of an accumulator kind as kDisplayBins linear magnitudes; a kind that
    /// is off reads as zeros. Under the analysis and channel locks; never allocates.
    virtual void ComputeSpectrum(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize);
    /// Hook for the owner's weighting of a computed display spectrum; the engine leaves it as is.
    virtual void ApplyWeighting(float* spectrum);

    /// Emphasises fundamentals over their second and third harmonics, in place; amount 0 or a
    /// spectrum whose peak is at most 1e-5 stays unchanged. Allocates only above 1024 bins on the
    /// buffer pool's first use.
    static void Deharmonize(float* p, int32_t n, double amount);
    /// 20 log10 of each of n magnitudes, in place, with a floor of -200 dB.
    static void SpectrumToDecibels(float* spectrum, int32_t n = kDisplayBins);

    double AnalysisRate() const noexcept { return m_config->analysisRate; }
    double InputRate() const noexcept { return m_config->inputRate; }
    int32_t DecimationFactor() const noexcept { return m_config->decimation; }
    int32_t FftSize() const noexcept { return m_config->fft.Size(); }
    int32_t WindowLength() const noexcept { return m_config->window.Length(); }
    const YSignalWindow& Window() const noexcept { return m_config->window; }
    float MagnitudeScale() const noexcept { return m_config->magnitudeScale; }
    /// Lowest level of the sonogram's colour scale, dB.
    double Floor() const noexcept { return m_floor; }
    void SetFloor(double floorDb) noexcept { m_floor = floorDb; }
    const YFrequencyBinMap& WholeMap() const noexcept { return m_config->wholeMap; }
    const YFrequencyBinMap& LevelMap(int32_t level) const noexcept { return m_config->levelMaps[level]; }
    YCriticalSection& GetAnalysisLock() noexcept { return m_analysisLock; }

protected:
    YCriticalSection m_analysisLock;

private:
    void ComputeSingleLevel(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize);
    void ComputeMultiLevel(YSpectrumChannel& channel, float* out, int32_t kind, double deharmonize);
    /// Reads accumulator [level][kind] into the magnitudes as linear values; false when it is off.
    bool ReadLinear(YSpectrumChannel& channel, int32_t level, int32_t kind);
    void FeedNextLevel(YSpectrumChannel& channel, int32_t level);

    double m_peakDetection = 0.0;
    double m_peakDetectionThreshold = -40.0;
    double m_floor = -120.0;
    /// The configuration in force; replaced whole under the analysis lock.
    std::unique_ptr<YSpectrumConfiguration> m_config;
    /// The hand-over of a configuration built apart: the one prepared for m_asideRequest while
    /// m_asideReady, else the one a set-up gave up, kept for the next preparation. Its lock is
    /// taken last and held only to swap.
    YCriticalSection m_asideLock;
    std::unique_ptr<YSpectrumConfiguration> m_aside;
    YSpectrumConfiguration::Request m_asideRequest;
    bool m_asideReady = false;
};
