/*
 * Lays out, paints and operates a horizontal piano with one selected note. Two scales meet here:
 * the scroll bar counts unzoomed pixels, while drawing and hit tests use those times the
 * whole-number zoom. Paint calls ComputeKeyRects, whose rectangles KeyAt then searches for clicks
 * and hovering, so the mouse meets the keys as last laid out. New widths, zooms and scroll
 * positions go through SetZoomRange, which hands the scroll bar its range and page.
 */
#include "gui/shared/controls/YPianoKeyboard.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YZoomScrollBar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

/// Where each semitone's key ends above and below the black-key band, in 1/112 of an octave.
struct KeyShape
{
    int32_t upperEnd;
    // A black key repeats the end of the white key before it, so that the next white key's lower
    // part starts from there: C and C sharp both hold 15, and D begins at 16 at zoom 1 and scale
    // 1.
    int32_t lowerEnd;
    bool black;
};
constexpr KeyShape kKeys[12] = {{9, 15, false},   {19, 15, true},  {27, 31, false}, {37, 31, true},
                                {46, 46, false},  {55, 62, false}, {65, 62, true},  {73, 78, false},
                                {83, 78, true},   {91, 94, false}, {101, 94, true}, {110, 110, false}};
constexpr int32_t kOctaveUnits = 112;
constexpr int32_t kLabelHeight = 14;
constexpr int32_t kSemitoneE = 4, kSemitoneB = 11;

YColor Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

/// Every channel scaled by the brightest one's lift: a = min(m, 235) + 20 over m.
YColor Brighten(YColor c, bool liftAlpha)
{
    const uint32_t m = std::max({uint32_t(c.Red()), uint32_t(c.Green()), uint32_t(c.Blue())});
    // The cap keeps the lifted maximum within 255, so no channel overflows its byte: 100, 50, 0
    // becomes 120, 60, 0. Black has no ratio to keep and turns into grey 20.
    const uint32_t a = std::min(m, 235u) + 20;
    const auto scale = [&](uint32_t v) { return m == 0 ? a : v * a / m; };
    const uint32_t alpha = liftAlpha ? std::min(uint32_t(c.Alpha()), 235u) + 20 : c.Alpha();
    return Rgb(scale(c.Red()), scale(c.Green()), scale(c.Blue()), alpha);
}

/// Every channel scaled by max(m - 40, 0) over the brightest one m.
YColor Darken(YColor c)
{
    const uint32_t m = std::max({uint32_t(c.Red()), uint32_t(c.Green()), uint32_t(c.Blue())});
    // A colour whose brightest channel is 40 or less turns black; grey 240 becomes 200.
    const uint32_t t = m > 40 ? m - 40 : 0;
    const auto scale = [&](uint32_t v) { return m == 0 ? 0 : v * t / m; };
    return Rgb(scale(c.Red()), scale(c.Green()), scale(c.Blue()), c.Alpha());
}

YColor WithAlpha(YColor c, uint32_t alpha)
{
    return YColor((c.Value() & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24));
}

} // namespace

YPianoKeyboard::YPianoKeyboard(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(1);
    SetFlag(YControlFlag::TabStop, true);
    // SetZoomRange divides by the zoom, so it must be nonzero before the first arrangement.
    m_zoom.Set(1);
    m_zoomer = new YZoomScrollBar(this, YString::FromLiteral("Zoomer"), 1, 0.0, 1.0, 0, 1e-8);
    m_zoomer->customZoom = true;
    m_zoomer->view = this;
    m_zoomer->SetLayoutRatio(m_zoomer->GetLayoutRatioX(), 0);
    m_zoomer->zoomInEvent.AddListener(this, &YPianoKeyboard::OnZoomIn);
    m_zoomer->zoomOutEvent.AddListener(this, &YPianoKeyboard::OnZoomOut);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_zoomer);
    flags |= kMinimalWidthOne;
}

YPianoKeyboard::~YPianoKeyboard() = default;

void YPianoKeyboard::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = 1;
    height = ScaleLength(56);
}

int32_t YPianoKeyboard::TotalWidth() const
{
    // Multiplying first counts the part octave too: at scale 1, 112 * 128 / 12 gives 1194, not the
    // 1120 of ten whole octaves.
    return ScaleLength(kOctaveUnits) * keyCount / 12;
}

int32_t YPianoKeyboard::GetScrollPosition()
{
    const int32_t s = static_cast<int32_t>(std::lrint(m_zoomer->GetStart()));
    m_scroll.Set(s);
    return s;
}

void YPianoKeyboard::SetZoomRange(double position)
{
    const YRect keys = KeysRect();
    // The page is the visible width in unzoomed pixels: 800 pixels at zoom 4 show 200.
    const int32_t page = (keys.right - keys.left + 1) / m_zoom.Get();
    m_zoomer->SetZoom(0.0, double(TotalWidth()), position, double(std::max(page, 0)), false);
}

void YPianoKeyboard::ScrollTo(int32_t position)
{
    SetZoomRange(double(position));
    Invalidate();
}

void YPianoKeyboard::Arrange()
{
    YControl::Arrange();
    // The page depends on the layout rectangle, so this follows the base class, and the note is
    // sought only once the range fits.
    SetZoomRange(m_zoomer->GetStart());
    if ((flags & kFollowNote) != 0)
        EnsureNoteVisible(m_note.Get());
}

void YPianoKeyboard::EnsureNoteVisible(int32_t note)
{
    const YRect keys = KeysRect();
    const int32_t vw = keys.right - keys.left + 1;
    if (vw <= 0)
        return;
    const int32_t z = m_zoom.Get();
    const int32_t s = GetScrollPosition();
    // The place is estimated with twelve equal semitones, not the drawn key shapes, and only this
    // point is tested against the view. At scale 1, zoom 2 and 400 visible pixels, note 60 lies at
    // 1120; from scroll position 0 the view moves to (1120 - 200) / 2 = 460.
    const auto x = static_cast<int32_t>(double(ScaleLength(z * kOctaveUnits)) * note / 12.0);
    if (s * z <= x && x < s * z + vw)
        return;
    ScrollTo((x - vw / 2) / z);
}

void YPianoKeyboard::SetZoom(int32_t zoom)
{
    m_zoom.Set(std::clamp(zoom, 1, kMaxZoom));
    // The start is unzoomed, so the left edge can stay while the page changes. Nothing repaints
    // here; the wheel handler invalidates for itself.
    SetZoomRange(m_zoomer->GetStart());
}

void YPianoKeyboard::OnZoomIn(YControlEventArgs&)
{
    SetZoom(m_zoom.Get() >= kMaxZoom - 1 ? kMaxZoom : m_zoom.Get() + 1);
}

void YPianoKeyboard::OnZoomOut(YControlEventArgs&)
{
    SetZoom(m_zoom.Get() < 3 ? 1 : m_zoom.Get() - 1);
}

void YPianoKeyboard::SetValueReference(const YIntRef& reference, bool scrollToNote)
{
    // An unchanged note neither repaints nor scrolls, even with scrollToNote.
    if (!m_note.BindIfChanged(reference))
        return;
    Invalidate();
    if (scrollToNote)
        EnsureNoteVisible(m_note.Get());
}

void YPianoKeyboard::ComputeKeyRects()
{
    const YRect keys = KeysRect();
    const int32_t z = m_zoom.Get();
    const int32_t s = GetScrollPosition();
    const int32_t t = ScaleLength(z * kOctaveUnits);
    const int32_t base = keys.left - s * z;
    const int32_t keysBottom = keys.bottom - ScaleLength(kLabelHeight);
    const int32_t blackBottom = keys.top + (keysBottom - keys.top) * 2 / 3;
    m_upperRects.SetCount(std::max(keyCount, 0));
    m_lowerRects.SetCount(std::max(keyCount, 0));
    int32_t previousUpper = 0, previousLower = 0;
    for (int32_t key = 0; key < keyCount; ++key)
    {
        const int32_t semitone = key % 12;
        const KeyShape& shape = kKeys[semitone];
        const int32_t xk = base + (key / 12) * t;
        const int32_t w = xk + z * ScaleLength(shape.upperEnd);
        const int32_t v = xk + z * ScaleLength(shape.lowerEnd);
        // No black key follows E or B, so their upper part stops one pixel early to leave a
        // dividing gap: at zoom 1 and scale 1, E ends at 45 and F starts at 47.
        const bool gapAfter = semitone == kSemitoneE || semitone == kSemitoneB;
        m_upperRects[key] = {semitone == 0 ? xk : previousUpper + 1, keys.top, gapAfter ? w - 1 : w, blackBottom};
        // The right edge lies left of the left one, so KeyAt can find a black key only by its
        // upper part.
        m_lowerRects[key] = shape.black ? YRect{0, 0, -1, -1}
                                        : YRect{semitone == 0 ? xk : previousLower + 1, blackBottom + 1, v - 1, keysBottom};
        previousUpper = w;
        previousLower = v;
    }
}

int32_t YPianoKeyboard::KeyAt(YPoint point) const noexcept
{
    // The count comes from the last layout, not from keyCount, so a keyCount changed since then
    // cannot index past the rectangles. Before the first layout the result is -1.
    for (int32_t key = 0; key < m_upperRects.Count(); ++key)
        if (m_upperRects[key].Contains(point.x, point.y) || m_lowerRects[key].Contains(point.x, point.y))
            return key;
    return -1;
}

void YPianoKeyboard::Paint(YDrawer& drawer)
{
    const YRect keys = KeysRect();
    YClipGuard clip(drawer, keys, true);
    if (clip.IsEmpty())
        return;
    ComputeKeyRects();
    YColor styleColour;
    const uint32_t a1 = drawer.GetStyleColor(styleColour, 1)->Alpha();
    YColor p2;
    drawer.GetStyleColor(p2, 2);
    const int32_t z = m_zoom.Get();
    const int32_t t = ScaleLength(z * kOctaveUnits);
    const int32_t base = keys.left - GetScrollPosition() * z;
    const int32_t labelTop = keys.bottom - ScaleLength(kLabelHeight) + 1;
    YFont* const font = GetFont();
    for (int32_t key = 0; key < keyCount; ++key)
    {
        const int32_t semitone = key % 12;
        const bool black = kKeys[semitone].black;
        YColor k;
        if (key == m_note.Get())
            k = black ? Rgb(uint32_t(p2.Red() * 0.6), uint32_t(p2.Green() * 0.6), uint32_t(p2.Blue() * 0.6), p2.Alpha())
                      : p2;
        else
            k = black ? Rgb(20, 20, 20, a1) : semitone == 0 ? Rgb(180, 180, 180, a1) : Rgb(240, 240, 240, a1);
        if (key == m_hoverKey)
            k = Brighten(k, true);
        // The added 1 lets a fully opaque key take exactly a1: 256 * a1 >> 8.
        const uint32_t alpha = ((uint32_t(k.Alpha()) + 1) * a1) >> 8;
        YRect upper = m_upperRects[key];
        drawer.FillRectangleGradient(upper, WithAlpha(Brighten(k, false), alpha), WithAlpha(k, alpha), 2, 1);
        if (!black)
        {
            YRect lower = m_lowerRects[key];
            drawer.FillRectangleGradient(lower, WithAlpha(k, alpha), WithAlpha(Darken(k), alpha), 2, 1);
        }
        // The strip is drawn once per octave, at its last key; the keyboard's last key closes a
        // part octave. With 128 keys that is key 127, a G, whose strip reads C9 with the base of
        // -1.
        if (semitone != kSemitoneB && key != keyCount - 1)
            continue;
        const int32_t octave = key / 12;
        const int32_t xk = base + octave * t;
        YRect strip{xk, labelTop, xk + z * ScaleLength(kKeys[semitone].lowerEnd) - 1, keys.bottom};
        drawer.FillRectangle(strip, Rgb(20, 20, 20, a1), 1);
        if (font != nullptr)
        {
            std::string label("C");
            label += std::to_string(octave + octaveBase);
            YDrawer::AlignedTextOut(drawer, *font, strip, YString(label.c_str()), TextAlignVCenter,
                                    Rgb(240, 240, 240, a1), 1);
        }
    }
}

void YPianoKeyboard::ClickAt(YPoint point)
{
    const int32_t key = KeyAt(point);
    if (key >= 0 && key != m_note.Get())
    {
        // Written before the event, so that listeners read the new note.
        m_note.Set(key);
        YControlEventArgs args;
        args.control = this;
        GetEvent(kChange).PostEvent(args);
        Invalidate();
    }
    YControlEventArgs args;
    args.control = this;
    clickEvent.PostEvent(args);
}

int32_t YPianoKeyboard::OnEvent(YControlEvent& event)
{
    using E = YControlEvent;
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    switch (event.kind)
    {
    case E::kLeftDown:
        ClickAt(point);
        return 1;
    case E::kMouseMove:
    {
        const int32_t key = KeyAt(point);
        if (key != m_hoverKey)
        {
            m_hoverKey = key;
            Invalidate();
        }
        return 1;
    }
    case E::kMouseLeave:
        if (m_hoverKey != -1)
        {
            m_hoverKey = -1;
            Invalidate();
        }
        return 1;
    case E::kWheel:
        if ((event.modifiers & E::kAlt) != 0)
            break;
        if ((event.modifiers & E::kControl) != 0)
        {
            if (event.code > 0)
                m_zoomer->ZoomIn(true, false);
            else
                m_zoomer->ZoomOut(true, false);
            Invalidate();
        }
        else
        {
            // Whole multiples of 120 count as steps, and a smaller movement still gives one in its
            // direction: 240 gives 2, -30 gives -1. A step is 20 unzoomed pixels, so 80 on screen
            // at zoom 4.
            const int32_t steps = std::abs(event.code) >= 120 ? event.code / 120 : (event.code > 0) - (event.code < 0);
            ScrollTo(GetScrollPosition() + 20 * steps);
        }
        return 1;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

void YPianoKeyboard::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(help, "Piano", "Piano provides an easy way to mark a set of keys for some purpose.",
                    {"<control>Left mouse button</control> marks or unmarks a particular key.",
                     "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                     "display does not fit in the available space."});
}
