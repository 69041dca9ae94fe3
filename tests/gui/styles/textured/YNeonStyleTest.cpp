#include "gui/styles/YBuiltInResources.h"
#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YStatic.h"
#include "gui/standard/YTreeControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/styles/YStyledControl.h"
#include "gui/windows/YWin32WindowData.h"
#include "runtime/files/YFile.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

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

/// Writes a painting, opaque and zoom times larger, into BRV_TEST_ARTEFACTS when that is set.
void SaveArtefact(const YBitmap& painting, const char* name, int32_t zoom)
{
    const char* folder = std::getenv("BRV_TEST_ARTEFACTS");
    if (folder == nullptr)
        return;
    YFile::CreatePath(YString(folder));
    YBitmap large(painting);
    large.SetAlpha(255);
    large.Resize(YSize{painting.GetWidth() * zoom, painting.GetHeight() * zoom}, YBitmap::kFilterNearest);
    large.SavePNG(YFile::JoinPath(YString(folder), YString(name)));
}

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
    SaveArtefact(sheet, "neon-style-controls.png", 2);
    window.SetStyle(nullptr);
}

TEST_F(NeonStyleTest, TheFiveMessagePicturesPaintThroughCaptions)
{
    // Captions naming the standard bitmaps "yes" to "exclamation" in a window of the built-in
    // style, painted by the window system: each shows its picture, of its own colour.
    auto style = Load();
    YHeadlessDesktop desktop;
    YControl window(nullptr, YString("Messages"));
    window.SetStyle(style.get());
    constexpr int32_t kCell = 48;
    YStatic* labels[5] = {};
    for (int32_t i = 0; i < 5; ++i)
    {
        YSharedCaption caption = YSharedCaption::Make();
        caption.Detach().SetStdBitmap(i);
        labels[i] = new YStatic(&window, YString("picture"), caption);
        labels[i]->SetCaptionOpacity(255);
        YHeadlessDesktop::Place(*labels[i], 8 + i * (kCell + 8), 8, kCell, kCell);
    }
    YHeadlessDesktop::Open(window, 100, 100, 5 * (kCell + 8) + 8, kCell + 48);
    window.RepaintNow();
    YHeadlessDesktop::Pump();
    const YBitmap& painted = YWin32WindowSystem::FindWindowData(&window)->backBuffer;
    SaveArtefact(painted, "neon-message-pictures.png", 4);
    const auto at = [&](int32_t x, int32_t y) { return painted.GetPixels()[y * painted.GetWidth() + x]; };
    // Each picture's ground (12 pixels below its centre) has its dominant channels: the "yes"
    // green, the "no" red, the notice and the question blue, the exclamation amber; its white or
    // dark sign stands out on the centre column.
    struct Case
    {
        const char* name;
        bool red, green, blue;
    };
    const Case cases[] = {{"yes", false, true, false},
                          {"no", true, false, false},
                          {"notice", false, false, true},
                          {"question", false, false, true},
                          {"exclamation", true, true, false}};
    for (int32_t i = 0; i < 5; ++i)
    {
        const YBitmap& picture = style->GetDialogBitmap(i);
        EXPECT_EQ(picture.GetWidth(), 32) << cases[i].name;
        EXPECT_EQ(picture.GetHeight(), 32) << cases[i].name;
        const int32_t cx = labels[i]->GetWindowX() + kCell / 2, cy = labels[i]->GetWindowY() + kCell / 2;
        const YColor ring = at(cx, cy + 12);
        const auto high = [](uint8_t c) { return c >= 140; };
        EXPECT_EQ(high(ring.Red()), cases[i].red) << cases[i].name;
        EXPECT_EQ(high(ring.Green()), cases[i].green) << cases[i].name;
        EXPECT_EQ(high(ring.Blue()), cases[i].blue) << cases[i].name;
        // Where the picture is opaque the window shows it as it is.
        int32_t opaque = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
            {
                const YColor p = picture.GetPixels()[y * 32 + x];
                if (p.Alpha() != 255)
                    continue;
                ++opaque;
                const YColor shown = at(cx - 16 + x, cy - 16 + y);
                ASSERT_EQ(shown.Value() & 0xFFFFFFu, p.Value() & 0xFFFFFFu) << cases[i].name << " at " << x << ", " << y;
            }
        EXPECT_GT(opaque, 300) << cases[i].name;
        // A sign stands out from the ring on the centre column.
        int32_t sign = 0;
        for (int32_t y = cy - 8; y <= cy + 8; ++y)
            sign += std::abs(int32_t{at(cx, y).Green()} - ring.Green()) > 60 ? 1 : 0;
        EXPECT_GT(sign, 4) << cases[i].name;
    }
    window.SetStyle(nullptr);
}

TEST_F(NeonStyleTest, ACheckBoxShowsItsOwnImageOfTheCheckedStateInPlaceOfTheMark)
{
    // A check box of the built-in style with a picture of its own for the checked state only: the
    // style's mark while unchecked, the picture once a click checks it, the mark again after the
    // next click.
    auto style = Load();
    YHeadlessDesktop desktop;
    YControl window(nullptr, YString("Boxes"));
    window.SetStyle(style.get());
    constexpr int32_t kSide = 8;
    YBitmap picture(YSize{kSide, kSide});
    picture.Fill(YColor::FromRGBA(255, 0, 255, 255));
    auto* box = new YCheckBox(&window, YString("box"), MakeSharedCaption("Sync", 24), YBoolRef());
    const YSharedCaption image = MakeSharedImageCaption(&picture, 0);
    box->SetStateImage(1, image);
    YHeadlessDesktop::Place(*box, 10, 10, 120, 24);
    YHeadlessDesktop::Open(window, 100, 100, 160, 80);
    ASSERT_GT(box->GetWindowY(), 10); // below the caption band
    const auto paint = [&] {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        return YWin32WindowSystem::FindWindowData(&window)->backBuffer;
    };
    // The magenta pixels of a painting: their count and the columns they span.
    struct Magenta
    {
        int32_t count = 0, left = 1 << 30, right = -1;
    };
    const auto magenta = [](const YBitmap& b) {
        Magenta m;
        for (int32_t y = 0; y < b.GetHeight(); ++y)
            for (int32_t x = 0; x < b.GetWidth(); ++x)
                if ((b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu) == 0xFF00FFu)
                {
                    ++m.count;
                    m.left = std::min(m.left, x);
                    m.right = std::max(m.right, x);
                }
        return m;
    };
    const int32_t bx = box->GetWindowX(), by = box->GetWindowY();
    const YBitmap unchecked = paint();
    EXPECT_EQ(magenta(unchecked).count, 0);
    desktop.Mouse(window, YHeadlessWindows::WM_LBUTTONDOWN, bx + 60, by + 12);
    desktop.Mouse(window, YHeadlessWindows::WM_LBUTTONUP, bx + 60, by + 12);
    ASSERT_EQ(box->GetCheckState(), 1);
    const YBitmap checked = paint();
    const Magenta m = magenta(checked);
    // The whole picture, centred in the column that starts at the background's border and is as
    // wide as the measured picture or the mark, whichever is wider.
    EXPECT_EQ(m.count, kSide * kSide);
    YBitmap scratch(YSize{4, 4});
    YDrawerToYBitmap measure(&scratch);
    const int32_t o = image->GetSize(image, measure).width;
    const int32_t h = style->checkBox.image.borderX;
    const int32_t g = YTexturedTracker::ElementSize(style->checkBox.on).width;
    const int32_t column = std::max(o, g);
    EXPECT_EQ(m.left, bx + h + (column - kSide) / 2) << "measured " << o << ", mark " << g;
    EXPECT_EQ(m.right, m.left + kSide - 1);
    // No mark of the style where the picture stands: the unchecked painting differs there.
    int32_t differ = 0;
    for (int32_t y = by; y < by + 24; ++y)
        for (int32_t x = bx + h; x < bx + h + column; ++x)
            differ += checked.GetPixels()[y * checked.GetWidth() + x] != unchecked.GetPixels()[y * unchecked.GetWidth() + x];
    EXPECT_GE(differ, kSide * kSide);
    YMillisecondClock::SetTestTime(2001000); // no double click
    desktop.Mouse(window, YHeadlessWindows::WM_LBUTTONDOWN, bx + 60, by + 12);
    desktop.Mouse(window, YHeadlessWindows::WM_LBUTTONUP, bx + 60, by + 12);
    EXPECT_EQ(box->GetCheckState(), 0);
    EXPECT_EQ(magenta(paint()).count, 0);
    SaveArtefact(checked, "neon-check-box-image.png", 4);
    window.SetStyle(nullptr);
}

TEST_F(NeonStyleTest, ATreePaintsItsRowsLinesExpandBoxesAndCheckBoxes)
{
    auto style = Load();
    YControl window;
    window.SetControlType(YTexturedStyle::kWindow);
    window.SetStyle(style.get());
    auto* tree = new YTreeControl(&window, YString("tree"));
    tree->SetItemChecks(true);
    YTreeItem* root = tree->CreateRoot();
    root->Caption().SetText(YString("Presets"));
    const char* const names[] = {"Drums", "Vocals", "Mastering"};
    for (const char* name : names)
    {
        YTreeItem* branch = root->AddChild();
        branch->Caption().SetText(YString(name));
        branch->SetOpen(name == names[1]);
        for (int32_t i = 1; i <= 2; ++i)
            branch->AddChild()->Caption().SetText(YString((std::string(name) + " " + std::to_string(i)).c_str()));
    }
    root->GetChild(1)->GetChild(0)->SetCheckState(1);
    tree->SetSelectedItem(root->GetChild(1)->GetChild(1));
    constexpr int32_t kW = 220, kH = 180;
    tree->SetSize(kW, kH);
    tree->Arrange();
    ASSERT_EQ(tree->GetRowCount(), 6);
    YBitmap picture(YSize{kW, kH});
    const YColor background = YColor::FromRGBA(40, 40, 48);
    picture.Fill(background);
    YDrawerToYBitmap target(&picture);
    {
        YControlDrawer drawer(target, *tree, style.get());
        drawer.SetClipRect({0, 0, kW - 1, kH - 1});
        tree->Paint(drawer);
    }
    SaveArtefact(picture, "neon-style-tree.png", 3);
    // The lines of the first column run down past the open branch to the last one; each item
    // with children has an expand box on its line; every row has a check box.
    const auto changed = [&](const YRect& r) {
        int32_t n = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x)
                n += picture.GetPixels()[y * kW + x] != background ? 1 : 0;
        return n;
    };
    const int32_t h = tree->GetRowHeight();
    const int32_t column1 = tree->GetClientRect().left + tree->leftMargin + tree->indent + tree->lineOffset;
    for (int32_t row = 1; row <= 4; ++row)
        EXPECT_GT(changed({column1, tree->GetRowRect(row).top + 1, column1, tree->GetRowRect(row).top + 2}), 0) << row;
    const YRect drums = tree->GetRowRect(1);
    EXPECT_GT(changed({column1 - 4, drums.top + h / 2 - 4, column1 + 4, drums.top + h / 2 + 4}), 20);
    const int32_t checkX = tree->GetContentX(*tree->GetRowItem(2));
    const YRect vocals1 = tree->GetRowRect(3);
    EXPECT_GT(changed({checkX, vocals1.top + 2, checkX + tree->GetCheckBoxSize() - 1, vocals1.bottom - 2}), 10);
    window.SetStyle(nullptr);
}

