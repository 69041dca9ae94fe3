#include "gui/shared/description/YDescriptionOrderControl.h"

#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>

// The description order control: items from names or an image strip (the refusals a table), the
// hue rule of the default colours, boxes and strip frames where the items lie, and the drag that
// publishes the new order.

namespace
{
using B = YDescriptionBench;

YDescriptionOrderControl& MakeOrder(B& b, const std::string& attributes)
{
    auto* order = new YDescriptionOrderControl(&b.w.window, YString("Order"), &b.value);
    order->ReadDescription(b.Element("<control " + attributes + "/>"), &b.images);
    return *order;
}
} // namespace

TEST(YDescriptionOrderControl, ReadsItsItems)
{
    struct Case
    {
        const char* attributes;
        int32_t items;
        const char* message;
    };
    const Case cases[] = {
        {R"(size="120,20" items="Comp;EQ;Sat")", 3, ""},
        {R"(size="120,20" items="A;;C")", 3, ""},
        {R"(size="120,20" items="Comp")", 0, "Unusable number of items for order control."},
        {R"(size="120,20" items="1;2;3;4;5;6;7;8;9;10;11;12;13")", 0, "Unusable number of items for order control."},
        {R"(size="120,20" items="A;B;C" itemcolors="FF0000;00FF00")", 0,
         "Incorrect number of item colors for order control."},
        {R"(items="A;B")", 0, "Could not find required attribute (size)."},
        {R"(size="20,80" image="strip" count="4")", 4, ""},
        {R"(size="20,80" image="strip" count="0")", 0, ""},
        {R"(size="20,80" image="strip" count="13")", 0, "Unusable number of items for order control."},
        {R"(size="20,80" image="strip")", 0, "Could not find required attribute (count)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        B b;
        b.AddStrip("strip", 20, 20, 4);
        auto* order = new YDescriptionOrderControl(&b.w.window, YString("Order"), &b.value);
        EXPECT_EQ(MessageOf([&] { order->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), &b.images); }),
                  c.message);
        EXPECT_EQ(order->GetItemCount(), c.items);
    }
    // Without "itemcolors", hues 255, 208 and 161 at saturation and value 128.
    B b;
    YDescriptionOrderControl& order = MakeOrder(b, R"(size="120,20" items="A;B;C")");
    for (int32_t i = 0; i < 3; ++i)
    {
        YColor want(0xFF000000u);
        want.FromHSV(static_cast<uint8_t>(255 - 47 * i), 128, 128);
        EXPECT_EQ(order.GetItem(i).colour.Value(), want.Value()) << i;
    }
    EXPECT_EQ(YStandardWindow::Narrow(order.GetItem(1).caption->GetText()), "B");
}

// Three opaque boxes of 40 pixels side by side (gaps of 2), each its colour at the background
// alpha 160 over the backdrop; a vertical strip of 4 frames of 20 shows item i's frame in its place.
TEST(YDescriptionOrderControl, PaintsBoxesAndStripFrames)
{
    B b;
    b.AddStrip("strip", 20, 20, 4);
    YDescriptionOrderControl& boxes = MakeOrder(b, R"(size="124,20" items="A;B;C" itemcolors="FF0000;00FF00;0000FF" bgalpha="255" bgalphaselected="255" color="00000000")");
    YDescriptionOrderControl& strip = MakeOrder(b, R"(size="20,80" vertical="yes" image="strip" count="4")");
    YStandardWindow::Place(boxes, 10, 10, 124, 20);
    YStandardWindow::Place(strip, 150, 10, 20, 80);
    b.w.Open(180, 100);
    b.w.Paint();
    b.w.SavePng("order-boxes-and-strip");
    EXPECT_EQ(b.w.Pixel(10 + 20, 20), 0xFF0000u);
    EXPECT_EQ(b.w.Pixel(10 + 62, 20), 0x00FF00u);
    EXPECT_EQ(b.w.Pixel(10 + 104, 20), 0x0000FFu);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(b.w.Pixel(160, 10 + 20 * i + 10), B::FrameColour(i) & 0xFFFFFFu) << i;
}

// A drag of the first box past the second swaps them and publishes the order.
TEST(YDescriptionOrderControl, ADragReorders)
{
    B b;
    b.x = 0.0;
    YDescriptionOrderControl& order = MakeOrder(b, R"(size="124,20" items="A;B;C")");
    b.Show(order, 10, 10, 150, 40);
    b.w.Down(20, 20);
    b.w.Move(40, 20);
    b.w.Move(80, 20);
    b.w.Up(80, 20);
    EXPECT_NE(order.GetModel().GetItemAt(0), 0);
    EXPECT_GT(b.x, 0.0);
}
