#pragma once

#include "runtime/xml/YXMLNode.h"

#include <cstdint>

/// What every store operation receives: whether it saves or loads, and the node that holds the
/// object's settings. Saving writes attributes with `YXMLNode::SetAttribute`; loading tests them with
/// `YXMLNode::HasAttribute` and reads them with `YXMLNode::GetAttribute`, keeping defaults for
/// absent ones.
struct YStoreContext
{
    /// Flag bit: set when saving, clear when loading.
    static constexpr uint8_t kSave = 1;
    /// The flag bits that nested contexts inherit.
    static constexpr uint8_t kInherited = 3;

    uint8_t m_flags = 0;
    YXMLNode* m_node = nullptr;

    /// True when saving.
    bool IsSaving() const noexcept { return (m_flags & kSave) != 0; }
    /// A context for a nested object stored in node, with the same save/load bits.
    YStoreContext Nested(YXMLNode* node) const noexcept
    {
        return YStoreContext{static_cast<uint8_t>(m_flags & kInherited), node};
    }
    /// The document flags (`YXMLNode::kPresetDocument`, `YXMLNode::kRandomizerPass`) of the root
    /// of the document that holds the node.
    uint8_t DocumentFlags() const noexcept { return m_node != nullptr ? m_node->GetRoot().GetDocumentFlags() : 0; }
};
