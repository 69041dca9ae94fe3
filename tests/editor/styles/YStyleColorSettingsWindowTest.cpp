/*
 * Drives the style configuration window through simulated mouse clicks on a headless desktop and
 * checks that edits arrive in the textured style its module is using. The fixture writes three
 * small style files, starts a module on the first one, and opens the configuration window over an
 * owner window. Tests click controls through the fixture's helpers, then read the result back from
 * the style, the window's controls and, for colours, the painted back buffer. Hooks and the test
 * clock are shared by the whole process, so setup and teardown order matters.
 */
#include "editor/styles/YStyleColorSettingsWindow.h"

#include "editor/presets/YPresetBar.h"
#include "editor/presets/YPresetManagementWindow.h"
#include "foundation/core/YException.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/shared/controls/YColorEditor.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindowsModule.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/time/YMillisecondClock.h"
#include "tests/support/YTestPng.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{

using W = YHeadlessWindows;

YColor Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

/// The colours each style file of the test folder brings as its own.
struct StyleFile
{
    const char* name;
    YColor colours[5];
};
// The order is relied on by the tests: they expect Amber at list index 0 and Neon at index 2, and
// compare against the colours at the same indices here. The last colour of each style is
// translucent, so alpha is compared as well.
const StyleFile kStyles[] = {
    {"Amber", {Rgba(0x40, 0x30, 0x10), Rgba(0xC0, 0x90, 0x20), Rgba(0xF0, 0xD0, 0x80), Rgba(0xFF, 0xA0, 0x00), Rgba(0, 0, 0, 0x80)}},
    {"Cobalt", {Rgba(0x10, 0x20, 0x50), Rgba(0x30, 0x60, 0xC0), Rgba(0xC0, 0xD0, 0xF0), Rgba(0x00, 0x80, 0xFF), Rgba(0, 0, 0, 0x60)}},
    {"Neon", {Rgba(0x10, 0x10, 0x10), Rgba(0x20, 0xE0, 0x20), Rgba(0xE0, 0xE0, 0xE0), Rgba(0xFF, 0x20, 0xA0), Rgba(0, 0, 0, 0x40)}},
};

/// The first control of the tree named name, depth first.
YControl* FindNamed(YControl& root, const char* name)
{
    // The root is tested before its children, so a parent wins over a descendant of the same name.
    // Null means that nothing in the tree matched.
    if (root.GetName() == YString(name))
        return &root;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (YControl* found = FindNamed(*root.GetChild(i), name))
            return found;
    return nullptr;
}

/// Windows on a dark fill under a black caption band, caption buttons and buttons filled.
const std::string kFrame = R"(
    <window><image color="203040" gradient="0" cornertype="Normal"/>
      <largecaption captionheight="24" contentleftborder="4" contentrightborder="4" contenttopborder="2"
                     contentbottomborder="2" color="000000" gradient="0" cornertype="Normal"/></window>
    <captionbutton><image color="C02010" gradient="0" cornertype="Normal"/></captionbutton>
    <button><image color="606060" gradient="0" cornertype="Normal"/></button>)";

std::string Hex(YColor colour)
{
    return Utf8(ColorToHexString(colour));
}

/// The user of the "Select a color" window: it picks a colour in the editor and confirms.
class ColourPicker
{
public:
    explicit ColourPicker(YColor colour)
    {
        m_previous = YModalResponder::Set([colour, this](YControl& window) {
            // Queued events are run before the window is touched, and again after the colour is
            // set, so that whatever the change posts is handled before the answer ends the modal
            // loop.
            YEventQueue::GetGlobal().Run();
            auto* editor = dynamic_cast<YColorEditor*>(&window);
            // Windows other than the colour editor get -1 and are not counted, so asked says how
            // many times the editor itself came up.
            if (editor == nullptr)
                return -1;
            ++asked;
            editor->SetColor(YColorRef::Of(colour.Value()), true, false);
            YEventQueue::GetGlobal().Run();
            return 1;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    ~ColourPicker()
    {
        // The idle hook goes first, so the modal loop is no longer answered by the time the
        // earlier responder is put back.
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }
    int32_t asked = 0;

private:
    YModalResponder::Function m_previous;
};

/// A module with its GUI on the headless desktop, its textured style loaded from a folder of three
/// style files, an editor window of the module and the style's configuration window over it.
class StyleConfigurationTest : public FontTest
{
protected:
    // The base fixture comes first because the style folder lies under its m_root. The style files
    // must be on disk before StartModule, which loads one of them by name.
    void SetUp() override
    {
        FontTest::SetUp();
        desktop = std::make_unique<YHeadlessDesktop>();
        // The desktop's window list stays the desktop's: the modules only join it.
        desktop->windows.userCount.store(1);
        styles = m_root / "styles";
        std::filesystem::create_directories(styles);
        for (const StyleFile& file : kStyles)
        {
            // Builds the attribute text of one style, for example marker="Amber" followed by
            // MainColor0 to MainColor4, each holding that colour as hex text.
            std::string attributes = "marker=\"" + std::string(file.name) + "\"";
            for (int32_t i = 0; i < 5; ++i)
                attributes += " MainColor" + std::to_string(i) + "=\"" + Hex(file.colours[i]) + "\"";
            const std::vector<uint8_t> bytes = YStyleDocument(StyleXML(attributes, kFrame + kTestCheckIcons)).Bytes();
            // The stream is a temporary, so it is flushed and closed at the end of the statement
            // and the file is complete when the module loads it.
            std::ofstream(styles / (std::string(file.name) + ".ystyle"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // Both installs precede StartModule: the module is fetched as a YWindowsModule there, and
        // Open() later expects the style to make a YStyleColorSettingsWindow.
        YWindowsModule::Install();
        YStyleColorSettingsWindow::Install();
        module = StartModule("Product", "Amber");
    }
    // Takes things down from the inside out: the configuration window before its owner, windows
    // before modules, modules before the desktop, and the base fixture last.
    void TearDown() override
    {
        YTexturedStyle::SetConfigurationWindowMaker(nullptr);
        delete window;
        delete owner;
        for (YWindowsModule* m : {module, other})
            if (m != nullptr)
            {
                m->AddRef();
                YModuleDecRef(m);
            }
        // These settings are static and would otherwise carry over into the next test.
        YModule::SetFactory(nullptr);
        YModule::SetFontLibraryHooks(nullptr, nullptr);
        desktop.reset();
        FontTest::TearDown();
    }
    YString StylesFolder() const { return YString(std::u16string_view(YVirtualDrive::FromNative(styles.string()))); }
    /// A module whose style is loaded from the folder by name at zoom 1.
    YWindowsModule* StartModule(const char* name, const char* style)
    {
        auto* m = dynamic_cast<YWindowsModule*>(YModuleGet(YString(name)));
        // The folder is set before LoadSettings, because the style name in the settings is looked
        // up among that folder's files. The fixture keeps no pointer to the style and reaches it
        // through the module afterwards.
        auto* textured = new YTexturedStyle();
        textured->SetStyleFolderSetting(StylesFolder());
        YXMLNode settings;
        settings.SetAttribute(Key("Style"), YVariant(YString(style)));
        textured->LoadSettings(settings);
        m->InitializeGUI(nullptr, textured, nullptr);
        return m;
    }
    // Asks the module again on each call instead of caching, so it follows the module when an edit
    // gives it a different style object. The result must be a textured style.
    YTexturedStyle& Style() const { return *dynamic_cast<YTexturedStyle*>(module->GetStyle()); }
    /// The editor window and the configuration window over it, shown and laid out.
    YStyleColorSettingsWindow& Open()
    {
        owner = new YControl(module->GetWindowHost(), YString("editor"));
        YHeadlessDesktop::Open(*owner, 0, 0, 300, 200);
        YControl* made = Style().CreateConfigurationEditor(owner);
        window = dynamic_cast<YStyleColorSettingsWindow*>(made);
        EXPECT_NE(window, nullptr);
        // Centring is switched off so that the explicit position holds, which puts the window to
        // the right of the 300 pixel wide owner.
        window->SetFlag(YControlFlag::MoveToScreenCenter, false);
        window->SetPosition(400, 50);
        window->OpenWindow();
        YHeadlessDesktop::Pump();
        // A second layout pass follows the first pump, so that the coordinates used for clicks are
        // final.
        window->Relayout();
        YHeadlessDesktop::Pump();
        return *window;
    }
    // Converts a point of a control into window coordinates by adding the offsets of the control
    // and its ancestors. The loop stops before the root, whose own position is not part of window
    // coordinates. A control at (10, 5) in a panel at (20, 30) turns (2, 3) into (32, 38),
    // wherever the window stands.
    static YPoint InWindow(const YControl& control, YPoint point)
    {
        for (const YControl* c = &control; c != nullptr && c->GetParent() != nullptr; c = c->GetParent())
        {
            point.x += c->GetX();
            point.y += c->GetY();
        }
        return point;
    }
    // Messages go to the configuration window, so the control has to lie inside it; controls of
    // other windows cannot be clicked this way.
    void ClickAt(const YControl& control, YPoint point)
    {
        const YPoint p = InWindow(control, point);
        // Each click happens one second after the previous one, which keeps two clicks on the same
        // spot from counting as a double click.
        m_now += 1000;
        YMillisecondClock::SetTestTime(m_now);
        desktop->Mouse(*window, W::WM_LBUTTONDOWN, p.x, p.y);
        desktop->Mouse(*window, W::WM_LBUTTONUP, p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    void Click(const YControl& control) { ClickAt(control, {control.GetWidth() / 2, control.GetHeight() / 2}); }
    void ClickItem(const YSelector& list, int32_t item)
    {
        // The item rectangle is in the list's own coordinates, so its middle can be passed on
        // directly.
        const YRect r = list.GetItemRect(item);
        ClickAt(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    /// The caption button that the style made for a tool-bar button of the colours panel.
    YButton& CaptionButton(const char* name) const
    {
        // Tool-bar buttons are found among the window's listeners, not in its control tree. An
        // entry counts only once it has a real button attached.
        YControl* colours = window;
        for (int32_t i = 0; colours != nullptr && i < colours->GetListenerCount(); ++i)
            if (auto* entry = dynamic_cast<YToolbarButton*>(colours->GetListener(i));
                entry != nullptr && entry->name == YString(name) && entry->GetButton() != nullptr)
                return *entry->GetButton();
        // Records the failure without ending the test; the static placeholder exists because a
        // reference must be returned.
        ADD_FAILURE() << "no caption button " << name;
        static YButton none(nullptr, YString(), MakeSharedCaption("", 0));
        return none;
    }
    // The name must belong to a YButton in the configuration window's tree, since the search
    // result is dereferenced directly.
    YButton& Named(const char* name) const { return *dynamic_cast<YButton*>(FindNamed(*window, name)); }
    void SavePng(const std::string& name) const
    {
        window->RepaintNow();
        YHeadlessDesktop::Pump();
        SaveTestPng(YWin32WindowSystem::FindWindowData(window)->backBuffer, name);
    }
    /// The pixel at the middle of a control, from the window's picture.
    YColor PixelOf(const YControl& control) const
    {
        // Repaints and pumps first, so the back buffer shows the current state and not the picture
        // from before the last click.
        window->RepaintNow();
        YHeadlessDesktop::Pump();
        const YBitmap& picture = YWin32WindowSystem::FindWindowData(window)->backBuffer;
        const YPoint p = InWindow(control, {control.GetWidth() / 2, control.GetHeight() / 2});
        // Pixels are stored row by row: in a picture 400 wide, point (12, 3) is at index 3 * 400 +
        // 12 = 1212.
        return picture.GetPixels()[p.y * picture.GetWidth() + p.x];
    }

    std::unique_ptr<YHeadlessDesktop> desktop;
    std::filesystem::path styles;
    YWindowsModule* module = nullptr;
    YWindowsModule* other = nullptr;
    YControl* owner = nullptr;
    YStyleColorSettingsWindow* window = nullptr;
    // Milliseconds fed to the test clock; it only grows, and the first click happens at 3001000.
    uint32_t m_now = 3000000;
};

} // namespace

TEST(YStyleColorSettingsWindowTest, TheZoomStepOfAResizeAndTheColumnsOfTheStyleList)
{
    const struct
    {
        double resize;
        int32_t index;
    } zooms[] = {{1.0, 3}, {1.15, 4}, {0.5, 0}, {0.6, 0}, {0.61, 1}, {1.2, 4}, {3.0, 10}, {3.5, 2}, {2.5, 9}};
    for (const auto& z : zooms)
        EXPECT_EQ(YStyleColorSettingsWindow::ZoomIndexOf(z.resize), z.index) << z.resize;
    const struct
    {
        int32_t styles, columns;
    } lists[] = {{1, 1}, {3, 1}, {4, 2}, {9, 3}, {16, 4}, {20, 4}, {0, 1}};
    for (const auto& l : lists)
        EXPECT_EQ(YStyleColorSettingsWindow::StyleColumnsOf(l.styles), l.columns) << l.styles;
}

TEST_F(StyleConfigurationTest, EachChangeReachesTheRunningStyleAtOnceAndCancelRestoresIt)
{
    YStyleColorSettingsWindow& w = Open();
    EXPECT_EQ(w.GetCaptionText(), YString("Style configuration"));
    EXPECT_EQ(w.GetOwnerWindow(), owner);
    YSelector& list = w.GetStyleList();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(w.GetZoomIndex(), 3);
    EXPECT_EQ(w.GetColorSchemes().GetPresetType(), YString("StyleSettings_Amber"));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(w.GetColorButton(i).GetColor(), kStyles[0].colours[i]) << i;
    SavePng("style-configuration-amber");

    // Zoom "120%": the style's scale at once.
    ClickItem(w.GetZoomList(), 4);
    EXPECT_EQ(w.GetZoomIndex(), 4);
    EXPECT_DOUBLE_EQ(Style().GetResize(), 1.2);
    EXPECT_DOUBLE_EQ(Style().GetScale(), 1.2);

    // A colour picked in the "Select a color" window reaches the style and its button's face.
    {
        // The picker must exist before the click, because the modal loop runs inside it.
        ColourPicker picker(Rgba(0x20, 0x80, 0x40));
        Click(w.GetColorButton(3));
        EXPECT_EQ(picker.asked, 1);
    }
    EXPECT_EQ(Style().GetUserMainColor(3), Rgba(0x20, 0x80, 0x40));
    EXPECT_EQ(Style().GetMainColor(3), Rgba(0x20, 0x80, 0x40));
    // The mask drops the alpha byte, so only red, green and blue of the painted face are compared.
    EXPECT_EQ(PixelOf(w.GetColorButton(3)).Value() & 0xFFFFFFu, 0x208040u);

    // Invert: the colours in use turn over; the buttons keep showing the user's colours.
    Click(CaptionButton("InvertColors"));
    EXPECT_TRUE(Style().GetInvertColors());
    EXPECT_EQ(Style().GetUserMainColor(0), kStyles[0].colours[0]);
    EXPECT_EQ(Style().GetMainColor(0), YBaseStyle::InvertLightness(kStyles[0].colours[0]));
    EXPECT_EQ(w.GetColorButton(0).GetColor(), kStyles[0].colours[0]);
    EXPECT_EQ(PixelOf(w.GetColorButton(3)).Value() & 0xFFFFFFu, 0x208040u);
    // Upper case.
    const bool upper = Style().GetEnableUpperCase();
    Click(CaptionButton("EnableUpperCase"));
    EXPECT_NE(Style().GetEnableUpperCase(), upper);
    SavePng("style-configuration-edited");

    // Another style starts with its own colours (without inversion, as it has no colour scheme
    // to take), which the buttons then show; the zoom and upper case stay.
    ClickItem(list, 2);
    EXPECT_EQ(Style().GetStyleName(), YString("Neon"));
    EXPECT_EQ(w.GetColorSchemes().GetPresetType(), YString("StyleSettings_Neon"));
    EXPECT_DOUBLE_EQ(Style().GetResize(), 1.2);
    EXPECT_FALSE(Style().GetInvertColors());
    EXPECT_NE(Style().GetEnableUpperCase(), upper);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Style().GetUserMainColor(i), kStyles[2].colours[i]) << i;
        EXPECT_EQ(w.GetColorButton(i).GetColor(), kStyles[2].colours[i]) << i;
    }
    EXPECT_EQ(PixelOf(w.GetColorButton(1)).Value() & 0xFFFFFFu, kStyles[2].colours[1].Value() & 0xFFFFFFu);
    SavePng("style-configuration-neon");

    // Cancel: every setting of the snapshot is back and the window closes with 2.
    int32_t closed = -1;
    struct CloseWatch : YEventListener
    {
        int32_t* result = nullptr;
        void On(YControlEventArgs& args) { *result = args.x; }
    } watch;
    watch.result = &closed;
    Click(Named("cancel"));
    EXPECT_EQ(Style().GetStyleName(), YString("Amber"));
    EXPECT_DOUBLE_EQ(Style().GetResize(), 1.0);
    EXPECT_DOUBLE_EQ(Style().GetScale(), 1.0);
    EXPECT_FALSE(Style().GetInvertColors());
    EXPECT_EQ(Style().GetEnableUpperCase(), upper);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Style().GetUserMainColor(i), kStyles[0].colours[i]) << i;
    // The window object outlives its closing, so its modal result can still be read here.
    EXPECT_EQ(w.GetModalResult(), 2);
}

// Colours in the preset file are written with red first and alpha last, so 010203FF is read as
// Rgba(1, 2, 3) with full opacity.
TEST_F(StyleConfigurationTest, AColourSchemeLoadedFromThePresetBarReachesTheStyleAndTheButtons)
{
    // The user's schemes of the style: the second lacks colour 3 and both flags.
    const std::filesystem::path user = m_root / "home/data/Ostrevane";
    // The presets are written before Open(), so they are there when the window looks for the
    // schemes of the Amber style.
    std::filesystem::create_directories(user);
    std::ofstream(user / "StyleSettings_Amber.presets", std::ios::binary) << R"(<StyleSettings_Amberpresets>
  <preset name="Dusk" MainColor0="101010FF" MainColor1="202020FF" MainColor2="303030FF" MainColor3="404040FF" MainColor4="50505080" InvertColors="1" EnableUpperCase="0"/>
  <preset name="Bare" MainColor0="010203FF" MainColor1="040506FF" MainColor2="070809FF" MainColor4="0A0B0CFF"/>
</StyleSettings_Amberpresets>
)";
    YStyleColorSettingsWindow& w = Open();
    YToolbarButton* next = w.GetPresetBar().FindButton("Next");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->GetButton(), nullptr);
    // The first step forward lands on the first preset, the next one on the second.
    Click(*next->GetButton());
    EXPECT_EQ(w.GetColorSchemes().GetCurrentPresetName(), YString("Dusk"));
    EXPECT_TRUE(Style().GetInvertColors());
    EXPECT_FALSE(Style().GetEnableUpperCase());
    EXPECT_EQ(Style().GetUserMainColor(2), Rgba(0x30, 0x30, 0x30));
    EXPECT_EQ(w.GetColorButton(2).GetColor(), Rgba(0x30, 0x30, 0x30));
    EXPECT_EQ(PixelOf(w.GetColorButton(2)).Value() & 0xFFFFFFu, 0x303030u);

    Click(*next->GetButton());
    EXPECT_EQ(w.GetColorSchemes().GetCurrentPresetName(), YString("Bare"));
    // What a preset leaves out takes a default and not the value of the scheme before it:
    // inversion goes off, upper case goes on and colour 3 becomes white, although Dusk had set all
    // three otherwise.
    EXPECT_FALSE(Style().GetInvertColors());
    EXPECT_TRUE(Style().GetEnableUpperCase());
    EXPECT_EQ(Style().GetUserMainColor(3), Rgba(255, 255, 255));
    EXPECT_EQ(w.GetColorButton(3).GetColor(), Rgba(255, 255, 255));
    EXPECT_EQ(w.GetColorButton(0).GetColor(), Rgba(1, 2, 3));
    SavePng("style-configuration-scheme");

    // An edit after the scheme starts from the scheme's colours; the zoom is kept.
    ClickItem(w.GetZoomList(), 0);
    EXPECT_DOUBLE_EQ(Style().GetResize(), 0.6);
    EXPECT_EQ(Style().GetUserMainColor(0), Rgba(1, 2, 3));
    EXPECT_TRUE(Style().GetEnableUpperCase());
}

TEST_F(StyleConfigurationTest, TheFirstChangeGivesTheModuleItsOwnStyleAndLeavesTheOtherModulesAlone)
{
    // A second module shares the first one's style.
    other = dynamic_cast<YWindowsModule*>(YModuleGet(YString("Other")));
    // Handing over the existing style, instead of loading another, is what makes it shared; the
    // count of 2 is one use for each module.
    other->InitializeGUI(nullptr, module->GetStyle(), nullptr);
    // Kept as a plain pointer for comparison. It stays valid after the first module moves to its
    // own style because the second module still uses this one.
    YStyle* const shared = module->GetStyle();
    ASSERT_EQ(other->GetStyle(), shared);
    EXPECT_EQ(shared->userCount.load(), 2);

    YStyleColorSettingsWindow& w = Open();
    ClickItem(w.GetZoomList(), 6);
    EXPECT_NE(module->GetStyle(), shared);
    EXPECT_EQ(other->GetStyle(), shared);
    // The open window has to move to the new style along with its module, or later edits would
    // reach the shared one.
    EXPECT_EQ(w.GetStyle(), module->GetStyle());
    EXPECT_DOUBLE_EQ(Style().GetResize(), 1.6);
    EXPECT_EQ(Style().GetStyleName(), YString("Amber"));
    auto* const untouched = dynamic_cast<YTexturedStyle*>(shared);
    EXPECT_DOUBLE_EQ(untouched->GetResize(), 1.0);
    EXPECT_EQ(untouched->GetStyleName(), YString("Amber"));

    // Cancel puts the snapshot into the module's own style; the other module's stays as it was.
    Click(Named("cancel"));
    EXPECT_DOUBLE_EQ(Style().GetResize(), 1.0);
    EXPECT_EQ(w.GetModalResult(), 2);
    EXPECT_EQ(other->GetStyle(), shared);
}

TEST_F(StyleConfigurationTest, TheOpenColourSchemeWindowKeepsTheSizeTheUserGaveItAcrossAZoomChange)
{
    YStyleColorSettingsWindow& w = Open();
    YToolbarButton* presets = w.GetPresetBar().GetPresetsButton();
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(presets->GetButton(), nullptr);
    Click(*presets->GetButton());
    // The window is looked up by the scheme object it manages, and the same lookup below shows
    // that a zoom change keeps this very window instead of making a new one.
    YControl* schemes = YPresetManagementWindow::Find(w.GetColorSchemes());
    ASSERT_NE(schemes, nullptr);
    ASSERT_TRUE(schemes->IsShownInTree());

    // The user drags the scheme window's frame wider and taller.
    YRect frame;
    desktop->ws->GetSystemWindowRect(frame, schemes);
    const int32_t width = schemes->GetWidth() + 160, height = schemes->GetHeight() + 120;
    // The frame's right and bottom edges are inclusive, hence the + 1: edges 100 and 499 mean a
    // width of 400, and the call asks for 560. The border stays the same, so the inner size grows
    // by the same 160 and 120.
    W::MoveWindow(desktop->Handle(*schemes), frame.left, frame.top, frame.right - frame.left + 1 + 160,
                  frame.bottom - frame.top + 1 + 120, true);
    YHeadlessDesktop::Pump();
    // These must hold before going on, since width and height are the baseline for the zoom
    // checks.
    ASSERT_EQ(schemes->GetWidth(), width);
    ASSERT_EQ(schemes->GetHeight(), height);

    // A smaller and then a larger zoom: every window is laid out anew, the scheme window keeps at
    // least what the user gave it and has the activation back.
    for (const int32_t zoom : {0, 8})
    {
        // The click lands in the configuration window, so the foreground check below shows that
        // activation returns to the scheme window afterwards.
        ClickItem(w.GetZoomList(), zoom);
        ASSERT_EQ(YPresetManagementWindow::Find(w.GetColorSchemes()), schemes) << zoom;
        // At least, not exactly, because a larger zoom may need more room than the user gave.
        EXPECT_GE(schemes->GetWidth(), width) << zoom;
        EXPECT_GE(schemes->GetHeight(), height) << zoom;
        EXPECT_EQ(W::GetForegroundWindow(), desktop->Handle(*schemes)) << zoom;
    }
    EXPECT_DOUBLE_EQ(Style().GetResize(), 2.0);
}
