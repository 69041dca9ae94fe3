#include "gui/dialogs/YMessageDialog.h"

#include "gui/controls/YControlDrawer.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/shared/controls/YInformationViewer.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"

#include <algorithm>
#include <utility>

namespace
{

/// Standard icon of the "Close" button of error messages.
constexpr int32_t kCloseIcon = 26;
/// Text layout flags: one line centred vertically, and several lines.
constexpr uint8_t kSingleLine = 24, kSeveralLines = 8;
/// The message label's borders and least client width.
constexpr int32_t kLabelBorder = 10, kLabelMinimalWidth = 150;
/// Least client height of a button.
constexpr int32_t kButtonHeight = 24;
/// Modal value of the first of three choices, the next two follow: above every standard modal
/// value (1 ok, 2 cancel or closed, 3 yes, 4 no).
constexpr int32_t kFirstChoiceValue = 11;
/// Least client size of the help window.
constexpr int32_t kHelpWidth = 500, kHelpHeight = 250;

YString TitleOr(const YString& title, const char* fallback)
{
    return title.IsEmpty() ? YString::FromLiteral(fallback) : title;
}

YSharedCaption TextCaption(const char* text)
{
    return MakeSharedCaption(YString::FromLiteral(text), kSingleLine);
}

/// The message as the label shows it: a copy of the caller's caption, placed from its corner and
/// wrapped over several lines when it was a single one.
YSharedCaption LabelCaption(YSharedCaption message)
{
    if (!message)
        message = MakeSharedCaption(YString(), kSeveralLines);
    YCaption& own = message.Detach();
    own.SetPlacement(0);
    if (own.GetTextAlignment() == kSingleLine)
        own.SetTextAlignment(kSeveralLines);
    return message;
}

} // namespace

YMessageDialog::YMessageDialog(YControl* parent, const YString& title, YSharedCaption message, int32_t buttonCount,
                               int32_t defaultButton)
    : YControl(YWindowsModule::WindowHostOf(parent), YString()), m_owner(parent), m_message(std::move(message)),
      m_buttonCount(std::clamp(buttonCount, 0, kMaxButtons)),
      m_defaultButton(defaultButton >= 0 && defaultButton < m_buttonCount ? defaultButton : -1)
{
    InitWindow(*this, parent, title, true, {0, 0}, {0, 0}, false);
    MeasureMessage();
    SetFlag(YControlFlag::ResizableX, false);
    SetFlag(YControlFlag::ResizableY, false);
    SetFlag(YControlFlag::AutoSaveState, false);
    SetFlag(YControlFlag::CloseOnDeactivation, false);
    SetFlag(YControlFlag::CloseOnEscape, true);

    m_label = new YStatic(this, YString("Info"), LabelCaption(m_message));
    m_label->SetFlag(YControlFlag::PlasticAdaptSize, true);
    m_label->SetLayoutRatio(100, 100);
    m_label->SetLayoutBorder(kLabelBorder, kLabelBorder);
    m_label->SetMinimalClientSize(kLabelMinimalWidth, 0);
    SetClientControl(m_label);

    YSideLayout* const row = new YSideLayout(*this, YSideLayout::kBottom);
    for (int32_t i = 0; i < m_buttonCount; ++i)
    {
        YString number;
        number.FromInteger(i, 10, 0, u' ');
        auto* const button = new YButton(this, YString("Button").Append(number), MakeSharedCaption(YString(), kSingleLine));
        button->modalValue = 1;
        button->SetMinimalClientSize(button->GetMinimalClientWidth(), kButtonHeight);
        row->AddControl(*button);
        m_buttons[i] = button;
    }
    if (m_defaultButton >= 0)
    {
        m_buttons[m_defaultButton]->MakeDefaultButton();
        m_buttons[m_defaultButton]->SetFocus();
    }
}

void YMessageDialog::SetButton(int32_t index, const YSharedCaption& caption, int32_t modalValue)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    m_buttons[index]->SetCaption(caption);
    m_buttons[index]->modalValue = modalValue;
}

YString YMessageDialog::GetMessageText() const
{
    return m_message ? m_message->GetText() : YString();
}

YSharedCaption YMessageDialog::GetButtonCaption(int32_t index) const
{
    return m_buttons[index]->GetCaption(nullptr, YSize{0, 0});
}

int32_t YMessageDialog::GetButtonValue(int32_t index) const noexcept
{
    return m_buttons[index]->modalValue;
}

void YMessageDialog::MeasureMessage()
{
    // Measured as the caller made it: a single-line message is as wide as its one line.
    if (m_message)
        YControlDrawer::Measure(*this, [&](YDrawer& drawer) { m_messageWidth = m_message->GetSize(m_message, drawer).width; });
    YStyle* const style = GetStyle();
    YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(this) : nullptr;
    m_initialWidth = std::min(m_messageWidth, scaled != nullptr ? scaled->ScaleX(kMaxMessageWidth) : kMaxMessageWidth);
}

void YMessageDialog::FitWindow()
{
    MeasureMessage();
    ComputeMinimalSize();
    m_initialWidth = std::max(m_initialWidth, GetMinimalWidth());
    ComputeMinimalSize(); // the plastic label's height for that width
    SetWindowSize(m_initialWidth, GetMinimalHeight());
}

int32_t YMessageDialog::ExecuteModal()
{
    // Placed as it takes its size (in the middle of its owner window's monitor) or over its owner
    // control, measured at the scale of the monitor it comes onto.
    const bool centred = HasFlag(YControlFlag::MoveToScreenCenter);
    FitAtScaleOfPlace([&] {
        SetFlag(YControlFlag::MoveToScreenCenter, centred);
        FitWindow();
        if (m_owner != nullptr && !m_owner->IsRoot())
            CenterOnOwner(*m_owner, false);
    });
    // A responder that keeps pressing Escape cannot hold a question open for ever.
    for (int32_t attempt = 0; attempt <= kMaxButtons; ++attempt)
    {
        const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? DoModal() : 0;
        if (code != 0)
            return code;
        // Nobody gave the window input: the scripted answer clicks a button as the user would.
        const int32_t answer = YModalResponder::Answer(*this, m_defaultButton);
        if (answer >= 0 && answer < m_buttonCount)
            return m_buttons[answer]->modalValue;
        if (HasFlag(YControlFlag::CloseOnEscape))
            return kClosed;
    }
    return kClosed;
}

void YMessageDialog::ShowError(YControl* parent, YSharedCaption message, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Error"), std::move(message), 1, 0);
    YModalScope scope(dialog);
    dialog.SetButton(0, MakeSharedIconTextCaption(YString::FromLiteral("Close"), kCloseIcon, 1), 1);
    dialog.ExecuteModal();
}

bool YMessageDialog::AskYesNo(YControl* parent, YSharedCaption message, bool defaultYes, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Question"), std::move(message), 2, defaultYes ? 0 : 1);
    YModalScope scope(dialog);
    dialog.SetButton(0, TextCaption("Yes"), 3);
    dialog.SetButton(1, TextCaption("No"), 4);
    dialog.SetCloseOnEscape(false);
    return dialog.ExecuteModal() == 3;
}

void YMessageDialog::ShowInformation(YControl* parent, YSharedCaption message, const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Information"), std::move(message), 1, 0);
    YModalScope scope(dialog);
    dialog.SetButton(0, TextCaption("Close"), 1);
    dialog.ExecuteModal();
}

int32_t YMessageDialog::AskThreeChoices(YControl* parent, YSharedCaption message, YSharedCaption first,
                                        YSharedCaption second, YSharedCaption third, int32_t defaultButton,
                                        const YString& title)
{
    YMessageDialog dialog(parent, TitleOr(title, "Question"), std::move(message), 3, defaultButton);
    YModalScope scope(dialog);
    // The buttons' modal values stay clear of kClosed, so that closing the question cannot be
    // taken for the second choice.
    const YSharedCaption* const captions[] = {&first, &second, &third};
    for (int32_t i = 0; i < 3; ++i)
        dialog.SetButton(i, *captions[i], kFirstChoiceValue + i);
    const int32_t result = dialog.ExecuteModal();
    return result >= kFirstChoiceValue && result < kFirstChoiceValue + 3 ? result - kFirstChoiceValue + 1 : kNoChoice;
}

// --- The modal scope ----------------------------------------------------------------------------

namespace
{

/// Refreshes the cursor of the foreground window when it is one of this GUI's.
void RefreshForegroundCursor(YControl& window)
{
    YWindows* const windows = YWindows::Get();
    YWindowSystem* const ws = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    YControl* const foreground = ws != nullptr ? ws->GetForegroundControl() : nullptr;
    if (foreground != nullptr && foreground->GetModule() == window.GetModule())
        foreground->UpdateCursorAtMouse();
}

} // namespace

YModalScope::YModalScope(YControl& window) : m_window(window), m_savedCursor(-1)
{
    if (YWindows* const windows = YWindows::Get())
    {
        m_savedCursor = windows->GetForcedCursor();
        windows->SetForcedCursor(-1);
    }
    RefreshForegroundCursor(m_window);
}

YModalScope::~YModalScope()
{
    if (YWindows* const windows = YWindows::Get())
        windows->SetForcedCursor(m_savedCursor);
    RefreshForegroundCursor(m_window);
}

bool ShowHelpWindow(YControl* owner, YSharedCaption caption, const YString& title, bool withButtonRow,
                    const YSharedCaption& first, const YSharedCaption& second)
{
    YInformationViewer viewer(owner, YString::FromLiteral("help"), std::move(caption), title, withButtonRow, first,
                              second);
    YModalScope scope(viewer);
    viewer.SetMinimalClientSize(kHelpWidth, kHelpHeight);
    viewer.SetFlag(YControlFlag::AutoSaveState, false);
    return viewer.ExecuteModal() == 1;
}
