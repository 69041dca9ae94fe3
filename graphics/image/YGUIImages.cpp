#include "graphics/image/YGUIImages.h"

#include <memory>

YObjectDictionary<YNamedImage>& YGUIImages::Table()
{
    // Destroyed with the library's other statics as it unloads.
    static YObjectDictionary<YNamedImage> table;
    return table;
}

YNamedImage* YGUIImages::AddImage(const YString& name, const uint8_t* data, int32_t dataSize)
{
    auto entry = std::make_unique<YNamedImage>();
    entry->SetFromData(data, dataSize);
    Table().Set(name, entry.get());
    return entry.release();
}
