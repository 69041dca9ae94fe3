#pragma once

#include "gui/standard/YButton.h"

/// A push button whose caption is styled text: the caption in bold over a paragraph of
/// description, placed at the left and centred vertically.
class YDescribedButton : public YButton
{
public:
    YDescribedButton(YControl* parent, const YString& id, const YString& caption, const YString& description);
};
