#include "gui/windows/YWin32WindowData.h"

YWin32WindowData::YWin32WindowData() : drawer(&backBuffer)
{
    for (int64_t& id : pointerIds)
        id = -1;
}

YWin32WindowData::~YWin32WindowData()
{
    // A control that goes while it still has its window takes the window with it; no message
    // reaches the control from then on.
    if (window != nullptr)
    {
        YHeadlessWindows::SetWindowLongPtrW(window, YHeadlessWindows::GWLP_USERDATA, 0);
        YHeadlessWindows::DestroyWindow(window);
    }
}
