/*
 * Both directions of a slot's storage go through one function, which the context's saving flag
 * steers: saving hands the array's memory to the child element unconverted, loading reads it back
 * in place and then repairs entries.
 */
#include "plugin/YCompareSlots.h"

#include "runtime/xml/YStoreContext.h"

#include <bit>
#include <cmath>

static_assert(std::endian::native == std::endian::little, "slot values are stored in the machine's little-endian form");

int32_t YCompareSlots::ReadPresetFoldersAttribute(YXMLNode& description)
{
    return description.HasAttribute(YXMLAttributeKey::FromLiteral("presetfolders")) ? description.GetAttribute().GetInt() : 1;
}

int32_t YCompareSlots::ReadPublicMultiAttribute(YXMLNode& description)
{
    return description.HasAttribute(YXMLAttributeKey::FromLiteral("publicmulti")) ? description.GetAttribute().GetInt() : 0;
}

void YCompareSlots::StoreValues(const YStoreContext& context, const YString& elementName, YArray<double>& values,
                                int32_t publishedCount, const std::function<double(int32_t)>& defaultValue)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode* element = context.m_node->GetOrAddSubItem(elementName);
    const int32_t bytes = values.Count() * static_cast<int32_t>(sizeof(double));
    if (context.IsSaving())
    {
        element->SetValueData(values.Data(), bytes, false);
        return;
    }
    // An empty array skips the read, leaving nothing to repair.
    const int64_t read = bytes > 0 ? element->GetValueData(values.Data(), bytes, false, 1) : 0;
    // Division drops a trailing partial double: 20 bytes read give 2 whole values, so entry 2 gets
    // its default.
    const int32_t whole = static_cast<int32_t>(read / static_cast<int64_t>(sizeof(double)));
    // Entries from publishedCount on are neither defaulted nor checked for finiteness; the smaller
    // bound also keeps the loop inside the array.
    const int32_t last = publishedCount < values.Count() ? publishedCount : values.Count();
    for (int32_t i = 0; i < last; ++i)
        if (i >= whole || !std::isfinite(values[i]))
            values[i] = defaultValue(i);
}
