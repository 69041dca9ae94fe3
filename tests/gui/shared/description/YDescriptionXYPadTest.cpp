#include "gui/shared/description/YDescriptionXYPad.h"

#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>

// The description XY pad on two macro controls: the reader's refusals, the handle kept inside the
// pad by its half size and the border, the drag over the shrunk pad, circular pads with their
// points and lines.

namespace
{
using B = YDescriptionBench;

constexpr uint32_t kHandle = 0xFFF0C000u, kBack = 0xFF203040u;

// The pointer in client pixels: a drag puts it back where the drag holds it.
YPoint Pointer(YStandardWindow& w)
{
    YHeadlessWindows::POINT p;
    YHeadlessWindows::GetCursorPos(&p);
    YHeadlessWindows::ScreenToClient(w.desktop.Handle(w.window), &p);
    return YPoint{p.x, p.y};
}

// The macro controls outlive the editor's window, as in the plug-in.
struct Macros
{
    YMultiParameter across{nullptr}, up{nullptr};
};

struct PadBench : Macros, B
{
    PadBench()
    {
        AddSolid("handle", 20, 20, kHandle);
        AddSolid("back", 50, 50, kBack);
    }
    YDescriptionXYPad& Make(const std::string& attributes, int32_t points = 4)
    {
        auto* pad = new YDescriptionXYPad(&w.window, YString("Pad"), across.Value().GetValueObject(),
                                          up.Value().GetValueObject());
        pad->SetPointCount(points);
        pad->ReadDescription(Element("<control " + attributes + "/>"), &images);
        return *pad;
    }
};
} // namespace

TEST(YDescriptionXYPad, RefusesElementsWithoutHandleOrSize)
{
    struct Case
    {
        const char* attributes;
        const char* message;
    };
    const Case cases[] = {
        {R"(imagebg="back" size="100,100")", "No images are available for an XY pad."},
        {R"(image="handle")", "Could not find required attribute (size)."},
        {R"(image="handle" size="100,100")", ""},
    };
    for (const Case& c : cases)
    {
        PadBench b;
        auto* pad = new YDescriptionXYPad(&b.w.window, YString("Pad"), b.across.Value().GetValueObject(),
                                          b.up.Value().GetValueObject());
        EXPECT_EQ(MessageOf([&] { pad->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), &b.images); }),
                  c.message)
            << c.attributes;
    }
}

// A 20 x 20 handle and the border 4,6 on a 100 x 100 pad: the inset (14, 16) leaves the handle's
// centre 72 x 68 pixels of travel, from (14, 84) at (0, 0) to (86, 16) at (1, 1).
TEST(YDescriptionXYPad, TheHandleTravelsInsideTheInset)
{
    struct Case
    {
        double x, y;
        YRect handle;
    };
    const Case cases[] = {{0.0, 0.0, {4, 74, 23, 93}}, {1.0, 1.0, {76, 6, 95, 25}}};
    for (const Case& c : cases)
    {
        PadBench b;
        YDescriptionXYPad& pad = b.Make(R"(image="handle" colorbg="203040" border="4,6" size="100,100")");
        EXPECT_EQ(pad.GetInset(), (YPoint{0, 0})) << "before the first paint";
        b.across.SetValue(c.x);
        b.up.SetValue(c.y);
        b.Show(pad, 10, 10, 120, 120);
        b.w.SavePng("xypad-handle");
        EXPECT_EQ(pad.GetInset(), (YPoint{14, 16}));
        const YRect shifted{c.handle.left + 10, c.handle.top + 10, c.handle.right + 10, c.handle.bottom + 10};
        EXPECT_EQ(b.w.Differing(YRect{10, 10, 109, 109}, kBack), shifted);
        EXPECT_EQ(b.w.Pixel(shifted.left, shifted.top), kHandle & 0xFFFFFFu);
    }
}

// The standard pad's drag: the pointer's movement over the pad rectangle's width, counted as at
// least 200 pixels. The inset shrinks the 100-pixel pad to 72 pixels of travel, so 18 pixels move
// x by 18 / 200; a 400-pixel pad keeps 372 pixels, 18 / 372. Vertically alike, y growing upwards.
TEST(YDescriptionXYPad, TheDragMovesByThePadRectangle)
{
    struct Case
    {
        const char* size;
        int32_t dx, dy;
        double x, y;
    };
    const Case cases[] = {
        {"100,100", 18, 0, 0.25 + 18.0 / 200, 0.5},
        {"400,100", 18, 0, 0.25 + 18.0 / 372, 0.5},
        {"100,100", 0, -20, 0.25, 0.5 + 20.0 / 200},
        {"100,400", 0, -20, 0.25, 0.5 + 20.0 / 368},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.dy);
        PadBench b;
        YDescriptionXYPad& pad = b.Make(std::string(R"(image="handle" border="4,6" size=")") + c.size + "\"");
        b.across.SetValue(0.25);
        b.up.SetValue(0.5);
        b.Show(pad, 10, 10, 420, 420);
        b.w.Down(50, 50);
        const YPoint p = Pointer(b.w);
        b.w.Move(p.x + c.dx, p.y + c.dy);
        b.w.Up(Pointer(b.w).x, Pointer(b.w).y);
        EXPECT_NEAR(b.across.Value().GetValueObject()->GetNormalized(), c.x, 1e-9);
        EXPECT_NEAR(b.up.Value().GetValueObject()->GetNormalized(), c.y, 1e-9);
    }
}

// Three points make the pad circular and "circle" 0 square again; with "paintlines" a circular
// pad draws its points and the lines to them, a square one only the handle.
TEST(YDescriptionXYPad, CircularPadsPaintPointsAndLines)
{
    PadBench b;
    YDescriptionXYPad& three = b.Make(R"(image="handle" colorbg="FFFFFF" paintlines="1" coloredlines="0" colorlines="0000FF" size="100,100")", 3);
    YDescriptionXYPad& square = b.Make(R"(image="handle" colorbg="FFFFFF" paintlines="1" circle="0" size="100,100")", 3);
    YDescriptionXYPad& four = b.Make(R"(image="handle" colorbg="FFFFFF" paintlines="1" size="100,100")");
    EXPECT_NE(three.displayFlags & YXYPad::kCircular, 0);
    EXPECT_EQ(square.displayFlags & YXYPad::kCircular, 0);
    EXPECT_EQ(four.displayFlags & YXYPad::kCircular, 0);
    YStandardWindow::Place(three, 0, 0, 100, 100);
    YStandardWindow::Place(square, 110, 0, 100, 100);
    YStandardWindow::Place(four, 220, 0, 100, 100);
    b.across.SetValue(0.5);
    b.up.SetValue(0.5);
    b.w.Open(330, 110);
    b.w.Paint();
    b.w.SavePng("xypad-points");
    // Blue points and lines beyond the handle on the circular pad; only the handle elsewhere.
    int32_t blue = 0;
    for (int32_t yy = 0; yy < 100; ++yy)
        for (int32_t xx = 0; xx < 100; ++xx)
        {
            const uint32_t p = b.w.Pixel(xx, yy);
            blue += (p & 0xFF) > 0x80 && (p >> 16) < 0x80 ? 1 : 0;
        }
    EXPECT_GT(blue, 60);
    EXPECT_EQ(b.w.Differing(YRect{110, 0, 209, 99}, 0xFFFFFF), (YRect{110 + 40, 40, 110 + 59, 59}));
    EXPECT_EQ(b.w.Differing(YRect{220, 0, 319, 99}, 0xFFFFFF), (YRect{220 + 40, 40, 220 + 59, 59}));
}
