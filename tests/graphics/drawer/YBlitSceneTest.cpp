#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/streams/YFileStream.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

// Knob images turned, stretched and cut to value arcs, and a nine-part frame, painted as an editor
// does, written as a PNG for a person to look at (test-artefacts/graphics/blit-scene.png beside
// the test program); a few of its pixels are checked.
namespace
{
using namespace YDrawerTestPixels;
constexpr double kPi = std::numbers::pi;

YBitmap KnobImage()
{
    YBitmap knob(YSize{48, 48});
    knob.Fill(Bgra(0, 0, 0, 0));
    YDrawerToYBitmap drawer(&knob);
    drawer.FillCircle(YPoint{24, 24}, 22, Bgra(70, 64, 60, 255), 12);
    drawer.FillCircle(YPoint{24, 24}, 18, Bgra(40, 36, 34, 255), 1);
    YRect pointer{22, 5, 25, 20};
    drawer.FillRectangle(pointer, Bgra(240, 240, 240, 255), 1);
    return knob;
}

YBitmap RingImage()
{
    YBitmap ring(YSize{64, 64});
    ring.Fill(Bgra(0, 0, 0, 0));
    YDrawerToYBitmap drawer(&ring);
    drawer.FillCircle(YPoint{32, 32}, 31, Bgra(255, 170, 40, 255), 12);
    drawer.FillCircle(YPoint{32, 32}, 25, Bgra(0, 0, 0, 0), 12);
    return ring;
}

YBitmap FrameImage()
{
    YBitmap frame(YSize{12, 12});
    frame.Fill(Bgra(90, 80, 70, 255));
    YRect inside{3, 3, 8, 8};
    YDrawerToYBitmap(&frame).FillRectangle(inside, Bgra(50, 44, 40, 255), 12);
    frame.GetPixels()[0] = Bgra(200, 190, 180, 255);
    return frame;
}

TEST(YBlitScene, KnobsArcsAndFrames)
{
    YBitmap target(YSize{420, 200});
    target.Fill(Bgra(30, 26, 24, 255));
    YDrawerToYBitmap drawer(&target);
    const YBitmap knob = KnobImage(), ring = RingImage(), frame = FrameImage();
    const YRect knobPart{0, 0, 47, 47}, ringPart{0, 0, 63, 63}, framePart{0, 0, 11, 11};

    drawer.PaintBitmapLayout(YRect{5, 5, 414, 194}, frame, framePart, YPoint{4, 4}, 0, 0, 0, 255, 1, 1.0);
    for (int i = 0; i < 4; ++i)
    {
        const YRect place{20 + 100 * i, 30, 20 + 100 * i + 63, 93};
        // A value arc from 7 o'clock clockwise, a quarter further per knob.
        drawer.StretchBltArc(place, ring, ringPart, kPi / 6, kPi / 6 + (i + 1) * (5 * kPi / 3) / 4, 255, 1);
        const YRect body{place.left + 8, place.top + 8, place.right - 8, place.bottom - 8};
        // The pointer (straight up in the image) turned to the arc's end; positive turns are
        // counter-clockwise.
        drawer.RotatedBlt(body, knob, knobPart, static_cast<float>(5 * kPi / 6 - (i + 1) * (5 * kPi / 12)), 255, 1);
    }
    // A knob stretched to twice its size, one in Screen, one squeezed.
    drawer.StretchBlt(YRect{20, 100, 115, 195}, knob, knobPart, 255, 1);
    drawer.StretchBlt(YRect{140, 120, 187, 167}, knob, knobPart, 200, 4);
    drawer.StretchBlt(YDoubleRect{220.5, 130.5, 320.5, 160.5}, knob, knobPart, 255, 1);

    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test-artefacts" / "graphics";
    std::filesystem::create_directories(folder);
    YFileStream file(YString((folder / "blit-scene.png").string().c_str()), YFileStream::kWrite | YFileStream::kCreate);
    target.WritePNG(file);
    file.Close();

    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + 420 * y]; };
    // The frame's corners are copied 1:1; outside the frame the background stays.
    EXPECT_EQ(at(5, 5), Bgra(200, 190, 180, 255));
    EXPECT_EQ(at(0, 0), Bgra(30, 26, 24, 255));
    EXPECT_EQ(at(414, 194), Bgra(90, 80, 70, 255));
    // The frame's middle is stretched bilinearly; the sampler's weights sum to 255, so its flat
    // colour comes out a little darker, alike everywhere.
    const YColor middle = at(200, 100);
    EXPECT_EQ(at(300, 180), middle);
    // Straight below each knob's centre (direction 2 pi) no arc reaches (the last ends at 11 pi / 6).
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(at(20 + 100 * i + 31, 30 + 61), middle) << i;
    // Up from the centre (direction pi) the ring shows from the second arc on, its pixels copied
    // (the arc reads the nearest pixel).
    EXPECT_EQ(at(20 + 31, 30 + 2), middle);
    EXPECT_EQ(at(120 + 31, 30 + 2), Bgra(255, 170, 40, 255));
    // The doubled knob's centre is its body colour, darkened by the sampler alone.
    const YColor centre = at(67, 147);
    EXPECT_NEAR(centre.Blue(), 40, 3);
    EXPECT_NEAR(centre.Green(), 36, 3);
    EXPECT_NEAR(centre.Red(), 34, 3);
}
} // namespace
