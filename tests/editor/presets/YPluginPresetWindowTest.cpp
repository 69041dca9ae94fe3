/*
 * Runs a plug-in editor on the test bench and checks its preset buttons, presets control and
 * preset window. Each test builds a host from the XML interface, saves presets into a scratch
 * documents folder, opens the editor and clicks fixed points. Results are read from macro 8, the
 * product's description and the files on the disk. The preset window's handlers are called
 * directly, while a script object in scope answers the dialogs they open.
 */
#include "editor/presets/YPluginPresetWindow.h"
#include "editor/presets/YPresetsControl.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YListBox.h"
#include "platform/time/YMillisecondClock.h"
#include "plugin/presets/YPluginPresets.h"
#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Command buttons of 60 x 30 design pixels in a row, and the presets control to their
/// right; the editor shows them at half their design size.
const char* const kGui = R"(
    <GUI0 Background="bg">
        <control target="a" pos="0,100" image="button"/>
        <control target="b" pos="100,100" image="button"/>
        <control target="copyab" pos="200,100" image="button"/>
        <control target="presetprev" pos="300,100" image="button"/>
        <control target="presetnext" pos="400,100" image="button"/>
        <control type="presets" pos="500,200" size="280,60" fontheight="30"/>
    </GUI0>)";

/// Answers each modal window in turn: an edit dialog gets its text and OK, a message dialog the
/// given button; every title is recorded.
class Script
{
public:
    // The responder captures this object by address, so a Script has to stay where it was built
    // until its destructor puts the previous responder back.
    explicit Script(std::vector<std::pair<std::string, int32_t>> answers) : m_answers(std::move(answers))
    {
        m_previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            // Once the answers are used up, a further window gets -1 and leaves no title behind.
            if (m_next >= m_answers.size())
                return -1;
            // Each window uses up one entry whatever its type, so the answers must line up one to
            // one with the windows. A message dialog ignores the entry's text.
            const auto& [text, answer] = m_answers[m_next++];
            if (auto* edit = dynamic_cast<YEditDialog*>(&window))
            {
                titles.push_back(Utf8(edit->GetTitle()));
                edit->GetEdit()->SetText(YString(text.c_str()));
            }
            else if (auto* message = dynamic_cast<YMessageDialog*>(&window))
            {
                // A message dialog is recorded by its message rather than its caption, which tells
                // a question from an error.
                titles.push_back(Utf8(message->GetMessageText()));
            }
            return answer;
        });
    }
    ~Script() { YModalResponder::Set(std::move(m_previous)); }
    std::vector<std::string> titles;

private:
    std::vector<std::pair<std::string, int32_t>> m_answers;
    std::size_t m_next = 0;
    YModalResponder::Function m_previous;
};

class YPluginPresetWindowTest : public YEditorBench
{
protected:
    void SetUp() override
    {
        YEditorBench::SetUp();
        // The folder has to be below the bench's scratch root; Folder() names the place under it
        // where the product's presets are expected.
        std::filesystem::create_directories(Native("home/ana/Documents"));
        Set("XDG_DOCUMENTS_DIR", "home/ana/Documents");
    }
    void TearDown() override
    {
        // Press leaves the clock on test time, so the system clock is put back for whatever runs
        // next.
        YMillisecondClock::UseSystemClock();
        YEditorBench::TearDown();
    }
    std::string Folder() const { return "home/ana/Documents/Ostrevane/Brenvatica"; }
    /// A click a second after the last one, so that no two make a double click.
    void Press(YPluginEditorWindow& window, int32_t x, int32_t y)
    {
        m_time += 1000;
        YMillisecondClock::SetTestTime(m_time);
        Click(window, x, y);
    }
    // The first Press sets 101000, and time only moves forward from there within a test.
    uint32_t m_time = 100000;
    static std::vector<std::string> Rows(const YStringArray& names)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < names.Count(); ++i)
            rows.push_back(Utf8(names[i]));
        return rows;
    }
};

} // namespace

TEST_F(YPluginPresetWindowTest, TheButtonsStepAndCompareAndThePresetsControlShowsTheCurrentPreset)
{
    YProductHost& host = MakeHost(R"(presetfolders="1")", kGui);
    // The test's own presets object works on the same product and description as the editor, so it
    // sees the steps made by the buttons.
    YPluginPresets presets(*host.product, host.product->GetDescription());
    for (const auto& [name, value] : {std::pair{"Preset 1", 0.1}, std::pair{"Preset 2", 0.2}})
    {
        host.SetMacro(8, value);
        host.Run(Noise(256, 0.1));
        presets.SavePresetFile(YString(), YString(name), YString());
    }
    // "INIT" is the name of neither saved preset, so the first step forward has to land on "Preset
    // 1".
    presets.CurrentPresetName(YString()) = YString("INIT");
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);

    struct Step
    {
        int32_t x;
        const char* name;
        double squash;
    };
    // At half size a button is 30 x 15 pixels: "presetnext" at 400,100 covers x from 200 to 230
    // and y from 50 to 65, so 215,57 is its middle, and 165 is that of "presetprev". The third
    // step wraps from the last preset to the first, the fourth wraps back.
    for (const Step& s : {Step{215, "Preset 1", 0.1}, Step{215, "Preset 2", 0.2}, Step{215, "Preset 1", 0.1},
                          Step{165, "Preset 2", 0.2}})
    {
        Press(*window, s.x, 57);
        EXPECT_EQ(Utf8(presets.CurrentPresetName(YString())), s.name);
        EXPECT_NEAR(host.Macro(8).GetValue(), s.squash, 1e-9) << s.name;
    }
    YPresetsControl* control = nullptr;
    // The control is found by its type among the window's direct children, and the loop ends at
    // the first one.
    for (int32_t i = 0; i < window->GetChildCount() && control == nullptr; ++i)
        control = dynamic_cast<YPresetsControl*>(window->GetChild(i));
    ASSERT_NE(control, nullptr);
    // The text is what the control paints (the scratch drive of the bench holds no fonts, so it
    // is checked as text here).
    EXPECT_EQ(Utf8(control->GetShownText()), "Preset 2");
    // The shown text follows the description at once, with no repaint or reopening in between. The
    // folder is taken out again below, so the later checks compare the bare preset name.
    host.product->GetDescription().SetAttribute(YXMLAttributeKey::FromLiteral("presetfoldersshow"), YVariant(1));
    host.product->GetDescription().ActiveFolders()[0] = YString("Warm");
    EXPECT_EQ(Utf8(control->GetShownText()), "Warm / Preset 2");
    host.product->GetDescription().ActiveFolders()[0] = YString();

    // "b" shows the same settings first; "a" returns to the first slot's values and preset.
    Press(*window, 65, 57);
    YPluginDescription& d = host.product->GetDescription();
    // The selector is 1 for slot B and 0 for slot A.
    EXPECT_EQ(d.m_selector, 1);
    EXPECT_NEAR(host.Macro(8).GetValue(), 0.2, 1e-9);
    // B took over "Preset 2", the last one, so a step forward wraps to "Preset 1". The return to A
    // then has to bring back 0.2 and "Preset 2", untouched by B's step.
    Press(*window, 215, 57);
    EXPECT_EQ(Utf8(control->GetShownText()), "Preset 1") << "slot B steps on its own";
    Press(*window, 15, 57);
    EXPECT_EQ(d.m_selector, 0);
    EXPECT_NEAR(host.Macro(8).GetValue(), 0.2, 1e-9);
    EXPECT_EQ(Utf8(control->GetShownText()), "Preset 2");
    // "copyab" copies the active slot onto the other; with Ctrl it is the settings file's.
    W::SetKeyState(W::VK_CONTROL, true);
    Press(*window, 115, 57);
    // The key is released before the next press, which has to count as a plain click.
    W::SetKeyState(W::VK_CONTROL, false);
    // The press with Ctrl has left slot B's name alone; the plain one below replaces it with slot
    // A's, and its value with 0.2.
    EXPECT_EQ(Utf8(d.m_presetNamesB[0]), "Preset 1");
    Press(*window, 115, 57);
    EXPECT_EQ(Utf8(d.m_presetNamesB[0]), "Preset 2");
    EXPECT_NEAR(d.m_slotB[8], 0.2, 1e-9);
}

TEST_F(YPluginPresetWindowTest, ThePresetWindowLoadsCreatesReplacesAndDeletesPresetsAnsweredByScript)
{
    YProductHost& host = MakeHost(R"(presetfolders="1")", kGui);
    YPluginPresets presets(*host.product, host.product->GetDescription());
    // Both presets are saved with 0.3. The macro is moved to 0.9 before the load further down, so
    // reading 0.3 there proves that the preset was applied.
    host.SetMacro(8, 0.3);
    host.Run(Noise(256, 0.1));
    presets.SavePresetFile(YString("Warm"), YString("Soft"), YString());
    presets.SavePresetFile(YString(), YString("Top"), YString());
    std::filesystem::create_directories(Native(Folder() + "/@Other"));
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);

    // A click on the presets control opens the window; the "@" folder is not listed.
    Press(*window, 300, 115);
    YPluginPresetWindow* presetWindow = YPluginPresetWindow::Find(*host.product);
    ASSERT_NE(presetWindow, nullptr);
    EXPECT_EQ(Utf8(presetWindow->GetCaptionText()), "Presets");
    EXPECT_EQ(Utf8(presetWindow->GetFolderList()->GetCaptionText()), "Folders");
    EXPECT_EQ(Utf8(presetWindow->GetPresetList()->GetCaptionText()), "Presets");
    EXPECT_EQ(presetWindow->GetMinimalClientWidth(), 300);
    EXPECT_EQ(presetWindow->GetMinimalClientHeight(), 300);
    EXPECT_EQ(Rows(presetWindow->GetFolderNames()), std::vector<std::string>{"Warm"});
    // Row 0 of the folder list comes before the named folders and holds the presets outside them,
    // here "Top". A folder's row is therefore its index in GetFolderNames plus one: "Warm" is name
    // 0 and row 1.
    EXPECT_EQ(presetWindow->GetFolderList()->GetSelected(), 0);
    EXPECT_EQ(Rows(presetWindow->GetPresetNames()), std::vector<std::string>{"Top"});
    EXPECT_EQ(presetWindow->GetPresetList()->GetSelected(), 0);

    // The folder "Warm": its preset is listed and loads.
    presetWindow->GetFolderList()->SetSelected(1, true);
    // Fills the preset list for the folder just selected, so the names compared next are those of
    // "Warm".
    presetWindow->FillPresets();
    EXPECT_EQ(Rows(presetWindow->GetPresetNames()), std::vector<std::string>{"Soft"});
    host.SetMacro(8, 0.9);
    host.Run(Noise(256, 0.1));
    YControlEventArgs args;
    presetWindow->GetPresetList()->SetSelected(0, false);
    presetWindow->OnLoad(args);
    EXPECT_NEAR(host.Macro(8).GetValue(), 0.3, 1e-9);
    // Loading also makes the preset's folder the active one.
    EXPECT_EQ(Utf8(host.product->GetDescription().ActiveFolders()[0]), "Warm");

    {
        // A new preset in the folder, one refused for its name, a replace and a delete.
        Script script({{"Mine", 1}, {"../Out", 1}, {"", 0}, {"", 0}, {"", 0}});
        // The five answers go to the name "Mine", the name "../Out", the error about that name,
        // the replace question and the delete question. An edit dialog is confirmed with 1, a
        // question with button 0.
        presetWindow->OnNewPreset(args);
        EXPECT_TRUE(std::filesystem::is_regular_file(Native(Folder() + "/Warm/Mine.preset")));
        EXPECT_EQ(Rows(presetWindow->GetPresetNames()), (std::vector<std::string>{"Mine", "Soft"}));
        EXPECT_EQ(presetWindow->GetPresetList()->GetSelected(), 0) << "the new preset is selected";
        presetWindow->OnNewPreset(args);
        // From "Warm", "../Out" would lead one level up, so that is where a file must not appear.
        EXPECT_FALSE(std::filesystem::exists(Native(Folder() + "/Out.preset")));
        // The names are listed as "Mine", "Soft", so row 1 is "Soft". It is selected again before
        // the delete, which then does not depend on the selection left by the replace.
        presetWindow->GetPresetList()->SetSelected(1, false);
        presetWindow->OnReplace(args);
        presetWindow->GetPresetList()->SetSelected(1, false);
        presetWindow->OnDelete(args);
        EXPECT_FALSE(std::filesystem::exists(Native(Folder() + "/Warm/Soft.preset")));
        EXPECT_EQ(Rows(presetWindow->GetPresetNames()), std::vector<std::string>{"Mine"});
        EXPECT_EQ(script.titles, (std::vector<std::string>{"Create new preset", "Create new preset",
                                                           "Invalid preset path.",
                                                           "Are you sure you want to replace preset 'Soft'?",
                                                           "Are you sure you want to delete preset 'Soft'?"}));
    }

    // A second click closes the window.
    Press(*window, 300, 115);
    // Find gives null once the product has no preset window open.
    EXPECT_EQ(YPluginPresetWindow::Find(*host.product), nullptr);
}
