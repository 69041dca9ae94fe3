#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"

/// What a control tells about itself for help (`YControl::GetHelpInfo`): its own help text, and
/// the kind of control it is: the kind's display name, a description of the kind and one usage
/// item per way of using it, all in help markup. The help window shows them as one text; the
/// manual writes the kind's part once per kind.
struct YHelpRecord
{
    YString info;
    YString controlName;
    YString control;
    YStringArray controlItems;

    /// The whole record as one text: the control's own text, then the kind's name in bold, its
    /// description and one paragraph per item.
    YString ToText() const;
};
