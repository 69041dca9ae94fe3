#pragma once

#include "foundation/containers/YArray.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YIntRef.h"

#include <cstdint>

class YZoomScrollBar;

/// A note picker: a horizontal keyboard of MIDI notes 0 to 127 with an octave label strip ("C-1"
/// to "C9") at the bottom and a zoom scroll bar ("Zoomer") below it. A left click selects a key
/// (the note lives in an integer of the owner or of the keyboard), the key under the mouse is lit,
/// Control+wheel zooms 1 to 16 times and the wheel scrolls. Owners create it as "Piano", set the
/// note and may ask it to keep the note in view. GUI thread.
class YPianoKeyboard : public YControl
{
public:
    /// Bits of `flags`.
    static constexpr uint8_t kLabels = 0x08, kFollowNote = 0x10, kMinimalWidthOne = 0x20;
    static constexpr int32_t kMaxZoom = 16;

    YPianoKeyboard(YControl* parent, const YString& id);
    ~YPianoKeyboard() override;

    /// Width 1, height 56 design pixels.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// 1: the keyboard grows horizontally only.
    int32_t GetResizeMode() override { return kResizeX; }
    /// Arranges, re-ranges the zoom scroll bar and, with follow note, keeps the note in view.
    void Arrange() override;
    /// The keys (gradients), their lit and selected states and the octave labels.
    void Paint(YDrawer& drawer) override;
    void GetHelpInfo(YHelpRecord& help) override;
    int32_t OnEvent(YControlEvent& event) override;

    /// Binds or writes the note by the reference rules (never clamped); after a change the keyboard
    /// repaints and, with scrollToNote, brings the note into view.
    void SetValueReference(const YIntRef& reference, bool scrollToNote);
    /// Sets the left edge of the view, in unzoomed pixels (held to the range by the scroll bar).
    void ScrollTo(int32_t position);
    /// Centres the note when it lies outside the visible width.
    void EnsureNoteVisible(int32_t note);
    /// Selects the first key holding point (control coordinates); posts the change event when the
    /// note changed and the click event always.
    void ClickAt(YPoint point);
    /// One zoom step, held to 1..16.
    void OnZoomIn(YControlEventArgs&);
    void OnZoomOut(YControlEventArgs&);

    int32_t GetNote() const noexcept { return m_note.Get(); }
    int32_t GetZoom() const noexcept { return m_zoom.Get(); }
    int32_t GetHoverKey() const noexcept { return m_hoverKey; }
    /// The zoom scroll bar's position rounded to nearest, in unzoomed pixels.
    int32_t GetScrollPosition();
    YZoomScrollBar* GetZoomer() const noexcept { return m_zoomer; }
    /// The parts of a key above and below the black-key band at the last paint (control
    /// coordinates; a black key's lower part is empty).
    YRect GetUpperRect(int32_t key) const noexcept { return m_upperRects[key]; }
    YRect GetLowerRect(int32_t key) const noexcept { return m_lowerRects[key]; }
    /// The index of the first key holding point at the last paint, or -1.
    int32_t KeyAt(YPoint point) const noexcept;
    /// Lays the keys out for the current scroll position and zoom (every paint does).
    void ComputeKeyRects();

    /// Posted after every left click on the keyboard, a key hit or not.
    YEvent<YControlEventArgs> clickEvent;
    uint8_t flags = kLabels;
    /// The number printed after "C" for the first octave.
    int32_t octaveBase = -1;
    int32_t keyCount = 128;

private:
    /// The keys' area: the layout rectangle left above the zoom scroll bar.
    YRect KeysRect() const noexcept { return GetLayoutRect(); }
    /// The unzoomed width of all octaves in pixels.
    int32_t TotalWidth() const;
    void SetZoomRange(double position);
    void SetZoom(int32_t zoom);

    int32_t m_hoverKey = -1;
    YZoomScrollBar* m_zoomer = nullptr;
    YIntRef m_scroll;
    YIntRef m_note;
    YIntRef m_zoom;
    YArray<YRect> m_upperRects;
    YArray<YRect> m_lowerRects;
};
