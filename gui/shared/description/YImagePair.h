#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "graphics/image/YImageSet.h"
#include "graphics/raster/YPoint.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YXMLNode;
struct YColorAdjustment;

/// An image set of a description control with the set it draws while disabled. GUI thread.
struct YImagePair
{
    YImageSet normal;
    YImageSet disabled;

    /// Whether the control has the image at all (the normal set is not empty).
    bool HasImages() const noexcept { return normal.Count() > 0; }
    /// The largest variant of the normal set (its last); the set must not be empty.
    YNamedImage& Largest() const noexcept { return *normal[normal.Count() - 1]; }
    /// Loads the element's attribute name into the normal set and disabledName into the disabled
    /// one through the adjustment (`YImageSet::LoadSeries`; an absent or empty name loads nothing).
    void Load(YXMLNode& element, const char* name, const char* disabledName, YObjectDictionary<YNamedImage>* images,
              const YColorAdjustment& adjustment);
    /// The set to draw and its alpha factor: the normal set at 255 while enabled; while disabled
    /// the disabled set at 255 when it has images, else the normal set at disabledAlpha.
    YImageSet& Choose(bool enabled, uint8_t disabledAlpha, uint8_t& alpha) noexcept;
    /// Paints the set `Choose` gives as a background over (0, 0, width - 1, height - 1): with a
    /// corner width, the variant for round(largest width x scale) stretched around its corners
    /// (scaled to the variant); without, the variant for the width, halving allowed. Alpha
    /// ((alpha + 1) x the state's factor) >> 8, AlphaBlend, the variant drawn at scale x largest
    /// width / its width. The set must not be empty.
    void PaintBackground(YDrawer& drawer, int32_t width, int32_t height, YPoint corner, double scale, uint8_t alpha,
                         bool enabled, uint8_t disabledAlpha);
};
