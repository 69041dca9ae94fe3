/*
 * Checks the colour editor's preset buttons and preset window on a headless desktop. The fixture
 * builds an editor over its own colour variable and counts the change events, so a test sees a
 * loaded colour without asking the editor. Buttons are found among the editor's listeners and
 * clicked through their events. The swatch test fills the document of the editor's own preset
 * manager, opens the management window over it and reads the painted pixels back.
 */
#include "editor/presets/YColorEditorPresets.h"

#include "editor/presets/YPresetManagementWindow.h"
#include "gui/shared/controls/YColorEditor.h"
#include "gui/standard/YListBox.h"
#include "gui/standard/YListItem.h"
#include "gui/standard/YToolbarButton.h"
#include "presets/YPresetManager.h"
#include "tests/editor/presets/PresetWindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The colour editor with the editor's preset buttons: its caption-bar entries, colours carried
// through the clipboard by Copy and Paste, and its presets listed as swatches of their colours.

namespace
{

class YColorEditorPresetsTest : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        // The preset support is installed before the editor is built, so the editor is created
        // with it in place.
        PresetWindowTest::SetUp();
        InstallColorEditorPresets();
        editor = new YColorEditor(&w.window, YString("ColorEditor"), YColorRef(&colour));
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        W::Place(*editor, 0, 0, 760, 720);
    }
    void TearDown() override
    {
        // The base class closes only the window of its own manager; the window over the editor's
        // manager has to be closed here, while the editor is still there to ask.
        YPresetManagementWindow::Close(editor->GetPresets());
        PresetWindowTest::TearDown();
    }
    YToolbarButton* Entry(const char* name) const
    {
        // Listeners of other types are skipped. The first match wins, so of the two entries named
        // "Random" this finds the earlier one; null means no entry has the name.
        for (int32_t i = 0; i < editor->GetListenerCount(); ++i)
            if (auto* entry = dynamic_cast<YToolbarButton*>(editor->GetListener(i)); entry != nullptr && Utf8(entry->name) == name)
                return entry;
        return nullptr;
    }
    void ClickEntry(const char* name)
    {
        YToolbarButton* entry = Entry(name);
        // A failed ASSERT_NE leaves only this method, and the calling test carries on.
        ASSERT_NE(entry, nullptr) << name;
        YControlEventArgs args;
        args.control = editor;
        entry->clickEvent.ExecuteImmediately(args);
        YHeadlessDesktop::Pump();
    }

    uint32_t colour = 0xFFFFFFFFu;
    YColorEditor* editor = nullptr;
    YEventCounter changes;
};

} // namespace

TEST_F(YColorEditorPresetsTest, TheEditorListsItsPresetButtonsAndCarriesColoursThroughTheClipboard)
{
    w.Open(760, 720);
    std::vector<std::string> names;
    for (int32_t i = 0; i < editor->GetListenerCount(); ++i)
        if (auto* entry = dynamic_cast<YToolbarButton*>(editor->GetListener(i)))
            names.push_back(Utf8(entry->name));
    EXPECT_EQ(names, (std::vector<std::string>{"Random", "RandomizeWithAlpha", "Presets", "Previous", "Next", "Random",
                                               "Copy", "Paste"}));
    // Both random colour entries end a group, as the preset bar's last entries do.
    for (const bool withAlpha : {false, true})
        EXPECT_NE(editor->GetRandomEntry(withAlpha)->flags2 & YToolbarButton::kGapBefore, 0) << withAlpha;
    EXPECT_NE(Entry("Paste")->flags2 & YToolbarButton::kGapBefore, 0);

    // The alpha of 128 is 80 in hex, so an alpha lost on the way through the clipboard would show
    // in the value and in the last two digits of "FF000080".
    const YColor red = YColor::FromRGBA(255, 0, 0, 128);
    editor->SetColor(YColorRef::Of(red.Value()), true, true);
    ClickEntry("Copy");
    editor->SetColor(YColorRef::Of(YColor::FromRGBA(0, 0, 255, 255).Value()), true, true);
    // Taken after the blue is set, so the comparison covers what Paste adds.
    const int32_t before = changes.count;
    ClickEntry("Paste");
    EXPECT_EQ(colour, red.Value());
    EXPECT_EQ(Utf8(editor->GetHexField()->GetText()), "FF000080");
    EXPECT_EQ(changes.count, before + 1) << "a loaded colour posts one change";
}

TEST_F(YColorEditorPresetsTest, ThePresetWindowListsColourPresetsAsSwatches)
{
    YXMLNode& root = editor->GetPresets().GetDocument();
    const struct
    {
        const char* name;
        const char* value;
        // The attribute's text is in the order RRGGBBAA, the pixel is AARRGGBB: "4080FFFF" becomes
        // 0xFF4080FF. A preset without a value is expected as opaque black.
        uint32_t shown;
    } presets[] = {{"Green", "00C000FF", 0xFF00C000u}, {"Plain", nullptr, 0xFF000000u}, {"Sky", "4080FFFF", 0xFF4080FFu}};
    for (const auto& p : presets)
    {
        auto* preset = new YXMLNode(&root, YString("preset"));
        preset->SetAttribute(YHashedName::FromLiteral("name"), YVariant(YString(p.name)));
        if (p.value != nullptr)
            preset->SetAttribute(YHashedName::FromLiteral("value"), YVariant(YString(p.value)));
    }
    editor->GetPresets().SavePresets();

    YPresetManagementWindow* const window = &OpenWindow(editor->GetPresets());
    // SavePng also repaints the window and pumps its messages, which is what fills the back buffer
    // read below.
    SavePng(*window, "color-editor-presets");
    EXPECT_EQ(Rows(*window), (std::vector<std::string>{"Green", "Plain", "Sky"}));

    // Each row shows its colour before its name: the swatch's pixels in the painted window, 48 x 24
    // at scale 1, before the text.
    YListBox& list = *window->GetList();
    const YBitmap& painted = YWin32WindowSystem::FindWindowData(window)->backBuffer;
    for (int32_t i = 0; i < 3; ++i)
    {
        const YSharedCaption caption = list.GetItem(i)->GetCaption();
        ASSERT_TRUE(caption) << i;
        ASSERT_EQ(caption->GetImageKind(), 0) << "an owned bitmap";
        const YRect row = list.GetItemRect(i);
        const auto shows = [&](int32_t x, int32_t y) {
            const int32_t wx = list.GetWindowX() + x, wy = list.GetWindowY() + y;
            return wx >= 0 && wy >= 0 && wx < painted.GetWidth() && wy < painted.GetHeight() &&
                   (painted.GetPixels()[wy * painted.GetWidth() + wx].Value() | 0xFF000000u) == presets[i].shown;
        };
        // The swatch starts at the row's first column of its colour.
        int32_t left = row.left;
        // A row without its colour ends with left one past row.right, and the count below then
        // fails.
        while (left <= row.right && ![&] {
            for (int32_t y = row.top; y <= row.bottom; ++y)
                if (shows(left, y))
                    return true;
            return false;
        }())
            ++left;
        int32_t hits = 0;
        for (int32_t y = row.top; y <= row.bottom; ++y)
            for (int32_t x = left; x < left + 48; ++x)
                hits += shows(x, y) ? 1 : 0;
        // The count covers the row's whole height, so a swatch lower than 24 pixels or taller than
        // that misses 1152.
        EXPECT_EQ(hits, 48 * 24) << presets[i].name;
    }
}
