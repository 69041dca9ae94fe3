#include "plugin/presets/YPluginPresetPaths.h"

#include "foundation/text/YTextCompare.h"

int32_t YPluginPresetPaths::ComparePresetPaths(const YString& a, const YString& b)
{
    // Read in place: the step list's sort compares every pair many times.
    const auto nested = [](const YString& path) {
        for (int32_t i = 0; i < path.Length(); ++i)
            if (path[i] == u'/')
                return true;
        return false;
    };
    const bool leftNested = nested(a);
    const bool rightNested = nested(b);
    if (leftNested != rightNested)
        return leftNested ? 1 : -1;
    return CompareNatural(a.Ref(), b.Ref());
}
