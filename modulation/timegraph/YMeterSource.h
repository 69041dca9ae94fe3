#pragma once

#include "foundation/containers/YAlignedArray.h"
#include "foundation/text/YString.h"
#include "modulation/timegraph/YTimeGraphSource.h"

#include <atomic>
#include <cstdint>
#include <memory>


/// One measured quantity of a meter source: the square of the smoothed current value, the held
/// peak and the maximum since the last reset. The audio thread is the only writer; the GUI thread
/// reads each value whole.
struct YMeterRecord
{
    std::atomic<double> energy{0.0};
    std::atomic<double> peak{0.0};
    std::atomic<double> maximum{0.0};
    /// Samples since the peak was taken (audio thread only).
    int32_t holdCounter = 0;
};

/// Turns the audio a processor hands it into what meters show: per channel and overall a current
/// value, a held peak and the maximum since the last reset, and a history of the overall value
/// with one entry per pixel of its time graph.
///
/// Threads. InputChannel and ProcessBlock (and Push) run on the audio thread: they never allocate
/// and never wait. Everything else runs on the GUI thread. What the audio thread uses that a
/// reconfiguration changes (the staging buffers, the history ring, the ballistics) sits in one
/// set-up record: Setup, SetHistoryLength, SetHistoryPosition and ClearHistory build a new record
/// and hand it over through an atomic slot, which the audio thread takes at the start of its next
/// block, giving the record it leaves back for the GUI thread to free. Reset is a request that the
/// next block carries out (and the GUI thread's readers see at once).
class YMeterSource : public YTimeGraphSource
{
public:
    /// Channels a source measures at most (the time graph shows at most as many).
    static constexpr int32_t kMaxChannels = 8;
    /// Samples per channel a block may hold unless Setup is told otherwise.
    static constexpr int32_t kDefaultBlockCapacity = 4096;

    YMeterSource(const char* name, float neutral);
    ~YMeterSource() override;
    YMeterSource(const YMeterSource&) = delete;
    YMeterSource& operator=(const YMeterSource&) = delete;

    // ---- set-up, GUI thread ------------------------------------------------------------------
    /// Channels (at most kMaxChannels) and sample rate: decay exp(-10 / rate) per sample, peaks
    /// held 2 s; staging room for blocks of up to blockCapacity samples. A history that was
    /// written beyond its first entry is dropped.
    void Setup(int32_t channels, double sampleRate, int32_t blockCapacity = kDefaultBlockCapacity);
    /// The time graph's new shape: Setup, and its samples per pixel from now on.
    void SetShape(int32_t channels, double sampleRate) override;
    /// The maximum of every record back to the neutral value, energy, peak and hold to 0.
    void Reset() override;
    /// Every history entry becomes the neutral value; writing starts again at 0.
    void ClearHistory();
    /// Moves the write position to p, rotating the ring so the value at the old position lands at
    /// p; p at or beyond the length empties the history. Negative p only restarts the pixel.
    void SetHistoryPosition(int32_t p);
    /// Resizes the history to n entries (new ones neutral). Static mode (the graph's
    /// "TimeGraphStatic"): the ring keeps its places, the position wraps to 0 when beyond the end;
    /// rolling: the newest values survive, the oldest come first after neutral padding.
    void SetHistoryLength(int32_t n);

    // ---- feeding, audio thread ---------------------------------------------------------------
    /// One channel's block (null samples: silence), channel 0 first; the last channel runs the
    /// block. A block longer than the staging room is measured as it comes, per pixel of the time
    /// graph (per block without a history), and its channel keeps those values instead of its
    /// samples; when the room has fewer places than the block has pixels, a place holds the joined
    /// value of several, which each of them shows.
    void InputChannel(int32_t channel, const float* samples, int32_t count) noexcept;
    /// A block of all channels (null pointers: silence), measured per pixel of the time graph when
    /// there is a history, else as a whole.
    void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) noexcept;
    void Push(float** channels, int32_t frames, int32_t channelCount) override;

    // ---- reading, GUI thread -----------------------------------------------------------------
    /// Display channels: 0 no bar display, 1 the overall value only, 2 or more a bar per channel.
    int32_t GetDisplayChannels() const noexcept { return m_displayChannels; }
    void SetDisplayChannels(int32_t channels) noexcept { m_displayChannels = channels; }
    float GetNeutral() const noexcept { return m_neutral; }
    int32_t GetChannels() const noexcept;
    double GetSampleRate() const noexcept { return m_sampleRate; }

    /// A stored value as the bars show it and as the history records it.
    virtual double MapBarValue(double value) const noexcept { return value; }
    virtual double MapHistoryValue(double value) const noexcept { return value; }

    virtual double GetCurrent() const noexcept;
    /// The largest channel peak.
    virtual double GetPeak() const noexcept;
    virtual double GetMaximum() const noexcept;
    virtual double GetChannelCurrent(int32_t channel) const noexcept;
    virtual double GetChannelPeak(int32_t channel) const noexcept;
    virtual double GetChannelMaximum(int32_t channel) const noexcept;
    /// Decibels with one decimal from 10 dB of magnitude, two below; the silence style adds " dB"
    /// and says "silence" below 1e-10, the other gives the bare number or "-inf".
    static YString FormatValue(double value, bool silenceStyle);

    /// The history (count and values, oldest at the write position) and the write position; in
    /// the graph's static mode the position goes to the graph and 0 comes back.
    void GetHistory(YAlignedArray<float, 0>& values, int32_t& position) const;
    int32_t GetHistoryLength() const noexcept;

protected:
    /// The value of one channel's stretch of samples (null: silence).
    virtual float BlockValue(const float* samples, int32_t count) const noexcept = 0;
    /// Joins the values of two stretches of one pixel, and of channels into the overall value.
    virtual float Join(float a, float b) const noexcept = 0;
    /// Stores a channel's value of count samples.
    virtual void StoreChannel(YMeterRecord& record, float value, int32_t count) noexcept = 0;
    /// Stores the overall value.
    virtual void SetOverall(float value) noexcept = 0;
    /// A stored value as a gain (identity for levels).
    virtual double Shown(double stored) const noexcept { return stored; }

    /// The decay over count samples and the hold length in samples of the present set-up (audio
    /// thread).
    double DecayOver(int32_t count) noexcept;
    int32_t HoldLength() const noexcept;

    /// Raises a record's maximum to v.
    static void RaiseMaximum(YMeterRecord& record, double v) noexcept;

    YMeterRecord m_overall;
    YMeterRecord m_channels[kMaxChannels];

private:
    struct Setting;

    void StoreValues(const float* values, int32_t count, int32_t channels) noexcept;
    void ProcessWhole(const float* const* channels, int32_t count, int32_t channelCount) noexcept;
    // The stretches a block of count samples is measured in: stretch(k, offset, length) for each,
    // from the pixel being gathered on (the whole block without a history).
    template <typename Stretch>
    void ForEachStretch(int32_t count, int32_t pixel, Stretch&& stretch) const noexcept;
    // Stretches of an oversized block per place of the staging room.
    int32_t StretchGroup(int32_t count) const noexcept;
    void StageStretchValues(float* staging, const float* samples, int32_t count) const noexcept;
    // Stores and records the block's stretches, valueOf(channel, k, offset, length) their values.
    template <typename ValueOf>
    void ProcessStretches(int32_t count, int32_t n, int32_t pixel, ValueOf&& valueOf) noexcept;
    void PushHistory() noexcept;
    void TakeSetting() noexcept;
    void ResetValues() noexcept;
    // A copy of the present setting with n staging channels of the given room and a history of
    // historyLength entries (the old ones carried over by place).
    std::unique_ptr<Setting> CopySetting(int32_t channels, int32_t capacity, int32_t historyLength) const;
    void Publish(std::unique_ptr<Setting> setting);

    int32_t m_displayChannels = 2;
    float m_neutral;
    double m_sampleRate = 0.0;

    // The audio thread's record, the one waiting for it, and the one it gave back.
    Setting* m_active = nullptr;
    std::atomic<Setting*> m_pending{nullptr};
    std::atomic<Setting*> m_retired{nullptr};
    // The newest record the GUI thread made (pending or active): what its readers see.
    Setting* m_latest = nullptr;

    std::atomic<int32_t> m_samplesPerPixel{1};
    std::atomic<bool> m_resetRequested{false};
    // Audio thread: the pixel being gathered, the per-channel values joined so far.
    int32_t m_pixelFill = 0;
    // The samples per pixel of the block InputChannel is gathering, read at its channel 0.
    int32_t m_blockPixel = 1;
    float m_pixelValues[kMaxChannels] = {};
};

/// A source of amplitudes: a block's value is its largest magnitude; the overall value is the
/// largest channel value. Silence is 0.
class YLevelSource : public YMeterSource
{
public:
    explicit YLevelSource(const char* name) : YMeterSource(name, 0.0f) {}

protected:
    float BlockValue(const float* samples, int32_t count) const noexcept override;
    float Join(float a, float b) const noexcept override { return a > b ? a : b; }
    void StoreChannel(YMeterRecord& record, float value, int32_t count) noexcept override;
    void SetOverall(float value) noexcept override;
};

/// A source of gain reduction: its input is a gain in 0..1 (1 no reduction), stored as the
/// reduction factor 1 / gain so that more reduction is a larger value, and read back as a gain.
/// A block's value is its smallest gain; the overall value the smallest channel gain. The current
/// value follows rises at once and falls by the decay per sample, limited to 40 dB.
class YReductionSource : public YMeterSource
{
public:
    explicit YReductionSource(const char* name) : YMeterSource(name, 1.0f) {}

    /// The gain of a stored factor: 1 / min(max(x, 1), 1e10).
    static double GainOf(double stored) noexcept;
    /// One decade: log10(max(v, 1e-20)) + 1.
    double MapBarValue(double value) const noexcept override;
    /// 1 - 20 log10(max(v, 1e-20)) / R, R the graph's history range in dB (-40 without a graph):
    /// 0 dB at 1, R at 0.
    double MapHistoryValue(double value) const noexcept override;

protected:
    float BlockValue(const float* samples, int32_t count) const noexcept override;
    float Join(float a, float b) const noexcept override { return a < b ? a : b; }
    void StoreChannel(YMeterRecord& record, float value, int32_t count) noexcept override;
    void SetOverall(float value) noexcept override;
    double Shown(double stored) const noexcept override { return GainOf(stored); }
};
