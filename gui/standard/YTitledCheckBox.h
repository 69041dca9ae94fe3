#pragma once

#include "gui/standard/YCheckBox.h"

/// A check box whose caption is styled text: a bold title and, below it, a paragraph of
/// description (markup in either is parsed, not shown literally). Its captions are never
/// upper-cased by the style.
class YTitledCheckBox : public YCheckBox
{
public:
    YTitledCheckBox(YControl* parent, const YString& id, const YString& title, const YString& description);
};
