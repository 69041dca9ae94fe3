#include "generators/audio/YWaveformPicture.h"

#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/streams/YFileStream.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <cmath>

namespace
{

constexpr YColor kEven = YColor::FromRGBA(200, 40, 20);
constexpr YColor kOdd = YColor::FromRGBA(20, 100, 240);

YBitmap Transparent(int width, int height)
{
    YBitmap bitmap(YSize{width, height});
    bitmap.Fill(YColor(0));
    return bitmap;
}

YColor At(const YBitmap& bitmap, int x, int y)
{
    return bitmap.GetPixels()[y * bitmap.GetWidth() + x];
}

/// The rows a column's pixels are drawn in, as (first, last); (-1, -1) when none is.
std::pair<int, int> DrawnRows(const YBitmap& bitmap, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
    {
        if (At(bitmap, x, y).Alpha() != 0)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

TEST(YWaveformPictureTest, AmplitudeScales)
{
    EXPECT_NEAR(WaveformDisplayValue(0.01, kWaveformDecibels80), 0.5, 1e-12);
    EXPECT_EQ(WaveformDisplayValue(0.00005, kWaveformDecibels80), 0.0);
    EXPECT_NEAR(WaveformDisplayValue(-1.0, kWaveformDecibels80), 1.0, 1e-12);
    EXPECT_NEAR(WaveformDisplayValue(0.001, kWaveformDecibels120), 0.5, 1e-12);
    EXPECT_EQ(WaveformDisplayValue(-0.5, kWaveformMagnitude), 0.5);
    EXPECT_EQ(WaveformDisplayValue(-0.5, kWaveformSquare), 0.25);
    EXPECT_EQ(WaveformDisplayValue(-0.5, kWaveformRaw), -0.5);
    EXPECT_EQ(WaveformDisplayValue(-0.5, 9), -0.5);
}

TEST(YWaveformPictureTest, SpansCoverEachPixelsMinimumToMaximum)
{
    // 1000 frames on 100 columns: silence, then +-0.75 alternating; channel 1 silent throughout.
    YAudioBuffer buffer;
    buffer.Create(2, 48000.0, 1000, true);
    for (int i = 500; i < 1000; ++i)
        buffer.Channel(0)[i] = (i % 2 == 0) ? 0.75f : -0.75f;
    YBitmap bitmap = Transparent(100, 50);
    DrawWaveform(buffer, bitmap, false, 0, 999, -1.0, 1.0, &kEven, &kOdd, kWaveformRaw);

    // Value v is row trunc((1 - v) * 50 / 2): 0 row 25, 0.75 row 6, -0.75 row 43.
    const YColor mixed = YColor::FromRGBA((200 + 20) / 2, (40 + 100) / 2, (20 + 240) / 2);
    for (int x = 0; x < 100; ++x)
    {
        SCOPED_TRACE(x);
        const auto [first, last] = DrawnRows(bitmap, x);
        if (x < 50)
        {
            // Silence is a one-pixel line where both channels mix half and half.
            EXPECT_EQ(first, 25);
            EXPECT_EQ(last, 25);
            EXPECT_EQ(At(bitmap, x, 25), mixed);
        }
        else
        {
            EXPECT_EQ(first, 6);
            EXPECT_EQ(last, 43);
            EXPECT_EQ(At(bitmap, x, 10), kEven);
            EXPECT_EQ(At(bitmap, x, 25), mixed);
        }
    }

    // Magnitude: a span from -0.5 to 0.25 runs from the baseline up to the pixel of 0.5.
    YAudioBuffer pair;
    pair.Create(1, 48000.0, 20, true);
    for (int i = 0; i < 20; ++i)
        pair.Channel(0)[i] = i % 2 == 0 ? -0.5f : 0.25f;
    YBitmap magnitude = Transparent(10, 40);
    DrawWaveform(pair, magnitude, false, 0, 19, 0.0, 1.0, &kEven, &kOdd, kWaveformMagnitude);
    for (int x = 1; x < 10; ++x)
    {
        EXPECT_EQ(DrawnRows(magnitude, x).first, 20) << x;
        EXPECT_EQ(DrawnRows(magnitude, x).second, 39) << x;
    }
}

TEST(YWaveformPictureTest, ShortRangesDrawALineThroughEverySample)
{
    // 11 frames on 100 columns: sample i lies at column trunc(i * 100 / 10), the last one just
    // beyond the right edge.
    YAudioBuffer buffer;
    buffer.Create(1, 48000.0, 11, true);
    for (int i = 0; i <= 10; ++i)
        buffer.Channel(0)[i] = static_cast<float>(std::sin(i * 0.6) * 0.9);
    YBitmap bitmap = Transparent(100, 60);
    DrawWaveform(buffer, bitmap, false, 0, 10, -1.0, 1.0, &kEven, &kOdd, kWaveformRaw);
    for (int i = 1; i < 10; ++i)
    {
        const int y = static_cast<int>((1.0 - WaveformDisplayValue(buffer.Channel(0)[i], 0)) * 60 / 2.0);
        // Every end point is plotted at full coverage.
        EXPECT_EQ(At(bitmap, 10 * i, y).Alpha(), 255) << i;
        EXPECT_EQ(At(bitmap, 10 * i, y).Red(), 200) << i;
    }
    // Far from the line nothing is drawn: each column holds at most the two pixels per step of
    // a flat stretch, or the run of a steep one.
    int drawn = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 60; ++y)
            drawn += At(bitmap, x, y).Alpha() != 0;
    EXPECT_GT(drawn, 100);
    EXPECT_LT(drawn, 400);
}

TEST(YWaveformPictureTest, VerticalFormRunsFromTheBottomAndStaysInTheClip)
{
    YAudioBuffer buffer;
    buffer.Create(1, 48000.0, 400, true);
    for (int i = 0; i < 200; ++i)
        buffer.Channel(0)[i] = 1.0f; // the first half at the top of the value range, left edge
    YBitmap bitmap = Transparent(20, 100);
    bitmap.SetClip(YRect{0, 10, 19, 99});
    DrawWaveform(buffer, bitmap, true, 0, 399, -1.0, 1.0, &kEven, &kOdd, kWaveformRaw);
    // Bottom rows hold the first frames: value 1 at column 0 (the first row's span also reaches
    // back to 0, where the drawing starts); top rows value 0 at column 10.
    EXPECT_NE(At(bitmap, 5, 99).Alpha(), 0);
    EXPECT_NE(At(bitmap, 0, 98).Alpha(), 0);
    EXPECT_EQ(At(bitmap, 5, 98).Alpha(), 0);
    EXPECT_NE(At(bitmap, 10, 20).Alpha(), 0);
    EXPECT_EQ(At(bitmap, 0, 20).Alpha(), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(At(bitmap, x, y).Alpha(), 0) << x << "," << y;

    YBitmap empty;
    ExpectAudioError([&] { DrawWaveform(buffer, empty, false, 0, 10, -1, 1, &kEven, &kOdd, 0); }, "Bitmap is not initialized.", 0);
    DrawWaveform(buffer, bitmap, false, 10, 5, -1, 1, &kEven, &kOdd, 0); // nothing to draw
}

TEST(YWaveformPictureTest, PictureOfAKnownSignalIsWrittenForInspection)
{
    // A decaying 5-cycle tone on the left and a quieter tone on the right, in dB and raw.
    YAudioBuffer buffer;
    buffer.Create(2, 48000.0, 48000, true);
    for (int i = 0; i < 48000; ++i)
    {
        const double decay = std::exp(-3.0 * i / 48000.0);
        buffer.Channel(0)[i] = static_cast<float>(0.9 * decay * std::sin(2.0 * M_PI * 5.0 * i / 48000.0));
        buffer.Channel(1)[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 3.0 * i / 48000.0));
    }
    const YColor translucent = YColor::FromRGBA(20, 100, 240, 160);
    for (const int scale : {kWaveformRaw, kWaveformDecibels80})
    {
        YBitmap bitmap = Transparent(400, 120);
        DrawWaveform(buffer, bitmap, false, 0, 47999, scale == kWaveformRaw ? -1.0 : 0.0, 1.0, &kEven, &translucent, scale);
        // Where the energy is: the left channel's first peak (0.9 e^-0.15 = 0.775 at frame 2400,
        // column 20) reaches row trunc(0.225 * 60) = 13 in the raw picture; no channel comes
        // near full scale further right.
        if (scale == kWaveformRaw)
        {
            EXPECT_EQ(DrawnRows(bitmap, 20).first, 13);
            EXPECT_EQ(At(bitmap, 20, 13).Red(), 200);
            for (int x = 100; x < 400; ++x)
                ASSERT_GE(DrawnRows(bitmap, x).first, 12) << x;
        }
        const std::string name = scale == kWaveformRaw ? "waveform-raw.png" : "waveform-80dB.png";
        YFileStream file(YString((ArtefactFolder("generators") / name).string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
        bitmap.WritePNG(file);
        file.Close();
    }
}

} // namespace
