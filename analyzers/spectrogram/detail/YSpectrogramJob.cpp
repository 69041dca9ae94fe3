/*
 * Turns a range of time columns into coloured pixels. For each column it cuts a frame around the
 * matching sample, windows and transforms it, maps the magnitudes onto display bins, converts them
 * to a 0 to 1 level and looks up a colour for each pixel. Prepare must come before each run, as it
 * sets the picture and the range and clears the old failure. Execute turns exceptions into a
 * message that the renderer reads once it has waited for the job.
 */
#include "analyzers/spectrogram/detail/YSpectrogramJob.h"

#include "analyzers/spectrogram/YSpectrogramRenderer.h"
#include "foundation/core/YException.h"
#include "foundation/core/YPowerOfTwo.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// Seconds of signal in one spectrum: 4096 samples at 48000 Hz.
constexpr double kSpectrumSeconds = 0.08533333333333333;
/// Transform sizes are held to 2^4 .. 2^22 points.
constexpr int32_t kSmallestSize = 16;
constexpr int32_t kLargestSize = 1 << 22;
/// ln(10) / 20: dB to natural logarithm.
constexpr double kDecibelToLog = 0.11512925464970228;
/// 20 / ln(10) as a float: natural logarithm to dB.
constexpr float kLogToDecibel = 8.6858892f;

/// A colour between stops s and s + 1 at weight w / 255 of the upper one.
YColor Between(YColor lower, YColor upper, int32_t w) noexcept
{
    // The ends return the stops unchanged. In between, the weights add up to 255 but the sum is
    // divided by 256, so two channels of 255 mix to 254.
    if (w >= 255)
        return upper;
    if (w <= 0)
        return lower;
    const auto mix = [w](uint32_t a, uint32_t b) { return (b * static_cast<uint32_t>(w) + a * static_cast<uint32_t>(255 - w)) / 256; };
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= mix((lower.Value() >> shift) & 0xFF, (upper.Value() >> shift) & 0xFF) << shift;
    return YColor(value);
}

} // namespace

void YSpectrogramJob::Prepare(const YAudioBuffer& buffer, YBitmap& bitmap, int32_t firstColumn, int32_t endColumn) noexcept
{
    // Only the addresses are kept, so both objects must outlive the run.
    m_buffer = &buffer;
    m_bitmap = &bitmap;
    m_firstColumn = firstColumn;
    m_endColumn = endColumn;
    m_failure.Clear();
}

void YSpectrogramJob::Execute(YThreadPool*, YThreadPoolWorker*)
{
    // No exception leaves the task; the waiting thread learns of a failure only through the stored
    // text.
    try
    {
        Run();
    }
    catch (const YException& e)
    {
        m_failure = e.Message();
    }
    catch (...)
    {
        m_failure = YString::FromLiteral("Out of memory.");
    }
}

int32_t YSpectrogramJob::TransformSize(double rate) noexcept
{
    const double g = std::round(kSpectrumSeconds * rate);
    // Written as a negated comparison so that a rate that is not a number also gets the smallest
    // size. At 44100 Hz, g is 3763 and the size becomes 4096.
    if (!(g >= kSmallestSize))
        return kSmallestSize;
    if (g >= kLargestSize)
        return kLargestSize;
    return NearestPowerOfTwo(static_cast<int32_t>(g));
}

void YSpectrogramJob::Run()
{
    const YAudioBuffer& buffer = *m_buffer;
    YBitmap& bitmap = *m_bitmap;
    const YSpectrogramRenderer& settings = m_renderer;
    const double rate = buffer.SampleRate();
    const int32_t n = TransformSize(rate);
    constexpr int32_t kBins = YSpectrogramRenderer::kDisplayBins;
    m_binMap.Configure(n, kBins, rate, 20.0, 20000.0);
    m_window.Set(n, YSignalWindow::kHann, false);
    m_fft.SetSize(n);
    // Room for the transform, the magnitudes (with the one more bin the bin map may read) and
    // the display values.
    m_scratch.SetCount(n + n / 2 + 2 + kBins);
    // Three areas share one block: n samples, n/2 + 2 magnitudes and the display bins, 4096 + 2050
    // + 1024 floats for n = 4096. The pointers are taken after SetCount, which may move the data.
    float* const frame = m_scratch.Data();
    float* const magnitudes = frame + n;
    float* const display = magnitudes + n / 2 + 2;

    const double floorLevel = settings.FloorLevel();
    // Keeps the top at least 1 dB above the floor, so the division that normalises the level never
    // has a zero divisor.
    const double top = std::max(floorLevel + 1.0, settings.TopLevel());
    // The limits are converted to linear amplitude, where the display values are clamped: -100 dB
    // becomes 0.00001 and 0 dB becomes 1.
    const float lo = static_cast<float>(std::exp(floorLevel * kDecibelToLog));
    const float hi = static_cast<float>(std::exp(top * kDecibelToLog));
    const float inverseSum = 1.0f / m_window.Sum();
    const bool scaleBySum = std::fabs(inverseSum - 1.0f) >= 1e-10f;

    const bool frequencyFirst = settings.FrequencyAxisFirst();
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    const int32_t columns = frequencyFirst ? height : width;
    const int32_t frequencyPixels = frequencyFirst ? width : height;
    const int32_t start = settings.StartFrame();
    const int32_t end = std::min(settings.EndFrame(), buffer.Length() - 1);
    const int32_t length = buffer.Length();
    YColor* const pixels = bitmap.GetPixels();

    for (int32_t i = m_firstColumn; i < m_endColumn; ++i)
    {
        // The first column is centred on the start frame and the last on the end frame: frames 0
        // to 1000 over 5 columns give 0, 250, 500, 750 and 1000. A single column takes the start,
        // avoiding a division by zero.
        const int64_t centre = columns > 1 ? start + std::llround(static_cast<double>(i) * (int64_t{end} - start) / (columns - 1)) : start;
        std::fill(frame, frame + n, 0.0f);
        // Samples centre - n/2 up to (not including) centre + n/2 - 1; outside the buffer they stay 0.
        const int64_t first = centre - n / 2;
        // At centre 0 with n = 4096, first is -2048; copying then starts at sample 0 and writes
        // from frame[2048] on, which keeps the signal aligned with the window.
        const int64_t from = std::max<int64_t>(first, 0);
        const int64_t to = std::min<int64_t>(centre + n / 2 - 1, length);
        if (to > from)
            buffer.CopySamples(0, static_cast<int32_t>(from), static_cast<int32_t>(to - from), frame + (from - first));
        const float* const window = m_window.Data();
        for (int32_t j = 0; j < n; ++j)
            frame[j] *= window[j];
        m_fft.Forward(frame, frame);
        // Packed spectrum: DC, the value at n/2, then re/im of bins 1 .. n/2 - 1.
        magnitudes[0] = std::fabs(frame[0]);
        for (int32_t b = 1; b < n / 2; ++b)
            magnitudes[b] = std::hypot(frame[2 * b], frame[2 * b + 1]);
        magnitudes[n / 2] = std::fabs(frame[1]);
        magnitudes[n / 2 + 1] = 0.0f;
        if (scaleBySum)
        {
            for (int32_t b = 0; b < n / 2; ++b)
                magnitudes[b] *= inverseSum;
        }
        m_binMap.Map(magnitudes, display, false, false);
        for (int32_t b = 0; b < kBins; ++b)
        {
            // The lower bound of 1e-15 keeps the logarithm finite even when a very low floor makes
            // lo round to zero.
            const float value = std::max(std::clamp(display[b], lo, hi), 1e-15f);
            const double decibels = std::log(value) * kLogToDecibel;
            display[b] = static_cast<float>((decibels - floorLevel) / (top - floorLevel));
        }
        for (int32_t j = 0; j < frequencyPixels; ++j)
        {
            // Fractional bin position of the pixel: with the full range on 512 pixels, pixel 100
            // falls on bin 200. The clamp keeps the index inside the display array for ranges
            // outside 0 to 1.
            const double u = std::clamp(
                kBins * (settings.RangeStart() + (settings.RangeEnd() - settings.RangeStart()) * j / frequencyPixels), 0.0,
                static_cast<double>(kBins - 1));
            const auto b = static_cast<int32_t>(u);
            const double t = u - b;
            // The last bin has no upper neighbour and is interpolated with itself.
            const double next = b + 1 < kBins ? display[b + 1] : display[b];
            const double v = display[b] + (next - display[b]) * t;
            // The factor 5 reaches the last stop at v = 0.8, which is -20 dB for levels of -100 to
            // 0 dB. At -55 dB, v = 0.45 gives e = 2.25, so stops 2 and 3 mix with w = 64.
            const double e = std::clamp(5.0 * v, 0.0, 4.0);
            // Held to 3 so that s + 1 stays a valid stop; e = 4 then gives w = 255, the last stop
            // itself.
            const int32_t s = std::min(static_cast<int32_t>(e), 3);
            const auto w = static_cast<int32_t>(std::lround((e - s) * 255.0));
            const YColor colour = Between(settings.ColourStop(s), settings.ColourStop(s + 1), w);
            // Both layouts flip the vertical axis. A job writes only pixels of its own columns, so
            // jobs share the bitmap without a lock.
            if (frequencyFirst)
                pixels[static_cast<int64_t>(height - 1 - i) * width + j] = colour;
            else
                pixels[static_cast<int64_t>(height - 1 - j) * width + i] = colour;
        }
    }
}
