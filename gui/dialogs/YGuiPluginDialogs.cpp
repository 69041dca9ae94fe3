#include "gui/dialogs/YGuiPluginDialogs.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"

namespace
{

// Caption flags: a message as it is written; a notice on one line, vertically centred.
constexpr uint32_t kMessageFlags = 0;
constexpr uint32_t kNoticeFlags = 24;

YControl* AsControl(YBoundControl* owner) noexcept
{
    // Every control the GUI binds to the plug-in is one of its controls.
    return dynamic_cast<YControl*>(owner);
}

/// A button's caption: its text beside its icon, or none, so the dialog keeps its own word.
YSharedCaption ButtonCaption(const YPluginDialogButton& button)
{
    if (button.icon >= 0)
        return MakeSharedIconTextCaption(button.text, button.icon, 1);
    if (!button.text.IsEmpty())
        return MakeSharedCaption(button.text, kNoticeFlags);
    return YSharedCaption();
}

} // namespace

bool YGuiPluginDialogs::ShowMessageWithButtons(YBoundControl* owner, const YString& message, const YString& title,
                                               bool buttons, const YPluginDialogButton& first,
                                               const YPluginDialogButton& second)
{
    return ShowHelpWindow(AsControl(owner), MakeSharedCaption(message, kMessageFlags), title, buttons,
                          ButtonCaption(first), ButtonCaption(second));
}

void YGuiPluginDialogs::ShowInformation(YBoundControl* owner, const YString& message, const YString& title)
{
    YMessageDialog::ShowInformation(AsControl(owner), MakeSharedCaption(message, kNoticeFlags), title);
}

void YGuiPluginDialogs::ShowMultiLineText(YBoundControl* owner, const YString& title, const YString& text)
{
    ::ShowMultiLineText(AsControl(owner), title, text);
}

int64_t YGuiPluginDialogs::RunMenu(YBoundControl* owner, const YArray<YPluginMenuRow>& rows)
{
    YMenu menu(AsControl(owner), YString());
    for (const YPluginMenuRow& row : rows)
        menu.AddItem(new YMenuItem(row.name, row.description, row.icon, row.value));
    if (menu.Run() != YMenu::kChosen)
        return -1;
    return menu.GetChosenValue();
}

YGuiPluginDialogs& YGuiPluginDialogs::Instance()
{
    static YGuiPluginDialogs s_instance;
    return s_instance;
}
