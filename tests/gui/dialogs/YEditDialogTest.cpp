#include "gui/dialogs/YEditDialog.h"

#include "foundation/text/YCharFilter.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The edit dialogs as the user meets them: opened over a window, typed into with injected keys
// and characters, closed by Enter, Escape, a click or the window's frame.

namespace
{

using W = YHeadlessWindows;
constexpr int32_t kEnter = 13, kEscape = 27;

class YEditDialogTest : public ::testing::Test
{
public:
    YEditDialogTest() { w.Open(600, 400); }
    ~YEditDialogTest() override
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    /// Each time the dialog's loop runs dry, the next step acts on it as the user; a step may
    /// return a modal result to end the run at once (-1: the window's frame closes it).
    void Script(std::vector<std::function<int32_t(YEditDialog&)>> steps)
    {
        m_steps = std::move(steps);
        asked = 0;
        m_previous = YModalResponder::Set([this](YControl& window) {
            auto& dialog = dynamic_cast<YEditDialog&>(window);
            if (asked == 0)
                Look(dialog);
            ++asked;
            return asked <= m_steps.size() ? m_steps[asked - 1](dialog) : 0;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    void Look(YEditDialog& d)
    {
        id = d.GetName().ToStdU16();
        title = d.GetTitle().ToStdU16();
        shown = d.GetEdit()->GetDisplayText().ToStdU16();
        readOnly = d.IsReadOnly();
        hasCancel = d.GetCancelButton() != nullptr;
        width = d.GetWidth();
        d.GetEdit()->GetSelectionRange(selectionFirst, selectionLast);
    }
    void Press(YEditDialog& d, int32_t key)
    {
        W::InjectKey(w.desktop.Handle(d), key, true);
        W::InjectKey(w.desktop.Handle(d), key, false);
    }
    void Type(YEditDialog& d, const std::u16string& text)
    {
        for (char16_t c : text)
            W::InjectChar(w.desktop.Handle(d), c);
    }
    void Click(YEditDialog& d, YControl& button)
    {
        const int32_t x = button.GetWindowX() + button.GetWidth() / 2, y = button.GetWindowY() + button.GetHeight() / 2;
        W::InjectMouse(w.desktop.Handle(d), W::WM_LBUTTONDOWN, x, y);
        W::InjectMouse(w.desktop.Handle(d), W::WM_LBUTTONUP, x, y);
    }
    static void SavePng(const YControl& dialog, const std::string& name)
    {
        if (const char* folder = std::getenv("BRV_TEST_PNG_DIR"))
            YWin32WindowSystem::FindWindowData(&dialog)->backBuffer.SavePNG(
                YString((std::string(folder) + "/" + name + ".png").c_str()));
    }

    YStandardWindow w;
    std::size_t asked = 0;
    std::u16string id, title, shown;
    bool readOnly = false, hasCancel = false;
    int32_t width = 0, selectionFirst = 0, selectionLast = -1;

private:
    std::vector<std::function<int32_t(YEditDialog&)>> m_steps;
    YModalResponder::Function m_previous;
};

TEST_F(YEditDialogTest, TheWholeTextIsSelectedSoTypingReplacesItAndEnterConfirms)
{
    YString text("Old name");
    Script({[&](YEditDialog& d) {
        Type(d, u"New");
        SavePng(d, "edit-text");
        Press(d, kEnter);
        return 0;
    }});
    EXPECT_TRUE(EditText(&w.window, YString("Create new preset"), text, true, AnyCharacterFilter, false));
    EXPECT_EQ(text, YString("New"));
    EXPECT_EQ(id, u"EditDialog");
    EXPECT_EQ(title, u"Create new preset");
    EXPECT_EQ(selectionFirst, 0);
    EXPECT_EQ(selectionLast, 7);
    EXPECT_TRUE(hasCancel);
}

TEST_F(YEditDialogTest, CancelEscapeAndTheCloseBoxKeepTheText)
{
    const std::vector<std::pair<const char*, std::function<int32_t(YEditDialogTest&, YEditDialog&)>>> ways = {
        {"Cancel", [](YEditDialogTest& t, YEditDialog& d) { t.Click(d, *d.GetCancelButton()); return 0; }},
        {"Escape", [](YEditDialogTest& t, YEditDialog& d) { t.Press(d, kEscape); return 0; }},
        {"close box", [](YEditDialogTest&, YEditDialog&) { return -1; }},
    };
    for (const auto& [name, close] : ways)
    {
        YString text("Keep me");
        Script({[&](YEditDialog& d) {
            Type(d, u"Lost");
            return close(*this, d);
        }});
        EXPECT_FALSE(EditText(&w.window, YString("Rename preset"), text, true, AnyCharacterFilter, false)) << name;
        EXPECT_EQ(text, YString("Keep me")) << name;
        EXPECT_EQ(asked, 1u) << name;
    }
}

TEST_F(YEditDialogTest, HiddenCharactersShowAsHashesAndTheRealTextIsReturned)
{
    YString text("ab");
    Script({[&](YEditDialog& d) {
                Type(d, u"secret");
                return 0;
            },
            [&](YEditDialog& d) {
                Look(d);
                Press(d, kEnter);
                return 0;
            }});
    EXPECT_TRUE(EditText(&w.window, YString("Password"), text, true, AnyCharacterFilter, true));
    EXPECT_EQ(shown, u"######");
    EXPECT_EQ(text, YString("secret"));
}

TEST_F(YEditDialogTest, TheFilterRefusesTypedCharacters)
{
    YString text("0");
    Script({[&](YEditDialog& d) {
        Type(d, u"a1b-2.5");
        Press(d, kEnter);
        return 0;
    }});
    EXPECT_TRUE(EditText(&w.window, YString("Enter new value"), text, true, IntegerFilter, false));
    EXPECT_EQ(text, YString("1-25"));
}

TEST_F(YEditDialogTest, AReportIsReadOnlyWithOnlyOkAndAQuarterOfTheScreenWide)
{
    Script({[&](YEditDialog& d) {
        Type(d, u"typed");
        Look(d);
        SavePng(d, "report");
        Press(d, kEnter);
        return 0;
    }});
    ShowMultiLineText(&w.window, YString("Backup"), YString("12 presets saved.\nDone."));
    EXPECT_EQ(id, u"EditDialogMultiLine");
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(hasCancel);
    EXPECT_EQ(shown, u"12 presets saved.\nDone.");
    EXPECT_GE(width, 1920 / 4);
}

TEST_F(YEditDialogTest, MultiLineTextConfirmedOrCancelled)
{
    YString text("line one");
    Script({[&](YEditDialog& d) {
        Type(d, u"first");
        Click(d, *d.GetOkButton());
        return 0;
    }});
    EXPECT_TRUE(EditMultiLineText(&w.window, YString("Edit preset information"), text, true, AnyCharacterFilter, false));
    EXPECT_EQ(text, YString("first"));
    EXPECT_EQ(id, u"EditDialogMultiLine");
    EXPECT_FALSE(readOnly);
}

TEST_F(YEditDialogTest, NameWithInformationGivesBothTextsOnOkAndNeitherOnCancel)
{
    for (const bool ok : {true, false})
    {
        YString name("Warm"), info("Soft drive");
        Script({[&](YEditDialog& d) {
            Type(d, u"Hot");
            d.GetInfoEdit()->SetText(YString("Hard drive"));
            Click(d, ok ? *d.GetOkButton() : *d.GetCancelButton());
            return 0;
        }});
        EXPECT_EQ(EditTextWithInfo(&w.window, YString("Rename preset"), name, YString("Information"), info, true,
                                   AnyCharacterFilter, false),
                  ok);
        EXPECT_EQ(id, u"EditDialogWithInfo");
        EXPECT_EQ(name, YString(ok ? "Hot" : "Warm"));
        EXPECT_EQ(info, YString(ok ? "Hard drive" : "Soft drive"));
    }
}

/// Hears the texts of non-modal edit windows.
struct TextListener : YEventListener
{
    void OnText(YEditTextEventArgs& args) { texts.push_back(args.text->ToStdU16()); }
    std::vector<std::u16string> texts;
};

TEST_F(YEditDialogTest, ANonModalWindowDeliversItsTextThroughItsEventOnlyOnOk)
{
    TextListener listener;
    const auto handler = YEventHandler<YEditTextEventArgs>::Make(&listener, &TextListener::OnText);
    YEditDialog* confirmed = OpenEditTextWindow(&w.window, YString("Enter new directory name"), YString("Presets"),
                                                handler, true, AnyCharacterFilter, false);
    ASSERT_TRUE(confirmed->IsWindowVisible());
    YHeadlessDesktop::Pump();
    w.desktop.Press(*confirmed, kEnter);
    EXPECT_FALSE(confirmed->IsWindowVisible());
    EXPECT_EQ(listener.texts, (std::vector<std::u16string>{u"Presets"}));

    YEditDialog* cancelled = OpenEditTextWindow(&w.window, YString("Enter new directory name"), YString("Other"),
                                                handler, true, AnyCharacterFilter, false);
    YHeadlessDesktop::Pump();
    w.desktop.Press(*cancelled, kEscape);
    EXPECT_FALSE(cancelled->IsWindowVisible());
    EXPECT_EQ(listener.texts.size(), 1u);
    delete confirmed;
    delete cancelled;
}

} // namespace
