#include "gui/shared/description/YDescriptionImage.h"

#include "gui/shared/description/YDescriptionMultiSwitch.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The description image as the editor shows it: its normal or disabled picture stretched over
// the control at its alpha, sized from its largest image, and transparent for clicks.

namespace
{
using B = YDescriptionBench;

constexpr uint32_t kRed = 0xFFE01010u, kBlue = 0xFF1020E0u;

constexpr auto Blend = &B::Blend;
constexpr auto Near = &B::Near;

YDescriptionImage& MakeImage(B& b, const std::string& attributes)
{
    auto* image = new YDescriptionImage(&b.w.window, YString("Image"));
    image->ReadDescription(b.Element("<control " + attributes + "/>"), &b.images);
    return *image;
}
} // namespace

// Which picture shows at which alpha, enabled and disabled; the backdrop is read where a fully
// transparent image of the same kind lies.
TEST(YDescriptionImage, ThePictureAndItsAlphaFollowTheState)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        bool enabled;
        uint32_t colour; // 0: nothing painted
        int32_t alpha;
    };
    const Case cases[] = {
        {"enabled", R"(image="red")", true, kRed, 255},
        {"alpha 128", R"(image="red" alpha="128")", true, kRed, 128},
        {"disabled without a disabled image", R"(image="red")", false, kRed, 30},
        {"disabled, alpha 128: ((128 + 1) x 30) >> 8", R"(image="red" alpha="128")", false, kRed, 15},
        {"disabledalpha of the element", R"(image="red" disabledalpha="100")", false, kRed, 100},
        {"disabled with a disabled image", R"(image="red" imagedisabled="blue")", false, kBlue, 255},
        {"only the disabled image, enabled", R"(imagedisabled="blue")", true, 0, 0},
        {"only the disabled image, disabled", R"(imagedisabled="blue")", false, kBlue, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        B b;
        b.AddSolid("red", 20, 10, kRed);
        b.AddSolid("blue", 20, 10, kBlue);
        b.AddSolid("clear", 20, 10, 0x00000000u);
        YDescriptionImage& image = MakeImage(b, c.attributes);
        YDescriptionImage& clear = MakeImage(b, R"(image="clear")");
        EXPECT_EQ(image.GetWidth(), 20);
        EXPECT_EQ(image.GetHeight(), 10);
        YStandardWindow::Place(image, 10, 10, 20, 10);
        YStandardWindow::Place(clear, 40, 10, 20, 10);
        image.SetEnabled(c.enabled);
        clear.SetEnabled(c.enabled);
        b.w.Open(80, 40);
        b.w.Paint();
        const uint32_t backdrop = b.w.Pixel(45, 15);
        const uint32_t want = c.colour == 0 ? backdrop : Blend(backdrop, c.colour & 0xFFFFFFu, c.alpha);
        for (const YPoint p : {YPoint{10, 10}, YPoint{29, 19}, YPoint{20, 15}})
            EXPECT_TRUE(Near(b.w.Pixel(p.x, p.y), want)) << std::hex << b.w.Pixel(p.x, p.y) << " " << want;
        EXPECT_EQ(b.w.Pixel(31, 15), b.w.Pixel(9, 15)) << "nothing beside the control";
    }
}

// The size is the largest image's (the series' first name; its numbered variants are smaller);
// without images 0 x 0. Enlarged, the control shows the variant for its new width stretched over
// it.
TEST(YDescriptionImage, SizeAndSizeVariants)
{
    B b;
    b.AddSolid("pic", 40, 20, kBlue);
    b.AddSolid("pic2", 20, 10, kRed);
    YDescriptionImage& image = MakeImage(b, R"(image="pic")");
    YDescriptionImage& none = MakeImage(b, R"(image="missing")");
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(none.GetHeight(), 0);
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 20);

    YStandardWindow::Place(image, 10, 10, 20, 10);
    b.w.Open(100, 60);
    b.w.Paint();
    EXPECT_EQ(b.w.Pixel(15, 15), kRed & 0xFFFFFFu);

    B large;
    large.AddSolid("pic", 40, 20, kBlue);
    large.AddSolid("pic2", 20, 10, kRed);
    YDescriptionImage& enlarged = MakeImage(large, R"(image="pic")");
    YStandardWindow::Place(enlarged, 10, 10, 80, 40);
    large.w.Open(100, 60);
    large.w.Paint();
    large.w.SavePng("description-image-enlarged");
    EXPECT_EQ(large.w.Differing(YRect{0, 0, 99, 59}, large.w.Pixel(0, 0)), (YRect{10, 10, 89, 49}));
    EXPECT_EQ(large.w.Pixel(10, 10), kBlue & 0xFFFFFFu);
    EXPECT_EQ(large.w.Pixel(89, 49), kBlue & 0xFFFFFFu);
}

// A click on the image reaches the switch below it.
TEST(YDescriptionImage, ClicksReachTheControlBelow)
{
    B b;
    b.AddStrip("two", 40, 20, 2);
    b.AddSolid("pic", 40, 20, kRed);
    auto* below = new YDescriptionMultiSwitch(&b.w.window, YString("Switch"), &b.value, false);
    below->ReadDescription(b.Element(R"(<control image="two"/>)"), &b.images);
    YStandardWindow::Place(*below, 10, 10, 40, 20);
    YDescriptionImage& image = MakeImage(b, R"(image="pic")");
    YStandardWindow::Place(image, 10, 10, 40, 20);
    b.w.Open(60, 40);
    b.w.Click(20, 20);
    EXPECT_DOUBLE_EQ(b.x, 1.0);
}
