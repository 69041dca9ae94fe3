#include "gui/dialogs/YMessageDialog.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YModalResponder.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(script.shown[3].defaultButton, 2);
}

TEST(YMessageDialogTest, TheErrorButtonShowsTheCloseIcon)
{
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
    EXPECT_TRUE(YMessageDialog::AskYesNo(nullptr, Text("Sure?"), true, YString()));
    EXPECT_FALSE(YMessageDialog::AskYesNo(nullptr, Text("Sure?"), false, YString()));
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 1,
                                              YString()),
              2);
}

TEST(YMessageDialogTest, ThreeChoicesGiveTheClickedButtonsNumber)
{
    ScriptedButtons script({1, -1});
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2,
                                              YString("Import")),
              2);
    EXPECT_EQ(YMessageDialog::AskThreeChoices(nullptr, Text("How?"), Text("Add"), Text("Replace"), Text("Cancel"), 2,
                                              YString("Import")),
              YMessageDialog::kClosed);
    EXPECT_EQ(script.shown[0].title, u"Import");
}

TEST(YMessageDialogTest, MessageWithButtonsTakesGivenCaptionsOrOkAndCancel)
{
    ScriptedButtons script({0, 1, 0, -1});
    EXPECT_TRUE(ShowMessageWithButtons(nullptr, Text("Errors here"), YString("Errors"), true,
                                       MakeSharedIconTextCaption(YString("Find"), 121, 1), nullptr));
    EXPECT_FALSE(ShowMessageWithButtons(nullptr, Text("Errors here"), YString("Errors"), true, nullptr, nullptr));
    EXPECT_FALSE(ShowMessageWithButtons(nullptr, Text("Just text"), YString("Note"), false, nullptr, nullptr));
    ASSERT_EQ(script.shown.size(), 3u);
    EXPECT_EQ(script.shown[0].buttons, (std::vector<std::u16string>{u"Find", u"Cancel"}));
    EXPECT_EQ(script.shown[1].buttons, (std::vector<std::u16string>{u"Ok", u"Cancel"}));
    EXPECT_TRUE(script.shown[2].buttons.empty());
    EXPECT_EQ(script.shown[0].message, u"Errors here");
}

TEST(YMessageDialogTest, MultiLineTextIsShownReadOnly)
{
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

} // namespace
