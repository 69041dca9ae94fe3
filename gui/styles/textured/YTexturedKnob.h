#pragma once

#include "gui/styles/textured/YTexturedColorizing.h"
#include "gui/styles/textured/YTexturedElement.h"

#include <cstdint>

class YBaseStyle;
class YControl;
class YDrawer;
class YValueControl;
class YXMLNode;

/// The record of a knob or rotator of the textured style: the body turned or stepped with the
/// value (or its centre variant for a value whose default lies in the middle), the pointer moved
/// on a circle, the arc from the default to the value, the background, the value button beside
/// the body, and how the name and value texts are drawn.
class YTexturedKnob
{
public:
    /// Empties the images and clears the defined flags and borders of the main, centre, selector
    /// and value-button elements; the arc and background are left as they are.
    void Reset() noexcept;
    /// Reads a "knob" or "rotator" element (and their variants); a rotator's name font defaults to
    /// "large1", a knob's to "bold". The body's states show the record's value and default
    /// positions, and its images are prepared for the style's scale.
    void Read(YXMLNode& node, YBaseStyle& style, bool isRotator);
    /// The side of the knob box: the body's first image (its width for a strip of square frames,
    /// else its height) over its oversampling, scaled; 0 without an image.
    int32_t KnobSize(YBaseStyle& style) const noexcept;
    /// Paints a knob or rotator control for the paint-state flags: the value button beside the
    /// knob box, the background, the body (its centre variant for a default in the middle) turned
    /// or stepped to the value, the arc and the pointer on its circle. The value and default come
    /// from the control's `YStyledControl` part (0 without one). A value control then gets its
    /// name and value texts (`PaintTexts`).
    void Paint(YBaseStyle& style, YDrawer& drawer, YControl& control, uint8_t flags);
    /// The name caption's text in the upper half of the client rectangle (upper case only when both
    /// the control and "uppercasename" allow it) and the value text, read afresh, in the lower half
    /// (never upper case; clipped to its half unless the control is a knob that shows it freely),
    /// in the label and units fonts, the style's text colour by the label and units colour rules.
    void PaintTexts(YBaseStyle& style, YDrawer& drawer, YValueControl& control, uint8_t flags);
    /// Raises width and height to what the control's texts need: the value text in the units
    /// font (for a knob that shows it freely) and the name caption in the label font, upper case
    /// only when the control and "uppercasename" allow it. The control is brought up to date
    /// first and keeps the label font; nothing for a control that is no value control.
    void GetTextSize(YControl& control, int32_t& width, int32_t& height) const;

    int32_t enabled = 0;
    YTexturedElement main;
    YTexturedElement centre;
    YTexturedElement selector;
    YTexturedElement arc;
    YTexturedElement background;
    YTexturedElement valueButton;
    double baseAngle = 0.7853981633974483;
    double selectorRatio = 0.5;
    int32_t valueButtonOffsetX = 0;
    int32_t valueButtonOffsetY = 0;
    bool hasCentre = false;
    bool hasArc = false;
    bool hasBackground = false;
    bool valueButtonOn = false;
    bool pointerOn = false;
    bool multiImage = false;
    bool centreText = true;
    bool upperCaseName = true;
    /// The normalised value and default of the control being painted; every paint writes them
    /// before the linked states are drawn.
    double valuePosition = 0.0;
    double defaultPosition = 0.0;
    int32_t labelFont = 1;
    int32_t unitsFont = 0;
    YTexturedColorizing labelColorizing;
    YTexturedColorizing unitsColorizing;
    int32_t valueAlpha = 255;
    int32_t valueLightness = 0;
};
