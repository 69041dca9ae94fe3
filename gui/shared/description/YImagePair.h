#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "graphics/image/YImageSet.h"

#include <cstdint>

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
};
