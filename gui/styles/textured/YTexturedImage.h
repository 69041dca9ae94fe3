#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"
#include "gui/styles/textured/YTexturedColorizing.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBaseStyle;
class YXMLNode;
struct YTexturedColorizing;

/// The fill part of a textured state, which its images inherit and may override: colourizing,
/// the smallest size an image is used at, the corners kept unscaled, the oversampling of the
/// images and the three bitmap layouts.
struct YTexturedLayout
{
    YTexturedColorizing colorizing;
    int32_t minWidth = 0;       ///< "minw"
    int32_t minHeight = 0;      ///< "minh"
    int32_t hCorner = 0;        ///< "hcorner"
    int32_t vCorner = 0;        ///< "vcorner"
    int32_t oversampling = 1;   ///< "Oversampling"
    uint8_t hFill = 0;          ///< "hfill", a `YBitmapLayout`
    uint8_t vFill = 0;          ///< "vfill"
    uint8_t fill = 0;           ///< "fill"

    /// Reads the fill attributes of the node over the defaults.
    void Read(YXMLNode& node, const YTexturedLayout& defaults);
};

/// One "image" of a textured state: its fill part, the prepared bitmap and the colourised copies
/// made of it while painting (most recently used first; 32 kept plus the newest).
class YTexturedImage
{
public:
    static constexpr int32_t kCacheKept = 32;

    YTexturedImage() = default;
    YTexturedImage(const YTexturedImage& source);
    YTexturedImage& operator=(const YTexturedImage&) = delete;

    /// Reads the image element over the state's fill part and prepares its bitmap from the style's
    /// resources: the required "id" (an unknown one gives 1 x 1 transparent black), the frame
    /// strips of "knobcompression" 1 and 2 (2 takes its alpha from the zlib resource id +
    /// "alpha", which must exist and hold a byte for every pixel), inversion with the style's
    /// "InvertColors", "changecontrast" and "changebrightness", "changesaturation" and
    /// "multiplysaturation", and the palette colourisation by the levels toward the main colours.
    /// A damaged image throws the reader's YException.
    void Read(YXMLNode& node, YBaseStyle& style, const YTexturedLayout& stateLayout);

    /// The bitmap colourised toward colorize with the level (its low byte) of the colourizing
    /// record, taken from the cache or made and cached.
    const YBitmap& GetColorized(YColor colorize, int32_t level, const YTexturedColorizing& colorizing);
    /// Number of cached colourised copies.
    int32_t GetCacheCount() const noexcept { return static_cast<int32_t>(m_cache.size()); }

    YTexturedLayout layout;
    YBitmap bitmap;

private:
    struct CacheEntry
    {
        YColor key;
        std::unique_ptr<YBitmap> bitmap;
    };
    std::vector<CacheEntry> m_cache;
};
