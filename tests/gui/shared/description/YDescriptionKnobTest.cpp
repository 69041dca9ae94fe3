#include "gui/shared/description/YDescriptionKnob.h"

#include "gui/shared/description/YDescriptionKnobButton.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The description knob as the editor builds it from a "control" element with strips drawn in the
// test: how the element sizes it and which descriptions it refuses, the frame, blend, arc,
// rotation, highlight, filler and units text its value paints, and the knob button's clicks.

namespace
{
using B = YDescriptionBench;

constexpr auto Blend = &B::Blend;
constexpr auto Near = &B::Near;

// The backdrop under a knob: a "nobackground" control paints none, so its window's fill (the
// window's client pixel at its top-left corner, which the tests leave free).
uint32_t Backdrop(YControl& control)
{
    YControl& window = *control.GetRoot();
    return YStandardTestStyle::Fill(window.GetControlType(), window.GetState()) & 0xFFFFFFu;
}

struct KnobBench : B
{
    YDescriptionKnob* knob = nullptr;
    /// A knob on the bench's value read from the element's attributes.
    YDescriptionKnob& Make(const std::string& attributes)
    {
        knob = new YDescriptionKnob(&w.window, YString("Knob"), &value, false);
        knob->ReadDescription(Element("<control " + attributes + "/>"), &images);
        return *knob;
    }
    uint32_t At(int32_t x, int32_t y) { return w.Pixel(knob->GetWindowX() + x, knob->GetWindowY() + y); }
};
} // namespace

TEST(YDescriptionKnob, TheElementSizesTheKnob)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height, frames;
        bool derived;
        const char* message;
    };
    const Case cases[] = {
        {R"(image="strip")", 40, 40, 10, true, ""},
        {R"(image="strip" height="50")", 40, 50, 8, false, ""},
        {R"(image="strip" height="60")", 0, 0, 0, false,
         "Incorrect image size 40,400 not vertically divisible by ImageHeight 60."},
        {R"(image="strip" count="3")", 40, 133, 3, false, ""},
        {R"(image="strip" count="0")", 40, 400, 1, false, ""},
        {R"(image="strip" size="50;60")", 50, 40, 10, true, ""},
        {R"(size="30,20")", 30, 20, 2, false, ""},
        {R"(verticaldragging="0")", 0, 0, 0, false, "Height not available."},
        {R"(image="strip" fillerx="0,10,-5,x")", 40, 400, 1, false, ""},
        {R"(imagearc="strip")", 40, 40, 10, true, ""},
        // A "height" that divides nothing and blending with nothing to blend are refused.
        {R"(image="strip" height="0")", 0, 0, 0, false, "Incorrect ImageHeight 0."},
        {R"(image="strip" height="-40")", 0, 0, 0, false, "Incorrect ImageHeight -40."},
        {R"(image="strip" count="1" blend="1")", 0, 0, 0, false, "Blending requires at least 2 frames, found 1."},
        {R"(image="strip" autofillery="2" blend="1")", 0, 0, 0, false, "Blending requires at least 2 frames, found 1."},
        {R"(image="strip" count="2" blend="1")", 40, 200, 2, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        KnobBench b;
        b.AddStrip("strip", 40, 40, 10);
        const std::string message = MessageOf([&] { b.Make(c.attributes); });
        EXPECT_EQ(message, c.message);
        if (*c.message != 0)
            continue;
        EXPECT_EQ(b.knob->GetWidth(), c.width);
        EXPECT_EQ(b.knob->GetHeight(), c.height);
        EXPECT_EQ(b.knob->GetFrameCount(), c.frames);
        EXPECT_EQ(b.knob->IsCountDerived(), c.derived);
    }
}

TEST(YDescriptionKnob, FillerTablesFromTheElement)
{
    KnobBench b;
    b.AddStrip("tall", 30, 25, 4);
    const auto table = [](const YArray<int32_t>& t) { return std::vector<int32_t>(t.begin(), t.end()); };
    b.Make(R"(image="tall" count="4" autofillery="1")");
    EXPECT_EQ(table(b.knob->GetFillerY()), (std::vector<int32_t>{100, 75, 50, 25, 0}));
    EXPECT_EQ(b.knob->GetFrameHeight(), 100);
    EXPECT_EQ(b.knob->GetFrameCount(), 1);
    b.Make(R"(image="tall" count="3" autofillerx="1")");
    EXPECT_EQ(table(b.knob->GetFillerX()), (std::vector<int32_t>{0, 10, 20, 30}));
    b.Make(R"(image="tall" fillerx="0,10,-5,x" autofillery="1")");
    EXPECT_EQ(table(b.knob->GetFillerX()), (std::vector<int32_t>{0, 10, -5, 0}));
    EXPECT_EQ(table(b.knob->GetFillerY()), (std::vector<int32_t>{100, 0}));
}

// The frame i = round(9 v) of a ten-frame strip fills the knob.
TEST(YDescriptionKnob, TheValuePicksTheFrame)
{
    struct Case
    {
        double value;
        int32_t frame;
    } cases[] = {{0.0, 0}, {0.5, 4}, {0.56, 5}, {0.75, 7}, {1.0, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        KnobBench b;
        b.AddStrip("strip", 40, 40, 10);
        b.Make(R"(image="strip")");
        b.x = c.value;
        b.Show(*b.knob, 20, 20, 80, 80);
        b.w.SavePng("knob-strip-" + std::to_string(int(c.value * 100)));
        for (const YPoint p : {YPoint{0, 0}, YPoint{20, 20}, YPoint{39, 39}})
            EXPECT_EQ(b.At(p.x, p.y), B::FrameColour(c.frame) & 0xFFFFFFu);
        EXPECT_EQ(b.At(40, 20), b.w.Pixel(5, 5)) << "nothing beyond the knob";
    }
}

// With "blend" the frame below the position is drawn whole and the next over it at the
// fraction's alpha: p = 4 v of five frames.
TEST(YDescriptionKnob, BlendCrossFadesNeighbouringFrames)
{
    struct Case
    {
        double value;
        int32_t lower;
        int32_t alpha; // of the upper frame
        int32_t bitmapAlpha;
    } cases[] = {{1.0, 3, 255, 255}, {0.6, 2, 102, 255}, {0.0, 0, 0, 255}, {0.6, 2, 51, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        KnobBench b;
        b.AddStrip("strip", 20, 20, 5);
        b.Make(R"(image="strip" blend="1" count="5" bitmapalpha=")" + std::to_string(c.bitmapAlpha) + "\"");
        b.x = c.value;
        b.Show(*b.knob, 10, 10, 40, 40);
        const uint32_t backdrop = Backdrop(*b.knob);
        const int32_t lowerAlpha = (256 * c.bitmapAlpha) >> 8;
        const uint32_t lower = Blend(backdrop, B::FrameColour(c.lower), lowerAlpha);
        EXPECT_TRUE(Near(b.At(10, 10), Blend(lower, B::FrameColour(c.lower + 1), c.alpha)))
            << std::hex << b.At(10, 10);
    }
}

// The arc from the origin (0) to the value, clockwise from 40 degrees past straight down; the
// image turned clockwise by the sweep; the highlight band from the origin to the value.
TEST(YDescriptionKnob, ArcRotationAndHighlightFollowTheValue)
{
    KnobBench b;
    b.AddSolid("arc", 40, 40, 0xFFFF0000u);
    b.AddImage("pointer", B::Draw(40, 40, [](int32_t x, int32_t y) {
                   return x >= 17 && x <= 22 && y >= 30 && y <= 35 ? 0xFF0000FFu : 0x00000000u;
               }));
    b.AddSolid("band", 100, 20, 0xFF00FF00u);
    b.AddSolid("column", 20, 100, 0xFF00FFFFu);
    YDescriptionKnob& arc = b.Make(R"(imagearc="arc")");
    YDescriptionKnob& rotated = b.Make(R"(imagerotated="pointer")");
    YDescriptionKnob& band = b.Make(R"(imagehighlight="band")");
    YDescriptionKnob& column = b.Make(R"(imagehighlight="column" count="1")");
    YStandardWindow::Place(arc, 10, 10, arc.GetWidth(), arc.GetHeight());
    YStandardWindow::Place(rotated, 60, 10, rotated.GetWidth(), rotated.GetHeight());
    YStandardWindow::Place(band, 10, 60, band.GetWidth(), band.GetHeight());
    YStandardWindow::Place(column, 120, 10, column.GetWidth(), column.GetHeight());
    ASSERT_EQ(band.GetWidth(), 100);
    ASSERT_EQ(band.GetHeight(), 20);
    b.w.Open(200, 120);
    const auto at = [&](YControl& c, int32_t x, int32_t y) { return b.w.Pixel(c.GetWindowX() + x, c.GetWindowY() + y); };
    // A point at radius 15 from the centre, degrees clockwise from straight down.
    const auto polar = [](double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return YPoint{int32_t(std::lround(19.5 - 15 * std::sin(a))), int32_t(std::lround(19.5 + 15 * std::cos(a)))};
    };

    b.x = 0.5;
    b.w.Paint();
    b.w.SavePng("knob-arc-rotation-highlight-50");
    for (const double degrees : {50.0, 90.0, 170.0})
        EXPECT_EQ(at(arc, polar(degrees).x, polar(degrees).y), 0xFF0000u) << degrees;
    for (const double degrees : {20.0, 190.0, 270.0, 340.0})
        EXPECT_EQ(at(arc, polar(degrees).x, polar(degrees).y), Backdrop(arc)) << degrees;
    // The pointer's block (below the centre at value 0) turned by 140 degrees.
    const YPoint turned{int32_t(std::lround(19.5 - 13 * std::sin(140 * 3.14159265358979 / 180))),
                        int32_t(std::lround(19.5 + 13 * std::cos(140 * 3.14159265358979 / 180)))};
    // Sampled bilinearly: blue within a few steps.
    const auto blue = [](uint32_t p) { return (p & 0xFFu) > 0xF0u && (p >> 8) < 0x10u; };
    EXPECT_TRUE(blue(at(rotated, turned.x, turned.y))) << std::hex << at(rotated, turned.x, turned.y);
    EXPECT_EQ(at(rotated, 20, 33), Backdrop(rotated));
    // Horizontal band: x 0 .. round(0.5 x 99) = 50 (halves to even); vertical: from the bottom
    // up to 99 - round(49.5) = 49.
    EXPECT_EQ(at(band, 50, 10), 0x00FF00u);
    EXPECT_EQ(at(band, 51, 10), Backdrop(band));
    EXPECT_EQ(at(column, 10, 49), 0x00FFFFu);
    EXPECT_EQ(at(column, 10, 48), Backdrop(column));

    b.x = 0.0;
    b.w.Paint();
    b.w.SavePng("knob-arc-rotation-highlight-0");
    EXPECT_TRUE(blue(at(rotated, 20, 33)));
    EXPECT_TRUE(b.w.Differing(YRect{10, 10, 49, 49}, Backdrop(arc)).IsEmpty()) << "an arc of no length";
    EXPECT_TRUE(b.w.Differing(YRect{10, 60, 109, 79}, Backdrop(band)).IsEmpty()) << "no band at the origin";
}

TEST(YDescriptionKnob, AlwaysShowArcKeepsASliverAtTheOrigin)
{
    KnobBench b;
    b.AddSolid("arc", 40, 40, 0xFFFF0000u);
    YDescriptionKnob& plain = b.Make(R"(imagearc="arc")");
    YDescriptionKnob& shown = b.Make(R"(imagearc="arc" alwaysshowarc="1")");
    YStandardWindow::Place(plain, 10, 10, 40, 40);
    YStandardWindow::Place(shown, 60, 10, 40, 40);
    b.w.Open(120, 60);
    b.w.Paint();
    EXPECT_TRUE(b.w.Differing(YRect{10, 10, 49, 49}, Backdrop(plain)).IsEmpty());
    const YRect sliver = b.w.Differing(YRect{60, 10, 99, 49}, Backdrop(shown));
    ASSERT_FALSE(sliver.IsEmpty());
    // Along the 40-degree ray: left of and below the centre.
    EXPECT_LT(sliver.left, 60 + 20);
    EXPECT_GT(sliver.bottom, 10 + 20);
}

// A filler clips everything the knob paints to its part: from the bottom up to (H - 1)(1 - v) for
// a one-entry y table, from the left to (W - 1)(1 - v) for a one-entry x table (from there to the
// right edge inverted).
TEST(YDescriptionKnob, FillersRevealTheirPart)
{
    struct Case
    {
        const char* attributes;
        YRect shown;
    } cases[] = {
        {R"(autofillery="2")", YRect{0, 29, 39, 39}},
        {R"(autofillery="2" fillerinverted="1")", YRect{0, 0, 39, 29}},
        {R"(autofillerx="2")", YRect{0, 0, 29, 39}},
        {R"(autofillerx="2" fillerinverted="1")", YRect{29, 0, 39, 39}},
        {R"(fillery="40,30,20,10,0")", YRect{0, 30, 39, 39}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        KnobBench b;
        b.AddSolid("face", 40, 40, 0xFFFFFF00u);
        b.Make(std::string(R"(image="face" )") + c.attributes);
        b.x = 0.25;
        b.Show(*b.knob, 10, 10, 60, 60);
        const YRect drawn = b.w.Differing(YRect{10, 10, 49, 49}, Backdrop(*b.knob));
        EXPECT_EQ(drawn.left - 10, c.shown.left);
        EXPECT_EQ(drawn.top - 10, c.shown.top);
        EXPECT_EQ(drawn.right - 10, c.shown.right);
        EXPECT_EQ(drawn.bottom - 10, c.shown.bottom);
    }
}

// Disabled through its window: the disabled strip at full alpha, else the normal one at the
// disabled alpha (30 by default, 30 of 255 over the backdrop).
TEST(YDescriptionKnob, DisabledKnobsDim)
{
    KnobBench b;
    b.AddStrip("strip", 20, 20, 2);
    b.AddSolid("off", 20, 40, 0xFF808080u);
    YDescriptionKnob& withImage = b.Make(R"(image="strip" imagedisabled="off")");
    YDescriptionKnob& dimmed = b.Make(R"(image="strip")");
    YDescriptionKnob& lighter = b.Make(R"(image="strip" disabledalpha="128")");
    YStandardWindow::Place(withImage, 10, 10, 20, 20);
    YStandardWindow::Place(dimmed, 40, 10, 20, 20);
    YStandardWindow::Place(lighter, 70, 10, 20, 20);
    b.w.Open(100, 40);
    for (YControl* c : {static_cast<YControl*>(&withImage), static_cast<YControl*>(&dimmed),
                        static_cast<YControl*>(&lighter)})
        c->SetEnabled(false);
    b.w.Paint();
    const uint32_t backdrop = Backdrop(dimmed);
    EXPECT_EQ(b.w.Pixel(15, 15), 0x808080u);
    EXPECT_TRUE(Near(b.w.Pixel(45, 15), Blend(backdrop, B::FrameColour(0), 30))) << std::hex << b.w.Pixel(45, 15);
    EXPECT_TRUE(Near(b.w.Pixel(75, 15), Blend(backdrop, B::FrameColour(0), 128))) << std::hex << b.w.Pixel(75, 15);
}

// The units text in its colour over its background rectangle, inset by the border; only while
// dragged with "unitsinsidewhendragging"; at the depth's alpha while not dragged.
TEST(YDescriptionKnob, UnitsInsideShowTheValueText)
{
    KnobBench b;
    YDescriptionKnob& always = b.Make(R"(size="80,30" unitsinside="1" unitsinsidebgcolor="102030" unitsinsideborder="2,3")");
    YDescriptionKnob& dragged = b.Make(R"(size="80,30" unitsinside="1" unitsinsidebgcolor="102030")"
                                  R"( unitsinsidewhendragging="1")");
    YDescriptionKnob& faint = b.Make(R"(size="80,30" unitsinside="1" unitsinsidebgcolor="102030")"
                                R"( unitsinsidedepthwhennotdragging="128")");
    YStandardWindow::Place(always, 10, 10, 80, 30);
    YStandardWindow::Place(dragged, 10, 50, 80, 30);
    YStandardWindow::Place(faint, 10, 90, 80, 30);
    b.x = 0.5;
    b.w.Open(100, 130);
    b.w.Paint();
    b.w.SavePng("knob-units-inside");
    EXPECT_EQ(b.w.Pixel(10 + 1, 10 + 2), Backdrop(always)) << "outside the border";
    EXPECT_EQ(b.w.Pixel(10 + 2, 10 + 3), 0x102030u);
    const YRect text = b.w.Differing(YRect{13, 14, 86, 36}, 0x102030u);
    ASSERT_FALSE(text.IsEmpty()) << "white text on the background";
    EXPECT_GT(text.left, 20);
    EXPECT_LT(text.right, 80);
    EXPECT_TRUE(b.w.Differing(YRect{10, 50, 89, 79}, Backdrop(dragged)).IsEmpty()) << "not dragged";
    EXPECT_TRUE(Near(b.w.Pixel(11, 91), Blend(Backdrop(faint), 0x102030u, 128))) << std::hex << b.w.Pixel(11, 91);

    // A drag shows the text, the release hides it again.
    b.w.Down(50, 65);
    b.w.Move(50, 60);
    b.w.Paint();
    EXPECT_EQ(b.w.Pixel(11, 51), 0x102030u);
    b.w.Up(50, 60);
    b.w.Paint();
    EXPECT_TRUE(b.w.Differing(YRect{10, 50, 89, 79}, Backdrop(dragged)).IsEmpty());
}

// Without any image or units text the knob paints the value button's plain look.
TEST(YDescriptionKnob, NothingOfItsOwnLeavesThePlainLook)
{
    KnobBench b;
    YDescriptionKnob& knob = b.Make(R"(size="80,30")");
    b.x = 0.5;
    b.Show(knob, 10, 10, 100, 50);
    EXPECT_FALSE(b.w.Differing(YRect{10, 10, 89, 39}, Backdrop(knob)).IsEmpty()) << "the value's text";
}

// Two frames of 40 x 40 from a 40 x 80 strip: the first while up, the last while pressed; each
// left release is one click, posted with the position in the button; drags change nothing.
TEST(YDescriptionKnobButton, ShowsThePressAndClicksOnRelease)
{
    B b;
    b.AddStrip("button", 40, 40, 2);
    auto* button = new YDescriptionKnobButton(&b.w.window, YString("Preset"));
    button->ReadDescription(b.Element(R"(<control image="button"/>)"), &b.images);
    ASSERT_EQ(button->GetWidth(), 40);
    ASSERT_EQ(button->GetHeight(), 40);
    struct Clicks : YEventListener
    {
        std::vector<YPoint> at;
        void On(YControlEventArgs& a) { at.push_back(YPoint{a.x, a.y}); }
    } clicks;
    button->GetClickEvent().AddListener(&clicks, &Clicks::On);
    b.Show(*button, 10, 10, 60, 60);
    EXPECT_EQ(b.w.Pixel(30, 30), B::FrameColour(0) & 0xFFFFFFu);

    b.w.Down(20, 25);
    b.w.Paint();
    EXPECT_EQ(b.w.Pixel(30, 30), B::FrameColour(1) & 0xFFFFFFu);
    b.w.Move(20, 5);
    EXPECT_TRUE(clicks.at.empty());
    b.w.Up(21, 26);
    b.w.Paint();
    EXPECT_EQ(b.w.Pixel(30, 30), B::FrameColour(0) & 0xFFFFFFu);
    ASSERT_EQ(clicks.at.size(), 1u);
    EXPECT_EQ(clicks.at[0].x, 11);
    EXPECT_EQ(clicks.at[0].y, 16);
    b.w.Wait(1000);
    b.w.Click(30, 30);
    EXPECT_EQ(clicks.at.size(), 2u);
    EXPECT_EQ(button->GetCursor(5, 5), 4);
}

// Invalidating a knob repaints its chain of followers with it (a chain closed into a ring
// stops); a drag's end repaints the whole window.
TEST(YDescriptionKnob, FollowersAndDragsRepaintTogether)
{
    KnobBench b;
    b.AddStrip("strip", 20, 20, 2);
    YDescriptionKnob& first = b.Make(R"(image="strip")");
    YDescriptionKnob& second = b.Make(R"(image="strip")");
    YDescriptionKnob& third = b.Make(R"(image="strip")");
    first.SetFollower(&second);
    second.SetFollower(&third);
    third.SetFollower(&first);
    YStandardWindow::Place(first, 10, 10, 20, 20);
    YStandardWindow::Place(second, 40, 10, 20, 20);
    YStandardWindow::Place(third, 70, 10, 20, 20);
    b.w.Open(100, 40);
    b.w.Paint();
    // Repaint only what is marked dirty (one box around the marks of a window).
    b.w.window.SetFlag(YControlFlag::FullRepaint, false);
    YBitmap& buffer = YWin32WindowSystem::FindWindowData(&b.w.window)->backBuffer;
    const uint32_t guard = 0xFF123456u;
    const auto repaintedBy = [&](const std::function<void()>& change) {
        buffer.Fill(YColor(guard));
        change();
        b.w.window.UpdateWindow();
        YHeadlessDesktop::Pump();
        std::string shown;
        for (const int32_t x : {15, 45, 75, 95})
            shown += b.w.Pixel(x, 15) == (guard & 0xFFFFFFu) ? '-' : '+';
        return shown;
    };
    EXPECT_EQ(repaintedBy([&] { second.Invalidate(); }), "+++-");
    third.SetFollower(nullptr);
    EXPECT_EQ(repaintedBy([&] { second.Invalidate(); }), "-++-");
    EXPECT_EQ(repaintedBy([&] { b.w.Down(15, 15); }), "+++-") << "the press marks the first and its chain";
    EXPECT_EQ(repaintedBy([&] { b.w.Up(15, 15); }), "++++");
}
