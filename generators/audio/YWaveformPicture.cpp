#include "generators/audio/YWaveformPicture.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/detail/YWaveformPlotter.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Coverage byte of the waveform's lines.
constexpr uint8_t kLineCoverage = 240;

/// trunc((valueMax - v) * V / (valueMax - valueMin)): the top (or left) edge is valueMax.
struct ValueAxis
{
    double valueMax;
    double valueMin;
    int32_t pixels;

    int32_t Pixel(double v) const noexcept
    {
        // Far outside the picture every pixel is as good as another; the limit keeps lines short.
        const double p = (valueMax - v) * pixels / (valueMax - valueMin);
        return static_cast<int32_t>(std::isnan(p) ? 0.0 : std::clamp(p, -65536.0, 65536.0));
    }
};

/// Sample i of the channel, 0 outside the buffer.
float SampleAt(const YAudioBuffer& buffer, int32_t channel, int64_t i) noexcept
{
    return i >= 0 && i < buffer.Length() ? buffer.Sample(channel, static_cast<int32_t>(i)) : 0.0f;
}

void DrawSpans(const YAudioBuffer& buffer, int32_t channel, YWaveformPlotter& plotter, const YBitmap& bitmap, bool vertical,
               int32_t startFrame, int64_t frames, int32_t timePixels, int32_t valuePixels, const ValueAxis& axis,
               YColor colour, int32_t scale)
{
    const int32_t k = (255 * colour.Alpha() + 255) / 256;
    const YColor written((colour.Value() & 0x00FFFFFFu) | static_cast<uint32_t>(k) << 24);
    const YRect& clip = bitmap.GetClipRect();
    float previousMin = 0.0f;
    float previousMax = 0.0f;
    int64_t from = 0;
    for (int32_t t = 0; t < timePixels; ++t)
    {
        const int64_t end = (int64_t{t} + 1) * frames / timePixels;
        float low = 0.0f;
        float high = 0.0f;
        if (end > from)
        {
            low = high = SampleAt(buffer, channel, startFrame + from);
            for (int64_t i = from + 1; i < end; ++i)
            {
                const float x = SampleAt(buffer, channel, startFrame + i);
                low = std::min(low, x);
                high = std::max(high, x);
            }
            low = std::max(low, -1.0f);
            high = std::min(high, 1.0f);
        }
        from = end;
        // Each span reaches the nearer end of its neighbour, so the picture has no gaps.
        high = std::max(high, previousMin);
        low = std::min(low, previousMax);
        previousMin = low;
        previousMax = high;

        int32_t a;
        int32_t b;
        if (scale != kWaveformRaw && low < 0.0f && high > 0.0f)
        {
            a = axis.Pixel(WaveformDisplayValue(std::max(-low, high), scale));
            b = valuePixels - 1;
        }
        else
        {
            a = axis.Pixel(WaveformDisplayValue(high, scale));
            b = axis.Pixel(WaveformDisplayValue(low, scale));
        }
        const int32_t position = vertical ? bitmap.GetHeight() - 1 - t : t;
        if (vertical ? (position < clip.top || position > clip.bottom) : (position < clip.left || position > clip.right))
            continue;
        plotter.Span(vertical, position, a, b, written, k);
    }
}

void DrawLines(const YAudioBuffer& buffer, int32_t channel, YWaveformPlotter& plotter, const YBitmap& bitmap, bool vertical,
               int32_t startFrame, int32_t n, int32_t timePixels, int32_t valuePixels, const ValueAxis& axis, YColor colour,
               int32_t scale)
{
    YPoint current = vertical ? YPoint{valuePixels / 2, bitmap.GetHeight() - 1} : YPoint{0, valuePixels / 2};
    for (int32_t i = 0; i <= n; ++i)
    {
        const int32_t value = axis.Pixel(WaveformDisplayValue(SampleAt(buffer, channel, int64_t{startFrame} + i), scale));
        // A single frame is one point at the start of the time axis.
        int32_t time;
        if (n == 0)
            time = vertical ? bitmap.GetHeight() - 1 : 0;
        else
            time = static_cast<int32_t>((vertical ? int64_t{n - i} : int64_t{i}) * timePixels / n);
        const YPoint point = vertical ? YPoint{value, time} : YPoint{time, value};
        if (point == current && i > 0)
            continue;
        plotter.LineAA(current, point, colour, kLineCoverage);
        current = point;
    }
}

} // namespace

double WaveformDisplayValue(double x, int32_t scale) noexcept
{
    switch (scale)
    {
    case kWaveformMagnitude:
        return std::fabs(x);
    case kWaveformSquare:
        return x * x;
    case kWaveformDecibels80:
        return std::fabs(x) < 9.999999747e-05 ? 0.0 : std::log(std::fabs(x)) * 0.10857362047581297 + 1.0;
    case kWaveformDecibels120:
        return std::fabs(x) < 9.999999975e-07 ? 0.0 : std::log(std::fabs(x)) * 0.07238241365054197 + 1.0;
    default:
        return x;
    }
}

void DrawWaveform(const YAudioBuffer& buffer, YBitmap& bitmap, bool vertical, int32_t startFrame, int32_t endFrame,
                  double valueMin, double valueMax, const YColor* evenColour, const YColor* oddColour, int32_t scale)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || bitmap.GetPixels() == nullptr)
        throw YException("Bitmap is not initialized.", YException::kGeneral);
    if (buffer.Length() <= 0 || endFrame < startFrame || valueMax == valueMin)
        return;
    const int32_t timePixels = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    const int32_t valuePixels = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
    const int64_t n = int64_t{endFrame} - startFrame;
    const ValueAxis axis{valueMax, valueMin, valuePixels};
    YWaveformPlotter plotter(bitmap);
    for (int32_t c = 0; c < buffer.ChannelCount(); ++c)
    {
        const YColor colour = (c % 2 == 0) ? *evenColour : *oddColour;
        if (n >= timePixels)
            DrawSpans(buffer, c, plotter, bitmap, vertical, startFrame, n + 1, timePixels, valuePixels, axis, colour, scale);
        else
            DrawLines(buffer, c, plotter, bitmap, vertical, startFrame, static_cast<int32_t>(n), timePixels, valuePixels,
                      axis, colour, scale);
    }
    bitmap.SetFlag(YRaster::kChanged, true);
}
