/*
 * Supplies the do-nothing behaviour of the window-system interface, so that an implementation
 * overrides only what it supports and the rest stays harmless to call. Queries answer with an
 * empty value and actions return at once. The scale queries are the exception: they lead to
 * GetSystemScale, so the base class works at a scale of 1.
 */
#include "gui/windows/YWindowSystem.h"

// Virtual because YWindows deletes its window system through a pointer to this base class.
YWindowSystem::~YWindowSystem() = default;

void YWindowSystem::GetCapabilities(int32_t& out)
{
    out = 0;
}
// Leaves the caller's structure as it was, unlike the queries below that overwrite their output.
void YWindowSystem::GetInfo(YStyleInfo&) {}
void YWindowSystem::Initialize(YWindows*) {}
void YWindowSystem::GetWorkAreaOfWindow(YRect& out, const YControl*)
{
    // The default rectangle is the empty one, {0, 0, -1, -1}: with inclusive edges its width is -1
    // - 0 + 1 = 0.
    out = YRect{};
}
void YWindowSystem::GetWorkArea(YRect& out, const YPoint*)
{
    out = YRect{};
}
void YWindowSystem::SetInputEnabled(bool, bool) {}
void YWindowSystem::CreateSystemWindow(YControl*, const YString&, bool, YPoint, YSize, bool) {}
void YWindowSystem::DestroySystemWindow(YControl*) {}
void YWindowSystem::RealizeWindow(YControl*) {}
// Calls the virtual GetSystemScale, so an implementation that overrides only that one changes this
// scale and the opening scale with it.
double YWindowSystem::GetWindowScale(const YControl*)
{
    return GetSystemScale();
}
double YWindowSystem::GetOpeningScale()
{
    return GetSystemScale();
}
// 1.0 is the neutral value of a factor; 0 would make sizes vanish.
double YWindowSystem::GetExtraScale()
{
    return 1.0;
}
void YWindowSystem::UpdateWindowScale(YControl*) {}
void YWindowSystem::NotifyStyleChanged(YControl*) {}
void YWindowSystem::AttachToOwner(YControl*, YControl*, bool) {}
void YWindowSystem::SetParentWindow(YControl*, HWND) {}
YWindowSystem::HWND YWindowSystem::GetSystemHandle(const YControl*)
{
    return nullptr;
}
int32_t YWindowSystem::ReservedSlot17()
{
    return 0;
}
bool YWindowSystem::IsSystemWindowVisible(const YControl*)
{
    return false;
}
void YWindowSystem::UpdateTitle(YControl*) {}
void YWindowSystem::SetWindowPosition(YControl*, YPoint) {}
void YWindowSystem::SetWindowRect(YControl*, const YRect&) {}
void YWindowSystem::GetSystemWindowRect(YRect& out, const YControl*)
{
    out = YRect{};
}
bool YWindowSystem::BeginSystemDrag(YControl*)
{
    return false;
}
void YWindowSystem::MaximizeWindow(YControl*) {}
void YWindowSystem::RestoreWindow(YControl*) {}
void YWindowSystem::MinimizeWindow(YControl*) {}
bool YWindowSystem::IsMaximized(const YControl*)
{
    return false;
}
bool YWindowSystem::IsMinimized(const YControl*)
{
    return false;
}
void YWindowSystem::ShowSystemWindow(YControl*) {}
void YWindowSystem::HideSystemWindow(YControl*) {}
void YWindowSystem::ActivateWindow(YControl*) {}
YControl* YWindowSystem::GetForegroundControl()
{
    return nullptr;
}
int32_t YWindowSystem::ProcessPendingMessages()
{
    return 0;
}
// Returns at once without waiting, so a caller must not take the return for an answer from the
// user.
int32_t YWindowSystem::RunModalLoop(YControl*)
{
    return 0;
}
void YWindowSystem::EndModalLoop(YControl*, int32_t) {}
void YWindowSystem::RunMessageLoop() {}
void YWindowSystem::QuitMessageLoop() {}
void YWindowSystem::DrawDragFrame(YControl*, int32_t, int32_t, int32_t, int32_t, bool) {}
void YWindowSystem::InvalidateSystemWindow(YControl&, const RECT*) {}
void YWindowSystem::UpdateSystemWindow(YControl&) {}
YDrawer* YWindowSystem::GetWindowDrawer(YControl&)
{
    return nullptr;
}
bool YWindowSystem::GetScreenShot(YControl*, YBitmap&)
{
    return false;
}
void YWindowSystem::SetMouseCapture(YControl*, bool) {}
void YWindowSystem::SetMouseCursor(YControl*, YCursorImage&, int32_t) {}
void YWindowSystem::SetDefaultCursor(YControl*, bool) {}
void YWindowSystem::GetMousePosition(YPoint& out)
{
    out = YPoint{};
}
void YWindowSystem::GetMousePositionInWindow(YPoint& out, const YControl*)
{
    out = YPoint{};
}
bool YWindowSystem::SetMousePositionInWindow(YControl*, YPoint)
{
    // False tells the caller that the cursor was not moved.
    return false;
}
void YWindowSystem::TrackMouseLeave(YControl*, bool) {}
void YWindowSystem::GetMouseButtons(uint8_t& out)
{
    out = 0;
}
double YWindowSystem::GetSystemScale() const noexcept
{
    // The same value that YWindows::GetSystemScale gives while it has no window system.
    return 1.0;
}
