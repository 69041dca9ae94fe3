#pragma once

#include "gui/standard/YStatic.h"

/// A static text of a description ("static"): a caption control that takes no focus, whose
/// captions the style never upper-cases, of control type "static", with the caption at opacity
/// 180 and, unless it keeps its ratio, a fixed width in layouts.
class YStaticText : public YStatic
{
public:
    YStaticText(YControl* parent, const YString& id, const YSharedCaption& caption, bool keepRatio);
    /// The settings of a static text on any caption control (the multi-line static is a plain
    /// `YStatic` with them).
    static void ApplyStaticSettings(YStatic& control);
};
