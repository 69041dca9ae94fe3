#pragma once

#include "analyzers/spectrum/YAnalyzerSettings.h"
#include "analyzers/spectrum/YSpectrumChannel.h"
#include "foundation/core/YCriticalSection.h"
#include "gui/controls/YDisplayList.h"

#include <cstdint>

class YLock;
struct YStoreContext;

/// The spectrum analyzer that plug-ins, modules and the editor feed with audio: it picks or mixes
/// the signals it is given by its channel mode and analyses them in up to two channels.
///
/// Threads: the owner configures it under the owner lock (its event lock) on a set-up thread; the
/// audio thread feeds blocks under the analyzer's own feed lock, which it holds only for the copy
/// and the frame analysis.
class YMBAnalyzer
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
    /// Frame length with the fixed-size switch ("SuperResolution").
    static constexpr int32_t kFixedFftSize = 2048;

    YMBAnalyzer();
    virtual ~YMBAnalyzer();
    YMBAnalyzer(const YMBAnalyzer&) = delete;
    YMBAnalyzer& operator=(const YMBAnalyzer&) = delete;

    /// The owner's lock (the plug-in's event lock) under which set-up runs; not owned.
    void SetOwnerLock(YLock* lock) noexcept { m_ownerLock = lock; }
    YLock* GetOwnerLock() const noexcept { return m_ownerLock; }

    /// Set-up for a sample rate: nothing below 1 Hz; otherwise, under the owner lock, both channels
    /// get frames of 2048 samples with the fixed-size switch, else of 2 to the power of the
    /// resolution setting; with reset the collected samples start over even when nothing changed.
    /// Allocates.
    void UpdateAnalyzer(double sampleRate, bool reset);

    /// A block of the tapped signal of channelCount channels: under the feed lock, passed on to
    /// Feed with the choice of channel left to the channel mode; nothing while the analyzer is
    /// disabled and hidden. Audio thread; never allocates, never waits but for the feed lock.
    void FeedChannels(float** channels, int32_t frames, int32_t channelCount);
    /// One block of signalCount signals: target -1 lets the channel mode choose the channel(s),
    /// 0 or 1 names the channel that receives the analysed (for two or more signals in modes Mix and
    /// Left and right: mixed) signal. Fewer than two signals go to one channel without the feed
    /// lock. Audio thread; never allocates.
    void Feed(float** signals, int32_t frames, int32_t signalCount, int32_t target);

    /// Whether the analyzer runs, and whether a display shows it; fed while either is on.
    void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }
    bool IsEnabled() const noexcept { return m_enabled; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    bool IsVisible() const noexcept { return m_visible; }
    void SetChannelMode(int32_t mode) noexcept { m_channelMode = mode; }
    int32_t GetChannelMode() const noexcept { return m_channelMode; }
    /// The frame length is 2 to the power of this (11 by default) unless the fixed size is on.
    void SetResolution(int32_t power) noexcept { m_resolution = power; }
    int32_t GetResolution() const noexcept { return m_resolution; }
    void SetFixedSize(bool fixed) noexcept { m_fixedSize = fixed; }
    /// Share of each frame kept for the next (0 by default).
    void SetOverlap(double overlap) noexcept { m_overlap = overlap; }
    double GetSampleRate() const noexcept { return m_sampleRate; }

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
    /// Whether the owner should hand it blocks: enabled, visible or kept feeding.
    bool IsWanted() const noexcept { return m_enabled || m_visible || m_keepFeeding; }

    /// The feed mode of a plug-in with the given sources available (input, side chain) for the
    /// "Source" setting s; -1 for none.
    static int32_t SourceMode(int32_t source, bool input, bool sideChain, bool output) noexcept;
    /// The inputs of a multiband block before the split, by the source mode: the main inputs
    /// (mode 0 alone, 3 and 4 as the first trace) and the side chain (mode 2 alone, 4 and 5 as the
    /// second trace). Audio thread; never allocates, waits only for the feed lock.
    void FeedInput(float** inputs, float** sideChain, int32_t frames, int32_t channelCount);
    /// The outputs of a multiband block (mode 1 alone, 3 as the second trace, 5 as the first).
    /// Audio thread; never allocates, waits only for the feed lock.
    void FeedOutput(float** outputs, int32_t frames, int32_t channelCount);

    /// Stores or loads the settings on the context's element: the analyzer's own ("Enabled",
    /// "Source", "AnalyzerChannelMode", "SuperResolution", "FFTSizePow", "EnableWhenHidden",
    /// "Alpha") and the settings record's; a "Source" becomes 0 when neither the side chain nor
    /// the bands are available. Reconfigures nothing: owners call UpdateAnalyzer afterwards.
    /// Main thread.
    void Store(const YStoreContext& context);
    /// The further user-facing settings the owners store and the displays read.
    YAnalyzerSettings& Settings() noexcept { return m_settings; }

    /// The controls that draw this analyzer; the editor's update repaints them.
    YDisplayList& Displays() noexcept { return m_displays; }

    YSpectrumChannel& Channel(int32_t index) noexcept { return m_channels[index]; }
    YCriticalSection& GetFeedLock() noexcept { return m_feedLock; }

private:
    void FeedMix(float** signals, int32_t frames, int32_t signalCount, int32_t channel);

    /// Mixes are built in chunks of this many samples.
    static constexpr int32_t kMixChunk = 1024;

    YSpectrumChannel m_channels[kChannelCount];
    YAnalyzerSettings m_settings;
    YCriticalSection m_feedLock;
    YDisplayList m_displays;
    YLock* m_ownerLock = nullptr;
    double m_sampleRate = 0.0;
    int32_t m_channelMode = kMix;
    int32_t m_resolution = 11;
    bool m_fixedSize = false;
    double m_overlap = 0.0;
    bool m_enabled = true;
    bool m_visible = false;
    int32_t m_source = 1;
    uint8_t m_sourceAvailability = 0xD9;
    float m_alpha[2] = {0.75f, 0.75f};
    bool m_keepFeeding = false;
    float m_mix[kMixChunk];
};
