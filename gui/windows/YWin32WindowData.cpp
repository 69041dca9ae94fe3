#include "gui/windows/YWin32WindowData.h"

#include "gui/controls/YControl.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YGPUSettings.h"

#include <mutex>

namespace
{

/// The first child below control, depth first, that has a window of its own and is shown.
const YControl* FindShownChildWindow(const YControl& control)
{
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
    {
        const YControl* child = control.GetChild(i);
        if (child->HasFlag(YControlFlag::HasSystemWindow) && child->GetWidth() > 0 && child->GetHeight() > 0 &&
            child->IsShownInTree())
            return child;
        if (const YControl* found = FindShownChildWindow(*child))
            return found;
    }
    return nullptr;
}

} // namespace

YWin32WindowData::YWin32WindowData(YControl* owner) : control(owner), drawer(&backBuffer)
{
    for (int64_t& id : pointerIds)
        id = -1;
}

YWin32WindowData::~YWin32WindowData()
{
    if (gl.HasContext())
        gl.ReleaseWindowContext();
    // A control that goes while it still has its window takes the window with it; no message
    // reaches the control from then on.
    if (window != nullptr)
    {
        YHeadlessWindows::SetWindowLongPtrW(window, YHeadlessWindows::GWLP_USERDATA, 0);
        YHeadlessWindows::DestroyWindow(window);
    }
}

void YWin32WindowData::SetFullRepaint(bool full)
{
    if (control == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(YPaintTarget::GetPaintLock());
    control->SetFlag(YControlFlag::FullRepaint, full);
}

int32_t YWin32WindowData::GpuEnable() const
{
    return YGPUSettings::Get().enable;
}

bool YWin32WindowData::Overlay(YColor& colour)
{
    if (control == nullptr)
        return false;
    const bool focusable = YGPUSettings::Get().enablePluginKeyboardInput || !embedded;
    if (!focusable && FindShownChildWindow(*control) == nullptr)
        return false;
    YStyle* const style = control->GetStyle();
    if (style == nullptr)
        return false;
    style->GetStyleForWindow(control)->GetOverlayColor(colour, control);
    return colour.Alpha() != 0;
}
