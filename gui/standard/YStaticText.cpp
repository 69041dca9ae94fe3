/*
 * Makes a caption control a passive label; the settings sit in a static function so that other
 * caption controls can take them, while the constructor alone fixes the width.
 */
#include "gui/standard/YStaticText.h"

namespace
{

constexpr int32_t kTypeStatic = 7;

} // namespace

YStaticText::YStaticText(YControl* parent, const YString& id, const YSharedCaption& caption, bool keepRatio)
    : YStatic(parent, id, caption)
{
    ApplyStaticSettings(*this);
    if (!keepRatio)
        SetLayoutRatio(0, GetLayoutRatioY());
}

void YStaticText::ApplyStaticSettings(YStatic& control)
{
    control.SetFlag(YControlFlag::TabStop, false);
    control.SetUpperCaseAllowed(false);
    control.SetControlType(kTypeStatic);
    control.SetCaptionOpacity(180);
}
