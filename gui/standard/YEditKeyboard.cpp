#include "gui/standard/YEdit.h"

#include "gui/layouts/YLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YOnScreenKeyboard.h"

// The edit's on-screen keyboard: a window of its own holding a private copy of the edit, or a
// keyboard embedded elsewhere that types into the edit directly.

namespace
{

constexpr int32_t kTypeWindow = 2;
/// The style font of the keyboard window's edit.
constexpr int32_t kKeyboardEditFont = 4;

} // namespace

void YEdit::OnKeyboardButton(YControlEventArgs&)
{
    OpenKeyboard();
}

void YEdit::CloseKeyboardWindow() noexcept
{
    if (m_keyboardWindow == nullptr)
        return;
    // The window's close event must not reach this edit once it goes (or while it is destroyed).
    m_keyboardWindow->GetEvent(kClose).RemoveHandlersOf(this);
    delete m_keyboardWindow;
    m_keyboardWindow = nullptr;
    m_keyboardEdit = nullptr;
}

void YEdit::OpenKeyboard()
{
    m_keyboardEdit = nullptr;
    auto* keyboard = new YOnScreenKeyboard(nullptr, YString("Keyboard"), m_filter, m_multiLine);
    CloseKeyboardWindow();
    m_keyboardWindow = keyboard;
    keyboard->SetControlType(kTypeWindow);
    auto* inner = new YEdit(keyboard, YString("Edit"), m_text, false);
    m_keyboardEdit = inner;
    keyboard->SetTarget(inner);
    inner->SetFont(kKeyboardEditFont);
    CopySettingsTo(*inner);
    inner->SetLayoutRatio(inner->GetLayoutRatioX(), m_multiLine ? 100 : 0);
    keyboard->GetEditLayout().AddControl(*inner);
    auto* close = new YButton(keyboard, YString("Close"), YButton::kClose);
    close->SetFlag(YControlFlag::TabStop, false);
    keyboard->GetCloseLayout().AddControl(*close);
    YControl::InitWindow(*keyboard, this, YString("Keyboard"), false, YPoint{0, 0}, YSize{0, 0}, false);
    keyboard->SetFlag(YControlFlag::AutoSaveState, false);
    keyboard->CenterOnOwner(*this, false);
    keyboard->GetEvent(kClose).AddListener(this, &YEdit::OnKeyboardClosed);
    inner->SetFocus();
    keyboard->OpenWindow();
}

YOnScreenKeyboard* YEdit::CreateKeyboard(YControl* parent)
{
    auto* keyboard = new YOnScreenKeyboard(parent, YString("Keyboard"), m_filter, m_multiLine);
    keyboard->SetTarget(this);
    return keyboard;
}

void YEdit::OnKeyboardClosed(YControlEventArgs&)
{
    if (m_keyboardEdit == nullptr)
        return;
    m_keyboardEdit->CopySettingsTo(*this);
    PostChange();
    YControlEventArgs args;
    args.control = this;
    m_enterEvent.PostEvent(args);
}
