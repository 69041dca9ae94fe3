#pragma once

#include "graphics/raster/YRect.h"
#include "gui/styles/textured/YTexturedState.h"

#include <cstdint>

class YBaseStyle;
class YControl;
class YDrawer;
class YXMLNode;

/// The record of most textured-style elements: seven visual states (normal, focused,
/// highlighted, focused and highlighted, pressed, pressed and highlighted, disabled) read from the
/// element's children, the opacity of each state, the content border and offset, the default
/// layout border of child controls and whether pressed text is inverted.
class YTexturedElement
{
public:
    static constexpr int32_t kStates = 7;
    enum StateIndex : int32_t
    {
        kNormal,
        kFocused,
        kHighlighted,
        kFocusedHighlighted,
        kPressed,
        kPressedHighlighted,
        kDisabled
    };

    YTexturedElement() = default;
    YTexturedElement(const YTexturedElement&) = delete;
    YTexturedElement& operator=(const YTexturedElement&) = delete;

    /// Reads the element: its own fill and shape attributes are the defaults of every state; the
    /// child "normal" (appended empty to the document when missing) and the optional "focused",
    /// "hl", "focusedhl", "clicked", "clickedhl", "disabled"; the alphas, borders, offsets and
    /// "invertclicked". force as `YTexturedState::Read`; borders and offsets of oversampled
    /// normal images become scaled / oversampling.
    void Read(YXMLNode& node, YBaseStyle& style, int32_t force);
    /// Clears the states' images and defined flags and zeroes the borders, offsets, default layout
    /// borders and invertclicked.
    void Reset() noexcept;
    /// The state painted for the paint-state bits (1 enabled, 2 focused, 4 highlighted, 8 pressed)
    /// and, in alpha, its opacity, which follows the bits rather than the state found.
    int32_t ChooseState(uint8_t flags, uint8_t& alpha) const noexcept;
    /// Paints the chosen state into rect (`YTexturedState::Paint`).
    void Paint(YDrawer& drawer, const YControl* control, const YRect& rect, uint8_t flags, int32_t layout);
    /// Makes this element a deep copy of source: every state with its layout, shape, defined flag,
    /// first-image size, value links and arc settings and a copy of each image, then the alphas,
    /// borders, offsets, default layout borders and invertclicked. The old images are released.
    void CopyFrom(const YTexturedElement& source);
    /// Brings the normal-state images drawn oversampled to their logical size: each bitmap shrunk
    /// by its "Oversampling" o, its corners and minimal sizes divided by o and o set to 1; the
    /// state's first-image size follows its first image.
    void RemoveOversampling();
    /// Makes a value button room for its text: the normal state's width and its first image's
    /// "minw" raised to at least 60 and then scaled.
    void WidenValueButton(YBaseStyle& style);
    /// Turns a horizontal element into a vertical one: every state transposed, then the border,
    /// content offset and default layout border pairs swapped.
    void Transpose();

    YTexturedState states[kStates];
    uint8_t alphas[kStates] = {255, 255, 255, 255, 255, 255, 255};
    int32_t borderX = 0, borderY = 0;
    int32_t contentOffsetX = 0, contentOffsetY = 0;
    int32_t defaultLayoutBorderX = 0, defaultLayoutBorderY = 0;
    uint8_t invertClicked = 0;
};
