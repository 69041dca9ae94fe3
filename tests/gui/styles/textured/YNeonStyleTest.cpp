#include "gui/styles/YBuiltInResources.h"
#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"
#include "runtime/files/YFile.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr uint8_t kStateFlags[YTexturedElement::kStates] = {1, 3, 5, 7, 9, 13, 0};
constexpr const char* kTypeNames[YStyle::kControlTypes] = {
    "empty",  "nobackground", "window",   "panel",    "control",  "display",     "editor",  "static",  "button",
    "captionbutton", "checkbox", "tracker", "vtracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit",
    "switcher", "value", "selector", "progressbar", "tabset", "menu", "menubar"};

/// A value control at a position, with a locator for scroll bars and a check for check boxes.
class ValueControl : public YControl, public YStyledControl
{
public:
    ValueControl(YControl* parent, double position) : YControl(parent, YString("value")), m_position(position) {}
    bool GetValuePosition(double& position) const override
    {
        position = m_position;
        return true;
    }
    double GetDefaultPosition() const override { return 0.0; }
    double GetProgress() const override { return m_position; }
    int32_t GetCheckState() const override { return 1; }
    void GetLocatorRange(int32_t arrow, YSize, int32_t& start, int32_t& end) const override
    {
        start = arrow;
        end = arrow + 8;
    }

private:
    double m_position;
};

class NeonStyleTest : public FontTest
{
protected:
    /// The built-in style as the GUI module makes it: the "ystyle" resource of the library's
    /// resource image, handed to the style.
    std::unique_ptr<YTexturedStyle> Load()
    {
        const std::span<const uint8_t> image = YBuiltInResources::Image();
        YMemoryStream bytes;
        bytes.Attach(image.data(), static_cast<int64_t>(image.size()));
        YResourceLibrary resources;
        resources.Load(bytes);
        YResource& ystyle = resources.Find(YString("ystyle").Ref());
        auto* library = new YResourceLibrary();
        library->Load(ystyle.GetStream());
        auto style = std::make_unique<YTexturedStyle>();
        style->SetResources(library);
        style->Initialize(nullptr);
        return style;
    }
};

} // namespace

TEST_F(NeonStyleTest, TheBuiltInStyleLoadsWithEveryElement)
{
    auto style = Load();
    YXMLNode& root = style->GetResources();
    for (const char* name : {"window", "panel", "control", "display", "editor", "edit", "value", "selector", "menu",
                             "button", "captionbutton", "checkbox", "radiobutton", "tracker", "progressbar", "knob",
                             "rotator", "hscrollbar", "vscrollbar", "tabset", "menubar", "controlcheckbox",
                             "listcontrol", "treecontrol", "splitter"})
        EXPECT_NE(root.FindSubItem(YString(name).Ref()), nullptr) << name;
    // Its own records, not the fallbacks.
    EXPECT_EQ(style->displayRecord, &style->display);
    EXPECT_EQ(style->valueRecord, &style->value);
    EXPECT_EQ(style->knobRecords[YTexturedStyle::kKnobInDisplay], &style->knobVariants[YTexturedStyle::kKnobInDisplay]);
    // The knob is a strip of 33 square frames 48 wide.
    const YTexturedState& knob = style->knob.main.states[YTexturedElement::kNormal];
    ASSERT_EQ(knob.images.size(), 1u);
    EXPECT_EQ(knob.firstImageSize.width, 48);
    EXPECT_EQ(knob.firstImageSize.height, 48 * 33);
    EXPECT_EQ(style->GetKnobSize(style->knob), 48);
    // The check-list icons are drawn masks.
    EXPECT_EQ(style->checkIcons[0].GetWidth(), 13);
    EXPECT_GT(style->checkIcons[0].GetMask()[6 * 13 + 2], 200);
    // The fonts are Roboto.
    EXPECT_NE(style->GetFont(0, nullptr).GetFace(), nullptr);
}

TEST_F(NeonStyleTest, EveryControlTypePaintsInTheSevenStates)
{
    auto style = Load();
    YControl window;
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetStyle(style.get());
    constexpr int32_t kW = 64, kH = 52, kGap = 4;
    YBitmap sheet(YSize{YTexturedElement::kStates * (kW + kGap), YStyle::kControlTypes * (kH + kGap)});
    sheet.Fill(YColor::FromRGBA(90, 90, 90));
    const YColor background = YColor::FromRGBA(60, 60, 60);
    for (int32_t type = 0; type < YStyle::kControlTypes; ++type)
    {
        ValueControl control(&window, 0.3);
        control.SetControlType(type);
        control.SetSize(kW, kH);
        for (int32_t s = 0; s < YTexturedElement::kStates; ++s)
        {
            YBitmap cell(YSize{kW, kH});
            cell.Fill(background);
            YDrawerToYBitmap drawer(&cell);
            style->PaintControl(&control, drawer, kStateFlags[s]);
            int32_t changed = 0;
            for (int32_t i = 0; i < kW * kH; ++i)
                changed += cell.GetPixels()[i] != background ? 1 : 0;
            const bool blank = type == 0 || type == 1 || type == 7;
            // A caption button shows only its icon until the mouse is over it or presses it.
            const bool clear = type == YTexturedStyle::kCaptionButton && (s == 0 || s == 1 || s == 6);
            if (blank)
            {
                EXPECT_EQ(changed, 0) << kTypeNames[type];
            }
            else if (!clear)
            {
                EXPECT_GT(changed, 0) << kTypeNames[type] << " in state " << s;
            }
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    sheet.GetPixels()[(type * (kH + kGap) + y) * sheet.GetWidth() + s * (kW + kGap) + x] =
                        cell.GetPixels()[y * kW + x];
        }
    }
    if (const char* folder = std::getenv("BRV_TEST_ARTEFACTS"))
    {
        YFile::CreatePath(YString(folder));
        YBitmap large(sheet);
        large.Resize(YSize{sheet.GetWidth() * 2, sheet.GetHeight() * 2}, YBitmap::kFilterNearest);
        large.SavePNG(YFile::JoinPath(YString(folder), YString("neon-style-controls.png")));
    }
    window.SetStyle(nullptr);
}
