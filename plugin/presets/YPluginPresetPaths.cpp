#include "plugin/presets/YPluginPresetPaths.h"

#include "foundation/text/YTextCompare.h"

#include <string_view>

namespace
{

bool IsSeparator(char16_t c) noexcept
{
    return c == u'/' || c == u'\\';
}

/// A name no system resolves elsewhere: not empty, not "." or "..", no separator, no drive colon
/// (which no preset name can hold where the presets are made) and no control character.
bool IsConfinedComponent(std::u16string_view component) noexcept
{
    if (component.empty() || component == u"." || component == u"..")
        return false;
    for (const char16_t c : component)
        if (c < 32 || c == u':' || IsSeparator(c))
            return false;
    return true;
}

} // namespace

bool YPluginPresetPaths::IsConfinedFolder(const YString& folder)
{
    const std::u16string text = folder.ToStdU16();
    const std::u16string_view rest(text);
    std::size_t start = 0;
    while (start <= rest.size() && !rest.empty())
    {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        if (!IsConfinedComponent(rest.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool YPluginPresetPaths::IsConfinedName(const YString& name)
{
    return IsConfinedComponent(name.ToStdU16());
}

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
