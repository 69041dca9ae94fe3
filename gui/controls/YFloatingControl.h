#pragma once

#include "foundation/text/YString.h"
#include "gui/controls/YControlFlag.h"
#include "graphics/raster/YRect.h"

#include <cstdint>
#include <iterator>

class YControl;
class YLayout;

/// Tears a control out of its parent into a window of its own and puts it back where it was. A
/// small record kept on the stack or by whoever offers the floating (a tab set, one per page): it
/// remembers where the control sat (its parent, the layout that held it and its place in that
/// layout, or that it was the parent's client control), the looks and flags it had there, and where its
/// window was when it was last docked, so that floating it again opens the window there.
///
/// GUI thread. The record does not own the control; the former parent must outlive the floating.
class YFloatingControl
{
public:
    YFloatingControl() noexcept = default;
    YFloatingControl(const YFloatingControl&) = delete;
    YFloatingControl& operator=(const YFloatingControl&) = delete;

    /// Tears control out of its parent into a window owned by owner's window (none for null or
    /// the module's window host), titled title or, when that is empty, with the control's caption,
    /// and shows it. A control that floats already is docked first; a control without a parent
    /// stays as it is. A `YException` on the way is dropped and the control stays where it got to.
    void Float(YControl& control, YControl* owner, const YString& title);
    /// Puts the floating control back under its former parent: at its former place in the layout
    /// that held it, or as the client control again, with its former looks and visibility; the
    /// window's rectangle is remembered for the next `Float`. Nothing when no control floats.
    void Dock();

    /// The floating control, or null.
    YControl* GetControl() const noexcept { return m_control; }
    bool IsFloating() const noexcept { return m_control != nullptr; }
    /// The floating window's screen rectangle (inclusive) when it was last docked; valid only
    /// after a `Dock`.
    const YRect& GetWindowRect() const noexcept { return m_windowRect; }
    bool HasWindowRect() const noexcept { return m_windowRectValid; }

private:
    YControl* m_control = nullptr;
    YControl* m_parent = nullptr;
    YLayout* m_layout = nullptr;
    int32_t m_layoutIndex = -1;
    bool m_wasClient = false;
    bool m_wasVisible = false;
    /// What becoming a window changes of the control's own flags (the tab stop, the resizable
    /// axes a window takes from what it holds, dragging anywhere); docking gives them back.
    static constexpr YControlFlag kWindowFlags[] = {YControlFlag::TabStop, YControlFlag::ResizableX,
                                                    YControlFlag::ResizableY, YControlFlag::DragAnywhere};
    bool m_flagsBefore[std::size(kWindowFlags)] = {};
    int32_t m_controlType = 0;
    int32_t m_captionType = 0;
    YRect m_windowRect;
    bool m_windowRectValid = false;
};
