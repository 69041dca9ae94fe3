/*
 * Prepares the bitmap of one textured image and serves colourised copies of it. Read merges the
 * node's attributes over the state's layout, loads the picture, undoes its frame compression and
 * then applies inversion, contrast, saturation and the main colours, each step working on the
 * result of the last. GetColorized leaves that prepared bitmap alone and recolours a copy, which
 * it keeps in a small cache ordered by recent use. Read must therefore come first, and it empties
 * the cache.
 */
#include "gui/styles/textured/YTexturedImage.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    // HasAttribute must run directly before GetAttribute, which takes no name and returns the
    // attribute just found.
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

double DoubleOr(YXMLNode& node, const char* name, double fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

// A double of a style file as an int32, truncated toward zero and held to the range (NaN: 0).
int32_t Truncate(double v)
{
    // Only NaN differs from itself, so v == v filters it out. The clamp is needed because casting
    // a double outside the int32 range is undefined.
    return v == v ? static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}

// c' = clamp((c - 127) x k / 255 + m, 0, 255) for red, green and blue inside the clip rectangle,
// k = trunc(contrast x 255), m = trunc(brightness x 255) + 127, the division truncating toward
// zero. The style's own rule (truncated factors, the clip only), unlike the rounding of
// `YBitmap::AdjustContrastBrightness` that colour adjustments use.
void ContrastBrightness(YBitmap& bitmap, double contrast, double brightness)
{
    YColor* pixels = bitmap.GetPixels();
    if (pixels == nullptr)
        return;
    // Contrast 1 and brightness 0 give k = 255 and m = 127, which leaves a channel unchanged.
    // Contrast 2 gives k = 510: 100 becomes -27 x 2 + 127 = 73, and 200 would become 273 and is
    // held to 255. The 64-bit type keeps the product from overflowing even for extreme factors.
    const int64_t k = Truncate(contrast * 255.0);
    const int64_t m = int64_t{Truncate(brightness * 255.0)} + 127;
    const auto channel = [k, m](uint8_t c) {
        return static_cast<uint8_t>(std::clamp<int64_t>((int64_t{c} - 127) * k / 255 + m, 0, 255));
    };
    // Right and bottom are inclusive, hence the <= in both loops.
    const YRect clip = bitmap.GetClipRect();
    for (int32_t y = clip.top; y <= clip.bottom; ++y)
        for (int32_t x = clip.left; x <= clip.right; ++x)
        {
            YColor& p = pixels[int64_t{y} * bitmap.GetWidth() + x];
            p.SetRGB(channel(p.Red()), channel(p.Green()), channel(p.Blue()));
        }
}

// From the second frame (a square of the width) on, alpha = (alpha + the alpha one frame earlier
// + 128) mod 256, down to the last row of the image.
void UndoAlphaFrameDelta(YBitmap& bitmap)
{
    YColor* pixels = bitmap.GetPixels();
    // Frames are square and stacked downward: a strip 32 wide and 96 high has 1024 pixels per
    // frame and three frames. An image of a single frame or less has nothing to undo.
    const int64_t framePixels = int64_t{bitmap.GetWidth()} * bitmap.GetWidth();
    const int64_t count = int64_t{bitmap.GetWidth()} * bitmap.GetHeight();
    if (pixels == nullptr || framePixels <= 0 || framePixels >= count)
        return;
    // Must run forward, since each pixel needs the already restored alpha one frame earlier. A
    // stored 138 after a restored 50 gives (138 + 50 + 128) & 255 = 60, so 128 stands for no
    // change.
    for (int64_t i = framePixels; i < count; ++i)
    {
        const uint32_t alpha = (uint32_t{pixels[i].Alpha()} + pixels[i - framePixels].Alpha() + 128) & 0xFF;
        pixels[i] = YColor((pixels[i].Value() & 0x00FFFFFFu) | (alpha << 24));
    }
}

YColor WithStrength(YColor c, int32_t level)
{
    // The target's own alpha scaled by the level's low byte; alpha 255 with level 64 gives (256 x
    // 64) >> 8 = 64.
    const uint32_t alpha = ((uint32_t{c.Alpha()} + 1) * uint32_t(level & 0xFF)) >> 8;
    return YColor((c.Value() & 0x00FFFFFFu) | (alpha << 24));
}

void Colorize(YBitmap& bitmap, YColor colour, bool saturation, bool brightness, int32_t algorithm)
{
    YColorAdjustment adjustment;
    adjustment.m_enable = true;
    adjustment.m_colour = colour;
    adjustment.m_colorizeSaturation = saturation;
    adjustment.m_colorizeBrightness = brightness;
    adjustment.m_algorithm = algorithm;
    bitmap.ApplyColorAdjustment(adjustment);
}

} // namespace

// Each missing attribute takes the value from defaults, which lets an image override single
// settings of its state. The empty prefix makes the colourizing attributes use their plain names.
void YTexturedLayout::Read(YXMLNode& node, const YTexturedLayout& defaults)
{
    minWidth = IntOr(node, "minw", defaults.minWidth);
    minHeight = IntOr(node, "minh", defaults.minHeight);
    hCorner = IntOr(node, "hcorner", defaults.hCorner);
    vCorner = IntOr(node, "vcorner", defaults.vCorner);
    oversampling = IntOr(node, "Oversampling", defaults.oversampling);
    vFill = static_cast<uint8_t>(YStyleNames::ReadFill(node, "vfill", defaults.vFill));
    hFill = static_cast<uint8_t>(YStyleNames::ReadFill(node, "hfill", defaults.hFill));
    fill = static_cast<uint8_t>(YStyleNames::ReadFill(node, "fill", defaults.fill));
    colorizing.Read(node, defaults.colorizing, "");
}

// The cache is left out: its entries own their bitmaps through unique_ptr and cannot be copied, so
// the new image starts with none and makes its own on demand.
YTexturedImage::YTexturedImage(const YTexturedImage& source) : layout(source.layout), bitmap(source.bitmap) {}

void YTexturedImage::Read(YXMLNode& node, YBaseStyle& style, const YTexturedLayout& stateLayout)
{
    layout.Read(node, stateLayout);
    // An image is used only where both corners fit with a pixel between them.
    if (int64_t{layout.minWidth} <= 2 * int64_t{layout.hCorner})
        layout.minWidth = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{layout.hCorner} + 1, 2147483647));
    // With vCorner 10 and minHeight 0 this gives 21. The sum is done in 64 bits and capped, so a
    // huge corner cannot overflow.
    if (int64_t{layout.minHeight} <= 2 * int64_t{layout.vCorner})
        layout.minHeight = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{layout.vCorner} + 1, 2147483647));

    const YString id = node.GetRequiredAttribute(YHashedName::FromLiteral("id")).GetString();
    style.LoadStyleBitmap(bitmap, id, false);

    // Frame differences refer to the stored pixel values, so they have to be undone before any
    // step below changes colours. Values other than 1 and 2 leave the picture as loaded.
    const int32_t compression = IntOr(node, "knobcompression", 0);
    if (compression == 1)
        bitmap.UndoFrameDelta(bitmap.GetWidth());
    else if (compression == 2)
    {
        YString alphaName = id;
        alphaName.Append(YString::FromLiteral("alpha").Ref());
        YResource& alpha = style.GetResources().Find(alphaName.Ref());
        // Inflating has to begin at the start of the resource, wherever an earlier use left its
        // position.
        alpha.Rewind();
        YZlibStream inflater;
        inflater.Init(&alpha.GetStream(), false, 0);
        // The plane as stored (no frame covers the whole height), then each frame's alpha from
        // the frame one earlier.
        bitmap.LoadFrameDeltaAlpha(bitmap.GetHeight(), inflater);
        UndoAlphaFrameDelta(bitmap);
    }

    if (style.GetInvertColors())
        bitmap.InvertBrightness();

    bool modified = false;
    const double contrast = DoubleOr(node, "changecontrast", 1.0);
    const double brightness = DoubleOr(node, "changebrightness", 0.0);
    // The tolerance skips the whole pass for the neutral values 1 and 0, including ones a hair off
    // from parsing.
    if (std::fabs(contrast - 1.0) >= 1e-10 || std::fabs(brightness) >= 1e-10)
    {
        ContrastBrightness(bitmap, contrast, brightness);
        modified = true;
    }
    const double addSaturation = DoubleOr(node, "changesaturation", 0.0);
    const double multiplySaturation = DoubleOr(node, "multiplysaturation", 1.0);
    if (std::fabs(addSaturation) >= 1e-10 || std::fabs(multiplySaturation - 1.0) >= 1e-10)
    {
        // The added saturation loses its fraction, so 12.9 is passed as 12; the factor keeps its
        // own.
        bitmap.AdjustSaturation(Truncate(addSaturation), static_cast<float>(multiplySaturation));
        modified = true;
    }
    const YTexturedColorizing& c = layout.colorizing;
    // Colouring follows the tonal changes, and each main colour acts on the outcome of the
    // previous one. Only colorLevels apply to pixels here, not rectangleLevels.
    for (int32_t i = 0; i < 5; ++i)
        if (c.colorLevels[i] != 0)
        {
            Colorize(bitmap, WithStrength(style.GetMainColor(i), c.colorLevels[i]), c.saturation != 0,
                     c.brightness != 0, c.algorithm);
            modified = true;
        }
    if (modified)
        bitmap.SetFlag(YRaster::kChanged, true);
    // Cached copies were made from the previous bitmap and would show the old picture.
    m_cache.clear();
}

// The colour alone is the key, so a hit returns the copy made with the level and record of the
// call that created it. The reference stays valid while its entry is cached: reordering moves only
// the pointers, but eviction or another Read destroys the bitmap.
const YBitmap& YTexturedImage::GetColorized(YColor colorize, int32_t level, const YTexturedColorizing& colorizing)
{
    for (size_t i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].key == colorize)
        {
            // Moves the hit to the front and keeps the others in order: A, B, C, D with a hit on C
            // becomes C, A, B, D.
            if (i > 0)
                std::rotate(m_cache.begin(), m_cache.begin() + static_cast<std::ptrdiff_t>(i),
                            m_cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *m_cache.front().bitmap;
        }
    CacheEntry entry{colorize, std::make_unique<YBitmap>()};
    entry.bitmap->CopyFrom(bitmap);
    Colorize(*entry.bitmap, WithStrength(colorize, level), colorizing.colorizeSaturation != 0,
             colorizing.brightness != 0, colorizing.algorithm);
    // Drops the least recently used entry once 33 are held; the insertion below brings the count
    // back to 33.
    if (m_cache.size() >= static_cast<size_t>(kCacheKept))
        m_cache.resize(kCacheKept);
    // Inserted only when finished, so an exception while copying or colouring leaves no half-made
    // entry behind.
    m_cache.insert(m_cache.begin(), std::move(entry));
    return *m_cache.front().bitmap;
}
