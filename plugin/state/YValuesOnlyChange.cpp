/*
 * Walks two settings trees in step and stops at the first difference that is not a parameter
 * value. Order counts: the same attributes or children in another sequence compare as different.
 */
#include "plugin/state/YValuesOnlyChange.h"

#include "runtime/xml/YXMLNode.h"

namespace
{

/// A parameter's value: "#" followed by its id (the key-form marker "#" alone is no value).
bool IsParameterValue(const YXMLAttribute& attribute) noexcept
{
    const YShortString& key = attribute.m_key.Text();
    return key.Length() > 1 && key[0] == u'#';
}

// Returns the given attribute itself if it is a setting, and null once the list is used up.
const YXMLAttribute* NextSetting(const YXMLAttribute* attribute) noexcept
{
    while (attribute != nullptr && IsParameterValue(*attribute))
        attribute = attribute->m_next;
    return attribute;
}

} // namespace

namespace
{

bool SameApartFromValues(const YXMLNode& held, const YXMLNode& loaded, bool root)
{
    // The root's name is the plug-in's, whatever the document was saved as.
    if ((!root && !(held.GetName() == loaded.GetName())) || held.GetChildCount() != loaded.GetChildCount() ||
        held.Value().Compare(loaded.Value()) != 0)
        return false;
    const YXMLAttribute* a = NextSetting(held.GetFirstAttribute());
    const YXMLAttribute* b = NextSetting(loaded.GetFirstAttribute());
    for (; a != nullptr && b != nullptr; a = NextSetting(a->m_next), b = NextSetting(b->m_next))
        if (!(a->m_key == b->m_key) || a->m_value.Compare(b->m_value) != 0)
            return false;
    // One list still has a setting the other lacks. Value attributes were skipped on both sides,
    // so their number may differ freely.
    if (a != nullptr || b != nullptr)
        return false;
    // The child counts were found equal above, so neither walk leaves children unchecked.
    for (const YXMLNode *x = held.GetFirstChild(), *y = loaded.GetFirstChild(); x != nullptr && y != nullptr;
         x = x->GetNextSibling(), y = y->GetNextSibling())
        if (!SameApartFromValues(*x, *y, false))
            return false;
    return true;
}

} // namespace

bool ChangesOnlyParameterValues(const YXMLNode& held, const YXMLNode& loaded)
{
    return SameApartFromValues(held, loaded, true);
}
