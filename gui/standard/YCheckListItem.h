#pragma once

#include "foundation/text/YString.h"
#include "gui/standard/YListItem.h"

/// A row of a check list: a plain row (unchecked, enabled, not selected, with a check box) with a
/// caption of its own and the row's text, which the list's "item" attributes change after it is
/// made. GUI thread.
class YCheckListItem : public YPlainListItem
{
public:
    YCheckListItem();

    bool HasText() const override { return true; }
    YString GetText() const override { return m_text; }
    void SetText(const YString& text) { m_text = text; }

private:
    YString m_text;
};
