/*
 * Keeps the links between lists and objects in step on both sides: Attach writes one entry to
 * each, Detach takes one from each, and both destructors unwind through Detach.
 */
#include "foundation/containers/YAttachmentList.h"

namespace
{

template <typename Array, typename T>
int32_t IndexOf(const Array& array, const T* item) noexcept
{
    for (int32_t i = 0; i < array.Count(); ++i)
        if (array[i] == item)
            return i;
    return -1;
}

} // namespace

YAttachable::~YAttachable()
{
    // Detach shrinks m_lists, so take the last list each time.
    while (m_lists.Count() > 0)
        m_lists[m_lists.Count() - 1]->Detach(*this);
}

bool YAttachable::IsOn(const YAttachmentList& list) const noexcept
{
    return IndexOf(m_lists, &list) >= 0;
}

YAttachmentList::~YAttachmentList()
{
    while (m_objects.Count() > 0)
        Detach(*m_objects[m_objects.Count() - 1]);
}

void YAttachmentList::Attach(YAttachable& object)
{
    m_objects.Add(&object);
    try
    {
        // This Add can throw; the entry just appended is then the last one, so removing it
        // restores both sides.
        object.m_lists.Add(this);
    }
    catch (...)
    {
        m_objects.RemoveAt(m_objects.Count() - 1);
        throw;
    }
}

void YAttachmentList::Detach(YAttachable& object) noexcept
{
    // After a double Attach, one call removes just the first entry on each side.
    const int32_t index = IndexOf(m_objects, &object);
    if (index < 0)
        return;
    m_objects.RemoveAt(index);
    const int32_t back = IndexOf(object.m_lists, this);
    if (back >= 0)
        object.m_lists.RemoveAt(back);
}
