// The value control's dialogs and popups: the typed value, the item chooser and the right-click
// menu.
#include "gui/standard/YValueControl.h"

#include "graphics/names/YStdNames.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/popups/YValueEditorPopup.h"
#include "foundation/text/YCharFilter.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YItemChooserPlan.h"
#include "gui/standard/YStaticText.h"
#include "parameters/values/YValue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// Modal values of the chooser's buttons start here.
constexpr int32_t kFirstItemResult = 100;
/// Rows of the context menu.
constexpr int32_t kRowDefault = 1, kRowHelp = 2;
/// Control types of the chooser's pieces: empty spacers and background-less buttons.
constexpr int32_t kTypeEmpty = 0, kTypeNoBackground = 1;

// The popup becomes the button's parent, while the layout only receives it for placement. The item
// index is used twice: as text for the button's id and, shifted, as its modal value, which
// ShowItemChooser turns back into the index.
YButton* AddItemButton(YControl& popup, YLayout& layout, const YItemChooserPlan::Entry& entry, bool current,
                       int32_t minimalHeight)
{
    YSharedCaption caption = MakeSharedCaption(YString(std::u16string_view(entry.text)), 24);
    if (current)
    {
        // The current item stands out.
        caption.Detach().SetFontIndex(1);
        caption.Detach().SetTextColorIndex(2);
    }
    auto* const button =
        new YButton(&popup, YString(std::to_string(entry.index).c_str()), caption);
    button->SetControlType(kTypeNoBackground);
    // The shift keeps item 0 apart from the popup's lower results: item 0 gives 100, item 3 gives
    // 103.
    button->modalValue = kFirstItemResult + entry.index;
    // A height of 0 leaves the button's own minimal size alone, as the column form wants; the
    // grouped form passes 20 and keeps the button's own minimal width.
    if (minimalHeight > 0)
        button->SetMinimalClientSize(button->GetMinimalClientWidth(), minimalHeight);
    layout.AddControl(*button);
    return button;
}

// An empty 8 by 8 control with a layout ratio of 0 on both axes. The grouped form uses it between
// two groups and between a group's title and its items.
void AddSpacer(YControl& popup, YLayout& layout)
{
    auto* const spacer = new YControl(&popup, YString());
    spacer->SetControlType(kTypeEmpty);
    spacer->SetMinimalClientSize(8, 8);
    spacer->SetLayoutRatio(0, 0);
    layout.AddControl(*spacer);
}

} // namespace

// Returns true on the reset path even when the values already stood at their defaults, but false
// when the context menu closes without a choice.
bool YValueControl::ResetOrShowMenu(const YControlEvent* event)
{
    if (event != nullptr && m_value != nullptr)
    {
        // The three modifier bits are compared as a whole, so Control with Shift or Alt opens the
        // menu just as no modifier does; Control alone falls through to the reset.
        if ((event->modifiers & (YControlEvent::kControl | YControlEvent::kAlt | YControlEvent::kShift)) !=
            YControlEvent::kControl)
            return ShowContextMenu();
    }
    ResetToDefault();
    return true;
}

// Returns while the dialog is still open. The typed text arrives later through the text event, so
// nothing after this call may count on a new value.
void YValueControl::EnterValueAsText(bool second)
{
    YValue* const value = second ? m_maxValue : m_value;
    if (value == nullptr)
        return;
    YModalScope scope(*this);
    const YString name = GetValueName(second);
    YString title(second ? "Enter new maximum value" : "Enter new value");
    if (!name.IsEmpty())
    {
        // With a name such as Cutoff the title reads "Enter new value : Cutoff"; without a name
        // the separator is left out too.
        title.Append(YString(" : "));
        title.Append(name);
    }
    // The previous dialog is deleted before the new one is built, so the two never exist together.
    // The pointer is already null while the old dialog is destroyed, so a destroyed event raised
    // then finds no match in OnTextDialogDestroyed.
    m_textDialog.reset();
    // One line typed freely, so that every unit and name the display text uses reaches the
    // value's parser whole; OK takes only a text the parser reads, and a cancelled entry leaves the
    // value alone.
    m_textDialog = std::make_unique<YEditDialog>(this, YString(second ? "EditDialog" : "ValueByText"), title,
                                                 value->GetDisplayText(), true, AnyCharacterFilter, false,
                                                 YEditDialog::kSingleLine, false);
    YEditDialog& dialog = *m_textDialog;
    dialog.SetTextCheck([value](const YString& text) { return value->AcceptsDisplayText(text); });
    dialog.GetEvent(kDestroyed).AddListener(this, &YValueControl::OnTextDialogDestroyed);
    // The choice of handler records which of the two values is being edited, since the handlers
    // themselves pass the matching flag on to OnTextEntered.
    if (second)
        dialog.GetTextEvent().AddListener(this, &YValueControl::OnMaxTextEntered);
    else
    {
        CreateEditorPopup(*value, dialog);
        dialog.CenterOnOwner(*this, false);
        dialog.GetTextEvent().AddListener(this, &YValueControl::OnValueTextEntered);
    }
    dialog.OpenWindow();
}

void YValueControl::OnValueTextEntered(YEditTextEventArgs& args)
{
    if (args.text != nullptr)
        OnTextEntered(*args.text, false);
}

void YValueControl::OnMaxTextEntered(YEditTextEventArgs& args)
{
    if (args.text != nullptr)
        OnTextEntered(*args.text, true);
}

// Gives up the pointer without deleting, because the dialog is already being destroyed and a later
// reset would delete it a second time. The comparison leaves the pointer alone when the event
// concerns another dialog.
void YValueControl::OnTextDialogDestroyed(YControlEventArgs& args)
{
    if (args.control == m_textDialog.get())
        (void)m_textDialog.release();
}

void YValueControl::OnTextEntered(const YString& text, bool second)
{
    // The value is looked up again when the text arrives and not remembered from the opening, so a
    // value removed meanwhile ends the entry here.
    YValue* const value = second ? m_maxValue : m_value;
    if (value == nullptr)
        return;
    value->ParseDisplayText(text);
    // Clamping comes before the change event so that listeners read the limited value, not the raw
    // typed one.
    value->Clamp();
    ExecuteOnChange(*this);
    Actualise();
}

void YValueControl::ShowItemChooser()
{
    if (m_value == nullptr)
        return;
    const int32_t count = m_value->GetStepCount();
    std::vector<std::u16string> texts;
    // A negative count is raised to 0 first, because its cast to size_t would ask for an enormous
    // reservation.
    texts.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(m_value->GetStepText(i).ToStdU16());
    const YItemChooserPlan plan = YItemChooserPlan::Make(texts, m_value->GetMenuColumnSize());
    const int32_t current = YItemChooserPlan::CurrentItem(count, m_value->GetNormalized());
    if (plan.form == YItemChooserPlan::kList)
    {
        // The entries are copied into the member because the plan ends with this call, while the
        // menu stays open and reports its pick through MenuClosed.
        m_itemList.entries = plan.entries;
        m_itemList.current = current;
        m_itemList.OpenMenu(this);
        return;
    }

    YString popupName = GetName();
    popupName.Append(YString("Menu"));
    std::unique_ptr<YControl> popup(CreatePopupWindow(this, popupName));
    if (plan.form == YItemChooserPlan::kColumns)
    {
        const int32_t perColumn = m_value->GetMenuColumnSize();
        YLayout* column = nullptr;
        int32_t inColumn = 0;
        for (const YItemChooserPlan::Entry& entry : plan.entries)
        {
            // Starts a column for the first entry and whenever the current one is full: with 8 per
            // column, entries 0 to 7 fill the first and entry 8 opens the second.
            if (column == nullptr || inColumn == perColumn)
            {
                column = new YSideLayout(*popup, YSideLayout::kTop);
                inColumn = 0;
            }
            AddItemButton(*popup, *column, entry, entry.index == current, 0);
            ++inColumn;
        }
    }
    else
    {
        for (size_t g = 0; g < plan.groups.size(); ++g)
        {
            // The gap goes before each group but the first, so none stands at the outer edge.
            if (g > 0)
                AddSpacer(*popup, *new YSideLayout(*popup, YSideLayout::kLeft));
            YLayout* const group = new YSideLayout(*popup, YSideLayout::kLeft);
            auto* const title = new YStaticText(popup.get(), YString(),
                                                MakeSharedCaption(YString(std::u16string_view(plan.groups[g].title)), 24),
                                                false);
            title->SetFont(5);
            title->SetLayoutBorder(10, title->GetLayoutBorderY());
            title->SetLayoutRatio(0, 0);
            group->AddControl(*title);
            AddSpacer(*popup, *group);
            for (const YItemChooserPlan::Entry& entry : plan.groups[g].entries)
                AddItemButton(*popup, *group, entry, entry.index == current, 20);
        }
    }
    // Blocks until the popup ends. A result below 100 picks nothing; 103 selects item 3.
    const int32_t result = popup->PopupAtCursor();
    if (result >= kFirstItemResult)
        OnItemChosen(result - kFirstItemResult);
}

// The shared end of all three chooser forms. A new item text can need another size, hence the
// layout update instead of a mere repaint.
void YValueControl::OnItemChosen(int64_t index)
{
    if (index < 0 || m_value == nullptr)
        return;
    m_value->SelectStep(static_cast<int32_t>(index));
    ExecuteOnChange(*this);
    UpdateLayout();
}

// Each row carries its entry's index as its value, which comes back in MenuClosed. The column
// count is a whole-number division, so 100 rows give 3 columns.
void YValueControl::ItemList::FillMenu(YMenu& menu)
{
    for (const YItemChooserPlan::Entry& entry : entries)
    {
        auto* const row =
            new YMenuItem(YString(std::u16string_view(entry.text)), YString(), -1, static_cast<uint64_t>(entry.index));
        if (entry.index == current)
        {
            // The current item stands out.
            row->Caption().Detach().SetFontIndex(1);
            row->Caption().Detach().SetTextColorIndex(2);
        }
        menu.AddItem(row);
    }
    // Long lists spread over columns of about 32 rows.
    if (menu.GetItemCount() >= 33)
        menu.SetColumnCount(menu.GetItemCount() / 32);
}

void YValueControl::ItemList::MenuClosed(YMenu&, int64_t value, YControl*)
{
    // The value is passed on unchecked, since OnItemChosen ignores negative ones.
    m_control.OnItemChosen(value);
}

bool YValueControl::ShowContextMenu()
{
    YMenu menu(this, YString());
    menu.AddItem(new YMenuItem(YString("Default value"), YString("Resets the parameter to its default value."),
                               YStdNames::Icons().Find(YString::FromLiteral("reset")), kRowDefault));
    // Without a help text the menu has a single row, so the else branch below is reached only for
    // the help row.
    if (!GetHelp().IsEmpty())
        menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the parameter."), YStdNames::Icons().Find(YString::FromLiteral("help")),
                                   kRowHelp));
    if (menu.Run() != YMenu::kChosen)
        return false;
    if (menu.GetChosenValue() == kRowDefault)
        ResetToDefault();
    else
        ShowHelpOf(0, this);
    return true;
}
