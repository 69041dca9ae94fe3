/*
 * Moves a control between its parent and a window of its own, with one record holding what the way
 * back needs. Float saves the control's place, types and flags before it detaches anything, then
 * turns the control into a window. Dock reads the saved values back, closes the window and lays
 * out the former root. Both swallow YException, so a move can end halfway, and Dock checks whether
 * the control really became a root before it closes a window.
 */
#include "gui/controls/YFloatingControl.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/layouts/YLayout.h"

namespace
{

// Compares addresses only and never dereferences layout, so a remembered pointer can be tested
// even after the owner has dropped that layout.
bool IsLayoutOf(const YControl& owner, const YLayout* layout) noexcept
{
    for (int32_t i = 0; i < owner.GetLayoutCount(); ++i)
        if (owner.GetLayout(i) == layout)
            return true;
    return false;
}

} // namespace

void YFloatingControl::Float(YControl& control, YControl* owner, const YString& title)
{
    if (m_control != nullptr)
        Dock();
    // Read after Dock, because docking this same control has just given it its parent back.
    YControl* const parent = control.GetParent();
    if (parent == nullptr || control.IsRoot())
        return;
    m_parent = parent;
    m_controlType = control.GetControlType();
    m_captionType = control.GetCaptionType();
    m_layout = control.GetPlacingLayout();
    m_layoutIndex = m_layout != nullptr ? m_layout->IndexOfControl(control) : -1;
    m_wasVisible = control.IsVisible();
    for (size_t i = 0; i < std::size(kWindowFlags); ++i)
        m_flagsBefore[i] = control.HasFlag(kWindowFlags[i]);
    m_wasClient = parent->GetClientControl() == &control;
    // Taken while the control is still attached; after SetParent(nullptr) the old window can no
    // longer be reached through it.
    YControl* const formerWindow = parent->GetRoot();
    try
    {
        if (m_wasClient)
            parent->SetClientControl(nullptr);
        // The control leaves the hover path while its own links below it still hold.
        control.MouseLeave();
        control.SetParent(nullptr);
        control.SetFlag(YControlFlag::Visible, true);
        const YString caption = title.IsEmpty() ? control.GetCaptionText() : title;
        YControl::InitWindow(control, owner, caption, true, YPoint{}, YSize{}, false);
        formerWindow->ClearHoverAndFocus();
        control.ClearHoverAndFocus();
        if (m_windowRectValid)
        {
            control.MoveWindowTo({m_windowRect.left, m_windowRect.top});
            // The edges are inclusive, hence the + 1: left 100 and right 299 give a width of 200.
            control.SetWindowSize(m_windowRect.right - m_windowRect.left + 1, m_windowRect.bottom - m_windowRect.top + 1);
        }
        control.UpdateLayout();
        control.SetFlag(YControlFlag::HelpRoot, true);
        control.SetFlag(YControlFlag::SaveSubControlState, false);
        control.ShowSystemWindow();
    }
    catch (const YException&)
    {
    }
    // Set even after an exception, so that Dock can still undo a partial float.
    m_control = &control;
    formerWindow->UpdateLayout();
}

void YFloatingControl::Dock()
{
    YControl* const control = m_control;
    YControl* const parent = m_parent;
    if (control == nullptr)
        return;
    m_control = nullptr;
    m_parent = nullptr;
    try
    {
        // A float that failed before the control left its parent has no window to close.
        if (control->IsRoot())
        {
            control->ReadWindowPosition();
            m_windowRect = {control->GetX(), control->GetY(), control->GetX() + control->GetWidth() - 1,
                            control->GetY() + control->GetHeight() - 1};
            m_windowRectValid = true;
            control->BeforeCloseWindow();
            control->DetachSystemWindow();
            control->MouseLeave();
            control->SetParent(parent);
        }
        // Back in its place first, so that the window is laid out once with the control where it was.
        if (m_layout != nullptr && IsLayoutOf(*parent, m_layout))
        {
            // The move takes the control from the last position to its old one: with four controls
            // after the insertion and a saved index of 1, it goes from 3 to 1.
            m_layout->InsertControl(*control);
            m_layout->MoveControl(m_layout->GetControlCount() - 1, m_layoutIndex);
        }
        else if (m_wasClient)
            parent->SetClientControl(control);
        control->SetControlType(m_controlType);
        control->SetCaptionType(m_captionType);
        for (size_t i = 0; i < std::size(kWindowFlags); ++i)
            control->SetFlag(kWindowFlags[i], m_flagsBefore[i]);
        control->SetFlag(YControlFlag::Visible, m_wasVisible);
        YControl* const window = parent->GetRoot();
        window->SetFlag(YControlFlag::MinimalSizeValid, false);
        window->UpdateLayout();
    }
    catch (const YException&)
    {
    }
}
