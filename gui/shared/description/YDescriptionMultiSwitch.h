#pragma once

#include "foundation/containers/YArray.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/shared/description/YDescriptionKnob.h"
#include "runtime/events/YEvent.h"

#include <cstdint>

/// The switch of the product's editor: a description knob whose strip frames are its positions
/// (two for an on/off switch, more for a selector), chosen by clicks: toggling, stepping forward
/// (and backward with the right button), half-control arrows, positioning along the control, or
/// rectangular hot spots ("item" children). Clicks on pixels less opaque than "minclickalpha"
/// pass to the control below; "rectenable" paints one rounded rectangle per position instead of
/// the strip. Without a value it only reports its clicks (the editor's command buttons).
/// GUI thread.
class YDescriptionMultiSwitch : public YDescriptionKnob
{
public:
    /// A switch under parent editing value (null: none), owned as asked; a strip without "count"
    /// or "height" has two frames.
    YDescriptionMultiSwitch(YControl* parent, const YString& id, YValue* value, bool ownsValue);
    ~YDescriptionMultiSwitch() override;

    /// The knob's reading, then the switch's own attributes and its "item" children. Throws the
    /// knob's messages and "Could not find required attribute ({0})." for an "item" without
    /// "value", "pos" or "size".
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images) override;
    /// The knob's painting, or one rounded rectangle per position in rectangle mode.
    void Paint(YDrawer& drawer) override;
    /// Presses and releases choose positions as the switch's mode says.
    int32_t OnEvent(YControlEvent& event) override;
    /// -1 (the control below decides) over pixels that let clicks through; "link" over the
    /// switch or one of its items; elsewhere the plain control's.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// Whether a click at point (control coordinates, window pixels) is taken: always without a
    /// threshold, in rectangle mode or without a strip; else whether the strip's pixel there (of
    /// the second frame when there are two or more) is at least as opaque as the threshold.
    bool IsOpaqueAt(YPoint point);

    /// Fired with the switch when a click leaves its value above the middle.
    YEvent<YControlEventArgs>& GetSwitchedOnEvent() noexcept { return m_switchedOn; }

private:
    /// A hot spot: the position it selects and its inclusive rectangle in description units.
    struct Item
    {
        double value;
        YRect rect;
    };

    int32_t OnOffEvent(YControlEvent& event, YPoint point);
    int32_t PositionEvent(YControlEvent& event, YPoint point);
    /// Hands a press on a pixel that lets clicks through to the control below, if any.
    int32_t PassThrough(YControlEvent& event);
    /// The first item holding the point (window pixels, scaled back to description units); -1
    /// when none does.
    int32_t FindItem(YPoint point) const;
    /// The current position of n: round((n - 1) x the normalised value).
    int32_t CurrentPosition(int32_t n) const;
    /// Sets the normalised value, runs the change event, and fires the switched-on event when on.
    void Select(double normalized);
    void PaintRectangles(YDrawer& drawer);

    YEvent<YControlEventArgs> m_switchedOn;
    YArray<Item> m_items;
    int32_t m_spacing = 0;
    int32_t m_cornerRadius = 0;
    YColor m_rectColor[2] = {YColor(0xFFFFFFFFu), YColor(0xFFFFFFFFu)};
    uint8_t m_filled[2] = {1, 1};
    uint8_t m_rectAlpha[2] = {255, 255};
    uint8_t m_minClickAlpha = 0;
    bool m_clickSwitch = true;
    bool m_arrows = false;
    bool m_vertical = false;
    bool m_rectMode = false;
};
