#pragma once

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YAttachmentTable.h"
#include "platform/windows/YHeadlessWindows.h"

#include <cstdint>

class YControl;
class YWin32WindowSystem;

/// The record of one native window, attached to its control under "W3WD" (owned): the OpenGL
/// drawer, which paints the window while it has a context, and otherwise the back buffer (a bitmap
/// in a system bitmap section) with the software drawer that paints into it, the window handle,
/// the native parent, the DPI scale, the maximise state and the touch state of the window
/// procedure. The record answers the OpenGL drawer for its control. GUI thread.
class YWin32WindowData : public YAttachedObject, public YOpenGLWindow
{
public:
    static constexpr int32_t kPointerSlots = 15;

    explicit YWin32WindowData(YControl* owner = nullptr);
    /// Releases the OpenGL context and destroys the native window when they are still there.
    ~YWin32WindowData() override;

    /// The full-repaint flag of the control's window.
    void SetFullRepaint(bool full) override;
    /// The GPU setting's `Enable` value.
    int32_t GpuEnable() const override;
    /// The window is dimmed when it may take the keyboard focus or a shown child window lies over
    /// it, by the style's overlay colour when that is not transparent.
    bool Overlay(YColor& colour) override;

    /// The control whose window this is.
    YControl* control = nullptr;
    /// The window system that made the window; its window procedure serves it.
    YWin32WindowSystem* system = nullptr;
    YDrawerOpenGL gl;
    YDrawerToYBitmap drawer;
    YBitmap backBuffer;
    YHeadlessWindows::HDC paintContext = nullptr;
    YHeadlessWindows::HWND window = nullptr;
    YHeadlessWindows::HWND hostParent = nullptr;
    double scale = 1.0;
    /// The window's rectangle before `MaximizeWindow` (right and bottom exclusive); {0, 0, -1, -1}
    /// until then.
    YHeadlessWindows::RECT savedRect{0, 0, -1, -1};
    bool maximized = false;
    bool embedded = false;
    /// The window's own position, as the control's window position (WM_MOVE keeps it).
    int32_t positionX = 0;
    int32_t positionY = 0;
    /// Touch pointers: ids (-1 a free slot) and the controls that took their presses.
    int64_t pointerIds[kPointerSlots];
    YControl* pointerTargets[kPointerSlots] = {};
    int32_t lastTapX = 0;
    int32_t lastTapY = 0;
    uint32_t lastTapTime = 0;
    int64_t lastTapPointer = -1;
    bool secondTap = false;
};
