/*
 * The tests click a headless window's caption title with different keys held and judge the result
 * by the files that appear on disk. The fixture opens one styled window with a single child and
 * replaces the modal responder, so a dialog is recorded and answered instead of waiting for a
 * user. Each test then goes through the same click helper, which holds the keys, sends the mouse
 * messages and releases the keys again. The window's name, set by the fixture, matters later: it
 * is part of the dump's file name and its root ID.
 */
#include "gui/styles/textured/YCaptionPanel.h"
#include "tests/support/YTestPng.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YWindowDumps.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YCaptionBandStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The right click on a window's caption title with Ctrl and Shift held: the window's picture as
// the next numbered PNG file in the user's screenshot folder, and with Alt the control-structure
// document in the scratch folder; without both keys nothing.

namespace
{

using W = YHeadlessWindows;

class CaptionTitleShortcutTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        band = std::make_unique<YCaptionBandStyle>();
        style = band->style.get();
        window.SetStyle(style);
        window.SetControlType(YTexturedStyle::kWindow);
        child = new YControl(&window, YString("Child"));
        window.SetCaption(YString("Title"), 2);
        YHeadlessDesktop::Open(window, 100, 100, 240, 120);
        window.SetName(YString("Quillforge Shots"));
        window.SetSize(240, 120);
        YHeadlessDesktop::Pump();
        // Every modal is answered with -1 at once. The lambda captures this, so TearDown has to
        // put the former responder back before the fixture is gone.
        m_previous = YModalResponder::Set([this](YControl& modal) {
            dialogs.push_back(&modal);
            return -1;
        });
    }
    void TearDown() override
    {
        YModalResponder::Set(m_previous);
        window.SetStyle(nullptr);
        FontTest::TearDown();
    }

    /// A right click on the middle of the title with the keys held.
    void RightClickTitle(std::initializer_list<int32_t> keys)
    {
        YCaptionPanel& panel = *YCaptionPanelHolder::FindPanel(window);
        const YControl& spacer = *panel.spacer;
        // The spacer's position is relative to the panel, so both offsets are added: a panel at 0
        // with a spacer at 20 that is 100 wide gives x = 70.
        const int32_t x = panel.GetX() + spacer.GetX() + spacer.GetWidth() / 2;
        const int32_t y = panel.GetY() + spacer.GetY() + spacer.GetHeight() / 2;
        for (int32_t key : keys)
            W::SetKeyState(key, true);
        desktop.Mouse(window, W::WM_RBUTTONDOWN, x, y);
        desktop.Mouse(window, W::WM_RBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
        // Released only after the pump, so messages handled there still see the keys, and the next
        // click starts with none held.
        for (int32_t key : keys)
            W::SetKeyState(key, false);
    }

    std::filesystem::path Shots() const { return m_root / "home/data/Ostrevane/SCREENSHOTS/Shots"; }

    YHeadlessDesktop desktop;
    // Declared before the window so that it is destroyed after it; style is a plain pointer into
    // this object.
    std::unique_ptr<YCaptionBandStyle> band;
    YTexturedStyle* style = nullptr;
    YControl window;
    YControl* child = nullptr;
    // Only the number of entries is used; the pointers are not followed.
    std::vector<YControl*> dialogs;
    YModalResponder::Function m_previous;
};

} // namespace

TEST_F(CaptionTitleShortcutTest, CtrlShiftWritesTheNextNumberedPictureOfTheWindow)
{
    RightClickTitle({W::VK_CONTROL});
    RightClickTitle({W::VK_SHIFT});
    EXPECT_FALSE(std::filesystem::exists(Shots()));

    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT});
    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT});
    ASSERT_TRUE(std::filesystem::exists(Shots() / "Shots00.png"));
    ASSERT_TRUE(std::filesystem::exists(Shots() / "Shots01.png"));
    EXPECT_TRUE(dialogs.empty());

    // The picture is the window's own image: its caption band black, its face the window colour.
    YBitmap picture;
    picture.LoadPNGFile(YString((Shots() / "Shots00.png").c_str()));
    ASSERT_EQ(picture.GetWidth(), window.GetWidth());
    ASSERT_EQ(picture.GetHeight(), window.GetHeight());
    // Masks off the top byte so only colour is compared. In a 240 by 120 picture the point (120,
    // 110) is index 110 * 240 + 120 = 26520; the size checks above keep it in range.
    const auto at = [&](int32_t x, int32_t y) { return picture.GetPixels()[y * picture.GetWidth() + x].Value() & 0xFFFFFFu; };
    EXPECT_EQ(at(window.GetWidth() / 2, window.GetHeight() - 10), 0x203040u);
    if (const std::filesystem::path copy = TestPngPath("caption-screenshot.png"); !copy.empty())
        std::filesystem::copy_file(Shots() / "Shots00.png", copy, std::filesystem::copy_options::overwrite_existing);

    // A gap is filled first; with all 100 taken the last is replaced.
    std::filesystem::remove(Shots() / "Shots00.png");
    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT});
    EXPECT_TRUE(std::filesystem::exists(Shots() / "Shots00.png"));
    // Fills 02 to 99. copy_file without options fails on an existing target, so this also requires
    // that the click above made no 02.
    for (int32_t n = 2; n < 100; ++n)
        std::filesystem::copy_file(Shots() / "Shots01.png", Shots() / ("Shots" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png"));
    // Emptied first, so a size above zero proves that the click rewrote this file.
    std::filesystem::resize_file(Shots() / "Shots99.png", 0);
    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT});
    EXPECT_GT(std::filesystem::file_size(Shots() / "Shots99.png"), 0u);
}

TEST_F(CaptionTitleShortcutTest, AFolderThatCannotBeMadeShowsAnErrorAndWritesNothing)
{
    // Only the parent is created; a regular file then takes the folder's own path, and its stream
    // is closed before the click.
    std::filesystem::create_directories(Shots().parent_path());
    { std::ofstream blocker(Shots()); }
    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT});
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(Shots()));
}

TEST_F(CaptionTitleShortcutTest, CtrlShiftAltWritesTheControlStructure)
{
    child->SetVisible(false);
    RightClickTitle({W::VK_CONTROL, W::VK_SHIFT, W::VK_MENU});
    // Alt replaces the picture rather than adding to it.
    EXPECT_FALSE(std::filesystem::exists(Shots()));
    YXMLNode dump;
    dump.LoadFromFile(GetScratchFilePath(YString("ControlStructure_Quillforge Shots.xml")));
    EXPECT_EQ(dump.GetName(), YString("ControlStructure"));
    EXPECT_EQ(dump.GetAttributeString(YXMLAttributeKey::FromLiteral("ID"), YString()), YString("Quillforge Shots"));
    // The caption panel and the hidden child are the window's controls; the child is not shown.
    YXMLNode* hidden = dump.FindSubItemByAttribute(YString("control"), YString("ID"), YVariant(YString("Child")));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetAttributeString(YXMLAttributeKey::FromLiteral("Visible"), YString()), YString("false"));
    EXPECT_EQ(hidden->GetAttributeString(YXMLAttributeKey::FromLiteral("VisibleControl"), YString()), YString("false"));
    EXPECT_EQ(hidden->GetAttributeString(YXMLAttributeKey::FromLiteral("SUBCONTROLS"), YString()), YString("0"));
    EXPECT_EQ(hidden->GetAttributeString(YXMLAttributeKey::FromLiteral("Pos"), YString()).IsEmpty(), false);
    EXPECT_EQ(dump.GetAttributeString(YXMLAttributeKey::FromLiteral("Size"), YString()),
              YString((std::to_string(window.GetWidth()) + "," + std::to_string(window.GetHeight())).c_str()));
}
