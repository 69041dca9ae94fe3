#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioBuffer;
class YBitmap;
class YSpectrogramJob;

/// Paints a time-frequency picture of channel 0 of an audio buffer into a bitmap: one windowed
/// short-time spectrum per pixel along the time axis, mapped onto 1024 logarithmic display bins
/// from 20 Hz to 20000 Hz, in decibels between a floor and a top level, coloured through five
/// colour stops. The columns are shared out among jobs on the framework's thread pool; `Render`
/// returns when the picture is complete. The buffer and the settings must stay unchanged meanwhile.
class YSpectrogramRenderer
{
public:
    /// Display bins of the frequency axis.
    static constexpr int32_t kDisplayBins = 1024;
    static constexpr int32_t kStopCount = 5;

    /// Time along x (frequency along y, low at the bottom), every frame, the whole display range,
    /// levels from -100 dB to 0 dB, stops transparent, dark blue, orange, gold and white.
    YSpectrogramRenderer();
    ~YSpectrogramRenderer();
    YSpectrogramRenderer(const YSpectrogramRenderer&) = delete;
    YSpectrogramRenderer& operator=(const YSpectrogramRenderer&) = delete;

    /// Fills the bitmap with the picture (an empty buffer clears it to transparent). Throws
    /// "Bitmap is not initialized." (code 0) for an empty bitmap. The first call creates the jobs
    /// (hardware threads - 1, at least 1), which later calls reuse.
    void Render(const YAudioBuffer& buffer, YBitmap& bitmap);

    /// With true, frequency runs along x and time along y (the first frame at the bottom).
    void SetFrequencyAxisFirst(bool first) noexcept { m_frequencyAxisFirst = first; }
    bool FrequencyAxisFirst() const noexcept { return m_frequencyAxisFirst; }
    /// The frames shown, first and last; the last is held to the buffer's last frame.
    void SetFrameRange(int32_t startFrame, int32_t endFrame) noexcept;
    int32_t StartFrame() const noexcept { return m_startFrame; }
    int32_t EndFrame() const noexcept { return m_endFrame; }
    /// The shown part of the frequency axis as fractions of the display bins (0 .. 1).
    void SetDisplayRange(double start, double end) noexcept;
    double RangeStart() const noexcept { return m_rangeStart; }
    double RangeEnd() const noexcept { return m_rangeEnd; }
    /// dB shown as the first colour stop, and dB at or above which the last stops are reached.
    void SetLevels(double floorLevel, double topLevel) noexcept;
    double FloorLevel() const noexcept { return m_floorLevel; }
    double TopLevel() const noexcept { return m_topLevel; }
    void SetColourStop(int32_t index, YColor colour) noexcept;
    YColor ColourStop(int32_t index) const noexcept { return m_stops[index]; }
    /// Number of jobs made so far.
    int32_t JobCount() const noexcept { return static_cast<int32_t>(m_jobs.size()); }

private:
    bool m_frequencyAxisFirst = false;
    int32_t m_startFrame = 0;
    int32_t m_endFrame = 2147483647;
    double m_rangeStart = 0.0;
    double m_rangeEnd = 1.0;
    double m_floorLevel = -100.0;
    double m_topLevel = 0.0;
    YColor m_stops[kStopCount];
    std::vector<std::unique_ptr<YSpectrogramJob>> m_jobs;
};
