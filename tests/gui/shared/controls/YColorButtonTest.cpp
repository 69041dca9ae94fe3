/*
 * Each test puts a colour button in a test window and checks one side of it: parsing, storing,
 * painting or sizing. Colour values hold alpha in the top byte, then red, green and blue, while
 * the text form puts alpha last, so several checks convert between the two orders. Reading an
 * element's attributes and loading a window state both take the colour from the same "color"
 * attribute.
 */
#include "gui/shared/controls/YColorButton.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

// The colour swatch button in a painted window: the colour read from a description and a window
// state by the colour-text rule, the swatch painted at the style colour's alpha inside its frame,
// the minimal size at window scales, and a click's events.

namespace
{

// Drops the alpha byte, since the pixels read back are compared as plain red, green and blue.
constexpr uint32_t kRgb = 0xFFFFFFu;

/// An element with a "color" attribute, or none for null.
struct ColorElement
{
    explicit ColorElement(const char* text)
    {
        if (text != nullptr)
            node.SetAttribute(YHashedName::FromLiteral("color"), YVariant(YString(text)));
    }
    YXMLNode node{nullptr, YString("state")};
};

} // namespace

TEST(YColorButtonTest, TheColourTextGivesRedGreenBlueAndAlphaByItsLength)
{
    YStandardWindow w;
    auto* button = new YColorButton(&w.window, YString("c"));
    EXPECT_EQ(button->GetColor().Value(), 0xFFFFFFFFu) << "opaque white at first";
    const struct
    {
        const char* text;
        // Eight digits carry alpha last, so 80 becomes 128; shorter texts are opaque. Seven digits
        // keep the last six, and text that is no hexadecimal number gives black. One button serves
        // all cases, so each must fully replace the colour before it.
        uint32_t rgba[4];
    } cases[] = {{"00FF0080", {0, 255, 0, 128}}, {"00FF00", {0, 255, 0, 255}}, {"ff0000", {255, 0, 0, 255}},
                 {"", {0, 0, 0, 255}},           {"x12345", {0, 0, 0, 255}}, {"1234567", {0x23, 0x45, 0x67, 255}}};
    for (const auto& c : cases)
    {
        ColorElement element(c.text);
        button->ReadAttributes(element.node);
        const YColor got = button->GetColor();
        EXPECT_EQ(got.Value(), YColor::FromRGBA(uint8_t(c.rgba[0]), uint8_t(c.rgba[1]), uint8_t(c.rgba[2]),
                                                uint8_t(c.rgba[3]))
                                   .Value())
            << c.text;
    }
}

TEST(YColorButtonTest, TheWindowStateKeepsTheColourAndABoundVariableFollows)
{
    YStandardWindow w;
    // Alpha 80, red 40, green 20, blue 10, which is stored below as "40201080".
    uint32_t owner = 0x80402010u;
    auto* button = new YColorButton(&w.window, YString("c"), YColorRef(&owner));
    EXPECT_EQ(button->GetColor().Value(), owner);
    YXMLNode stored(nullptr, YString("state"));
    button->StoreWindowState(stored);
    // GetAttribute takes no name and returns the attribute this lookup has found, so the check
    // must come first.
    ASSERT_TRUE(stored.HasAttribute(YHashedName::FromLiteral("color")));
    EXPECT_EQ(stored.GetAttribute().GetString(), YString("40201080"));
    ColorElement other("11223344");
    button->LoadWindowState(other.node);
    EXPECT_EQ(owner, YColor::FromRGBA(0x11, 0x22, 0x33, 0x44).Value()) << "written through the binding";
    ColorElement none(nullptr);
    button->LoadWindowState(none.node);
    EXPECT_EQ(owner, YColor::FromRGBA(0x11, 0x22, 0x33, 0x44).Value()) << "no \"color\" keeps the colour";
}

TEST(YColorButtonTest, TheSwatchIsFramedInStyleColourOneAndFilledWithTheColourAtThatAlpha)
{
    YStandardWindow w;
    YEventCounter changes, clicks;
    // With alpha 0, a swatch painted at the colour's own alpha would leave only the face visible.
    auto* button = new YColorButton(&w.window, YString("c"), YColorRef::Of(YColor::FromRGBA(200, 40, 10, 0).Value()));
    button->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
    button->GetClickEvent().AddListener(&clicks, &YEventCounter::On);
    YStandardWindow::Place(*button, 10, 10, 60, 30);
    w.Open(80, 50);
    w.Paint();
    const uint32_t frame = button->GetStyleColor(1).Value() & kRgb;
    const int32_t x = button->GetWindowX(), y = button->GetWindowY();
    // The frame is inset by 4 pixels: in a 60 by 30 button its corners are (4, 4) and (55, 25),
    // and the fill runs from (5, 5) to (54, 24).
    EXPECT_EQ(w.Pixel(x + 4, y + 4), frame);
    EXPECT_EQ(w.Pixel(x + 55, y + 25), frame);
    EXPECT_EQ(w.Pixel(x + 30, y + 4), frame);
    EXPECT_EQ(w.Pixel(x + 5, y + 5), 0xC8280Au) << "a colour of alpha 0 is still shown";
    EXPECT_EQ(w.Pixel(x + 54, y + 24), 0xC8280Au);
    EXPECT_NE(w.Pixel(x + 3, y + 3), frame) << "the face outside the frame";
    w.SavePng("color_button");
    w.Click(x + 30, y + 15);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(clicks.count, 1);
}

TEST(YColorButtonTest, TheMinimalSizeIsThirtyTwoBySixteenScaled)
{
    // 32 * 1.004 is 32.128 and must give 32, which rules out rounding up; 1.5 gives exactly 48 by
    // 24.
    for (const auto& [scale, width, height] : {std::tuple{1.004, 32, 16}, std::tuple{1.5, 48, 24}})
    {
        YStandardWindow w(scale);
        auto* button = new YColorButton(&w.window, YString("c"));
        int32_t mw = 0, mh = 0;
        button->GetMinimalSize(mw, mh);
        EXPECT_EQ(mw, width) << scale;
        EXPECT_EQ(mh, height) << scale;
    }
}
