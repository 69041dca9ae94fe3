/*
 * Drives a multi-position switch through injected clicks and painted pixels, checking the bound
 * value after input and the picture after a paint. The bench adds its image strips first, because
 * the switch receives the image set when Make reads its description. Make must come before
 * PressAt, which works relative to the last switch made, and the window is opened before it is
 * clicked or painted. Positions map evenly onto the value range 0 to 1, so position p of n gives p
 * / (n - 1).
 */
#include "gui/shared/description/YDescriptionMultiSwitch.h"

#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The description switch as the user clicks it: toggling, stepping forward and back, arrows,
// positioning along the control, hot spots, clicks through transparent pixels; and its pictures:
// the strip's frame of the position, or one rounded rectangle per position.

namespace
{
using B = YDescriptionBench;

// A bench that remembers the last switch it made and counts that switch's switched-on events. The
// switch is bound to the bench's own value, so tests set and read its position through x.
struct SwitchBench : B
{
    // Null until Make runs. The switch is a child of the window, which deletes it, so the bench
    // must not.
    YDescriptionMultiSwitch* sw = nullptr;
    struct Ons : YEventListener
    {
        int32_t count = 0;
        void On(YControlEventArgs&) { ++count; }
    } ons;

    // The description is read before placing because the switch's width and height come from it.
    // When reading fails, sw already points at the new switch, but it has neither listener nor
    // place.
    YDescriptionMultiSwitch& Make(const std::string& element, int32_t x = 10, int32_t y = 10)
    {
        sw = new YDescriptionMultiSwitch(&w.window, YString("Switch"), &value, false);
        sw->ReadDescription(Element(element), &images);
        sw->GetSwitchedOnEvent().AddListener(&ons, &Ons::On);
        YStandardWindow::Place(*sw, x, y, sw->GetWidth(), sw->GetHeight());
        return *sw;
    }
    void Open() { w.Open(200, 100); }
    /// A press (and release) at a point of the switch, the clicks apart in time.
    void PressAt(int32_t x, int32_t y)
    {
        w.Wait(1000);
        w.Click(sw->GetWindowX() + x, sw->GetWindowY() + y);
    }
};
} // namespace

TEST(YDescriptionMultiSwitch, ClicksChooseThePosition)
{
    // The presses and values run in parallel: values[i] is expected after pressesX[i], so both
    // lists need the same length.
    struct Case
    {
        const char* what;
        const char* element;
        double start;
        std::vector<int32_t> pressesX; // at mid-height
        std::vector<double> values;    // after each press
        int32_t switchedOn;
    };
    // The switched-on count rises on arriving at the maximum, not on every change: 0, 0.5, 1, 0
    // counts once, and a single step to 0.5 counts nothing. In the items case the areas cover x 0
    // to 29 and 20 to 59, so x 25 lies in both and takes the first item's value 2, which is 1.0.
    // At x 50 just the second holds, giving 0.5, and x 80 falls outside both, giving 0.
    const Case cases[] = {
        {"two frames toggle", R"(<control image="two"/>)", 0.0, {5, 5, 5}, {1.0, 0.0, 1.0}, 2},
        {"three frames step forward, cyclic", R"(<control image="three" count="3" size="90,20"/>)", 0.0, {5, 5, 5},
         {0.5, 1.0, 0.0}, 1},
        {"direct positioning", R"(<control image="three" count="3" size="90,20" clickswitch="0"/>)", 0.0,
         {10, 40, 85}, {0.0, 0.5, 1.0}, 1},
        {"arrows: left half back", R"(<control image="three" count="3" size="60,20" arrows="1"/>)", 0.0, {20},
         {1.0}, 1},
        {"arrows: right half forward", R"(<control image="three" count="3" size="60,20" arrows="1"/>)", 0.0, {40},
         {0.5}, 0},
        {"items: the first holding the point wins, none is the minimum",
         R"(<control image="three" count="3" size="90,20" clickswitch="0"><item value="2" pos="0,0" size="30,20"/>)"
         R"(<item value="1" pos="20,0" size="40,20"/></control>)",
         0.5, {25, 50, 80}, {1.0, 0.5, 0.0}, 1},
        {"one frame toggles", R"(<control image="two" count="1"/>)", 0.0, {5, 5}, {1.0, 0.0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new bench per case starts the event count and the value afresh.
        SwitchBench b;
        b.AddStrip("two", 20, 20, 2);
        b.AddStrip("three", 30, 20, 3);
        b.x = c.start;
        b.Make(c.element);
        b.Open();
        for (size_t i = 0; i < c.pressesX.size(); ++i)
        {
            b.PressAt(c.pressesX[i], b.sw->GetHeight() / 2);
            EXPECT_DOUBLE_EQ(b.x, c.values[i]) << "press " << i;
        }
        EXPECT_EQ(b.ons.count, c.switchedOn);
    }
}

// The right button: a step back on a cyclic switch; elsewhere Control resets to the default.
TEST(YDescriptionMultiSwitch, TheRightButtonStepsBackOrResets)
{
    SwitchBench b;
    b.AddStrip("three", 30, 20, 3);
    b.value.SetDefault(0.5);
    YDescriptionMultiSwitch& cyclic = b.Make(R"(<control image="three" count="3"/>)", 10, 10);
    b.Open();
    // Starting at 0 tells the two behaviours apart: a step back wraps to 1.0, while a reset would
    // give the default 0.5.
    b.x = 0.0;
    b.w.RightClick(15, 15);
    EXPECT_DOUBLE_EQ(b.x, 1.0);
    b.w.Wait(1000);
    b.w.RightClick(15, 15);
    EXPECT_DOUBLE_EQ(b.x, 0.5);
    cyclic.SetVisible(false);

    SwitchBench a;
    a.AddStrip("three", 30, 20, 3);
    a.value.SetDefault(0.5);
    a.Make(R"(<control image="three" count="3" arrows="1"/>)", 10, 10);
    a.Open();
    a.x = 1.0;
    // The key state is set through a static call and does not belong to this bench, so it is
    // released right after the click to keep it out of later tests.
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    a.w.RightClick(15, 15);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_DOUBLE_EQ(a.x, 0.5);
}

// A press on a pixel less opaque than "minclickalpha" goes to the control below, whose cursor
// shows there; on an opaque pixel the switch takes it.
TEST(YDescriptionMultiSwitch, ClicksPassThroughTransparentPixels)
{
    // The control below and its value outlive the window that deletes it.
    double belowValue = 0.0;
    YValueDouble below(YValueReference<double>(&belowValue), 0.0, 1.0);
    SwitchBench b;
    // Two frames 40 x 20: the second (tested) frame opaque on its left half only.
    b.AddImage("half", B::Draw(40, 40, [](int32_t x, int32_t y) { return y < 20 || x < 20 ? 0xFF808080u : 0x10808080u; }));
    b.AddStrip("under", 40, 20, 2);
    // The switch made first lies on top. The lower one is built without Make so that sw, and with
    // it PressAt, keeps referring to the top switch.
    YDescriptionMultiSwitch& top = b.Make(R"(<control image="half" minclickalpha="128"/>)", 10, 10);
    auto* under = new YDescriptionMultiSwitch(&b.w.window, YString("Under"), &below, false);
    under->ReadDescription(b.Element(R"(<control image="under"/>)"), &b.images);
    YStandardWindow::Place(*under, 10, 10, 40, 20);
    b.Open();
    EXPECT_EQ(top.GetCursor(5, 10), 4);
    EXPECT_EQ(top.GetCursor(35, 10), -1);
    // The right half has alpha 0x10, which is 16 and below the 128 asked for, so this press
    // changes just the lower value.
    b.PressAt(35, 10);
    EXPECT_DOUBLE_EQ(b.x, 0.0);
    EXPECT_DOUBLE_EQ(belowValue, 1.0);
    b.PressAt(5, 10);
    EXPECT_DOUBLE_EQ(b.x, 1.0);
    EXPECT_DOUBLE_EQ(belowValue, 1.0);
}

TEST(YDescriptionMultiSwitch, AnItemNeedsItsAttributes)
{
    SwitchBench b;
    b.AddStrip("three", 30, 20, 3);
    struct Case
    {
        const char* item;
        const char* missing;
    } cases[] = {
        {R"(<item pos="0,0" size="10,10"/>)", "value"},
        {R"(<item value="1" size="10,10"/>)", "pos"},
        {R"(<item value="1" pos="0,0"/>)", "size"},
    };
    for (const Case& c : cases)
    {
        const std::string message =
            MessageOf([&] { b.Make(std::string(R"(<control image="three" count="3">)") + c.item + "</control>"); });
        EXPECT_EQ(message, std::string("Could not find required attribute (") + c.missing + ").") << c.item;
    }
}

TEST(YDescriptionMultiSwitch, RectangleModePaintsOnePerPosition)
{
    SwitchBench b;
    // With four positions, 1/3 is position 1, the second rectangle.
    b.x = 1.0 / 3.0;
    YDescriptionMultiSwitch& sw = b.Make(R"(<control count="4" size="100,20" rectenable="1" rectcolor0="FF0000")"
                               R"( rectcolor1="00FF00" rectfilled0="0" rectfilled1="255" spacing="2"/>)",
                               10, 10);
    ASSERT_EQ(sw.GetFrameCount(), 4);
    b.Open();
    b.w.Paint();
    b.w.SavePng("switch-rectangles");
    const uint32_t window = b.w.Pixel(5, 5);
    // Three gaps of 2 leave 94 pixels for four rectangles, 23.5 each, so they start every 25.5
    // pixels. The second runs from 25.5 to 49, and rounding both down gives the inclusive span 25
    // to 48.
    struct Span
    {
        int32_t left, right;
    } spans[] = {{0, 22}, {25, 48}, {51, 73}, {76, 99}};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // One extra pixel on either side exposes a rectangle drawn too wide, yet stays inside the
        // two-pixel gap and so misses the neighbours.
        const YRect drawn = b.w.Differing(YRect{10 + spans[i].left - 1, 10, 10 + spans[i].right + 1, 29}, window);
        EXPECT_EQ(drawn.left - 10, spans[i].left);
        EXPECT_EQ(drawn.right - 10, spans[i].right);
        const uint32_t middle = b.w.Pixel(10 + (spans[i].left + spans[i].right) / 2, 20);
        EXPECT_EQ(middle, i == 1 ? 0x00FF00u : window) << "filled only when selected";
        // Row 10 is the switch's top edge, where the outline shows even for rectangles whose fill
        // is transparent.
        EXPECT_EQ(b.w.Pixel(10 + (spans[i].left + spans[i].right) / 2, 10), i == 1 ? 0x00FF00u : 0xFF0000u);
    }
}

// Without rectangle mode the switch shows the strip's frame of its position.
TEST(YDescriptionMultiSwitch, TheStripShowsThePosition)
{
    SwitchBench b;
    b.AddStrip("three", 30, 20, 3);
    YDescriptionMultiSwitch& sw = b.Make(R"(<control image="three" count="3"/>)", 10, 10);
    b.Open();
    for (const int32_t position : {0, 1, 2})
    {
        b.x = position / 2.0;
        // Pixels are read from the last paint, so a changed value needs a new one before the
        // check.
        b.w.Paint();
        b.w.SavePng("switch-position-" + std::to_string(position));
        EXPECT_EQ(b.w.Pixel(sw.GetWindowX() + 15, sw.GetWindowY() + 10), B::FrameColour(position) & 0xFFFFFFu);
    }
}
