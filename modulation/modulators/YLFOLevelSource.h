#pragma once

#include "modulation/timegraph/YTimeGraphSource.h"

#include <atomic>
#include <cstdint>
#include <vector>

/// One of the three level sources a modulator's follower or envelope feeds into its time graph:
/// the level trace (the detected level on the meter scale), the threshold trace (the modulator's
/// output as 0..1, unmapped) and the detector trace (the block's smallest and largest magnitude of
/// the analysed signal, smoothed). Each records one value per pixel of its graph in a ring of past
/// values; the detector trace keeps a second ring with its level.
///
/// Set-up (SetShape, SetTimeConstant, SetPosition) runs on the main thread; the pushes run on the
/// audio thread and never allocate. The rings' entries and write positions are atomics, so a
/// display may copy them while the audio thread writes: each entry comes whole, at worst a few of
/// a newer pixel than the position read before.
class YLFOLevelSource : public YTimeGraphSource
{
public:
    enum Kind : int32_t
    {
        kLevelTrace = 0,
        kThresholdTrace = 1,
        kDetectorTrace = 2
    };
    /// Pixels each ring holds.
    static constexpr int32_t kHistoryLength = 512;
    /// Channels the peak tracking keeps records for.
    static constexpr int32_t kMaxChannels = 8;
    /// The smoothing coefficient of a new detector trace: b = exp(-10 / 2560).
    static constexpr double kInitialSmoothing = 0.9961013694701175;

    /// One channel's peak tracking: decay per sample, decaying square, held value and its counter
    /// and length, maximum.
    struct PeakRecord
    {
        double decay = kInitialSmoothing;
        double square = 0.0;
        double hold = 0.0;
        int32_t holdCounter = 0;
        int32_t holdLength = 0;
        double maximum = 0.0;
    };

    YLFOLevelSource(Kind kind, const char* name);

    /// Remembers the graph's samples per pixel. Main thread.
    void SetShape(int32_t channels, double sampleRate) override;
    /// Rings, peak records, magnitudes and the smoothed level back to silence.
    void Reset() override;
    /// Records a block: the level and threshold traces each sample of every channel (mapped for the
    /// level trace) with peak tracking, the detector trace the block's magnitudes; a value per pixel
    /// goes into the ring. Audio thread; never allocates, never waits.
    void Push(float** channels, int32_t frames, int32_t channelCount) override;
    /// Pushes the value for count samples, in pieces of 64 from a stack buffer.
    /// Audio thread; never allocates, never waits.
    void PushConstant(float value, int32_t count) noexcept;
    /// The block of the analysed channels, when the source is enabled and its graph records it in
    /// the static sense, with at most the graph's shown channels. Audio thread; never allocates.
    void AddAudio(float** channels, int32_t frames, int32_t channelCount);
    /// Whether the source's graph records it now, live or static.
    bool IsRecorded() const noexcept;

    /// The meter scale of a level: ln(max(x, 1e-20)) x 0.10857362047581297 + 1 (0 dB at 1, -20 dB at
    /// 0.75, silence at -4).
    static double LevelPosition(double x) noexcept;
    /// Smoothing of the detector trace by the time constant x: b = exp(-10 / x) (0 for |0.1 x| below
    /// 1e-10), coefficients (1 - b, b), hold length int(2 x).
    void SetTimeConstant(double x) noexcept;
    /// Moves a ring's write position to n: with n below the length the ring is rotated so the
    /// values keep their age order behind n; n at or beyond the length empties the ring. A negative
    /// n changes nothing. Main thread.
    static void SetPosition(std::vector<float>& ring, int32_t& position, int32_t n);
    /// The detector trace's magnitudes from a block's minimum a and maximum b: low from
    /// (b >= 0 ? max(a, 0) : -b), high from (b >= 0 and b > -a ? b : -a), both squared.
    void SetMinMax(double a, double b) noexcept;

    Kind GetKind() const noexcept { return m_kind; }
    /// The detector trace's current level: the square root of its squared high magnitude.
    double GetLevel() const noexcept;
    double GetLowSquared() const noexcept { return m_lowSquared; }
    double GetHighSquared() const noexcept { return m_highSquared; }
    double GetSmoothed() const noexcept { return m_smoothed; }
    const double* GetCoefficients() const noexcept { return m_coefficients; }
    int32_t GetHoldLength() const noexcept { return m_holdLength; }
    const PeakRecord& GetPeak(int32_t channel) const noexcept { return m_peaks[channel]; }
    /// Pixels in the value ring (the level ring holds as many for the detector trace, else none).
    int32_t GetHistoryLength() const noexcept { return static_cast<int32_t>(m_values.size()); }
    float ValueAt(int32_t i) const noexcept { return m_values[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }
    float LevelAt(int32_t i) const noexcept { return m_levels[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }
    /// The next pixel each ring writes, its oldest.
    int32_t GetValuePosition() const noexcept { return m_valuePosition.load(std::memory_order_acquire); }
    int32_t GetLevelPosition() const noexcept { return m_levelPosition.load(std::memory_order_acquire); }
    int32_t GetSamplesPerPixel() const noexcept { return m_samplesPerPixel; }

private:
    void Track(PeakRecord& record, double x, int32_t n) noexcept;
    void WritePixel(float value, float level) noexcept;

    Kind m_kind;
    int32_t m_samplesPerPixel = 1;
    int32_t m_pixelFill = 0;
    float m_pixelMaximum = -4.0f;
    PeakRecord m_peaks[kMaxChannels];
    double m_coefficients[2] = {1.0 - kInitialSmoothing, kInitialSmoothing};
    int32_t m_holdLength = 0;
    double m_lowSquared = 0.0;
    double m_highSquared = 0.0;
    double m_smoothed = 0.0;
    std::vector<std::atomic<float>> m_values;
    std::vector<std::atomic<float>> m_levels;
    std::atomic<int32_t> m_valuePosition{0};
    std::atomic<int32_t> m_levelPosition{0};
};

/// A level bound drawn as a horizontal line over a level display: its name and the decibel value it
/// follows (not owned), on the axis that maps -80..0 dB onto 0..1.
struct YLFOLevelBound
{
    YString name;
    const double* value = nullptr;
    /// 1 for the first bound of a pair, 255 for the second.
    uint8_t marker = 1;

    /// position = dB x 0.0125 + 1.
    static double PositionOf(double db) noexcept { return db * 0.0125 + 1.0; }
    /// dB = position x 80 - 80.
    static double ValueAt(double position) noexcept { return position * 80.0 - 80.0; }
    /// The line's position now.
    double Position() const noexcept { return value != nullptr ? PositionOf(*value) : 0.0; }
};
