#pragma once

#include "gui/controls/YControl.h"
#include "gui/standard/YBoolRef.h"
#include "gui/standard/YDoubleRef.h"

#include <cstdint>

class YButton;
class YScrollBar;

/// Shows and edits which part of a long axis an enlargeable view shows: a visible start and
/// length inside a full range of real numbers. A scroll bar child scrolls the visible part (in
/// units of the axis scaled to 2^30), and up to four small buttons zoom in, zoom out, return to
/// the full view and lock the zoom. The owner reads the visible part, or binds it to its own
/// variables, and listens to the change event. GUI thread.
class YZoomScrollBar : public YControl
{
public:
    /// Scroll units of the whole axis.
    static constexpr int32_t kUnits = 1073741823;
    /// Bits of the buttons to build.
    static constexpr int32_t kZoomIn = 1, kZoomOut = 2, kZoomDefault = 4, kZoomLock = 8, kAllParts = 15;

    /// A horizontal bar for orientation 1, else a vertical one, showing the whole range, with the
    /// buttons of parts (negative: no children until `ReadAttributes`).
    YZoomScrollBar(YControl* parent, const YString& id, int32_t orientation, double fullMinimum, double fullMaximum,
                   int32_t parts, double minimalLength);

    /// The control attributes, then "vertical", "mmin", "mmax", "minpagesize", "pagesize" and
    /// "position"; builds the scroll bar and all four buttons anew.
    void ReadAttributes(YXMLNode& node) override;
    void GetHelpInfo(YHelpRecord& help) override;
    /// The control's state, then "mmin", "mmax", "pos" and "pagesize".
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then the four numbers; a stored number that is not finite, or a
    /// negative length, keeps the current one.
    void LoadWindowState(YXMLNode& node) override;

    /// Stores the range and the visible part, then `Update`.
    void SetZoom(double fullMinimum, double fullMaximum, double start, double length, bool notify);
    /// One zoom step about the centre (unless locked and not forced).
    void ZoomIn(bool notify, bool force);
    void ZoomOut(bool notify, bool force);
    /// One zoom step that keeps the axis value x in place; in custom zoom only the zoom event.
    void ZoomInAt(double x, bool notify, bool force);
    void ZoomOutAt(double x, bool notify, bool force);
    /// Moves the scroll bar by n small steps, towards the start for positive n.
    void ScrollBy(int32_t n, bool notify);
    /// Binds the lock by the reference rules; the lock button switches the byte in use.
    void BindLock(const YBoolRef& ref, bool notify);
    /// Binds the visible start or length to a variable of the owner.
    void BindStart(const YDoubleRef& ref) { m_start.Bind(ref); }
    void BindLength(const YDoubleRef& ref) { m_length.Bind(ref); }
    /// The visible length or start from a reference: a written value is taken when it differs
    /// from the one in use, a variable of the owner is bound when it is another one, an empty
    /// reference returns to the bar's own storage; whatever changed is held to the range and
    /// shown (`Update`, notifying when asked).
    void SetLength(const YDoubleRef& ref, bool notify);
    void SetStart(const YDoubleRef& ref, bool notify);
    /// Holds the visible part to the range, sets the scroll bar and the buttons' states; with
    /// notify runs the change event and invalidates the view.
    void Update(bool notify);

    double GetStart() const noexcept { return m_start.Get(); }
    double GetLength() const noexcept { return m_length.Get(); }
    double GetFullMinimum() const noexcept { return m_fullMinimum; }
    double GetFullMaximum() const noexcept { return m_fullMaximum; }
    double GetMinimalLength() const noexcept { return m_minimalLength; }
    bool IsLocked() const noexcept { return m_lock.Get() != 0; }
    YScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }
    YButton* GetZoomInButton() const noexcept { return m_zoomIn; }
    YButton* GetZoomOutButton() const noexcept { return m_zoomOut; }
    YButton* GetZoomDefaultButton() const noexcept { return m_zoomDefault; }
    YButton* GetLockButton() const noexcept { return m_zoomLock; }

    /// One zoom-in step multiplies the length by it, one zoom-out step divides by it.
    double zoomFactor = 0.8;
    /// Zoom steps raise the zoom events, whose listeners set the length, instead of the factor.
    bool customZoom = false;
    YEvent<YControlEventArgs> zoomInEvent;
    YEvent<YControlEventArgs> zoomOutEvent;
    /// Invalidated after every notified update; may be null.
    YControl* view = nullptr;

private:
    void Build(bool horizontal, int32_t parts);
    YButton* CreateZoomButton(bool horizontal, const char* name, int32_t icon,
                              void (YZoomScrollBar::*handler)(YControlEventArgs&), bool lock);
    /// Gives the lock button an alternate caption: its own caption with text and icon in a
    /// style colour.
    void SetLockButtonLook(int32_t colourIndex);
    /// The zoom step about the centre.
    void Step(bool in);
    void OnZoomInClicked(YControlEventArgs&) { ZoomIn(true, false); }
    void OnZoomOutClicked(YControlEventArgs&) { ZoomOut(true, false); }
    void OnZoomDefaultClicked(YControlEventArgs& args);
    void OnZoomLockClicked(YControlEventArgs&) { Update(false); }
    void OnScrollBarChanged(YControlEventArgs& args);

    YScrollBar* m_scrollBar = nullptr;
    YButton* m_zoomIn = nullptr;
    YButton* m_zoomOut = nullptr;
    YButton* m_zoomDefault = nullptr;
    YButton* m_zoomLock = nullptr;
    double m_fullMinimum;
    double m_fullMaximum;
    double m_minimalLength;
    YDoubleRef m_start;
    YDoubleRef m_length;
    YBoolRef m_lock;
    bool m_horizontal;
};
