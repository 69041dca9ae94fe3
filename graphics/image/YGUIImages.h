#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/text/YString.h"
#include "graphics/image/YNamedImage.h"

#include <cstdint>

/// The process-wide table of named images: the product's embedded YIMG images, registered once
/// per process when its editor is first created, and the adjusted variants of them. The table
/// lives from the first registration until the library unloads; releasing the last module
/// leaves it in place, so every later editor reuses the entries and whatever they decoded.
/// Filled and searched on the GUI thread; the entries' `GetBitmap` may run on any thread.
class YGUIImages
{
public:
    /// The table; it owns its entries.
    static YObjectDictionary<YNamedImage>& Table();

    /// Registers an embedded YIMG block (borrowed, read-only memory) under name: an undecoded
    /// entry whose size comes from the block's header. A bad header throws the YIMG errors and
    /// registers nothing. Names are not checked for repeats.
    static YNamedImage* AddImage(const YString& name, const uint8_t* data, int32_t dataSize);
};
