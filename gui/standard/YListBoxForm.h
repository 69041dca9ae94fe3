#pragma once

#include "gui/standard/YListBox.h"

class YListItemArray;

/// The list box of GUI descriptions ("listbox"): its rows are the element's "item" children, text
/// rows in an owned row array. GUI thread.
class YListBoxForm : public YListBox
{
public:
    /// A list box over a new owned, empty row array.
    YListBoxForm(YControl* parent, const YString& id);

    /// The list attributes, then one `YTextListItem` per "item" child, "selected" (the index of
    /// an existing row, without an event) and "checkboxes" (rows show their check boxes).
    void ReadAttributes(YXMLNode& node) override;
    YListItemArray& Rows() const noexcept { return *m_rows; }

private:
    YListItemArray* m_rows;
};
