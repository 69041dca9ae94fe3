#pragma once

#include "analyzers/spectrum/YAnalyzerSettings.h"
#include "analyzers/spectrum/YSmoothingBank.h"
#include "analyzers/spectrum/YSonogramHistory.h"
#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "analyzers/spectrum/YSpectrumChannel.h"
#include "foundation/core/YCriticalSection.h"
#include "analyzers/YDisplayList.h"

#include <atomic>
#include <cstdint>

class YLock;
struct YStoreContext;

/// The spectrum and sonogram analyzer that plug-ins, modules and the editor feed with audio: it
/// picks or mixes the signals it is given by its channel mode, analyses them in up to two channels
/// and keeps the sonogram's history of channel 0.
///
/// Threads: the owner configures it under the owner lock (its event lock) on a set-up thread. The
/// audio thread only copies the picked or mixed samples into each channel's waiting ring (it tries
/// the feed lock and drops a block it cannot take, so it never waits); the display update analyses
/// what waits (`AnalyzePending`, `UpdateDisplay`) under the analysis lock, which the audio thread
/// never takes. The displays read the channels, the smoothing and the settings under the
/// analysis lock, which the set-up and a load hold with the owner lock.
class YMBAnalyzer : public YSpectrumAnalyzer
{
public:
    /// What is analysed ("AnalyzerChannelMode").
    enum ChannelMode : int32_t
    {
        kLeft = 0,         ///< the first signal
        kRight = 1,        ///< the second signal
        kMix = 2,          ///< the mean of all signals
        kLeftAndRight = 3, ///< the first signal into channel 0, the second into channel 1
    };

    static constexpr int32_t kChannelCount = 2;
    /// Frame length with the multi-level switch ("SuperResolution").
    static constexpr int32_t kFixedFftSize = kMultiLevelFftSize;
    /// The upper end of the display axis, Hz.
    static constexpr int32_t kUpperFrequency = 20000;

    YMBAnalyzer();
    ~YMBAnalyzer() override;
    YMBAnalyzer(const YMBAnalyzer&) = delete;
    YMBAnalyzer& operator=(const YMBAnalyzer&) = delete;

    /// The owner's lock (the plug-in's event lock) under which set-up runs; not owned.
    void SetOwnerLock(YLock* lock) noexcept { m_ownerLock = lock; }
    YLock* GetOwnerLock() const noexcept { return m_ownerLock; }

    /// Set-up for a sample rate: nothing below 1 Hz; otherwise, under the owner lock, the window
    /// type, the engine (FFT of 2048 with "SuperResolution", else 2^"FFTSizePow"; the upper display
    /// frequency; "TimeResolution"), the waiting rings and `ApplySettings`. With reconfigure the
    /// channels are set up and start over while they are fed, and freed otherwise. The rings have room for half a second of input (two
    /// frames at least) while the analyzer is shown, marked visible or kept fed while hidden, and
    /// none otherwise: the display update that first shows it makes them, and the channels'
    /// frames and accumulators with them. Allocates.
    /// The engine's configuration is the one PrepareUpdateAside built for this rate and these
    /// settings when it waits, swapped in whole; otherwise it is configured in place.
    void UpdateAnalyzer(double sampleRate, bool reconfigure);
    /// Before a set-up, apart from the analyzer: builds the engine's configuration that
    /// UpdateAnalyzer(sampleRate) makes with the settings of now, for it to swap in when they are
    /// still its own (ReleaseConfigurationAside offers it no more). Nothing below 1 Hz. Any
    /// thread but the audio thread; allocates; holds the analysis lock only to read the settings.
    void PrepareUpdateAside(double sampleRate);
    /// Applies the settings: the active flags, the weighting table and, with reconfigure (under the
    /// owner lock), the channels' set-up and reset and the sonogram's history. Allocates.
    void ApplySettings(bool reconfigure);

    /// A block of the tapped signal of channelCount channels, the choice of channel left to the
    /// channel mode. Audio thread; never allocates, never waits.
    void FeedChannels(float** channels, int32_t frames, int32_t channelCount);
    /// One block of signalCount signals: target -1 lets the channel mode choose the channel(s),
    /// 0 or 1 names the channel that receives the analysed (for two or more signals in modes Mix and
    /// Left and right: mixed) signal. The samples are only copied into the channels' waiting rings,
    /// under the feed lock when it can be taken at once (else the block is dropped).
    /// Audio thread; never allocates, never waits.
    void Feed(float** signals, int32_t frames, int32_t signalCount, int32_t target);

    /// Analyses every sample waiting in the channels' rings (frames, transforms, accumulators and
    /// the sonogram's rows). Display side; never on the audio thread.
    void AnalyzePending();
    /// The display refresh: the waiting rings and the channels' set-up made when the analyzer is
    /// shown and has none (under the feed and analysis locks), `AnalyzePending`, then every
    /// attached display repaints.
    void UpdateDisplay();

    /// Multiplies a display spectrum by the weighting table while the weighting is in use and the
    /// analyzer or the sonogram is active.
    void ApplyWeighting(float* spectrum) override;
    bool IsWeightingInUse() const noexcept { return m_weightingInUse; }
    const float* WeightingTable() const noexcept { return m_weighting; }

    /// "Enabled": whether the analyzer runs; with the second enable byte (set by the owner, on by
    /// default) it makes the analyzer active at the next ApplySettings.
    void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }
    bool IsEnabled() const noexcept { return m_enabled; }
    void SetSecondEnable(bool enabled) noexcept { m_secondEnable = enabled; }
    bool IsActive() const noexcept { return m_active; }
    bool IsSonogramActive() const noexcept { return m_sonogramActive; }
    /// Whether a display shows the analyzer (besides the displays attached to it).
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    bool IsVisible() const noexcept { return m_visible; }
    void SetChannelMode(int32_t mode) noexcept { m_channelMode = mode; }
    int32_t GetChannelMode() const noexcept { return m_channelMode; }
    /// "FFTSizePow": the frame length is 2 to the power of this (12 by default, kept within the
    /// settings' range) unless "SuperResolution" is on.
    void SetResolution(int32_t power) noexcept { m_resolution = power; }
    int32_t GetResolution() const noexcept { return m_resolution; }
    /// "SuperResolution": five levels of 2048-point frames.
    void SetFixedSize(bool fixed) noexcept { m_fixedSize = fixed; }
    bool IsFixedSize() const noexcept { return m_fixedSize; }
    double GetSampleRate() const noexcept { return InputRate(); }

    // ---- the signal sources of a multiband plug-in -------------------------------------------

    /// Bits of the source availability: the main input, the side chain, the bands.
    static constexpr uint8_t kSourceInput = 0x01;
    static constexpr uint8_t kSourceSideChain = 0x02;
    static constexpr uint8_t kSourceBands = 0x04;

    /// "Source": 0 input, 1 output, 2 side chain, 3 input against output, 4 input against side
    /// chain, 5 side chain against output (the input and side-chain modes of a plug-in that can
    /// offer them).
    void SetSource(int32_t source) noexcept { m_source = source; }
    int32_t GetSource() const noexcept { return m_source; }
    void SetSourceAvailability(uint8_t bits) noexcept { m_sourceAvailability = bits; }
    uint8_t GetSourceAvailability() const noexcept { return m_sourceAvailability; }
    /// The interpreted source (0..5) by the availability bits, or -1 without either.
    int32_t InterpretedSource() const noexcept;
    /// The two "Alpha" values of the traces.
    void SetAlpha(float first, float second) noexcept
    {
        m_alpha[0] = first;
        m_alpha[1] = second;
    }
    float GetAlpha(int32_t trace) const noexcept { return m_alpha[trace == 1 ? 1 : 0]; }
    /// "EnableWhenHidden": fed even while no display shows it.
    void SetKeepFeeding(bool on) noexcept { m_keepFeeding = on; }
    bool IsKeepFeeding() const noexcept { return m_keepFeeding; }
    /// Whether the owner's feed points hand it blocks: active, sonogram active or kept feeding,
    /// and unless kept feeding also shown and not frozen.
    bool IsWanted() const noexcept;

    /// The feed mode of a plug-in with the given sources available (input, side chain) for the
    /// "Source" setting s; -1 for none.
    static int32_t SourceMode(int32_t source, bool input, bool sideChain, bool output) noexcept;
    /// The inputs of a multiband block before the split, by the source mode: the main inputs
    /// (mode 0 alone, 3 and 4 as the first trace) and the side chain (mode 2 alone, 4 and 5 as the
    /// second trace). Audio thread; never allocates, never waits.
    void FeedInput(float** inputs, float** sideChain, int32_t frames, int32_t channelCount);
    /// The outputs of a multiband block (mode 1 alone, 3 as the second trace, 5 as the first).
    /// Audio thread; never allocates, never waits.
    void FeedOutput(float** outputs, int32_t frames, int32_t channelCount);

    /// Stores or loads the settings on the context's element: the analyzer's own ("Enabled",
    /// "Source", "AnalyzerChannelMode", "SuperResolution", "FFTSizePow", "EnableWhenHidden",
    /// "Alpha") and the settings record's, with the graph's view range ("Zoom"), the plots'
    /// styles, the comparison curve and the sonogram's palette. A load keeps the sizing settings
    /// within their ranges; a "Source" becomes 0 when neither the side chain nor the bands are
    /// available. Reconfigures nothing: owners call UpdateAnalyzer afterwards. Main thread;
    /// under the owner and analysis locks.
    void Store(const YStoreContext& context);
    /// The further user-facing settings the owners store and the displays read.
    YAnalyzerSettings& Settings() noexcept { return m_settings; }
    const YAnalyzerSettings& Settings() const noexcept { return m_settings; }

    /// The controls that draw this analyzer; the display update repaints them.
    YDisplayList& Displays() noexcept { return m_displays; }
    /// Rebuilds the smoothing bank from "Smoothness" and "MinSmoothness": the widest kernel
    /// min(1024 x Smoothness, 1024) bins, the narrowest MinSmoothness times that. Under the owner
    /// and analysis locks.
    void UpdateSmoothing();
    /// The display spectra's smoothing, chosen per bin by "SmoothnessEnv".
    YSmoothingBank& Smoothing() noexcept { return m_smoothing; }
    /// The sonogram's history of channel 0.
    YSonogramHistory& Sonogram() noexcept { return m_sonogram; }

    YSpectrumChannel& Channel(int32_t index) noexcept { return m_channels[index]; }
    YCriticalSection& GetFeedLock() noexcept { return m_feedLock; }

    /// The FFT length the settings ask for.
    int32_t RequestedFftSize() const noexcept;
    /// What UpdateAnalyzer(sampleRate) configures the engine for: the settings' window type, FFT
    /// length and time resolution and the upper display frequency. Under the analysis lock.
    YSpectrumConfiguration::Request ConfigurationRequest(double sampleRate) const noexcept;

private:
    void FeedMix(float** signals, int32_t frames, int32_t signalCount, int32_t channel);
    void Push(int32_t channel, const float* samples, int32_t frames) noexcept;
    void UpdateWeighting();
    /// Whether blocks feed the analyzer while it is active: it is shown, marked visible or kept fed
    /// while hidden.
    bool IsFedWhenActive() const noexcept;
    /// The samples each waiting ring needs for the analysis in force; 0 while nothing feeds it.
    int32_t RingRoom() const noexcept;
    /// Gives the rings the room in force (reset: anew, emptied, even when they have it); under the
    /// feed lock.
    void SizeRings(bool reset);
    /// Sets the channels up anew by the last set-up record while they are wanted and the analyzer
    /// is fed, and frees their frames and accumulators otherwise; under the analysis lock.
    void SetUpChannels();

    /// Mixes are built in chunks of this many samples; the analysis reads the rings in chunks of
    /// the same length.
    static constexpr int32_t kChunk = 1024;

    YSpectrumChannel m_channels[kChannelCount];
    YAnalyzerSettings m_settings;
    YSonogramHistory m_sonogram;
    YSmoothingBank m_smoothing;
    YCriticalSection m_feedLock;
    YDisplayList m_displays;
    YLock* m_ownerLock = nullptr;
    int32_t m_channelMode = kMix;
    int32_t m_modeCopy = kMix;
    int32_t m_resolution = 12;
    bool m_fixedSize = false;
    bool m_enabled = true;
    bool m_secondEnable = true;
    bool m_active = false;
    bool m_sonogramActive = false;
    bool m_visible = false;
    // Whether displays were attached at the last display update; read by the audio thread.
    std::atomic<bool> m_displayed{false};
    int32_t m_source = 1;
    uint8_t m_sourceAvailability = 0xD9;
    float m_alpha[2] = {0.75f, 0.75f};
    bool m_keepFeeding = false;
    bool m_weightingInUse = false;
    bool m_kindCopy[YSpectrumAccumulator::kKindCount] = {};
    // The channels' set-up of the last reconfiguring ApplySettings and whether the settings then
    // asked for analysis; put in force when the analyzer is first shown.
    YSpectrumSetup m_channelSetup;
    bool m_channelsWanted = false;
    float m_weighting[kDisplayBins];
    float m_mix[kChunk];
    float m_chunk[kChunk];
};
