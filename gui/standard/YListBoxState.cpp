/*
 * Saves a list's state into an XML element and restores it from there. StoreWindowState writes the
 * current row as an attribute and adds an "item" child for each checked or marked row that has a
 * text. LoadWindowState clears all rows and then finds each stored text with FindItemByText,
 * skipping texts that no row has now. When several rows share a text, the first of them receives
 * the state.
 */
#include "gui/standard/YListBox.h"

#include "runtime/xml/YXMLNode.h"

// The list box's window state: the current row, the check states and the marks, keyed by the
// rows' texts, so that they survive a change in the order or number of rows.

namespace
{

const YHashedName& SelectedKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("selected");
    return s_key;
}

const YHashedName& CheckKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("check");
    return s_key;
}

const YHashedName& IdKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("id");
    return s_key;
}

} // namespace

bool YListBox::StoreWindowState(YXMLNode& node)
{
    // The element may hold an earlier store: the rows' states are written afresh.
    node.RemoveSubItems(YString::FromLiteral("item"));
    node.RemoveAttribute(SelectedKey());
    bool stored = YItemListControl::StoreWindowState(node);
    const int32_t count = GetCount();
    // The first row answers for the whole list: if it offers no text, no row is stored.
    if (count == 0 || !m_model->GetItem(0)->HasText())
        return stored;
    if (const YListItem* current = GetItem(GetSelected()))
    {
        const YString text = current->GetText();
        if (!text.IsEmpty())
        {
            node.SetAttribute(SelectedKey(), YVariant(text));
            stored = true;
        }
    }
    if (!m_itemChecks && !multiSelect)
        return stored;
    for (int32_t i = 0; i < count; ++i)
    {
        const YListItem& item = *m_model->GetItem(i);
        const YString text = item.GetText();
        if (text.IsEmpty())
            continue;
        const int32_t check = m_itemChecks ? item.GetState() & YListItem::kCheckMask : 0;
        const bool marked = multiSelect && item.IsMarked();
        // A row without an entry counts as unchecked and unmarked, which holds because
        // LoadWindowState clears every row first.
        if (check == 0 && !marked)
            continue;
        auto* const entry = new YXMLNode(&node, YString::FromLiteral("item"));
        entry->SetAttribute(IdKey(), YVariant(text));
        if (check != 0)
            entry->SetAttribute(CheckKey(), YVariant(check));
        if (marked)
            entry->SetAttribute(SelectedKey(), YVariant(int32_t{1}));
        stored = true;
    }
    return stored;
}

void YListBox::LoadWindowState(YXMLNode& node)
{
    YItemListControl::LoadWindowState(node);
    if (m_model == nullptr)
        return;
    const int32_t count = GetCount();
    // Comes before the text test, so the old states go even when nothing can be restored.
    for (int32_t i = 0; i < count; ++i)
    {
        m_model->GetItem(i)->SetCheckState(0);
        m_model->GetItem(i)->SetMarked(false);
    }
    if (count == 0 || !m_model->GetItem(0)->HasText())
        return;
    // HasAttribute also picks the attribute that GetAttribute then reads, so no other lookup on
    // this node may come between them.
    if (node.HasAttribute(SelectedKey()))
    {
        const int32_t row = FindItemByText(node.GetAttribute().GetString());
        if (row >= 0)
            SetSelected(row, true);
    }
    if (!m_itemChecks && !multiSelect)
        return;
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName(), YString::FromLiteral("item")))
            continue;
        const int32_t row = FindItemByText(child->GetAttributeString(IdKey(), YString()));
        if (row < 0)
            continue;
        // An entry without a check value, stored for its mark alone, gives 0. A row that no longer
        // has a check box ignores the stored state.
        if (m_itemChecks && m_model->GetItem(row)->HasCheckBox())
            SetCheckState(row, child->HasAttribute(CheckKey()) ? child->GetAttribute().GetInt() : 0, true);
        if (multiSelect)
            SetMarked(row, child->HasAttribute(SelectedKey()) && child->GetAttribute().GetInt() != 0, true);
    }
}
