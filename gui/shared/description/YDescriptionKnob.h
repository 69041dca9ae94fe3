#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "gui/shared/description/YFollowerLink.h"
#include "gui/shared/description/YImagePair.h"
#include "gui/shared/description/YTextStyle.h"
#include "gui/standard/YKnob.h"

#include <cstdint>

class YDrawer;
class YNamedImage;
class YParameter;
class YXMLNode;

/// The rotary control of the product's editor, configured by a "control" element of the
/// description: a strip of frames chosen by the value (optionally cross-faded), an arc drawn from
/// the value's origin to the value, an image turned with the value, a highlight band, a filler
/// that reveals part of the images, and the value's text inside. Dragging, the wheel, keys, the
/// text entry and the menu are the value button's; a knob drags twice as fast as a slider.
///
/// Lengths read from the description are in image pixels; the editor sets the image scale pair
/// when it rescales. GUI thread.
class YDescriptionKnob : public YValueButton
{
public:
    /// A knob under parent editing value (null: none), owned as asked; "nobackground", the count
    /// of frames taken from the strip's proportions when the description gives none.
    YDescriptionKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue);
    ~YDescriptionKnob() override;

    /// Reads the element's attributes, the images from the editor's table (`images`, may be null:
    /// the global table only) through the element's colour adjustment, and sizes the control: its
    /// width from the reference image or "size", its height the frame height. Called once, right
    /// after construction. Throws `YException` (code 0) "Height not available.", "Incorrect image
    /// size {1} not vertically divisible by ImageHeight {0}.", "Incorrect ImageHeight {0}." (a
    /// "height" below 1) and "Blending requires at least 2 frames, found {0}." (blend on a strip
    /// of one frame).
    virtual void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images);

    /// The strip's frame for the value, the arc, the turned image, the highlight and the units
    /// text, under a clip of the filler's part; without any image and units text the value
    /// button's own look.
    void Paint(YDrawer& drawer) override;
    /// Invalidates the knob, then its follower.
    void Invalidate() override;
    /// Ends a drag; a drag that was running repaints the whole window (followers show their text
    /// only while it runs).
    void EndDrag() override;

    /// The control whose drags show this knob's units text as its own (null: none); not owned.
    void SetFollowedControl(YDragValueControl* control) noexcept { m_followed = control; }
    /// The control invalidated with this one (null: none); not owned.
    void SetFollower(YControl* follower) noexcept { m_follower.Set(follower); }
    /// The parameter whose display text is the units text instead of the value's; not owned.
    void SetTextSource(YParameter* source) noexcept { m_textSource = source; }
    /// The factors by which the editor scales images, offsets and borders now.
    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    /// Fills from the far end ("fillerinverted"; the editor forces it for downward meters).
    void SetFillerInverted(bool on) noexcept { m_fillerInverted = on; }
    /// Paint 1 while pressed and 0 otherwise instead of the value (trigger switches).
    void SetShowPressedState(bool on) noexcept { m_showPressedState = on; }

    int32_t GetFrameCount() const noexcept { return m_frameCount; }
    int32_t GetFrameHeight() const noexcept { return m_frameHeight; }
    bool IsCountDerived() const noexcept { return m_countDerived; }
    const YArray<int32_t>& GetFillerX() const noexcept { return m_fillerX; }
    const YArray<int32_t>& GetFillerY() const noexcept { return m_fillerY; }

protected:
    /// Whether the value position is the pressed state (no value, or the pressed-state flag).
    bool ShowsPressedState() const noexcept { return m_showPressedState || m_value == nullptr; }
    /// The position the knob paints: 1 or 0 by the pressed state, else the quantised value.
    double GetPaintPosition();
    /// Refuses blending on a strip of one frame (the reader's last check; subclasses that read
    /// "blend" again call it after).
    void CheckBlend() const;

    YTextStyle m_textStyle;
    YImagePair m_image;
    YImagePair m_arc;
    YImagePair m_rotated;
    YImagePair m_highlight;
    uint8_t m_bitmapAlpha = 255;
    int32_t m_frameHeight = 0;
    int32_t m_frameCount = 2;
    bool m_automaticCount = true;
    bool m_blend = false;
    bool m_showPressedState = false;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;

private:
    /// The pair whose largest image sizes the knob: the first of image, rotated, arc, highlight
    /// that has images; null when none has.
    const YImagePair* GetReference() const noexcept;
    void ReadFrames(YXMLNode& element);
    void ReadFillers(YXMLNode& element);
    void ReadUnitsInside(YXMLNode& element);
    /// The filler's part of the control rectangle for position v; empty when nothing shows.
    YRect GetFillerRect(double v) const;
    void PaintStrip(YDrawer& drawer, double v, bool enabled);
    void PaintArc(YDrawer& drawer, double v, double origin, bool enabled);
    void PaintRotated(YDrawer& drawer, double v, bool enabled);
    void PaintHighlight(YDrawer& drawer, double v, double origin, bool enabled);
    void PaintUnits(YDrawer& drawer, bool enabled);

    YDragValueControl* m_followed = nullptr;
    YFollowerLink m_follower;
    YParameter* m_textSource = nullptr;
    double m_baseAngle = 0.0;
    bool m_countDerived = false;
    bool m_fillerInverted = false;
    bool m_alwaysShowArc = false;
    YArray<int32_t> m_fillerX;
    YArray<int32_t> m_fillerY;
    YPoint m_corner{0, 0};
    bool m_unitsInside = false;
    bool m_unitsInsideWhenDragging = false;
    uint8_t m_unitsDepth = 255;
    YColor m_unitsColor{0xFFFFFFFFu};
    YColor m_unitsBackground{0xFFFFFFFFu};
    YPoint m_unitsBorder{0, 0};
};
