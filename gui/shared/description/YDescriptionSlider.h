#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YDoubleRect.h"
#include "graphics/raster/YPoint.h"
#include "gui/shared/description/YFollowerLink.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/standard/YKnob.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YXMLNode;

/// The linear fader of the product's editor, configured by a "control" element of the
/// description: a background colour, a track image, a bar and a highlight image between the
/// value's origin and the value, and a handle (with an optional shadow) that travels along a
/// straight track, bottom to top or left to right, or along a path of three points. Input is the
/// value button's, with coarse drags half as fast as a knob's.
///
/// Lengths read from the description are in image pixels; the editor sets the image scale pair
/// when it rescales. GUI thread.
class YDescriptionSlider : public YValueButton
{
public:
    /// A slider under parent editing value, owned as asked; "nobackground", gentle drags.
    YDescriptionSlider(YControl* parent, const YString& id, YValue* value, bool ownsValue);
    ~YDescriptionSlider() override;

    /// Reads the element's attributes and images (from the editor's table `images`, may be null)
    /// through the colour adjustments of its "colorize" and "colorizebg" children or of the
    /// element itself, and sizes the control. May add empty "colorize" and "colorizebg" children
    /// to the element. Throws `YException` (code 0) "Slider requires size if there are no
    /// images.", "Could not find required attribute (height)." (a vertical slider without "size"
    /// or a track image) and "Incorrect handle image size {0}." (a handle image without width or
    /// height).
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    /// The background colour, the track, the bar, the highlight clipped to the bar, the shadow and
    /// the handle.
    void Paint(YDrawer& drawer) override;
    /// Invalidates the slider, then its follower.
    void Invalidate() override;

    /// The handle's rectangle for the current value, in control coordinates: along the path, or
    /// the straight track inset by "border" at both ends. Needs a handle image.
    YDoubleRect GetHandleRect() const;

    /// The control invalidated with this one (null: none); not owned.
    void SetFollower(YControl* follower) noexcept { m_follower.Set(follower); }
    /// The factors by which the editor scales images, offsets and borders now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    bool IsVertical() const noexcept { return m_vertical; }
    bool IsPathMode() const noexcept { return m_pathMode; }

private:
    void ReadImages(YXMLNode& element, YObjectDictionary<YNamedImage>* images);
    void ReadSize(YXMLNode& element, bool hasSize);
    /// Paints the track or highlight pair's variant whole onto dest, its corners from "bgcorner",
    /// at the background bitmap alpha times the pair's alpha times factor; returns the corner
    /// scale used, in the track image's own pixels (the track scale).
    double PaintTrackImage(YDrawer& drawer, YImagePair& pair, const YRect& dest, uint8_t factor, bool enabled);
    void PaintHandle(YDrawer& drawer, bool enabled);

    YFollowerLink m_follower;
    YImagePair m_handle;
    YImagePair m_shadow;
    YImagePair m_track;
    YImagePair m_highlight;
    uint8_t m_disabledAlpha = 30;
    bool m_pathMode = false;
    bool m_vertical = true;
    bool m_subpixel = true;
    YDoublePoint m_path[3]{};
    YDoublePoint m_centre{};
    YColor m_barColor{0u};
    YColor m_backgroundColor{0u};
    YPoint m_bgSmaller{0, 0};
    YPoint m_bgShift{0, 0};
    int32_t m_border = 0;
    YPoint m_bgCorner{0, 0};
    int32_t m_start = 0;
    uint8_t m_shadowAlpha = 128;
    uint8_t m_highlightAlpha = 255;
    uint8_t m_bitmapAlpha = 255;
    uint8_t m_backgroundBitmapAlpha = 255;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
