/*
 * Adds a button and a menu of predefined texts to an edit. The button's click event and the Up and
 * Down keys both end in OpenList, which runs the menu and copies the chosen row's text into the
 * edit. SetItems fills that menu, either from code or from the item elements read with the
 * attributes.
 */
#include "gui/standard/YComboEdit.h"

#include "foundation/text/YStringArray.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

constexpr int32_t kUp = 38, kDown = 40;
/// The standard icon of the "Menu" button (a small arrow down).
constexpr int32_t kMenuIcon = 11;

} // namespace

YComboEdit::YComboEdit(YControl* parent, const YString& id, const YString& text)
    : YEdit(parent, id, text, true), m_list(parent, YString())
{
    m_menuButton = new YButton(this, YString("Menu"), MakeSharedIconCaption(kMenuIcon, 0));
    m_menuButton->SetFlag(YControlFlag::UseParentHelp, true);
    // The button is no tab stop; from the keyboard the list opens through the arrow keys handled
    // in OnEvent.
    m_menuButton->SetFlag(YControlFlag::TabStop, false);
    m_menuButton->GetClickEvent().AddListener(this, &YComboEdit::OnMenuButton);
    (new YSideLayout(*this, YSideLayout::kRight))->AddControl(*m_menuButton);
}

void YComboEdit::ReadAttributes(YXMLNode& node)
{
    YEdit::ReadAttributes(node);
    static const YHashedName kText = YHashedName::FromLiteral("text");
    YXMLNode* const items = node.GetOrAddSubItem(YString::FromLiteral("items"));
    YStringArray texts;
    for (YXMLNode* item = items->GetFirstChild(); item != nullptr; item = item->GetNextSibling())
        if (item->GetName() == "item")
            texts.Add(item->GetRequiredAttribute(kText).GetString());
    SetItems(texts);
}

void YComboEdit::SetItems(const YStringArray& texts)
{
    m_list.RemoveAllItems();
    for (const YString& text : texts)
        m_list.AddItem(new YComboEditItem(text));
}

void YComboEdit::OpenList()
{
    if (m_list.Run() != YMenu::kChosen)
        return;
    // The cast gives null for a row of another type, which a user of GetList could add; the edit's
    // text then stays as it is.
    if (const auto* item = dynamic_cast<const YComboEditItem*>(m_list.GetChosenItem()))
        SetText(item->GetText());
}

void YComboEdit::OnMenuButton(YControlEventArgs&)
{
    OpenList();
}

int32_t YComboEdit::OnEvent(YControlEvent& event)
{
    // The code alone does not prove an arrow key, since other event kinds may use the same field
    // for other numbers, so both uses below also test the kind.
    const bool arrow = event.code == kUp || event.code == kDown;
    if (arrow && event.kind == YControlEvent::kKeyDown)
    {
        OpenList();
        return 1;
    }
    // The release belongs to the press that opened the list, so it is kept from the edit as well.
    if (arrow && event.kind == YControlEvent::kKeyUp)
        return 1;
    return YEdit::OnEvent(event);
}

void YComboEdit::GetHelpInfo(YHelpRecord& help)
{
    YEdit::GetHelpInfo(help);
    AppendHelpEntry(help, "Combo-edit",
                    "Combo-edit control is editable like a normal editor, however you can use button located on the "
                    "right-hand side to show a menu containing the predefined values.",
                    {"<control>Up, Down or Space key</control> or a click on the button shows the menu."});
}
