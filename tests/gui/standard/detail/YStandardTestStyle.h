#pragma once

#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyledControl.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/streams/YFileStream.h"
#include "tests/gui/detail/YTableStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

/// The style of the standard-control tests: the table style with a real font (DejaVu Sans, 12
/// pixels, in every slot), no caption spacing or borders, frameless windows, and element painting
/// that tests can read back as plain colours:
/// - a button, check box or static fills its whole rectangle with `Fill`(type, state);
/// - a check box also paints its mark box (12 x 12 at the left, centred vertically) in
///   `MarkColour`(state, radio look), or nothing when it shows its own image of the state;
/// - a scroll bar asks for its thumb (arrows of `kArrow`, thumb at least `kMinThumb`), fills the
///   two arrows in `kArrowColour`, the track in `kTrackColour` and the thumb in `kThumbColour`.
/// - a list or menu row fills its rectangle in `RowColour`(row flags), the current row adds a strip
///   of `kSelectorColour` kSelector pixels wide at its left (`kHighlightColour` while the list
///   shows highlighted); a row's check box is filled in
///   `MarkColour`(check, false).
/// - a splitter bar fills its rectangle in `kBarColour`, the dragged one in `kActiveBarColour`.
/// - a tab fills its shape in `kTabColour`, the selected one in `kSelectedTabColour`.
/// - a tree's line fills the pixels from one end to the other in `kTreeLineColour` (the lines are
///   horizontal or vertical), its expand box fills its square in `ExpanderColour`(open).
/// - a menu-bar entry fills its rectangle in `kMenuBarColour`, the hot one in `kHotMenuBarColour`,
///   a disabled one in `kDisabledMenuBarColour`.
/// Scroll-bar mouse events go back to the bar with `kArrow`; the cursor follows the same rule.
class YStandardTestStyle : public YTableStyle
{
public:
    static constexpr int32_t kArrow = 10, kMinThumb = 8, kBox = 12;
    static constexpr int32_t kSelector = 3;
    static constexpr uint32_t kSelectorColour = 0xFF0040A0u, kHighlightColour = 0xFFF0A000u;
    static constexpr uint32_t kBarColour = 0xFF306090u, kActiveBarColour = 0xFFF08020u;
    static constexpr uint32_t kTabColour = 0xFF506070u, kSelectedTabColour = 0xFFD0D0B0u;
    static constexpr uint32_t kMenuBarColour = 0xFF708090u, kHotMenuBarColour = 0xFFF0E060u,
                              kDisabledMenuBarColour = 0xFF404040u;
    static constexpr uint32_t kArrowColour = 0xFF102030u, kTrackColour = 0xFF405060u, kThumbColour = 0xFFE0C0A0u;
    static constexpr uint32_t kTreeLineColour = 0xFF206020u;

    /// The style at a scale (1: design pixels are screen pixels).
    explicit YStandardTestStyle(double scale = 1.0) : YTableStyle(scale)
    {
        YFont::StartLibrary();
        SetFontSize(12.0);
        m_enableUpperCase = false;
        // No caption spacing or inner borders, and windows without a frame, so that controls
        // land where they are placed and captions fill their client rectangles.
        for (int32_t i = 0; i < 4; ++i)
            m_metrics[i] = 0;
        m_metrics[kMetricWindowBorderX] = 0;
        m_metrics[kMetricWindowBorderY] = 0;
        m_palette[0] = YColor::FromRGBA(0, 0, 0, 255);
        m_palette[1] = YColor::FromRGBA(250, 250, 250, 255);
    }

    /// A window at the window scale given (the user's "HDPI" setting on a dense monitor) gets
    /// the style at that scale, its fonts as large, as the product's styles do; every other
    /// window this one.
    void FollowWindowScale(double scale)
    {
        m_scaled = std::make_unique<YStandardTestStyle>(scale);
        m_scaled->SetFontSize(12.0 * scale);
    }
    YStyle* GetStyleForWindow(const YControl* window) override
    {
        const YWindows* const windows = YWindows::Get();
        YWindowSystem* const system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        if (m_scaled == nullptr || system == nullptr || window == nullptr ||
            std::fabs(system->GetWindowScale(window) - m_scaled->GetScale()) > 1e-6)
            return this;
        return m_scaled.get();
    }

    /// Every font of the style becomes the test face at that pixel size (12 at first).
    void SetFontSize(double pixels)
    {
        for (YFont& font : m_fonts)
        {
            font.Clear();
            YFileStream file(YString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), YFileStream::kRead);
            font.LoadFromStream(file, false, false, pixels, 0.0);
        }
    }

    ~YStandardTestStyle() override
    {
        for (YFont& font : m_fonts)
            font.Clear();
        YFont::StopLibrary();
    }

    /// The fill of a control type in a visual state.
    static uint32_t Fill(int32_t type, uint8_t state)
    {
        return 0xFF000000u | (uint32_t(type * 10 + 60) << 16) | (uint32_t(state * 12 + 60) << 8) | 0xC0u;
    }
    /// The fill of a list row by its flags: marked (8), disabled (no 4), plain.
    static uint32_t RowColour(uint8_t flags)
    {
        return (flags & 8) != 0 ? 0xFF90B0F0u : (flags & 4) == 0 ? 0xFFB0B0B0u : 0xFFF0F0E0u;
    }
    /// The fill of a tree's expand box, open or closed.
    static uint32_t ExpanderColour(bool open) { return open ? 0xFFC06000u : 0xFF6000C0u; }
    /// The mark of a check state (0, 1, 2), in the box or radio look.
    static uint32_t MarkColour(int32_t check, bool radio) { return 0xFF800000u | (uint32_t(check) << 8) | (radio ? 0x40u : 0x04u); }

    /// Every control keeps a frame of 2 pixels and no caption band.
    void GetControlBorder(YPoint& out, int32_t, int32_t kind) override { out = kind == 0 ? YPoint{2, 2} : YPoint{0, 0}; }
    int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }

    bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) override
    {
        const int32_t type = control->GetControlType();
        YRect all{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
        if (type == YScrollBar::kTypeHorizontal || type == YScrollBar::kTypeVertical)
        {
            auto* bar = static_cast<YScrollBar*>(control);
            int32_t thumbStart = 0, thumbEnd = -1;
            bar->GetLocatorRange(kArrow, YSize{kMinThumb, kMinThumb}, thumbStart, thumbEnd);
            const bool h = bar->IsHorizontal();
            const auto along = [&](int32_t a, int32_t b) {
                return h ? YRect{a, all.top, b, all.bottom} : YRect{all.left, a, all.right, b};
            };
            const int32_t length = bar->GetLength();
            YRect track = along(kArrow, length - kArrow - 1);
            drawer.FillRectangle(track, YColor(kTrackColour), 1);
            YRect first = along(0, kArrow - 1);
            YRect second = along(length - kArrow, length - 1);
            drawer.FillRectangle(first, YColor(kArrowColour), 1);
            drawer.FillRectangle(second, YColor(kArrowColour), 1);
            YRect thumb = along(thumbStart, thumbEnd);
            drawer.FillRectangle(thumb, YColor(kThumbColour), 1);
            return true;
        }
        drawer.FillRectangle(all, YColor(Fill(type, state)), 1);
        if (type == YCheckBox::kTypeCheckBox)
        {
            auto* box = static_cast<YCheckBox*>(control);
            const int32_t check = box->GetCheckState();
            if (!box->GetStateImage(check))
            {
                const int32_t top = (all.bottom - kBox + 1) / 2;
                YRect mark{0, top, kBox - 1, top + kBox - 1};
                drawer.FillRectangle(mark, YColor(MarkColour(check, box->HasRadioLook())), 1);
            }
        }
        return true;
    }
    void PaintListItem(YDrawer& drawer, YControl* control, const YRect& rect, uint8_t flags, bool current) override
    {
        YRect row = rect;
        drawer.FillRectangle(row, YColor(RowColour(flags)), 1);
        if (!current)
            return;
        YRect strip{rect.left, rect.top, rect.left + kSelector - 1, rect.bottom};
        const bool highlighted = control != nullptr && (control->GetState() & YControl::kVisualHot) != 0;
        drawer.FillRectangle(strip, YColor(highlighted ? kHighlightColour : kSelectorColour), 1);
    }
    bool PaintSplitter(YDrawer& drawer, YControl*, const YRect& rect, int32_t, bool pressed) override
    {
        YRect bar = rect;
        drawer.FillRectangle(bar, YColor(pressed ? kActiveBarColour : kBarColour), 1);
        return true;
    }
    void PaintTab(YDrawer& drawer, YControl*, const YRect& rect, bool selected) override
    {
        YRect shape = rect;
        drawer.FillRectangle(shape, YColor(selected ? kSelectedTabColour : kTabColour), 1);
    }
    void PaintMenuBarItem(YDrawer& drawer, YControl*, const YRect& rect, bool hot, bool enabled) override
    {
        YRect entry = rect;
        drawer.FillRectangle(entry, YColor(!enabled ? kDisabledMenuBarColour : hot ? kHotMenuBarColour : kMenuBarColour),
                             1);
    }
    void PaintCheckMark(YDrawer& drawer, const YControl*, const YRect& rect, uint8_t check) override
    {
        YRect box = rect;
        drawer.FillRectangle(box, YColor(MarkColour(check, false)), 1);
    }
    void PaintTreeLine(YDrawer& drawer, YControl*, YPoint a, YPoint b) override
    {
        YRect line{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        drawer.FillRectangle(line, YColor(kTreeLineColour), 1);
    }
    void PaintTreeExpander(YDrawer& drawer, YControl*, const YRect& rect, YPoint, bool open) override
    {
        YRect box = rect;
        drawer.FillRectangle(box, YColor(ExpanderColour(open)), 1);
    }
    /// A slider's handle travels from kTravelMargin to width - 1 - kTravelMargin; it shows no
    /// value text. A vertical slider's value text is its bottom kTextHeight rows.
    static constexpr int32_t kTravelMargin = 10, kTextHeight = 16;
    double GetTrackerValueAt(const YControl* control, YPoint point) override
    {
        const int32_t x0 = kTravelMargin, x1 = control->GetEffectiveWidth() - 1 - kTravelMargin;
        return x1 > x0 ? double(point.x - x0) / double(x1 - x0) : 0.0;
    }
    void GetTrackerValueButtonRect(YRect& out, const YControl*) override { out = YRect{0, 0, -1, -1}; }
    void GetVTrackerValueButtonRect(YRect& out, const YControl* control) override
    {
        const int32_t h = control->GetEffectiveHeight();
        out = YRect{0, h - kTextHeight, control->GetEffectiveWidth() - 1, h - 1};
    }

    int32_t HandleScrollBarArrows(YControl* bar, YControlEvent& event) override
    {
        auto* styled = dynamic_cast<YStyledControl*>(bar);
        return styled != nullptr ? styled->HandleArrows(kArrow, event) : 0;
    }
    /// "move" while dragging or on the thumb, "link" over the arrows, "arrow" on the track.
    int32_t GetScrollBarCursor(const YControl* bar, YPoint point) override
    {
        const auto* b = static_cast<const YScrollBar*>(bar);
        if (b->IsDraggingLocator())
            return 9;
        const int32_t along = b->IsHorizontal() ? point.x : point.y;
        if (along < kArrow || along > b->GetLength() - kArrow)
            return 4;
        int32_t start = 0, end = -1;
        b->GetLocatorRange(kArrow, YSize{kMinThumb, kMinThumb}, start, end);
        return along >= start && along <= end ? 9 : 0;
    }

private:
    std::unique_ptr<YStandardTestStyle> m_scaled;
};
