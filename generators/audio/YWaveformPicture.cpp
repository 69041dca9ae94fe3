/*
 * Draws audio as a waveform picture, in one of two ways chosen by frames per pixel. Dense ranges
 * are first reduced to a minimum and maximum per time pixel and channel, then drawn as spans;
 * sparse ranges become antialiased lines from sample to sample. The reduction touches no bitmap
 * and can be split by pixels, while the drawing step needs the reduced values of every channel.
 * Both ways send samples through the same display scale and value axis.
 */
#include "generators/audio/YWaveformPicture.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/detail/YWaveformPlotter.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{

/// Coverage byte of the waveform's lines.
constexpr uint8_t kLineCoverage = 240;

/// trunc((valueMax - v) * V / (valueMax - valueMin)): the top (or left) edge is valueMax.
struct ValueAxis
{
    // The two values must differ, as Pixel divides by their difference; the drawing functions
    // return early when they are equal.
    double valueMax;
    double valueMin;
    int32_t pixels;

    // With valueMax 1, valueMin -1 and 100 pixels, 1 gives 0, 0 gives 50 and -1 gives 100, one
    // past the last pixel.
    int32_t Pixel(double v) const noexcept
    {
        // Far outside the picture every pixel is as good as another; the limit keeps lines short.
        const double p = (valueMax - v) * pixels / (valueMax - valueMin);
        // NaN is replaced first: the clamp would pass it on, and converting it to an integer is
        // undefined.
        return static_cast<int32_t>(std::isnan(p) ? 0.0 : std::clamp(p, -65536.0, 65536.0));
    }
};

/// Sample i of the channel, 0 outside the buffer.
float SampleAt(const YAudioBuffer& buffer, int32_t channel, int64_t i) noexcept
{
    return i >= 0 && i < buffer.Length() ? buffer.Sample(channel, static_cast<int32_t>(i)) : 0.0f;
}

/// The spans of one channel from its reduced pixels (raw minimum and maximum per time pixel).
void PlotSpans(const float* rawLow, const float* rawHigh, YWaveformPlotter& plotter, const YBitmap& bitmap,
               bool vertical, int32_t timePixels, int32_t valuePixels, const ValueAxis& axis, YColor colour,
               int32_t scale)
{
    // For an alpha of 0 to 255 this yields the same number again: 128 gives 32895 / 256 = 128.
    const int32_t k = (255 * colour.Alpha() + 255) / 256;
    const YColor written((colour.Value() & 0x00FFFFFFu) | static_cast<uint32_t>(k) << 24);
    const YRect& clip = bitmap.GetClipRect();
    // Starting both at 0 makes the first span of a channel reach the zero value.
    float previousMin = 0.0f;
    float previousMax = 0.0f;
    for (int32_t t = 0; t < timePixels; ++t)
    {
        // Each span reaches the nearer end of its neighbour, so the picture has no gaps.
        const float high = std::max(rawHigh[t], previousMin);
        const float low = std::min(rawLow[t], previousMax);
        // The widened ends are carried on, not the raw ones. After a span of 0.5 to 0.6, raw
        // values 0.1 to 0.2 are drawn as 0.1 to 0.5, and the next pixel is measured against those.
        previousMin = low;
        previousMax = high;

        int32_t a;
        int32_t b;
        if (scale != kWaveformRaw && low < 0.0f && high > 0.0f)
        {
            // The span crosses zero, so its two ends alone would miss the baseline: -0.8 to 0.5 in
            // magnitude would show only 0.5 to 0.8. It is drawn from the larger peak, 0.8, down to
            // the last pixel.
            a = axis.Pixel(WaveformDisplayValue(std::max(-low, high), scale));
            b = valuePixels - 1;
        }
        else
        {
            a = axis.Pixel(WaveformDisplayValue(high, scale));
            // On the magnitude scales a span below zero comes out reversed, -0.8 to -0.5 giving a
            // at 0.5 and b at 0.8, so a is not necessarily the smaller pixel.
            b = axis.Pixel(WaveformDisplayValue(low, scale));
        }
        const int32_t position = vertical ? bitmap.GetHeight() - 1 - t : t;
        // Skipping is possible only after the previous ends were updated; otherwise the first
        // visible span would join up wrongly. The clip's right and bottom edges count as inside.
        if (vertical ? (position < clip.top || position > clip.bottom) : (position < clip.left || position > clip.right))
            continue;
        plotter.Span(vertical, position, a, b, written, k);
    }
}

void DrawLines(const YAudioBuffer& buffer, int32_t channel, YWaveformPlotter& plotter, const YBitmap& bitmap, bool vertical,
               int32_t startFrame, int32_t n, int32_t timePixels, int32_t valuePixels, const ValueAxis& axis, YColor colour,
               int32_t scale)
{
    // The line starts from the middle of the value axis, so the first segment leads from there to
    // the first sample.
    YPoint current = vertical ? YPoint{valuePixels / 2, bitmap.GetHeight() - 1} : YPoint{0, valuePixels / 2};
    // n counts the steps between frames, hence n + 1 points. Over 100 pixels, n = 4 places them at
    // 0, 25, 50, 75 and 100.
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
        // Samples landing on the same pixel add nothing; the first is drawn regardless, so a
        // channel leaves at least one mark.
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
        // The factor is 20 / (80 ln 10), which turns the natural logarithm into decibels over 80:
        // 0.1 is -20 dB and gives 0.75. The threshold also keeps zero away from the logarithm.
        return std::fabs(x) < 9.999999747e-05 ? 0.0 : std::log(std::fabs(x)) * 0.10857362047581297 + 1.0;
    case kWaveformDecibels120:
        return std::fabs(x) < 9.999999975e-07 ? 0.0 : std::log(std::fabs(x)) * 0.07238241365054197 + 1.0;
    default:
        return x;
    }
}

bool WaveformUsesSpans(int32_t startFrame, int32_t endFrame, int32_t timePixels) noexcept
{
    // endFrame is included in the range, so over 100 pixels frames 0 to 99 are drawn as lines and
    // 0 to 100 as spans.
    return int64_t{endFrame} - startFrame >= timePixels;
}

void ReduceWaveformSpans(const YAudioBuffer& buffer, int32_t channel, int32_t startFrame, int32_t endFrame,
                         int32_t timePixels, int32_t firstPixel, int32_t endPixel, float* low, float* high) noexcept
{
    const int64_t frames = int64_t{endFrame} - startFrame + 1;
    for (int32_t t = std::max(firstPixel, 0); t < std::min(endPixel, timePixels); ++t)
    {
        // The end of one pixel is the start of the next, so frames are neither lost nor read
        // twice, however the pixels are shared out. Ten frames on 4 pixels split into 0-1, 2-4,
        // 5-6 and 7-9.
        const int64_t from = int64_t{t} * frames / timePixels;
        const int64_t end = (int64_t{t} + 1) * frames / timePixels;
        float l = 0.0f;
        float h = 0.0f;
        if (end > from)
        {
            // Seeded from a sample and not from 0, so a pixel whose samples are all positive keeps
            // a positive minimum.
            l = h = SampleAt(buffer, channel, startFrame + from);
            for (int64_t i = from + 1; i < end; ++i)
            {
                const float x = SampleAt(buffer, channel, startFrame + i);
                l = std::min(l, x);
                h = std::max(h, x);
            }
            l = std::max(l, -1.0f);
            h = std::min(h, 1.0f);
        }
        low[t] = l;
        high[t] = h;
    }
}

void DrawWaveformSpans(int32_t channelCount, const float* low, const float* high, YBitmap& bitmap, bool vertical,
                       double valueMin, double valueMax, const YColor* evenColour, const YColor* oddColour,
                       int32_t scale)
{
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || bitmap.GetPixels() == nullptr)
        throw YException("Bitmap is not initialized.", YException::kGeneral);
    if (valueMax == valueMin)
        return;
    const int32_t timePixels = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    const int32_t valuePixels = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
    const ValueAxis axis{valueMax, valueMin, valuePixels};
    YWaveformPlotter plotter(bitmap);
    for (int32_t c = 0; c < channelCount; ++c)
    {
        // oddColour is dereferenced only from the second channel on.
        const YColor colour = (c % 2 == 0) ? *evenColour : *oddColour;
        const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(timePixels);
        PlotSpans(low + at, high + at, plotter, bitmap, vertical, timePixels, valuePixels, axis, colour, scale);
    }
    bitmap.SetFlag(YRaster::kChanged, true);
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
    const int32_t channels = buffer.ChannelCount();
    if (WaveformUsesSpans(startFrame, endFrame, timePixels))
    {
        const std::size_t size = static_cast<std::size_t>(channels) * static_cast<std::size_t>(timePixels);
        std::vector<float> low(size), high(size);
        for (int32_t c = 0; c < channels; ++c)
        {
            const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(timePixels);
            ReduceWaveformSpans(buffer, c, startFrame, endFrame, timePixels, 0, timePixels, &low[at], &high[at]);
        }
        DrawWaveformSpans(channels, low.data(), high.data(), bitmap, vertical, valueMin, valueMax, evenColour,
                          oddColour, scale);
        // The changed flag has been set by DrawWaveformSpans.
        return;
    }
    // Fewer steps than time pixels remain on this path, so the narrowing to 32 bits below loses
    // nothing.
    const int64_t n = int64_t{endFrame} - startFrame;
    const ValueAxis axis{valueMax, valueMin, valuePixels};
    YWaveformPlotter plotter(bitmap);
    for (int32_t c = 0; c < channels; ++c)
    {
        const YColor colour = (c % 2 == 0) ? *evenColour : *oddColour;
        DrawLines(buffer, c, plotter, bitmap, vertical, startFrame, static_cast<int32_t>(n), timePixels, valuePixels,
                  axis, colour, scale);
    }
    bitmap.SetFlag(YRaster::kChanged, true);
}
