#include "analyzers/spectrogram/YSpectrogramRenderer.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/threads/YThreadPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{

constexpr double kRate = 48000.0;

/// One second of a 1000 Hz sine, then one second of a 5000 Hz sine, both at full scale.
void KnownSignal(YAudioBuffer& buffer)
{
    buffer.Create(1, kRate, 96000, true);
    for (int i = 0; i < 96000; ++i)
        buffer.Channel(0)[i] = static_cast<float>(std::sin(2.0 * M_PI * (i < 48000 ? 1000.0 : 5000.0) * i / kRate));
}

/// The pixel j along the frequency axis (of F pixels) that shows frequency f.
int PixelOf(double f, int pixels)
{
    const double bin = 1023.0 * std::log10(f / 20.0) / 3.0;
    return static_cast<int>(std::lround(bin * pixels / 1024.0));
}

uint32_t Brightness(YColor c)
{
    return uint32_t{c.Red()} + c.Green() + c.Blue() + c.Alpha();
}

YColor At(const YBitmap& bitmap, int x, int y)
{
    return bitmap.GetPixels()[y * bitmap.GetWidth() + x];
}

std::filesystem::path Artefact(const char* name)
{
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artefacts" / "analyzers";
    std::filesystem::create_directories(folder);
    return folder / name;
}

TEST(YSpectrogramRendererTest, TheEnergyOfAKnownSignalLiesWhereItsTonesAre)
{
    YAudioBuffer buffer;
    KnownSignal(buffer);
    YSpectrogramRenderer renderer;
    renderer.SetLevels(-80.0, 0.0);
    // One pixel row per display bin, so every bin is seen.
    const int rows = 1024;
    YBitmap bitmap(YSize{100, rows});
    renderer.Render(buffer, bitmap);
    EXPECT_GE(renderer.JobCount(), 1);

    for (int x : {10, 25, 40, 60, 75, 90})
    {
        SCOPED_TRACE(x);
        const double tone = x < 50 ? 1000.0 : 5000.0;
        const double other = x < 50 ? 5000.0 : 1000.0;
        int brightest = 0;
        for (int y = 0; y < rows; ++y)
            if (Brightness(At(bitmap, x, y)) > Brightness(At(bitmap, x, brightest)))
                brightest = y;
        // Low frequencies at the bottom: the tone's row, within the window's main lobe.
        EXPECT_NEAR(brightest, rows - 1 - PixelOf(tone, rows), 4);
        // A full-scale sine reads about -6 dB, near the top of the -80 .. 0 dB range: white.
        EXPECT_EQ(At(bitmap, x, brightest), YColor(0xFFFFFFFFu));
        // The other tone's row and 12 kHz hold nothing above the floor.
        EXPECT_EQ(At(bitmap, x, rows - 1 - PixelOf(other, rows)), YColor(0));
        EXPECT_EQ(At(bitmap, x, rows - 1 - PixelOf(12000.0, rows)), YColor(0));
    }

    YFileStream file(YString(Artefact("spectrogram.png").string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
    bitmap.WritePNG(file);
    file.Close();

    // Frequency along x, time up from the bottom: the same picture turned.
    renderer.SetFrequencyAxisFirst(true);
    YBitmap turned(YSize{rows, 100});
    renderer.Render(buffer, turned);
    for (int t : {10, 40, 60, 90})
    {
        const double tone = t < 50 ? 1000.0 : 5000.0;
        int brightest = 0;
        for (int x = 0; x < rows; ++x)
            if (Brightness(At(turned, x, 99 - t)) > Brightness(At(turned, brightest, 99 - t)))
                brightest = x;
        EXPECT_NEAR(brightest, PixelOf(tone, rows), 4) << t;
        EXPECT_EQ(At(turned, brightest, 99 - t), YColor(0xFFFFFFFFu)) << t;
    }
}

TEST(YSpectrogramRendererTest, SilenceEmptyBuffersAndLevelsToColours)
{
    YSpectrogramRenderer renderer;
    YBitmap bitmap(YSize{16, 32});
    // An empty buffer clears the picture without making jobs.
    YAudioBuffer empty;
    renderer.Render(empty, bitmap);
    EXPECT_EQ(renderer.JobCount(), 0);
    for (int i = 0; i < 16 * 32; ++i)
        ASSERT_EQ(bitmap.GetPixels()[i], YColor(0));

    // Silence is the first stop whatever the levels.
    YAudioBuffer silent;
    silent.Create(1, 44100.0, 20000, true);
    bitmap.Fill(YColor(0xFF123456u));
    renderer.SetLevels(-200.0, -150.0);
    renderer.Render(silent, bitmap);
    for (int i = 0; i < 16 * 32; ++i)
        ASSERT_EQ(bitmap.GetPixels()[i], YColor(0)) << i;

    // Levels above the top reach the last stop, levels at the floor the first; in between the
    // stops follow in order: transparent, dark blue, orange, gold, white.
    YAudioBuffer tone;
    tone.Create(1, kRate, 48000, false);
    for (int i = 0; i < 48000; ++i)
        tone.Channel(0)[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / kRate));
    const int y = 1023 - PixelOf(1000.0, 1024);
    renderer.SetLevels(-200.0, -150.0);
    YBitmap loud(YSize{4, 1024});
    renderer.Render(tone, loud);
    EXPECT_EQ(At(loud, 2, y), YColor(0xFFFFFFFFu));
    renderer.SetLevels(-40.0, 0.0);
    YBitmap picture(YSize{4, 1024});
    renderer.Render(tone, picture);
    // Down the flank of the tone's peak the colours fall from white through the gradient's
    // blends to transparent at 100 Hz, far below the -40 dB floor.
    EXPECT_EQ(At(picture, 2, y), YColor(0xFFFFFFFFu));
    EXPECT_EQ(At(picture, 2, 1023 - PixelOf(100.0, 1024)), YColor(0));
    int blends = 0;
    for (int row = y; row < 1024; ++row)
    {
        const YColor c = At(picture, 2, row);
        blends += c != YColor(0) && c != YColor(0xFFFFFFFFu);
    }
    EXPECT_GT(blends, 3);

    // The pool stops with the last module; the next picture starts it again.
    YGUIResources::Get().GetThreadPool().Stop();
    YBitmap again(YSize{4, 1024});
    renderer.Render(tone, again);
    EXPECT_EQ(At(again, 2, y), At(picture, 2, y));

    YBitmap none;
    try
    {
        renderer.Render(tone, none);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Code(), 0);
    }
}

} // namespace
