#pragma once

#include "platform/gdi/YGdi.h"

#include <cstdint>
#include <string>

/// Our stand-in for the system's binding of OpenGL to windows, over EGL: the driver library is
/// loaded at run time ("libEGL.so.1", Mesa's llvmpipe here) on a surfaceless display, so nothing
/// needs a display server. A window's device context is a pbuffer of its client size (made again
/// when the window's size has changed by the time a context is made current on it); every context
/// is made sharing the process context, the first context made (EGL shares only at creation), so
/// `ShareLists` checks rather than joins. `SwapBuffers` reads the finished frame back into the
/// window's surface (the GDI layer's pixels), so that a screenshot of the window shows what OpenGL
/// drew, and hands it to the frame presenter when one is set (the display server's window layer).
///
/// The calls keep the system's names and results (null, 0 or false on failure, with a text for
/// `LastErrorText`). Tests make a chosen call fail (`FailNext`), as a driver without the asked
/// pixel format or out of contexts does. GUI thread.
class YWgl
{
public:
    using HWND = YGdi::HWND;
    struct Surface;
    struct Context;
    using HDC = Surface*;
    using HGLRC = Context*;

    /// The pixel format the caller asks for (the system's 40-byte descriptor, the fields used here).
    struct PIXELFORMATDESCRIPTOR
    {
        uint16_t nSize = 40;
        uint16_t nVersion = 1;
        uint32_t dwFlags = 0;
        uint8_t iPixelType = 0;
        uint8_t cColorBits = 0;
        uint8_t cAlphaBits = 0;
        uint8_t cDepthBits = 0;
        uint8_t cStencilBits = 0;
    };
    static constexpr uint32_t PFD_DOUBLEBUFFER = 0x1, PFD_DRAW_TO_WINDOW = 0x4, PFD_SUPPORT_OPENGL = 0x20;
    static constexpr uint8_t PFD_TYPE_RGBA = 0;

    /// The calls a test can make fail.
    enum Step
    {
        kLoadLibrary,
        kGetDC,
        kChoosePixelFormat,
        kSetPixelFormat,
        kCreateContext,
        kShareLists,
        kStepCount
    };

    /// Loads the driver, opens the display and loads the GL table (`GL()`); true when all is there
    /// (also on later calls). A failure leaves nothing loaded, so a later call tries again.
    static bool LoadLibrary() noexcept;
    /// The device context of a window (a surface made by the GDI layer); null for anything else.
    static HDC GetDC(HWND window) noexcept;
    /// Frees a device context and its pbuffer; 1 when it was the window's, else 0.
    static int32_t ReleaseDC(HWND window, HDC dc) noexcept;
    /// The 1-based index of a pixel format matching the descriptor (RGBA, no alpha), 0 for none.
    static int32_t ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) noexcept;
    /// Gives the device context its pixel format and its pbuffer of the window's client size.
    static bool SetPixelFormat(HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor) noexcept;
    /// A compatibility-profile OpenGL context for the device context's pixel format, sharing the
    /// process context's textures when one exists (else it becomes the process context).
    static HGLRC wglCreateContext(HDC dc) noexcept;
    /// True when target was made sharing with shared (or is shared itself).
    static bool wglShareLists(HGLRC shared, HGLRC target) noexcept;
    static bool wglDeleteContext(HGLRC context) noexcept;
    /// Makes the context current on the device context (remaking its pbuffer at the window's new
    /// size first); two nulls release the current context.
    static bool wglMakeCurrent(HDC dc, HGLRC context) noexcept;
    /// Finishes the frame and reads it into the window's surface (and the presenter). With an area
    /// (window pixels, right and bottom exclusive) only that part changed since the last frame:
    /// only it is read and presented, once the surface has been given a whole frame.
    static bool SwapBuffers(HDC dc, const YGdi::Rect* area = nullptr) noexcept;
    /// Whether the device context's pbuffer and its window's surface still hold the last frame
    /// read whole into them, so that a frame may draw and show only a part.
    static bool KeepsFrame(HDC dc) noexcept;

    /// Reads the current frame buffer's width x height pixels into pixels, top row first, bytes
    /// blue, green, red, alpha (alpha 255). The read-back of `SwapBuffers`, for whatever shows
    /// windows on a display.
    static void ReadFrame(uint32_t* pixels, int32_t width, int32_t height) noexcept;
    /// Called by `SwapBuffers` with the window, its frame (top row first) and the part of it that
    /// changed (right and bottom exclusive); null: none.
    using FramePresenter = void (*)(HWND window, const uint32_t* pixels, int32_t width, int32_t height,
                                    const YGdi::Rect& area);
    static void SetFramePresenter(FramePresenter presenter) noexcept;

    /// The text of the calling thread's last failure ("" when none): the EGL error's name, or the
    /// reason of a refused call.
    static std::string LastErrorText();
    /// The renderer's name of the driver ("" before `LoadLibrary`).
    static std::string RendererName();

    /// Makes the call of this step fail after skip further successful calls of it.
    static void FailNext(Step step, int32_t skip = 0) noexcept;
    /// Forgets every failure still to come.
    static void ClearFailures() noexcept;
};
