#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "gui/controls/YControl.h"
#include "gui/shared/description/YImagePair.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YXMLNode;

/// A static picture of the product's editor (a "control" element of type "image"): an image of
/// the editor's image table with a variant for the disabled state, drawn stretched over the
/// control at a fixed alpha. Takes no input: clicks reach the control below. GUI thread.
class YDescriptionImage : public YControl
{
public:
    /// An image without pictures under parent: "static", no tab stop, transparent for the mouse.
    YDescriptionImage(YControl* parent, const YString& id);
    ~YDescriptionImage() override;

    /// "image" and "imagedisabled" from the editor's table (`images`, may be null: the global table
    /// only), "alpha", the disabled alpha, and the size of the largest normal image (else of the
    /// largest disabled one, else 0 x 0). Called once, right after construction.
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// The size variant for the control's width stretched over it: the normal images while
    /// enabled; while disabled the disabled ones at full alpha, or the normal ones dimmed.
    void Paint(YDrawer& drawer) override;

    uint8_t GetAlpha() const noexcept { return m_alpha; }
    uint8_t GetDisabledAlpha() const noexcept { return m_disabledAlpha; }

private:
    YImagePair m_image;
    uint8_t m_alpha = 255;
    uint8_t m_disabledAlpha = 30;
};
