#pragma once

#include "gui/controls/YControl.h"

/// The first control of the name and kind below root (root included), depth first; panels share
/// names with the controls they hold, so the kind tells them apart.
template <typename T = YControl> T* FindControl(YControl& root, const char* name)
{
    if (root.GetName() == YString(name))
        if (auto* const found = dynamic_cast<T*>(&root))
            return found;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (T* found = FindControl<T>(*root.GetChild(i), name))
            return found;
    return nullptr;
}
