#pragma once

#include "foundation/text/YString.h"
#include "gui/standard/YListItem.h"

/// A check-list row bound to an outside boolean: checking the row (any non-zero check state)
/// writes true into it, unchecking writes false. The row starts in the boolean's state. Rows sort
/// and are found by their text, ignoring case and accents. The boolean must outlive the row.
/// GUI thread.
class YBoundCheckItem : public YPlainListItem
{
public:
    YBoundCheckItem(const YString& text, bool& bound);

    /// Stores the state (held to 0..2) and writes (state != 0) into the bound boolean when it
    /// differs.
    void SetCheckState(int32_t state) override;
    /// A new caption of the text (one line, centred vertically).
    YSharedCaption GetCaption() const override;
    bool HasText() const override { return true; }
    YString GetText() const override { return m_text; }

    /// Orders two rows by their texts, ignoring case and accents: negative, 0 or positive.
    int32_t CompareItem(const YBoundCheckItem& other) const;
    /// Compares the row's text with text, ignoring case and accents.
    int32_t CompareText(const YString& text) const;

private:
    YString m_text;
    bool& m_bound;
};
