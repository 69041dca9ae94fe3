/*
 * Checks the message dialogs at two levels. In the plain tests a responder such as ScriptedButtons
 * can answer with a button index directly, which covers titles, captions, default buttons and
 * returned values. The YMessageDialogWindowTest cases open the dialogs over a headless window and
 * inject keys and clicks: Script sets the steps, the blocking call opens the dialog, and each time
 * its loop runs dry the next step acts. Look copies what was shown, so that it can be checked
 * after the dialog has closed.
 */
#include "gui/dialogs/YMessageDialog.h"
#include "tests/support/YTestPng.h"

#include "graphics/text/YTextLayout.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

namespace
{

/// What a dialog showed: its title, message and button captions.
struct Shown
{
    std::u16string title;
    std::u16string message;
    std::vector<std::u16string> buttons;
    // Stays -1 in the record of an edit dialog, which fills in only the title and the message.
    int32_t defaultButton = -1;
};

/// Clicks the given buttons in turn (then Escape) and records every dialog.
class ScriptedButtons
{
public:
    explicit ScriptedButtons(std::vector<int32_t> answers) : m_answers(std::move(answers))
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            Shown record;
            if (auto* dialog = dynamic_cast<YMessageDialog*>(&window))
            {
                record.title = dialog->GetTitle().ToStdU16();
                record.message = dialog->GetMessageText().ToStdU16();
                for (int32_t i = 0; i < dialog->GetButtonCount(); ++i)
                    record.buttons.push_back(dialog->GetButtonCaption(i)->GetText().ToStdU16());
                record.defaultButton = dialog->GetDefaultButton();
            }
            else if (auto* edit = dynamic_cast<YEditDialog*>(&window))
            {
                record.title = edit->GetTitle().ToStdU16();
                record.message = edit->GetText().ToStdU16();
            }
            shown.push_back(record);
            // Each dialog shown uses up one answer; once they run out the answer is -1, Escape. A
            // yes/no question asks again on -1, so its list has to end with a real button.
            return m_next < m_answers.size() ? m_answers[m_next++] : -1;
        });
    }
    ~ScriptedButtons() { YModalResponder::Set(std::move(m_previous)); }

    std::vector<Shown> shown;

private:
    std::vector<int32_t> m_answers;
    std::size_t m_next = 0;
    YModalResponder::Function m_previous;
};

YSharedCaption Text(const char* text)
{
    return MakeSharedCaption(YString(text), 24);
}

TEST(YMessageDialogTest, EmptyTitlesGiveTheDefaultTitles)
{
    // One answer for each of the four dialogs below, in order; 0 clicks the first button.
    ScriptedButtons script({0, 0, 0, 0});
    YMessageDialog::ShowError(nullptr, Text("Could not read."), YString());
    YMessageDialog::AskYesNo(nullptr, Text("Replace?"), true, YString());
    YMessageDialog::ShowInformation(nullptr, Text("Done."), YString());
    YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2, YString());
    ASSERT_EQ(script.shown.size(), 4u);
    EXPECT_EQ(script.shown[0].title, u"Error");
    EXPECT_EQ(script.shown[0].buttons, (std::vector<std::u16string>{u"Close"}));
    EXPECT_EQ(script.shown[1].title, u"Question");
    EXPECT_EQ(script.shown[1].buttons, (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_EQ(script.shown[2].title, u"Information");
    EXPECT_EQ(script.shown[3].title, u"Question");
    EXPECT_EQ(script.shown[3].buttons, (std::vector<std::u16string>{u"Add", u"Replace", u"Cancel"}));
    // The default passed in counts from 0, so 2 is "Cancel".
    EXPECT_EQ(script.shown[3].defaultButton, 2);
}

TEST(YMessageDialogTest, TheErrorButtonShowsTheCloseIcon)
{
    // Uses its own responder because ScriptedButtons records only a button's text, not its icon.
    YModalResponder::Function previous = YModalResponder::Set([](YControl& window) {
        auto& shown = dynamic_cast<YMessageDialog&>(window);
        EXPECT_EQ(shown.GetButtonCaption(0)->GetIcon(), 26);
        return 0;
    });
    YMessageDialog::ShowError(nullptr, Text("x"), YString("Oops"));
    YModalResponder::Set(std::move(previous));
}

TEST(YMessageDialogTest, AskYesNoAnswersTheScriptedButton)
{
    struct Case
    {
        bool defaultYes;
        std::vector<int32_t> answers;
        bool result;
        std::size_t asked;
    };
    const Case cases[] = {
        {true, {0}, true, 1},
        {true, {1}, false, 1},
        {false, {0}, true, 1},
        {false, {-1, 1}, false, 2}, // Escape leaves the question open
        {false, {-1, -1, 0}, true, 3},
    };
    // Traced for {false, {-1, -1, 0}, true, 3}: the two -1 answers each bring the question back,
    // then 0 clicks "Yes", so the call returns true after three records, the first of them with
    // default button 1, "No".
    for (const Case& c : cases)
    {
        ScriptedButtons script(c.answers);
        EXPECT_EQ(YMessageDialog::AskYesNo(nullptr, Text("Sure?"), c.defaultYes, YString()), c.result);
        EXPECT_EQ(script.shown.size(), c.asked);
        EXPECT_EQ(script.shown[0].defaultButton, c.defaultYes ? 0 : 1);
    }
}

TEST(YMessageDialogTest, WithoutAResponderEnterClicksTheDefaultButton)
{
    // No responder is set here, so the default alone decides. For three choices the default counts
    // from 0 but the result from 1: default 1 is "Replace", returned as 2.
    EXPECT_TRUE(YMessageDialog::AskYesNo(nullptr, Text("Sure?"), true, YString()));
    EXPECT_FALSE(YMessageDialog::AskYesNo(nullptr, Text("Sure?"), false, YString()));
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 1,
                                              YString()),
              2);
}

TEST(YMessageDialogTest, ThreeChoicesGiveTheClickedButtonsNumber)
{
    // The first call takes index 1, "Replace", and returns its number 2; the second call takes the
    // -1.
    ScriptedButtons script({1, -1});
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2,
                                              YString("Import")),
              2);
    // Escape is no choice: it cannot be taken for the second button.
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2,
                                              YString("Import")),
              YMessageDialog::kNoChoice);
    EXPECT_EQ(script.shown[0].title, u"Import");
}

TEST(YMessageDialogTest, MultiLineTextIsShownReadOnly)
{
    // The responder writes to this local by reference, so the previous one is put back before the
    // test ends. The flag shows that the responder ran at all; its expectations would otherwise be
    // skipped silently.
    bool seen = false;
    YControl owner(nullptr, YString("editor"));
    YModalResponder::Function previous = YModalResponder::Set([&](YControl& window) {
        auto& edit = dynamic_cast<YEditDialog&>(window);
        EXPECT_EQ(edit.GetTitle(), YString("Parameter replacement log"));
        EXPECT_EQ(edit.GetText(), YString("a   >>>>   b\n"));
        EXPECT_TRUE(edit.IsReadOnly());
        EXPECT_EQ(edit.GetMode(), YEditDialog::kMultiLine);
        EXPECT_EQ(edit.GetOwnerControl(), &owner);
        seen = true;
        return 1;
    });
    ShowMultiLineText(&owner, YString("Parameter replacement log"), YString("a   >>>>   b\n"));
    YModalResponder::Set(std::move(previous));
    EXPECT_TRUE(seen);
}

using W = YHeadlessWindows;
constexpr int32_t kEnter = 13, kEscape = 27;
/// The style metrics of the layouts' gaps.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricDefGridLayoutSpace = 5;
/// The frame every control keeps in the standard test style, and the message label's border.
constexpr int32_t kFrame = 2, kLabelBorder = 10;

/// The dialogs over an open window of the test style at a scale; the user's keys and clicks are
/// injected into the dialog's window while its modal loop runs.
class YMessageDialogWindowTest : public ::testing::TestWithParam<double>
{
protected:
    YMessageDialogWindowTest() : w(GetParam())
    {
        // The layout gaps a real style reads at this scale ("DefLayoutSpace" 1 plus the scaled 2
        // less 2, "DefGridLayoutSpace" 8 scaled), not the table style's 100 + index, which no
        // scale touches and which made the dialogs' proportions at scale 2 those of no style.
        w.style.SetMetric(kMetricDefLayoutSpace, 1 + Scaled(2) - 2);
        // At scale 1 the two gaps are 1 + 2 - 2 = 1 and 8; at scale 2 they are 1 + 4 - 2 = 3 and
        // 16.
        w.style.SetMetric(kMetricDefGridLayoutSpace, Scaled(8));
        w.Open(600, 400);
    }
    ~YMessageDialogWindowTest() override
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    /// Each time the dialog's loop runs dry, the next step acts on the dialog as the user.
    void Script(std::vector<std::function<void(YMessageDialog&)>> steps)
    {
        // The count in asked is not reset here: a test that opens a second dialog sets it to 0
        // beforehand. Otherwise the field first would keep the earlier dialog's look and the count
        // would already be past the new steps.
        m_steps = std::move(steps);
        m_previous = YModalResponder::Set([this](YControl& window) {
            auto& dialog = dynamic_cast<YMessageDialog&>(window);
            if (asked == 0)
                first = Look(dialog);
            ++asked;
            if (asked > m_steps.size())
                return 0; // nobody answers: the run ends without input
            m_steps[asked - 1](dialog);
            // With input injected, this 0 is no answer: the key or click decides. Enter on a
            // default of "No" makes AskYesNo return false, although button 0 is "Yes".
            return 0;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    void Press(YMessageDialog& dialog, int32_t key)
    {
        W::InjectKey(w.desktop.Handle(dialog), key, true);
        W::InjectKey(w.desktop.Handle(dialog), key, false);
    }
    void Click(YMessageDialog& dialog, int32_t button)
    {
        // The index counts from 0 and must be below GetButtonCount, as the result is dereferenced
        // unchecked.
        YButton& b = *dialog.GetButton(button);
        const int32_t x = b.GetWindowX() + b.GetWidth() / 2, y = b.GetWindowY() + b.GetHeight() / 2;
        W::InjectMouse(w.desktop.Handle(dialog), W::WM_LBUTTONDOWN, x, y);
        W::InjectMouse(w.desktop.Handle(dialog), W::WM_LBUTTONUP, x, y);
    }
    /// What the user sees of the dialog, its picture written as name.png.
    struct Look
    {
        // Takes texts and sizes by value, so the record outlives the dialog; owner is a bare
        // pointer, used for comparison only.
        explicit Look(YMessageDialog& d)
            : title(d.GetTitle().ToStdU16()), labelId(d.GetMessageLabel()->GetName().ToStdU16()),
              owner(d.GetOwnerWindow()), width(d.GetWidth()), height(d.GetHeight()),
              labelHeight(d.GetMessageLabel()->GetHeight())
        {
            for (int32_t i = 0; i < d.GetButtonCount(); ++i)
            {
                ids.push_back(d.GetButton(i)->GetName().ToStdU16());
                captions.push_back(d.GetButtonCaption(i)->GetText().ToStdU16());
            }
        }
        // Needed for the member first, which exists before any dialog has been shown; the
        // constructor above suppresses the implicit default one.
        Look() = default;
        std::u16string title, labelId;
        const YControl* owner = nullptr;
        int32_t width = 0, height = 0, labelHeight = 0;
        std::vector<std::u16string> ids, captions;
    };
    static void SavePng(const YControl& dialog, const std::string& name)
    {
        SaveTestPng(YWin32WindowSystem::FindWindowData(&dialog)->backBuffer, name);
    }
    // Rounds to the nearest pixel by adding a half before the cut, which works for lengths from 0
    // up. Scaled(150) is 150 at scale 1 and 300 at scale 2.
    int32_t Scaled(int32_t length) const { return static_cast<int32_t>(length * GetParam() + 0.5); }

    YStandardWindow w;
    std::size_t asked = 0;
    Look first;

private:
    std::vector<std::function<void(YMessageDialog&)>> m_steps;
    YModalResponder::Function m_previous;
};

TEST_P(YMessageDialogWindowTest, AQuestionIsAWindowOverItsOwnerAndEnterAnswersTheDefault)
{
    Script({[&](YMessageDialog& d) {
        SavePng(d, "question-" + std::to_string(Scaled(1)));
        Press(d, kEnter);
    }});
    EXPECT_FALSE(YMessageDialog::AskYesNo(&w.window, Text("Replace the file?"), false, YString()));
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(first.title, u"Question");
    EXPECT_EQ(first.owner, &w.window);
    EXPECT_EQ(first.labelId, u"Info");
    EXPECT_EQ(first.ids, (std::vector<std::u16string>{u"Button0", u"Button1"}));
    EXPECT_EQ(first.captions, (std::vector<std::u16string>{u"Yes", u"No"}));
}

TEST_P(YMessageDialogWindowTest, EscapeLeavesAQuestionOpenAndClosesTheOthers)
{
    // The Escape of step one must not close the question, or the second step would never run. The
    // click goes to "Yes" while the default is "No", so true can only come from the click.
    Script({[&](YMessageDialog& d) { Press(d, kEscape); }, [&](YMessageDialog& d) { Click(d, 0); }});
    EXPECT_TRUE(YMessageDialog::AskYesNo(&w.window, Text("Sure?"), false, YString()));
    EXPECT_EQ(asked, 2u); // still open after Escape; the click on "Yes" answered

    asked = 0;
    Script({[&](YMessageDialog& d) { Press(d, kEscape); }});
    EXPECT_EQ(YMessageDialog::AskThreeChoices(&w.window, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 0,
                                              YString("Import")),
              YMessageDialog::kNoChoice);
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(first.title, u"Import");

    asked = 0;
    Script({[&](YMessageDialog& d) { Press(d, kEscape); }});
    YMessageDialog::ShowError(&w.window, Text("Could not read the file."), YString());
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(first.title, u"Error");
}

TEST_P(YMessageDialogWindowTest, AClickAnswersWithThatButtonsValue)
{
    // Index 1 is "Replace", whose value is 2. The default passed to the call is also written 2,
    // but that is the index of "Cancel" and not a value.
    Script({[&](YMessageDialog& d) { Click(d, 1); }});
    EXPECT_EQ(YMessageDialog::AskThreeChoices(&w.window, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2,
                                              YString()),
              2);
    EXPECT_EQ(first.captions, (std::vector<std::u16string>{u"Add", u"Replace", u"Cancel"}));
}

TEST_P(YMessageDialogWindowTest, AShortMessageGivesANarrowWindowAndALongOneWrapsAt800ScaledPixels)
{
    Script({[&](YMessageDialog& d) {
        SavePng(d, "short-" + std::to_string(Scaled(1)));
        Press(d, kEnter);
    }});
    YMessageDialog::ShowInformation(&w.window, Text("Done."), YString());
    // Kept as a copy, because the next dialog overwrites first once asked is back at 0.
    const Look small = first;

    std::string longText;
    // The sentence has 40 characters with its trailing space, so 40 rounds give 1600, far too many
    // for one line.
    for (int32_t i = 0; i < 40; ++i)
        longText += "The preset folder could not be written. ";
    asked = 0;
    Script({[&](YMessageDialog& d) {
        SavePng(d, "long-" + std::to_string(Scaled(1)));
        Press(d, kEnter);
    }});
    YMessageDialog::ShowInformation(&w.window, Text(longText.c_str()), YString());
    const Look large = first;
    EXPECT_EQ(large.width, Scaled(YMessageDialog::kMaxMessageWidth));
    EXPECT_GT(large.labelHeight, 3 * small.labelHeight); // wrapped over several lines
    // The short one is only as wide as the label's least width and its borders need.
    EXPECT_GE(small.width, 150 + 2 * 10);
    EXPECT_LT(small.width, Scaled(300));
    EXPECT_LT(small.height, large.height);
}

// The window's width: the message's one-line width up to 800 scaled pixels, but at least what the
// label needs (its least width of 150 scaled, its borders and its frame).
TEST_P(YMessageDialogWindowTest, TheWidthIsTheMessagesUpTo800ScaledPixelsAndAtLeastTheLabels)
{
    std::string longText;
    for (int32_t i = 0; i < 40; ++i)
        longText += "The preset folder could not be written. ";
    // Only the 150 is scaled; the border of 10 and the frame of 2 count once on each side as they
    // are. That makes 150 + 20 + 4 = 174 at scale 1 and 300 + 20 + 4 = 324 at scale 2.
    const int32_t least = Scaled(150) + 2 * kLabelBorder + 2 * kFrame;
    for (const std::string& text : {std::string("Done."), std::string("The preset folder could not be written."),
                                    std::string("The preset folder could not be written, nor its backup."), longText})
    {
        // Keeps the 1600-character text short in failure output.
        SCOPED_TRACE(text.substr(0, 60));
        // The one-line width is measured rather than written down, so the expectation follows the
        // font in use.
        const int32_t one = YTextLayout::Measure(w.style.GetFont(0, nullptr), YString(text.c_str())).width;
        asked = 0;
        Script({[&](YMessageDialog& d) { Press(d, kEnter); }});
        YMessageDialog::ShowInformation(&w.window, Text(text.c_str()), YString());
        // The cap is applied first and the minimum last. At scale 1 a line of 90 pixels gives 174,
        // one of 500 gives 500 and one of 8000 gives 800.
        EXPECT_EQ(first.width, std::max(std::min(one, Scaled(YMessageDialog::kMaxMessageWidth)), least));
    }
}

TEST_P(YMessageDialogWindowTest, AWaitCursorGivesWayWhileTheDialogIsOpenAndComesBackAfter)
{
    w.desktop.windows.EnterCaptureMode(); // a long task shows the wait cursor
    // Starts at 0, which is neither the -1 expected while the dialog is open nor the 1 expected
    // after it, so a step that never ran fails the test.
    int32_t forcedWhileOpen = 0;
    Script({[&](YMessageDialog& d) {
        // Read inside the step, since the wait cursor is back by the time ShowError returns.
        forcedWhileOpen = w.desktop.windows.GetForcedCursor();
        Press(d, kEnter);
    }});
    YMessageDialog::ShowError(&w.window, Text("Could not read the file."), YString());
    EXPECT_EQ(forcedWhileOpen, -1);
    EXPECT_EQ(w.desktop.windows.GetForcedCursor(), 1);
    w.desktop.windows.LeaveCaptureMode();
}

// Every TEST_P above runs once at scale 1 and once at scale 2. The picture names carry Scaled(1),
// so the two runs write separate files.
INSTANTIATE_TEST_SUITE_P(Scales, YMessageDialogWindowTest, ::testing::Values(1.0, 2.0));

} // namespace
