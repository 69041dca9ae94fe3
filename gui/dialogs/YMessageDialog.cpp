#include "gui/dialogs/YMessageDialog.h"

#include "gui/dialogs/YModalResponder.h"

#include <utility>

namespace
{

/// Standard icon of the "Close" button of error messages.
constexpr int32_t kCloseIcon = 26;

YString TitleOr(const YString& title, const char* fallback)
{
    return title.IsEmpty() ? YString::FromLiteral(fallback) : title;
}

YSharedCaption TextCaption(const char* text)
{
    return MakeSharedCaption(YString::FromLiteral(text), 24);
}

bool HasText(const YSharedCaption& caption)
{
    return caption && (!caption->GetText().IsEmpty() || caption->GetIcon() >= 0);
}

} // namespace

YMessageDialog::YMessageDialog(YControl* parent, const YString& title, YSharedCaption message, int32_t buttonCount,
                               int32_t defaultButton)
    : YControl(nullptr, YString()), m_owner(parent), m_title(title), m_message(std::move(message)),
      m_buttonCount(buttonCount < 0 ? 0 : (buttonCount > kMaxButtons ? kMaxButtons : buttonCount)),
      m_defaultButton(defaultButton >= 0 && defaultButton < m_buttonCount ? defaultButton : -1)
{
    for (int32_t i = 0; i < m_buttonCount; ++i)
        m_buttons[i].caption = MakeSharedCaption(YString(), 24);
}

void YMessageDialog::SetButton(int32_t index, YSharedCaption caption, int32_t modalValue)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    m_buttons[index].caption = std::move(caption);
    m_buttons[index].modalValue = modalValue;
}

YString YMessageDialog::GetMessageText() const
{
    return m_message ? m_message->GetText() : YString();
}

int32_t YMessageDialog::ExecuteModal()
{
    for (int32_t attempt = 0; attempt <= kMaxButtons; ++attempt)
    {
        const int32_t answer = YModalResponder::Answer(*this, m_defaultButton);
        if (answer >= 0 && answer < m_buttonCount)
            return m_buttons[answer].modalValue;
        if (m_closeOnEscape)
            return kClosed;
    }
    return kClosed;
}

void YMessageDialog::ShowError(YControl* parent, YSharedCaption message, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Error"), std::move(message), 1, 0);
    dialog.SetButton(0, MakeSharedIconTextCaption(YString::FromLiteral("Close"), kCloseIcon, 1), 1);
    dialog.ExecuteModal();
}

bool YMessageDialog::AskYesNo(YControl* parent, YSharedCaption message, bool defaultYes, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Question"), std::move(message), 2, defaultYes ? 0 : 1);
    dialog.SetButton(0, TextCaption("Yes"), 3);
    dialog.SetButton(1, TextCaption("No"), 4);
    dialog.SetCloseOnEscape(false);
    return dialog.ExecuteModal() == 3;
}

void YMessageDialog::ShowInformation(YControl* parent, YSharedCaption message, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Information"), std::move(message), 1, 0);
    dialog.SetButton(0, TextCaption("Close"), 1);
    dialog.ExecuteModal();
}

int32_t YMessageDialog::AskThreeChoices(YControl* parent, YSharedCaption message, YSharedCaption first,
                                        YSharedCaption second, YSharedCaption third, int32_t defaultButton,
                                        const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Question"), std::move(message), 3, defaultButton);
    dialog.SetButton(0, std::move(first), 1);
    dialog.SetButton(1, std::move(second), 2);
    dialog.SetButton(2, std::move(third), 3);
    return dialog.ExecuteModal();
}

bool ShowMessageWithButtons(YControl* parent, YSharedCaption message, const YString& title, bool buttons,
                            YSharedCaption first, YSharedCaption second)
{
    YMessageDialog dialog(parent, title, std::move(message), buttons ? 2 : 0, buttons ? 0 : -1);
    if (buttons)
    {
        dialog.SetButton(0, HasText(first) ? std::move(first) : TextCaption("Ok"), 1);
        dialog.SetButton(1, HasText(second) ? std::move(second) : TextCaption("Cancel"), 2);
    }
    return dialog.ExecuteModal() == 1;
}
