/*
 * Picks the caption for a value by its runtime type: a caption list hands out its shared entries,
 * while other values get a new caption built from their text on each call.
 */
#include "gui/captions/YValueCaptions.h"

#include "gui/captions/YValueCaptionList.h"

YSharedCaption GetDisplayCaption(const YValue& value)
{
    // The pointer form of the cast yields null for other values instead of throwing.
    if (const auto* list = dynamic_cast<const YValueCaptionList*>(&value))
        return list->GetCaption();
    return MakeSharedCaption(value.GetDisplayText(), kValueCaptionFlags);
}

YSharedCaption FormatNormalizedCaption(const YValue& value, double normalized)
{
    if (const auto* list = dynamic_cast<const YValueCaptionList*>(&value))
        return list->GetCaptionAtNormalized(normalized);
    return MakeSharedCaption(value.FormatNormalized(normalized), kValueCaptionFlags);
}

YSharedCaption GetStepCaption(const YValue& value, int32_t i)
{
    if (const auto* list = dynamic_cast<const YValueCaptionList*>(&value))
        return list->GetCaptionAt(i);
    return MakeSharedCaption(value.GetStepText(i), kValueCaptionFlags);
}
