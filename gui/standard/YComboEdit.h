#pragma once

#include "foundation/text/YString.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YEdit.h"

#include <cstdint>

class YButton;
class YStringArray;

/// A row of a combo edit's drop-down list: a menu row of one predefined text, which choosing it
/// copies into the edit.
class YComboEditItem : public YMenuItem
{
public:
    explicit YComboEditItem(const YString& text) : YMenuItem(text, YString(), -1, 0), m_text(text) {}
    bool HasText() const override { return true; }
    YString GetText() const override { return m_text; }

private:
    YString m_text;
};

/// An edit with a button at its right that opens a drop-down list of predefined texts; choosing
/// one replaces the edit's text (no change event), and the user may still type any other text.
/// Up and Down open the list too; Space types a space. GUI thread.
class YComboEdit : public YEdit
{
public:
    /// A combo edit under parent holding text, with the keyboard button and the "Menu" button.
    YComboEdit(YControl* parent, const YString& id, const YString& text);

    /// The edit's attributes, then the texts of the "item" children of the child "items" (each
    /// needs "text"; a missing one throws the required-attribute exception). The list is emptied
    /// when there are none; a missing "items" child is created empty.
    void ReadAttributes(YXMLNode& node) override;
    /// The edit's help, then the combo edit's name, description and its key entry.
    void GetHelpInfo(YHelpRecord& help) override;
    /// Up and Down open the list (key down) and are consumed (down and up); the rest is the edit's.
    int32_t OnEvent(YControlEvent& event) override;

    /// Replaces the rows of the list by one row per text, in order.
    void SetItems(const YStringArray& texts);
    /// Opens the list; a chosen row's text replaces the edit's.
    void OpenList();
    /// The drop-down list (its rows are `YComboEditItem`s).
    YMenu& GetList() noexcept { return m_list; }
    YButton& GetMenuButton() const noexcept { return *m_menuButton; }

private:
    void OnMenuButton(YControlEventArgs& args);

    YMenu m_list;
    YButton* m_menuButton = nullptr;
};
