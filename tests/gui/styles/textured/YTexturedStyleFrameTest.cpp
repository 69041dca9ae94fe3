#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/styles/textured/YCaptionPanel.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

class TexturedStyleFrameTest : public FontTest
{
protected:
    void Load(const std::string& element, const std::string& rootAttributes = "")
    {
        document = std::make_unique<YStyleDocument>(StyleXML(rootAttributes, element + kTestCheckIcons));
        style = std::make_unique<YTexturedStyle>();
        document->LoadInto(*style);
        style->Initialize(nullptr);
    }

    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YTexturedStyle> style;
};

} // namespace

TEST_F(TexturedStyleFrameTest, ACaptionPanelLiesAcrossTheBandAndTheTitleIsPaintedOverItsSpacer)
{
    Load(R"(<window><image color="203040" gradient="0" cornertype="Normal"/>
        <normalcaption captionheight="20" contentleftborder="6" contentrightborder="4" contenttopborder="2"
                       contentbottomborder="3" color="000000" gradient="0" cornertype="Normal" inversion="Not inverted"/>
      </window>)");
    YControl window;
    window.SetStyle(style.get());
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetCaption(YString("Title"), 2);
    window.SetSize(120, 60);
    YTexturedCaption* caption = style->FindCaption(YTexturedStyle::kWindow, 2);
    ASSERT_EQ(caption, &style->window.captions[1]);
    style->CreateWindowFrame(&window);
    YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Utf8(panel->GetName()), "CaptionPanel");
    EXPECT_EQ(panel->GetControlType(), 0);
    EXPECT_TRUE(panel->HasFlag(YControlFlag::OverlayControl));
    EXPECT_FALSE(panel->HasFlag(YControlFlag::EnableSaveState));
    EXPECT_EQ(panel->GetX(), 6);
    EXPECT_EQ(panel->GetY(), 2);
    EXPECT_EQ(panel->GetWidth(), 120 - 10);
    EXPECT_EQ(panel->GetHeight(), 20 - 5);
    ASSERT_NE(panel->spacer, nullptr);
    EXPECT_EQ(Utf8(panel->spacer->GetName()), "Dummy");
    // The spacer is as wide as the title in the caption's font, plus 8.
    int32_t w = 0, h = 0;
    panel->spacer->GetMinimalSize(w, h);
    const int32_t textWidth = YTextLayout::Measure(style->GetFont(0, nullptr), YString("Title")).width;
    EXPECT_EQ(w, textWidth + 8);
    // Creating again updates the same panel.
    window.SetSize(100, 60);
    style->CreateWindowFrame(&window);
    EXPECT_EQ(YCaptionPanelHolder::FindPanel(window), panel);
    EXPECT_EQ(panel->GetWidth(), 90);
    EXPECT_EQ(window.GetChildCount(), 1);

    panel->ComputeMinimalSize();
    panel->ComputeRectangles();
    const YControl& spacer = *panel->spacer;
    const YRect r{panel->GetX() + spacer.GetX(), panel->GetY() + spacer.GetY(),
                  panel->GetX() + spacer.GetX() + spacer.GetWidth() - 1, panel->GetY() + spacer.GetY() + spacer.GetHeight() - 1};
    ASSERT_GT(r.right, r.left);
    ASSERT_GT(r.bottom, r.top);

    // Body, band, then the title: white on the band, only inside the spacer's rectangle.
    YBitmap target(YSize{100, 60});
    YDrawerToYBitmap drawer(&target);
    style->window.Paint(&window, drawer, YRect{0, 0, 99, 59}, 1, caption, false);
    YBitmap before(target);
    style->PaintCaption(window, drawer);
    int32_t lit = 0, outside = 0, firstColumn = 1000, lastColumn = -1;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 100; ++x)
        {
            const YColor now = target.GetPixels()[y * 100 + x];
            if (now == before.GetPixels()[y * 100 + x])
                continue;
            // The text is clipped to the spacer's rectangle and centred in it (4 pixels of margin
            // each side, a glyph's overhang aside).
            if (x < r.left || x > r.right || y < r.top || y > r.bottom)
                ++outside;
            firstColumn = std::min(firstColumn, x);
            lastColumn = std::max(lastColumn, x);
            if (now.Red() > 200 && now.Green() > 200 && now.Blue() > 200)
                ++lit;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_GE(firstColumn, r.left + 3);
    EXPECT_LE(lastColumn, r.right - 3);
    YRect clip;
    drawer.GetClipRect(clip);
    EXPECT_EQ(clip.right, 99);
    EXPECT_EQ(window.GetFontIndex(), 0);
    if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
    {
        YFile::CreatePath(YString(folder));
        target.SavePNG(YFile::JoinPath(YString(folder), YString("textured-window-frame.png")));
    }

    // A window that loses its caption type hides its panel; removing the frame deletes it.
    window.SetCaption(YString("Title"), 0);
    style->CreateWindowFrame(&window);
    EXPECT_FALSE(panel->IsVisible());
    style->RefreshControl(&window);
    EXPECT_EQ(YCaptionPanelHolder::FindPanel(window), nullptr);
    EXPECT_EQ(window.GetChildCount(), 0);
    // Without a caption record (a button has none) no panel is made. (The type comes first: the
    // caption change measures the window, which prepares its frame.)
    window.SetControlType(YTexturedStyle::kButton);
    window.SetCaption(YString("Title"), 2);
    style->CreateWindowFrame(&window);
    EXPECT_EQ(YCaptionPanelHolder::FindPanel(window), nullptr);
    window.SetStyle(nullptr);
}

TEST_F(TexturedStyleFrameTest, ADoubleClickOnTheCaptionCollapsesAndExpandsACollapsableWindow)
{
    Load(R"(<window><normalcaption captionheight="20"/></window>)");
    YControl window;
    window.SetStyle(style.get());
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetCaption(YString("Title"), 2);
    window.SetSize(120, 60);
    window.SetFlag(YControlFlag::Collapsable, true);
    style->CreateWindowFrame(&window);
    YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(window);
    ASSERT_NE(panel, nullptr);
    YControlEvent click;
    click.kind = YControlEvent::kLeftDown;
    EXPECT_EQ(panel->OnEvent(click), panel->YControl::OnEvent(click));
    EXPECT_FALSE(window.IsCollapsed());
    click.kind = YControlEvent::kLeftDoubleClick;
    EXPECT_EQ(panel->OnEvent(click), 1);
    EXPECT_TRUE(window.IsCollapsed());
    EXPECT_EQ(panel->OnEvent(click), 1);
    EXPECT_FALSE(window.IsCollapsed());
    window.SetStyle(nullptr);
}

TEST_F(TexturedStyleFrameTest, ACaptionObjectIsPaintedInTheCaptionsColourWithTheCaptionUpperCaseFlag)
{
    Load(R"(<window><image color="203040" gradient="0" cornertype="Normal"/>
        <normalcaption captionheight="20" contentleftborder="6" contentrightborder="4" contenttopborder="2"
                       contentbottomborder="3" color="000000" gradient="0" cornertype="Normal" inversion="Not inverted"/>
      </window>)",
         "EnableUpperCase=\"1\"");
    YControl window;
    window.SetStyle(style.get());
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetSize(120, 60);
    YTexturedCaption* caption = style->FindCaption(YTexturedStyle::kWindow, 2);
    // The title painted over the band through the window's own drawer, with or without a caption
    // object, its caption upper-case flag as given; the window's upper-case flag is its own again.
    const auto title = [&](const char* text, bool object, bool captionUpperCase) {
        window.SetCaption(YString(text), 2);
        style->CreateWindowFrame(&window);
        YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(window);
        EXPECT_NE(panel, nullptr);
        // The caption object and the flags are in place when the panel is measured: the spacer
        // is as wide as the title it shows.
        if (object)
            window.GetCaption();
        EXPECT_EQ(window.HasCaptionObject(), object);
        window.SetFlag(YControlFlag::CaptionUpperCase, captionUpperCase);
        window.SetUpperCaseAllowed(!captionUpperCase);
        panel->ComputeMinimalSize();
        panel->ComputeRectangles();
        YBitmap target(YSize{120, 60});
        YDrawerToYBitmap bitmapDrawer(&target);
        YControlDrawer drawer(bitmapDrawer, window, style.get());
        drawer.SetClipRect({0, 0, 119, 59});
        style->window.Paint(&window, drawer, YRect{0, 0, 119, 59}, 1, caption, false);
        const YBitmap band(target);
        style->PaintCaption(window, drawer);
        EXPECT_EQ(window.IsUpperCaseAllowed(), !captionUpperCase);
        // Only the spacer's rectangle changes, and some of it to the caption colour (white).
        const YControl& spacer = *panel->spacer;
        const YRect r{panel->GetX() + spacer.GetX(), panel->GetY() + spacer.GetY(),
                      panel->GetX() + spacer.GetX() + spacer.GetWidth() - 1,
                      panel->GetY() + spacer.GetY() + spacer.GetHeight() - 1};
        int32_t lit = 0, outside = 0;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 120; ++x)
            {
                const YColor now = target.GetPixels()[y * 120 + x];
                if (now == band.GetPixels()[y * 120 + x])
                    continue;
                outside += !r.Contains(x, y);
                lit += now.Red() > 200 && now.Green() > 200 && now.Blue() > 200;
            }
        EXPECT_GT(lit, 10) << text << " " << object;
        EXPECT_EQ(outside, 0) << text << " " << object;
        return target;
    };
    const auto same = [](const YBitmap& a, const YBitmap& b) {
        return std::equal(a.GetPixels(), a.GetPixels() + a.GetWidth() * a.GetHeight(), b.GetPixels());
    };
    // The caption object follows the caption upper-case flag (the style allows upper case).
    const YBitmap capitals = title("TITLE", true, true);
    const YBitmap upper = title("title", true, true);
    EXPECT_TRUE(same(upper, capitals));
    const YBitmap lower = title("title", true, false);
    EXPECT_FALSE(same(lower, capitals));
    EXPECT_TRUE(same(title("TITLE", true, false), capitals));
    if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
    {
        YFile::CreatePath(YString(folder));
        upper.SavePNG(YFile::JoinPath(YString(folder), YString("textured-window-caption-object.png")));
    }
    // The plain caption text takes the style's upper case alone.
    const YBitmap plain = title("title", false, false);
    EXPECT_TRUE(same(plain, title("TITLE", false, true)));
}

TEST_F(TexturedStyleFrameTest, TheSpacerMeasuresACaptionObjectAsTheTitlePaintsIt)
{
    const std::string element = R"(<window><image color="203040" gradient="0" cornertype="Normal"/>
        <normalcaption captionheight="20" captionfont="large2" color="000000" gradient="0" cornertype="Normal"/>
      </window>)";
    // The texts' widths in the caption font as written: from the style without upper case.
    Load(element);
    const int32_t lowerWidth = style->GetFont(5, nullptr).GetTextWidth(YString("title"));
    const int32_t upperWidth = style->GetFont(5, nullptr).GetTextWidth(YString("TITLE"));
    ASSERT_NE(lowerWidth, upperWidth);
    Load(element, "EnableUpperCase=\"1\"");
    YControl window;
    window.SetStyle(style.get());
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetSize(300, 60);
    window.SetCaption(YString("title"), 2);
    style->CreateWindowFrame(&window);
    YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(window);
    ASSERT_NE(panel, nullptr);
    const auto spacerWidth = [&] {
        int32_t w = 0, h = 0;
        panel->spacer->GetMinimalSize(w, h);
        return w;
    };
    // The plain title: its text in the caption font (which the style upper-cases), plus 8.
    EXPECT_EQ(spacerWidth(), upperWidth + 8);
    // A caption object: its size in the caption font (the caption's borders included), upper case
    // as the window's caption upper-case flag says, whatever the window's own flag.
    window.GetCaption();
    ASSERT_TRUE(window.HasCaptionObject());
    int32_t border = 0;
    YControlDrawer::Measure(window, [&](YDrawer& drawer) { border = window.GetCaption()->GetBorderX(drawer); });
    struct Case
    {
        bool captionUpperCase;
        int32_t shownWidth;
    };
    for (const Case& c : {Case{true, upperWidth}, Case{false, lowerWidth}})
    {
        window.SetFlag(YControlFlag::CaptionUpperCase, c.captionUpperCase);
        window.SetUpperCaseAllowed(!c.captionUpperCase);
        EXPECT_EQ(spacerWidth(), c.shownWidth + 2 * border + 8) << c.captionUpperCase;
        EXPECT_EQ(window.IsUpperCaseAllowed(), !c.captionUpperCase);
    }
    window.SetStyle(nullptr);
}
