#pragma once

#include "gui/controls/YControl.h"

#include <cstdint>

class YCornerLayout;
class YPanel;
class YScrollBar;

/// Shows one content panel larger than itself and scrolls it with a horizontal bar along the
/// bottom and a vertical bar along the right edge (placed by a `YCornerLayout`). Users put their
/// controls into the content panel ("ScrollerContainer"); on an axis that may scroll the content
/// keeps at least its minimal extent and moves by the bar's position, on the other axes the
/// container is as large as the content needs. GUI thread.
class YScrollerContainer : public YControl
{
public:
    /// Bits of the bar mask: which bars may be used.
    static constexpr uint8_t kHorizontal = 1, kVertical = 2;

    /// A container under parent with the bars the mask allows, of the control type; scrolling on.
    YScrollerContainer(YControl* parent, const YString& id, uint8_t barMask, int32_t controlType);

    /// The control attributes, then the booleans "hscrollbar" and "vscrollbar", when present,
    /// show or hide the bars (every arrangement sets them again from the mask).
    void ReadAttributes(YXMLNode& node) override;
    /// The content's minimal width and height on the axes that do not scroll; a scrolling axis
    /// reports nothing.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Places the bars and the content: per scrolling axis the bar's range is the content's
    /// minimal extent and its page the visible extent (reset when the content fits), and the
    /// content sits at minus the bar's position.
    void Arrange() override;
    /// The content's minimal size anew, then the layout.
    void Actualise() override;
    /// The wheel scrolls the vertical bar, else the horizontal one, when Ctrl, Alt or Shift is
    /// held or the container scrolls by the plain wheel; everything else is the control's.
    int32_t OnEvent(YControlEvent& event) override;

    /// Whether the plain wheel (no modifier key) scrolls.
    void SetWheelScrolls(bool scrolls) noexcept { m_wheelScrolls = scrolls; }
    /// Scrolling off: the content fills the container and both bars hide.
    void SetScrolling(bool scrolling) noexcept { m_scrolling = scrolling; }
    bool IsScrolling() const noexcept { return m_scrolling; }
    uint8_t GetBarMask() const noexcept { return m_barMask; }

    /// The panel the scrolled controls go into.
    YPanel* GetContent() const noexcept { return m_content; }
    YScrollBar* GetHorizontalBar() const noexcept { return m_horizontalBar; }
    YScrollBar* GetVerticalBar() const noexcept { return m_verticalBar; }
    YCornerLayout* GetCornerLayout() const noexcept { return m_layout; }

private:
    /// Either bar moved: the content follows at once and the window repaints.
    void OnScroll(YControlEventArgs& args);
    /// One axis of the arrangement: the bar's range and the content's offset and extent.
    void ArrangeAxis(YScrollBar& bar, int32_t visible, int32_t needed, int32_t& offset, int32_t& extent);
    bool Scrolls(uint8_t bar) const noexcept { return m_scrolling && (m_barMask & bar) != 0; }

    uint8_t m_barMask;
    YScrollBar* m_verticalBar = nullptr;
    YScrollBar* m_horizontalBar = nullptr;
    YPanel* m_content = nullptr;
    YCornerLayout* m_layout = nullptr;
    bool m_scrolling = true;
    bool m_wheelScrolls = false;
};
