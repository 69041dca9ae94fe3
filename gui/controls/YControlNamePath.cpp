/*
 * Joins the names of a control and its ancestors, outermost first, with underscores, cutting each
 * to maximum characters and skipping controls without a name.
 */
#include "gui/controls/YControl.h"

YString YControl::GetNamePath(const YControl& control, int32_t maximum)
{
    YString path;
    for (const YControl* c = &control; c != nullptr; c = c->GetParent())
    {
        if (c->GetName().IsEmpty())
            continue;
        YString id = c->GetName().Mid(0, maximum);
        if (!path.IsEmpty())
        {
            id.Append(YString::FromLiteral("_"));
            id.Append(path);
        }
        path = id;
    }
    return path;
}
