#pragma once

#include "runtime/xml/YXMLNode.h"

#include <cstdint>

/// The attributes of one start tag while the text XML reader collects them: records from the
/// attribute pool in the order they were written, duplicate names included. A parse handler reads
/// them or lets `YXMLNode::TakeAttributes` move them into a node. Not synchronised.
class YXMLAttributeList
{
public:
    YXMLAttributeList() noexcept = default;
    YXMLAttributeList(const YXMLAttributeList&) = delete;
    YXMLAttributeList& operator=(const YXMLAttributeList&) = delete;
    /// Returns the records to the pool.
    ~YXMLAttributeList() { Clear(); }

    /// Appends a record with key and value (taken over).
    void Append(const YXMLAttributeKey& key, YVariant&& value);
    /// Returns every record to the pool; the list becomes empty.
    void Clear() noexcept;

    /// The records in order (nullptr when empty).
    const YXMLAttribute* GetFirst() const noexcept { return m_first; }
    int32_t GetCount() const noexcept { return m_count; }
    /// The value of the first record whose key equals key, or nullptr.
    const YVariant* Find(const YXMLAttributeKey& key) const noexcept;

private:
    friend class YXMLNode;

    YXMLAttribute* m_first = nullptr;
    YXMLAttribute* m_last = nullptr;
    int32_t m_count = 0;
};
