/*
 * Stores each attribute as its own heap record at the tail of a doubly linked chain; Clear() walks
 * the chain to free it, and Find() scans from the front, so among duplicate names the earliest one
 * wins.
 */
#include "runtime/xml/YXMLAttributeList.h"

#include <utility>

void YXMLAttributeList::Append(const YXMLAttributeKey& key, YVariant&& value)
{
    YXMLAttribute* record = new YXMLAttribute();
    try
    {
        record->m_key = key;
    }
    catch (...)
    {
        delete record;
        throw;
    }
    // The value is taken only once the key is stored, so if storing the key throws, the caller
    // still holds its value and the list is unchanged.
    record->m_value = std::move(value);
    record->m_previous = m_last;
    if (m_last != nullptr)
        m_last->m_next = record;
    else
        m_first = record;
    m_last = record;
    ++m_count;
}

void YXMLAttributeList::Clear() noexcept
{
    YXMLAttribute* record = m_first;
    while (record != nullptr)
    {
        YXMLAttribute* next = record->m_next;
        delete record;
        record = next;
    }
    m_first = m_last = nullptr;
    m_count = 0;
}

const YVariant* YXMLAttributeList::Find(const YXMLAttributeKey& key) const noexcept
{
    for (const YXMLAttribute* record = m_first; record != nullptr; record = record->m_next)
        if (record->m_key.Hash() == key.Hash() && record->m_key.Compare(key) == 0)
            return &record->m_value;
    return nullptr;
}
