#pragma once

#include "graphics/drawer/YOffsetDrawer.h"

#include <cstdint>
#include <functional>

class YControl;
class YStyle;

/// The drawer a control paints through: an offset drawer over the window's drawer, moved by the
/// control's window position (`GetOffset`; the drawer's own `origin` stays (0, 0), so that the
/// text form that moves by it, `YDrawer::AlignedTextOut`, does not move a second time), so a
/// control paints in its own coordinates, (0, 0) being its top-left corner. It reports the control's effective size and
/// carries the control, its paint state, its text shadow and the window's style instance. A
/// short-lived object of one paint call on the GUI thread.
class YControlDrawer : public YOffsetDrawer
{
public:
    /// A drawer over window (not owned) for control, moved by the control's window position, with
    /// the style instance of the control's window (or null) and, for a control with the text-shadow
    /// flag, that style's text shadow alpha.
    YControlDrawer(YDrawer& window, YControl& control, YStyle* style);

    /// Runs body with a measuring drawer of control: over an empty bitmap, with the style
    /// instance of the control's window, so that captions measure as they will paint.
    static void Measure(YControl& control, const std::function<void(YDrawer&)>& body);

    YControl& GetControl() const noexcept { return m_control; }
    YDrawer& GetWindowDrawer() const noexcept { return GetInner(); }
    YStyle* GetStyle() const noexcept { return m_style; }

    /// The style lookups answer the window's style for the control and its paint state (font -1
    /// is the control's font); without a style they go to the window's drawer.
    YAlphaMask* GetStyleIcon(int32_t index) override;
    /// The style's message picture (0 "yes" to 4 "exclamation"); null for other numbers.
    YBitmap* GetStyleImage(int32_t index) override;
    YFont* GetStyleFont(int32_t index) override;
    YColor* GetStyleColor(YColor& out, int32_t index) override;
    YColor* AdjustStyleColor(YColor& out, const YColor& colour) override;
    int32_t GetStyleMetric(int32_t index) override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;

    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    uint8_t* GetPaintState(uint8_t& out) override;
    void SetPaintState(uint8_t state) override { m_paintState = state; }

private:
    YControl& m_control;
    YStyle* m_style;
    int32_t m_width;
    int32_t m_height;
    uint8_t m_paintState;
};
