#include "gui/shared/description/YDescriptionSlider.h"

#include "tests/graphics/image/ImageToolSupport.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The description slider as the editor builds it: its size and direction from the element, the
// handle's travel along a straight track or a path of three points, and its picture: background,
// track, bar and highlight from the origin to the value, and the handle.

namespace
{
using B = YDescriptionBench;

struct SliderBench : B
{
    YDescriptionSlider* slider = nullptr;
    YDescriptionSlider& Make(const std::string& attributes)
    {
        slider = new YDescriptionSlider(&w.window, YString("Slider"), &value, false);
        slider->ReadDescription(Element("<control " + attributes + "/>"), &images);
        return *slider;
    }
};
} // namespace

TEST(YDescriptionSlider, TheElementSizesAndOrientsTheSlider)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height;
        bool vertical;
        const char* message;
    };
    const Case cases[] = {
        {R"(size="20,100" image="handle")", 20, 100, true, ""},
        {R"(size="100,20" image="handle")", 100, 20, false, ""},
        {R"(size="50,50")", 50, 50, true, ""},
        {R"(size="100,20" vertical="1")", 100, 20, true, ""},
        {R"(image="handle" height="120")", 20, 120, true, ""},
        {R"(image="handle")", 0, 0, true, "Could not find required attribute (height)."},
        {R"(image="handle" vertical="0" width="150")", 150, 10, false, ""},
        {R"(image="handle" vertical="0")", 0, 10, false, ""},
        {R"(image="handle" imagebg="track" vertical="0")", 30, 140, false, ""},
        {R"(imagebg="track")", 0, 0, true, "Slider requires size if there are no images."},
        {R"(size="20,100" image="flat")", 0, 0, true, "Incorrect handle image size 0,20."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SliderBench b;
        b.AddSolid("handle", 20, 10, 0xFFFFFFFFu);
        b.AddSolid("track", 30, 140, 0xFF808080u);
        // A handle image of no width (a YIMG header says so; it is never decoded).
        const std::vector<uint8_t> flat = Yimg(0, 20, 0, {});
        auto* entry = new YNamedImage();
        entry->SetFromData(flat.data(), static_cast<int32_t>(flat.size()));
        b.images.Set(YString("flat"), entry);
        const std::string message = MessageOf([&] { b.Make(c.attributes); });
        EXPECT_EQ(message, c.message);
        if (*c.message != 0)
            continue;
        EXPECT_EQ(b.slider->GetWidth(), c.width);
        EXPECT_EQ(b.slider->GetHeight(), c.height);
        EXPECT_EQ(b.slider->IsVertical(), c.vertical);
    }
}

TEST(YDescriptionSlider, TheHandleTravelsItsTrack)
{
    struct Case
    {
        const char* attributes;
        double value;
        YDoubleRect rect;
    };
    const Case cases[] = {
        {R"(size="100,100" pos0="10,90" pos1="50,10" pos2="90,90")", 0.25, {20, 40, 40, 60}},
        {R"(size="100,100" pos0="10,90" pos1="50,10" pos2="90,90")", 0.75, {60, 40, 80, 60}},
        // A 20 x 20 handle is 20 rows high on a track 20 wide.
        {R"(size="20,100")", 0.0, {0, 80, 19, 99}},
        {R"(size="20,100")", 1.0, {0, 0, 19, 19}},
        {R"(size="20,100" imagebg="handle" border="5")", 0.0, {0, 75, 19, 94}},
        {R"(size="20,100" imagebg="handle" border="5")", 1.0, {0, 5, 19, 24}},
        {R"(size="20,100")", 0.5, {0, 40, 19, 59}},
        {R"(size="100,10")", 0.5, {45, 0, 54, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SliderBench b;
        b.AddSolid("handle", 20, 20, 0xFFFFFFFFu);
        b.Make(std::string(R"(image="handle" )") + c.attributes);
        b.x = c.value;
        const YDoubleRect r = b.slider->GetHandleRect();
        EXPECT_DOUBLE_EQ(r.left, c.rect.left);
        EXPECT_DOUBLE_EQ(r.top, c.rect.top);
        EXPECT_DOUBLE_EQ(r.right, c.rect.right);
        EXPECT_DOUBLE_EQ(r.bottom, c.rect.bottom);
    }
}

// At value 0.5 from the origin 0 on a 20 x 100 vertical slider: the bar and the highlight cover
// rows 49 (99 - round(49.5)) to 99, the handle rows 45 to 54 over them, the track the rest.
TEST(YDescriptionSlider, PaintsTrackBarHighlightAndHandle)
{
    SliderBench b;
    b.AddSolid("handle", 20, 10, 0xFFFFFF00u);
    b.AddSolid("track", 20, 100, 0xFF808080u);
    b.AddSolid("light", 20, 100, 0xFF00FFFFu);
    b.AddSolid("knob", 10, 20, 0xFFFF00FFu);
    YDescriptionSlider& bar = b.Make(R"(size="20,100" image="handle" imagebg="track" color="FF0000" colorbg="202020")");
    YDescriptionSlider& light = b.Make(R"(size="20,100" image="handle" imagebg="track" imagehighlight="light")");
    YDescriptionSlider& across = b.Make(R"(size="100,20" image="knob" colorbg="FFFFFF")");
    YDescriptionSlider& path = b.Make(R"(size="100,100" image="knob" pos0="10,90" pos1="50,10" pos2="90,90" colorbg="000080")");
    YStandardWindow::Place(bar, 10, 10, 20, 100);
    YStandardWindow::Place(light, 40, 10, 20, 100);
    YStandardWindow::Place(across, 70, 10, 100, 20);
    YStandardWindow::Place(path, 70, 40, 100, 100);
    b.x = 0.5;
    b.w.Open(180, 150);
    b.w.Paint();
    b.w.SavePng("slider-kinds");
    const auto column = [&](YControl& c, int32_t y) { return b.w.Pixel(c.GetWindowX() + 10, c.GetWindowY() + y); };
    struct Row
    {
        int32_t y;
        uint32_t bar, light;
    } rows[] = {{0, 0x808080u, 0x808080u},   {48, 0xFFFF00u, 0xFFFF00u}, {44, 0x808080u, 0x808080u},
                {49, 0xFFFF00u, 0xFFFF00u}, {55, 0xFF0000u, 0x00FFFFu}, {99, 0xFF0000u, 0x00FFFFu}};
    for (const Row& r : rows)
    {
        EXPECT_EQ(column(bar, r.y), r.bar) << r.y;
        EXPECT_EQ(column(light, r.y), r.light) << r.y;
    }
    // Across: the handle's 10 columns in the middle of 100 (45 .. 54) on the white background.
    EXPECT_EQ(b.w.Differing(YRect{70, 10, 169, 29}, 0xFFFFFFu), (YRect{70 + 45, 10, 70 + 54, 29}));
    // The path at 0.5 puts the handle's centre on pos1: (50, 10), the handle 10 x 20.
    EXPECT_EQ(b.w.Differing(YRect{70, 40, 169, 139}, 0x000080u), (YRect{70 + 45, 40 + 0, 70 + 55, 40 + 20}));
}

// A track painted smaller than its two corners shrinks their scale, and the bar's inset "start"
// with it: corners of 40 rows on a 60-row track get the scale 59 / 80, the inset round(10 x
// 0.7375) = 7 instead of 10. At the origin the bar is one row and the highlight is not drawn.
TEST(YDescriptionSlider, TheTrackScaleSetsTheBarsInset)
{
    SliderBench b;
    b.AddSolid("clear", 20, 100, 0x00000000u);
    b.AddSolid("light", 20, 60, 0xFF00FFFFu);
    YDescriptionSlider& shrunk = b.Make(R"(size="20,60" imagebg="clear" bgcorner="0,40" start="10" color="FF0000")");
    YDescriptionSlider& plain = b.Make(R"(size="20,60" imagebg="clear" start="10" color="FF0000")");
    YDescriptionSlider& origin = b.Make(R"(size="20,60" imagehighlight="light" color="FF0000")");
    YStandardWindow::Place(shrunk, 10, 10, 20, 60);
    YStandardWindow::Place(plain, 40, 10, 20, 60);
    YStandardWindow::Place(origin, 70, 10, 20, 60);
    b.x = 1.0;
    b.w.Open(100, 80);
    b.w.Paint();
    const uint32_t window = b.w.Pixel(5, 5);
    EXPECT_EQ(b.w.Differing(YRect{10, 10, 29, 69}, window), (YRect{10, 10 + 7, 29, 10 + 52}));
    EXPECT_EQ(b.w.Differing(YRect{40, 10, 59, 69}, window), (YRect{40, 10 + 10, 59, 10 + 49}));
    b.x = 0.0;
    b.w.Paint();
    b.w.SavePng("slider-at-origin");
    EXPECT_EQ(b.w.Differing(YRect{70, 10, 89, 69}, window), (YRect{70, 10 + 59, 89, 10 + 59}));
    EXPECT_EQ(b.w.Pixel(80, 69), 0xFF0000u);
}
