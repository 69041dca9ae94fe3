#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <cstdint>
#include <functional>

struct YStoreContext;
class YXMLNode;

/// The stored form of the A/B comparison slots' macro-control values and the two attributes of the
/// product's description element that size them.
class YCompareSlots
{
public:
    /// The description element's "presetfolders" attribute as an integer; 1 when it is absent.
    static int32_t ReadPresetFoldersAttribute(YXMLNode& description);
    /// The description element's "publicmulti" attribute as an integer: the number of macro
    /// controls published to the host; 0 when it is absent.
    static int32_t ReadPublicMultiAttribute(YXMLNode& description);

    /// Saves or loads one slot's values in the child element of that name (found or added) as raw
    /// bytes: count x 8, the doubles in order, little-endian. A load copies at most as many bytes
    /// as the array holds; every entry from the first one not read up to publishedCount - 1 then
    /// takes defaultValue(index), so a shorter stored block gives the later controls their
    /// defaults, and so does every stored value that is not a finite number. A stored value that
    /// is not a byte block passes its exception on.
    static void StoreValues(const YStoreContext& context, const YString& elementName, YArray<double>& values,
                            int32_t publishedCount, const std::function<double(int32_t)>& defaultValue);
};
