/*
 * The constructor leaves the extensions in the order that the bisection in AcceptsExtension relies
 * on; with none, every extension is accepted, even an empty one.
 */
#include "runtime/files/YFileType.h"

YFileType::YFileType(const YString& name, const YString& extensions) : m_name(name)
{
    if (extensions.IsEmpty())
        return;
    YStringArray::Split(extensions, u';', m_extensions, YString());
    m_extensions.SortNoCase();
}

bool YFileType::AcceptsExtension(YStringRef extension) const noexcept
{
    if (m_extensions.Count() == 0)
        return true;
    return m_extensions.FindSorted(0, m_extensions.Count() - 1, extension) >= 0;
}
