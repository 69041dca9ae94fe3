/*
 * Keeps a check-list row and an outside boolean in step, one way: the boolean is read once at
 * construction and afterwards written from the row.
 */
#include "gui/standard/YBoundCheckItem.h"

#include "foundation/text/YTextCompare.h"

YBoundCheckItem::YBoundCheckItem(const YString& text, bool& bound)
    : YPlainListItem(MakeSharedCaption(text, 24)), m_text(text), m_bound(bound)
{
    YPlainListItem::SetCheckState(bound ? 1 : 0);
}

void YBoundCheckItem::SetCheckState(int32_t state)
{
    YPlainListItem::SetCheckState(state);
    // Read back after the base class has limited the state, so 2 counts as checked.
    const bool checked = GetCheckState() != 0;
    if (m_bound != checked)
        m_bound = checked;
}

YSharedCaption YBoundCheckItem::GetCaption() const
{
    return MakeSharedCaption(m_text, 24);
}

int32_t YBoundCheckItem::CompareItem(const YBoundCheckItem& other) const
{
    return CompareText(other.m_text);
}

int32_t YBoundCheckItem::CompareText(const YString& text) const
{
    return CompareNoCase(m_text, text);
}
