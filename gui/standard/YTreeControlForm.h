#pragma once

#include "gui/standard/YTreeControl.h"

class YXMLNode;

/// The tree control of GUI descriptions ("treecontrol"): its items are the element's nested
/// "item" elements, the first of which is the root. GUI thread.
class YTreeControlForm : public YTreeControl
{
public:
    using YTreeControl::YTreeControl;

    /// The tree attributes; a new owned root read from the first "item" child (its caption
    /// attributes, "check", "hascheckbox", "enabled", "open", "selected" and its own "item"
    /// children); the last item marked "selected" becomes the selection, without an event; then
    /// "checkboxes" (the rows' check boxes) and "open" (every item opened, or the root's children
    /// closed).
    void ReadAttributes(YXMLNode& node) override;

    /// Reads one item's attributes and, recursively, its "item" children into new children;
    /// returns the last item marked "selected" in document order, or null. Items nested deeper
    /// than `YXMLNode::kMaxTextXMLDepth` throw `YException`.
    static YTreeItem* ReadItem(YTreeItem& item, YXMLNode& node);
};
