/*
 * Checks the dialogs a plug-in asks for through YGuiPluginDialogs: messages with buttons, notices,
 * read-only text and menus. A Script object plays the user for as long as it lives: its responder
 * answers each modal window with one fixed number and notes what the window showed and who owned
 * it. The tests then compare those notes and the returned value. The responder and the installed
 * dialogs are static state, so they are put back after use.
 */
#include "gui/dialogs/YGuiPluginDialogs.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/shared/controls/YInformationViewer.h"
#include "gui/shared/controls/YTextViewer.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YLabel.h"
#include "gui/windows/YWindowsModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Answers every modal window with answer and notes what it showed.
class Script
{
public:
    explicit Script(int32_t answer) : m_answer(answer)
    {
        // The responder captures this, so a Script has to stay where it was built until its
        // destructor puts the previous responder back.
        m_previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            // A window of none of these types is answered too, but leaves no note.
            if (auto* dialog = dynamic_cast<YMessageDialog*>(&window))
            {
                shown.push_back(dialog->GetTitle().ToStdU16() + u": " + dialog->GetMessageText().ToStdU16());
                for (int32_t i = 0; i < dialog->GetButtonCount(); ++i)
                    buttons.push_back(dialog->GetButtonCaption(i));
                flags.push_back(dialog->GetMessage()->GetTextAlignment());
                owners.push_back(dialog->GetOwnerControl());
            }
            else if (auto* help = dynamic_cast<YInformationViewer*>(&window))
            {
                const YSharedCaption text = help->GetViewer()->GetLabel()->GetCaption(nullptr, YSize{0, 0});
                shown.push_back(help->GetTitle().ToStdU16() + u": " + text.GetText().ToStdU16());
                for (int32_t i = 0; i < help->GetButtonCount(); ++i)
                    buttons.push_back(help->GetButton(i)->GetCaption(nullptr, YSize{0, 0}));
                flags.push_back(text->GetTextAlignment());
                owners.push_back(help->GetOwnerControl());
            }
            else if (auto* edit = dynamic_cast<YEditDialog*>(&window))
            {
                shown.push_back(edit->GetTitle().ToStdU16() + u"|" + edit->GetText().ToStdU16());
                owners.push_back(edit->GetOwnerControl());
            }
            else if (auto* menu = dynamic_cast<YMenu*>(&window))
            {
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    shown.push_back(menu->GetItem(i).GetName().ToStdU16());
                owners.push_back(menu->GetOwnerControl());
            }
            return m_answer;
        });
    }
    ~Script() { YModalResponder::Set(std::move(m_previous)); }

    // The lists don't run in step: edit dialogs and menus add no buttons or flags, and a menu adds
    // one text per row but a single owner.
    std::vector<std::u16string> shown;
    std::vector<YSharedCaption> buttons;
    std::vector<uint32_t> flags;
    std::vector<YControl*> owners;

private:
    int32_t m_answer;
    YModalResponder::Function m_previous;
};

} // namespace

TEST(YGuiPluginDialogsTest, TheWindowSystemGivesThePluginItsDialogs)
{
    // Taking out whatever is installed first means that the check below can only pass through
    // YWindowsModule::Install.
    YPluginDialogs* const before = YPluginDialogs::Install(nullptr);
    YWindowsModule::Install();
    EXPECT_EQ(&YPluginDialogs::Get(), &YGuiPluginDialogs::Instance());
    YPluginDialogs::Install(before);
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
}

TEST(YGuiPluginDialogsTest, AMessageShowsTheNamedButtonAndKeepsTheDialogsOwnWord)
{
    YGuiPluginDialogs& dialogs = YGuiPluginDialogs::Instance();
    YControl editor(nullptr, YString("editor"));
    {
        // The answer is a button's value, not its index: 1 stands for the first button and 2 for
        // the second.
        Script script(2); // "Cancel"
        // The first button gets the caption "Find" and icon 121; the empty second one keeps the
        // dialog's own word.
        EXPECT_FALSE(dialogs.ShowMessageWithButtons(&editor, YString("Missing"), YString("Errors"), true,
                                                    YPluginDialogButton{YString("Find"), 121}, YPluginDialogButton()));
        ASSERT_EQ(script.buttons.size(), 2u);
        EXPECT_EQ(script.shown, (std::vector<std::u16string>{u"Errors: Missing"}));
        EXPECT_EQ(script.buttons[0]->GetText(), YString("Find"));
        EXPECT_EQ(script.buttons[0]->GetIcon(), 121);
        EXPECT_EQ(script.buttons[1]->GetText(), YString("Cancel"));
        EXPECT_EQ(script.flags[0], 0u) << "a message is shown as it is written";
        EXPECT_EQ(script.owners[0], &editor);
    }
    Script accept(1); // "Ok"
    EXPECT_TRUE(dialogs.ShowMessageWithButtons(nullptr, YString("Sure?"), YString("Question"), true,
                                               YPluginDialogButton(), YPluginDialogButton()));
    EXPECT_EQ(accept.buttons[0]->GetText(), YString("Ok"));
}

TEST(YGuiPluginDialogsTest, NoticesReportsAndMenus)
{
    YGuiPluginDialogs& dialogs = YGuiPluginDialogs::Instance();
    YControl knob(nullptr, YString("knob"));
    Script script(1);
    dialogs.ShowInformation(&knob, YString("Gain sets the level."), YString("Help"));
    dialogs.ShowMultiLineText(nullptr, YString("Parameter replacement log"), YString("a   >>>>   b\n"));
    YArray<YPluginMenuRow> rows;
    rows.Add(YPluginMenuRow{YString("Default value"), YString(), 116, 1});
    rows.Add(YPluginMenuRow{YString("Help"), YString(), 30, 4});
    // For a menu the scripted 1 picks the row by position: rows[1] is "Help", whose own number 4
    // is what comes back.
    EXPECT_EQ(dialogs.RunMenu(&knob, rows), 4);
    EXPECT_EQ(script.shown, (std::vector<std::u16string>{u"Help: Gain sets the level.",
                                                         u"Parameter replacement log|a   >>>>   b\n",
                                                         u"Default value", u"Help"}));
    EXPECT_EQ(script.flags[0], 24u);
    EXPECT_EQ(script.owners, (std::vector<YControl*>{&knob, nullptr, &knob}));

    // Built while script is still alive: it takes over the answers, so script.shown no longer
    // grows, and the two are undone in reverse order. -1 picks no row and is returned unchanged.
    Script escape(-1);
    EXPECT_EQ(dialogs.RunMenu(&knob, rows), -1);
}
