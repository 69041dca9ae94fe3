#pragma once

#include "gui/standard/YListItem.h"

class YXMLNode;

/// A row of a text list: a plain row whose caption (one line, centred vertically) gives the text
/// by which look-ups and the stored list state find it. GUI thread.
class YTextListItem : public YPlainListItem
{
public:
    YTextListItem();

    /// The caption attributes ("stml", "text", "icon" ...), then "check" (held to 0..2),
    /// "hascheckbox", "enabled" and "selected" (marked).
    void ReadAttributes(YXMLNode& node);
    bool HasText() const override { return true; }
    YString GetText() const override;
    /// Compares the texts ignoring case and accents: negative, 0 or positive.
    int32_t Compare(const YTextListItem& other) const;
    int32_t Compare(const YString& text) const;
};
