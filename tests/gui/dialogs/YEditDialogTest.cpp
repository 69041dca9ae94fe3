/*
 * Opens the edit dialogs on a headless desktop and checks what the user sees and what the caller
 * gets back. For a modal dialog, Script installs a responder and an idle hook, then a blocking
 * call such as EditText opens the dialog; whenever its loop runs dry, the hook hands it to the
 * next step, which injects input or returns a result. Look copies what the dialog showed into
 * fixture fields, so that it can be checked after the call has returned. The non-modal tests skip
 * Script: they hold the dialog's pointer, pump the desktop themselves and delete the window at the
 * end.
 */
#include "gui/dialogs/YEditDialog.h"
#include "tests/support/YTestPng.h"

#include "foundation/text/YCharFilter.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YOnScreenKeyboard.h"
#include "gui/standard/YPanel.h"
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
/// The style metrics of the layouts' gaps.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricDefGridLayoutSpace = 5;

/// The window's on-screen keyboard, or null.
YOnScreenKeyboard* KeyboardOf(YControl& window)
{
    // Looks at direct children only, so a keyboard nested in a panel would come back as null.
    for (int32_t i = 0; i < window.GetChildCount(); ++i)
        if (auto* keyboard = dynamic_cast<YOnScreenKeyboard*>(window.GetChild(i)))
            return keyboard;
    return nullptr;
}

/// The key showing text under control, or null.
YButton* KeyShowing(YControl& control, const char* text)
{
    // A pre-order search: control itself is tested first, then its subtree child by child, and the
    // first match ends it. A button with another caption still has its children searched.
    if (auto* button = dynamic_cast<YButton*>(&control))
    {
        // A button may have no caption, so the handle is tested before its text is read.
        const YSharedCaption& caption = *button->GetCaptionHandle();
        if (caption && caption->GetText() == text)
            return button;
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (YButton* const found = KeyShowing(*control.GetChild(i), text))
            return found;
    return nullptr;
}

/// Hears the texts of non-modal edit windows.
struct TextListener : YEventListener
{
    void OnText(YEditTextEventArgs& args) { texts.push_back(args.text->ToStdU16()); }
    std::vector<std::u16string> texts;
};

/// Counts a window's change events.
struct ChangeCounter : YEventListener
{
    void On(YControlEventArgs&) { ++changes; }
    int32_t changes = 0;
};

// Lets a test act from inside a modal loop. Calls such as EditText block until the dialog closes,
// so the steps have to be handed to Script before the call; input injected after it would come too
// late.
class YEditDialogTest : public ::testing::Test
{
public:
    YEditDialogTest()
    {
        // The layout gaps a real style reads at scale 1, not the table style's 100 + index, so
        // that the keyboard under the edit takes the room it takes for the user.
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(kMetricDefGridLayoutSpace, 8);
        w.Open(600, 400);
    }
    ~YEditDialogTest() override
    {
        // The hook is static state. It is cleared in the destructor's body, while the window w
        // still exists, so that no later loop calls the responder through it.
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    /// Each time the dialog's loop runs dry, the next step acts on it as the user; a step may
    /// return a modal result to end the run at once (-1: the window's frame closes it).
    void Script(std::vector<std::function<int32_t(YEditDialog&)>> steps)
    {
        m_steps = std::move(steps);
        // Starting again from 0 lets a test call Script several times: the next dialog gets its
        // own Look and its steps run from the first.
        asked = 0;
        m_previous = YModalResponder::Set([this](YControl& window) {
            auto& dialog = dynamic_cast<YEditDialog&>(window);
            // The automatic Look comes before the first step acts, so title, text and selection
            // describe the dialog as it opened. A test that wants a later state calls Look itself.
            if (asked == 0)
                Look(dialog);
            // Counted before the lookup, so the first request has asked = 1 and runs m_steps[0].
            // With one step, a second request has asked = 2 and gets 0 without touching the
            // vector.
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
        // Sends character messages without key presses, so this suits text; Enter and Escape go
        // through Press.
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
        // The window data is dereferenced unchecked, so the dialog must still have its system
        // window: call this from a step, not after the modal call.
        SaveTestPng(YWin32WindowSystem::FindWindowData(&dialog)->backBuffer, name);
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
    // Nothing is cleared before typing: "New" can only stand alone because the dialog opens with
    // the old name selected.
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
    // The last index is inclusive: the 8 characters of "Old name" run from 0 to 7.
    EXPECT_EQ(selectionLast, 7);
    EXPECT_TRUE(hasCancel);
}

TEST_F(YEditDialogTest, CancelEscapeAndTheCloseBoxKeepTheText)
{
    // Each function's return value becomes the step's result. Cancel and Escape return 0 and let
    // the injected input close the dialog; the close box injects nothing and returns -1.
    const std::vector<std::pair<const char*, std::function<int32_t(YEditDialogTest&, YEditDialog&)>>> ways = {
        {"Cancel", [](YEditDialogTest& t, YEditDialog& d) { t.Click(d, *d.GetCancelButton()); return 0; }},
        {"Escape", [](YEditDialogTest& t, YEditDialog& d) { t.Press(d, kEscape); return 0; }},
        {"close box", [](YEditDialogTest&, YEditDialog&) { return -1; }},
    };
    for (const auto& [name, close] : ways)
    {
        YString text("Keep me");
        Script({[&](YEditDialog& d) {
            // Typing first makes the edit differ from text, so an unchanged text shows that the
            // input was dropped and not just that nothing was entered.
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
    // Two steps, because the automatic Look sees the dialog before any typing, still holding "ab".
    // The second step looks again once the typed characters are in: "secret" has six, hence six
    // hashes.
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
        // The filter judges one character at a time: a, b and the point are refused, while 1, -, 2
        // and 5 pass, which gives "1-25". The minus passes even after a digit, so the result need
        // not be a well-formed integer.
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
    // Both rounds make the same changes and differ only in the closing button, so that button
    // alone decides whether the texts are replaced or kept.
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

// Every dialog that takes typing has the on-screen keyboard of its edit under it, above the
// buttons; a report has none.
TEST_F(YEditDialogTest, TheKeyboardOfTheEditStandsUnderItUnlessTheTextIsReadOnly)
{
    struct Case
    {
        const char* what;
        std::function<void(YControl*)> open;
        bool keyboard;
    };
    const Case cases[] = {
        {"one line",
         [](YControl* owner) {
             YString text("a");
             EditText(owner, YString("Create new preset"), text, true, AnyCharacterFilter, false);
         },
         true},
        {"several lines",
         [](YControl* owner) {
             YString text("a");
             EditMultiLineText(owner, YString("Edit preset information"), text, true, AnyCharacterFilter, false);
         },
         true},
        {"name with information",
         [](YControl* owner) {
             YString name("a"), info("b");
             EditTextWithInfo(owner, YString("Rename preset"), name, YString("Information"), info, true,
                              AnyCharacterFilter, false);
         },
         true},
        {"report", [](YControl* owner) { ShowMultiLineText(owner, YString("Backup"), YString("Done.")); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Guards against a dialog that never asks: the expectations inside the step would then be
        // skipped and the case would still pass.
        bool checked = false;
        Script({[&](YEditDialog& d) {
            SavePng(d, std::string("edit-keyboard-") + std::to_string(&c - cases));
            YOnScreenKeyboard* keyboard = KeyboardOf(d);
            EXPECT_EQ(keyboard != nullptr, c.keyboard);
            if (keyboard != nullptr)
            {
                EXPECT_EQ(keyboard->GetTarget(), d.GetEdit());
                EXPECT_TRUE(keyboard->IsVisible());
                EXPECT_GE(keyboard->GetY(), d.GetEdit()->GetY() + d.GetEdit()->GetHeight());
                EXPECT_LE(keyboard->GetY() + keyboard->GetHeight(), d.GetOkButton()->GetY());
            }
            checked = true;
            return 1;
        }});
        c.open(&w.window);
        EXPECT_TRUE(checked);
    }
}

// A click on a key of the keyboard types into the edit (replacing the selected text); the edit's
// change reaches the window's own change event, in its posted mode; OK confirms the typed text.
TEST_F(YEditDialogTest, TheKeyboardTypesIntoTheEditAndTheWindowRaisesItsChanges)
{
    TextListener listener;
    ChangeCounter counter;
    // The handler points at listener, which therefore has to live for as long as the dialog can
    // raise its event.
    const auto handler = YEventHandler<YEditTextEventArgs>::Make(&listener, &TextListener::OnText);
    YEditDialog* dialog = OpenEditTextWindow(&w.window, YString("Enter new value"), YString("12"), handler, true,
                                             IntegerFilter, false);
    dialog->GetEvent(YControl::kChange).AddListener(&counter, &ChangeCounter::On);
    YHeadlessDesktop::Pump();
    YOnScreenKeyboard* keyboard = KeyboardOf(*dialog);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(KeyShowing(*keyboard, "Q"), nullptr) << "an integer takes no letters";
    YButton* seven = KeyShowing(*keyboard, "7");
    ASSERT_NE(seven, nullptr);
    const auto click = [&](YControl& button) {
        const int32_t x = button.GetWindowX() + button.GetWidth() / 2, y = button.GetWindowY() + button.GetHeight() / 2;
        w.desktop.Mouse(*dialog, W::WM_LBUTTONDOWN, x, y);
        w.desktop.Mouse(*dialog, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
    };
    click(*seven);
    // "7" and not "127": the key's character replaced the selected "12", as typed input would.
    EXPECT_EQ(dialog->GetText(), YString("7"));
    YHeadlessDesktop::Pump();
    // The change event is posted, so it is counted only after pumping; one key gives one change.
    EXPECT_EQ(counter.changes, 1);
    click(*dialog->GetOkButton());
    EXPECT_EQ(listener.texts, (std::vector<std::u16string>{u"7"}));
    delete dialog;
}

TEST_F(YEditDialogTest, ANonModalWindowDeliversItsTextThroughItsEventOnlyOnOk)
{
    TextListener listener;
    const auto handler = YEventHandler<YEditTextEventArgs>::Make(&listener, &TextListener::OnText);
    YEditDialog* confirmed = OpenEditTextWindow(&w.window, YString("Enter new directory name"), YString("Presets"),
                                                handler, true, AnyCharacterFilter, false);
    ASSERT_TRUE(confirmed->IsWindowVisible());
    YHeadlessDesktop::Pump();
    w.desktop.Press(*confirmed, kEnter);
    // Closing hides the window but leaves the object alive, which is why it can still be queried
    // here and is deleted by the test.
    EXPECT_FALSE(confirmed->IsWindowVisible());
    EXPECT_EQ(listener.texts, (std::vector<std::u16string>{u"Presets"}));

    YEditDialog* cancelled = OpenEditTextWindow(&w.window, YString("Enter new directory name"), YString("Other"),
                                                handler, true, AnyCharacterFilter, false);
    YHeadlessDesktop::Pump();
    w.desktop.Press(*cancelled, kEscape);
    EXPECT_FALSE(cancelled->IsWindowVisible());
    // Both windows share the handler, so a delivery on Escape would have made this 2.
    EXPECT_EQ(listener.texts.size(), 1u);
    delete confirmed;
    delete cancelled;
}

} // namespace
