#include "gui/standard/YStatic.h"

#include "gui/standard/YColorSwatch.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YStaticText.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>

// The caption controls in a painted window: a static shows the caption of its description and
// nothing else, a label adds the style's label space, a turned text measures turned, a swatch
// fills its colour by the opacity rules, panels are framed or bare.

namespace
{

void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

constexpr int32_t kTypeStatic = 7;

} // namespace

TEST(YStatic, AStaticOfADescriptionPaintsItsTextAndOneWithoutCaptionAttributesNothing)
{
    YStandardWindow w;
    YXMLNode empty, text;
    Parse(empty, "<static/>");
    Parse(text, "<static text=\"Hello\"/>");
    auto* blank = new YStaticText(&w.window, YString("blank"), MakeSharedCaption(YString(), 24), false);
    blank->ReadAttributes(empty);
    auto* hello = new YStaticText(&w.window, YString("hello"), MakeSharedCaption(YString(), 24), false);
    hello->ReadAttributes(text);
    YStandardWindow::Place(*blank, 10, 10, 80, 24);
    YStandardWindow::Place(*hello, 10, 40, 80, 24);
    w.Open(120, 80);
    w.Paint();
    w.SavePng("static-texts");
    const uint32_t fill = YStandardTestStyle::Fill(kTypeStatic, 1);
    EXPECT_EQ(w.Pixel(12, 12), fill & 0xFFFFFFu);
    EXPECT_TRUE(w.Differing({10, 10, 89, 33}, fill).IsEmpty());
    // The text starts at the client rectangle's left and is centred vertically.
    const YRect ink = w.Differing({10, 40, 89, 63}, fill);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.left, 12);
    EXPECT_GE(ink.top, 42);
    EXPECT_LE(ink.bottom, 61);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 52, 3);
    // Its width is the text's own.
    YFont& font = w.style.GetFont(0, hello);
    EXPECT_NEAR(ink.right - ink.left + 1, font.GetTextWidth(YString("Hello")), 2);
    EXPECT_EQ(hello->GetControlType(), kTypeStatic);
    EXPECT_FALSE(hello->HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(hello->GetCaptionOpacity(), 180);
}

TEST(YStatic, ALabelAddsTheLabelSpaceToItsWidth)
{
    YStandardWindow w;
    w.style.SetMetric(YLabel::kMetricLabelSpace, 9);
    auto* plain = new YStaticText(&w.window, YString("plain"), MakeSharedCaption("Name", 24), false);
    auto* label = new YLabel(&w.window, YString("label"), MakeSharedCaption("Name", 24));
    int32_t pw = 0, ph = 0, lw = 0, lh = 0;
    plain->GetMinimalSize(pw, ph);
    label->GetMinimalSize(lw, lh);
    EXPECT_GT(pw, 0);
    EXPECT_EQ(lw, pw + 9);
    EXPECT_EQ(lh, ph);
    EXPECT_EQ(label->GetLayoutPlacement(), 1);
    EXPECT_EQ(label->GetLayoutRatioX(), 0);
    EXPECT_EQ(label->GetLayoutRatioY(), 0);
}

TEST(YStatic, ARotatedTextMeasuresTurnedAndRendersOnceUntilChanged)
{
    YStandardWindow w;
    auto* turned = new YStatic(&w.window, YString("turned"), MakeSharedCaption(YString(), 24));
    int32_t width = 0, height = 0;
    turned->SetRotatedText(YString(), true);
    turned->GetMinimalSize(width, height);
    EXPECT_FALSE(turned->HasRotatedImage());
    turned->SetRotatedText(YString("Vertical"), true);
    turned->GetMinimalSize(width, height);
    ASSERT_TRUE(turned->HasRotatedImage());
    YFont& font = w.style.GetFont(0, turned);
    const int32_t textWidth = font.GetTextWidth(YString("Vertical"));
    // Height and width swap: the turned text is as high as the text is wide (borders aside).
    EXPECT_GE(height, textWidth);
    EXPECT_LT(height, textWidth + 10);
    EXPECT_LT(width, textWidth);
    turned->SetRotatedText(YString("Other"), false);
    EXPECT_FALSE(turned->HasRotatedImage());
    YStandardWindow::Place(*turned, 10, 10, width, height);
    w.Open(100, 120);
    w.Paint();
    w.SavePng("static-rotated");
    EXPECT_TRUE(turned->HasRotatedImage());
    // A caption taken from the control keeps its turned image through a style change and the
    // control's end (read after both, under the sanitizers).
    YSharedCaption held = turned->GetCaption(nullptr, YSize{0, 0});
    turned->RefreshStyle();
    EXPECT_FALSE(turned->HasRotatedImage());
    delete turned;
    YDrawerToYBitmap none;
    const YCaptionImage image = held.GetImage(none);
    ASSERT_NE(image.mask, nullptr);
    int32_t covered = 0;
    for (int32_t y = 0; y < image.mask->GetHeight(); ++y)
        for (int32_t x = 0; x < image.mask->GetWidth(); ++x)
            covered += image.mask->GetMask()[y * image.mask->GetWidth() + x] != 0 ? 1 : 0;
    EXPECT_GT(covered, 0);
}

TEST(YStatic, SettingTheOwnCaptionAgainKeepsItAlive)
{
    YStatic control(nullptr, YString("s"), MakeSharedCaption("Kept", 24));
    control.SetCaption(*control.GetCaptionHandle());
    EXPECT_EQ(control.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), u"Kept");
    // A caption taken from the control survives the control's next caption.
    YSharedCaption held = control.GetCaption(nullptr, YSize{0, 0});
    control.SetCaption(MakeSharedCaption("New", 24));
    EXPECT_EQ(held.GetText().ToStdU16(), u"Kept");
}

TEST(YStatic, AColourSwatchFillsByItsOpacityRules)
{
    YStandardWindow w;
    w.style.SetMainColor(0, YColor::FromRGBA(0, 0, 0, 255));
    auto* styled = new YColorSwatch(&w.window, YString("styled"));
    auto* fixed = new YColorSwatch(&w.window, YString("fixed"));
    fixed->explicitColor = YColor::FromRGBA(255, 0, 0, 255);
    fixed->opacity = 128;
    auto* inset = new YColorSwatch(&w.window, YString("inset"));
    inset->explicitColor = YColor::FromRGBA(0, 0, 255, 255);
    inset->inset = 4;
    YStandardWindow::Place(*styled, 10, 10, 30, 30);
    YStandardWindow::Place(*fixed, 50, 10, 30, 30);
    YStandardWindow::Place(*inset, 90, 10, 30, 30);
    w.Open(140, 50);
    w.Paint();
    w.SavePng("swatches");
    const uint32_t under = w.Pixel(2, 2); // the window around them
    // Style colour 1 (250, 250, 250) over the window.
    EXPECT_EQ(w.Pixel(25, 25), 0xFAFAFAu);
    // Red at alpha ((255 + 1) x 128) >> 8 = 128, times colour 1's alpha 255: about half over the window.
    const uint32_t half = w.Pixel(65, 25);
    const auto channel = [](uint32_t c, int shift) { return int32_t((c >> shift) & 0xFF); };
    EXPECT_NEAR(channel(half, 16), (255 * 128 + channel(under, 16) * 128) / 256, 2);
    EXPECT_NEAR(channel(half, 0), (channel(under, 0) * 128) / 256, 2);
    // The inset leaves a ring of the window around the fill.
    EXPECT_EQ(w.Pixel(91, 25), under);
    EXPECT_EQ(w.Pixel(105, 25), 0x0000FFu);
    EXPECT_EQ(w.Pixel(117, 25), under);
    int32_t width = 0, height = 0;
    styled->GetMinimalSize(width, height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(styled->GetCursor(1, 1), 0);
    styled->clickable = true;
    EXPECT_EQ(styled->GetCursor(1, 1), 4);
}

TEST(YStatic, PanelsAreFramedOrBareAndTellTheirCollapse)
{
    YPanel framed(nullptr, YString("panel"), true);
    YPanel bare(nullptr, YString("container"), false);
    EXPECT_EQ(framed.GetControlType(), 3);
    EXPECT_EQ(bare.GetControlType(), 0);
    EXPECT_TRUE(bare.HasFlag(YControlFlag::UseParentHelp));
    EXPECT_FALSE(framed.HasFlag(YControlFlag::TabStop));
}
