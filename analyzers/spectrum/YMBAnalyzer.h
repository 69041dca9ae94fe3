#pragma once

#include "analyzers/spectrum/YSpectrumChannel.h"
#include "foundation/core/YCriticalSection.h"
#include "gui/controls/YDisplayList.h"

#include <cstdint>

class YLock;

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
    void SetFixedSize(bool fixed) noexcept { m_fixedSize = fixed; }
    /// Share of each frame kept for the next (0 by default).
    void SetOverlap(double overlap) noexcept { m_overlap = overlap; }
    double GetSampleRate() const noexcept { return m_sampleRate; }

    /// The controls that draw this analyzer; the editor's update repaints them.
    YDisplayList& Displays() noexcept { return m_displays; }

    YSpectrumChannel& Channel(int32_t index) noexcept { return m_channels[index]; }
    YCriticalSection& GetFeedLock() noexcept { return m_feedLock; }

private:
    void FeedMix(float** signals, int32_t frames, int32_t signalCount, int32_t channel);

    /// Mixes are built in chunks of this many samples.
    static constexpr int32_t kMixChunk = 1024;

    YSpectrumChannel m_channels[kChannelCount];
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
    float m_mix[kMixChunk];
};
