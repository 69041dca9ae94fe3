/*
 * Carries out the system's window-to-OpenGL calls on EGL, drawing into off-screen pbuffers instead
 * of real windows. The usual order is `LoadLibrary`, `GetDC`, `ChoosePixelFormat`,
 * `SetPixelFormat`, `wglCreateContext`, `wglMakeCurrent`, drawing and `SwapBuffers`, which copies
 * the pbuffer into the window's pixels and calls the presenter. The driver handles, the first
 * context and the armed test failures are shared by the whole process, while the error text is
 * kept per thread. A pbuffer has a fixed size, so `wglMakeCurrent` replaces it once the window's
 * size has changed.
 */
#include "platform/opengl/YWgl.h"

#include "platform/opengl/YOpenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

// What an `HDC` points to. `GetDC` makes it with the window only; the config and the pbuffer come
// with the pixel format.
struct YWgl::Surface
{
    HWND window = nullptr;
    EGLSurface pbuffer = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    // The pbuffer's size, compared with the window's to notice a resize.
    int32_t width = 0;
    int32_t height = 0;
    /// The window surface the pbuffer was last read into whole; null until then and for a new
    /// pbuffer.
    const uint32_t* shown = nullptr;
    /// The context last made current on the pbuffer.
    EGLContext boundContext = EGL_NO_CONTEXT;
    /// The rows of a partial read, bottom row first.
    std::vector<uint32_t> rows;
};

// What an `HGLRC` points to: the EGL context and the record whose objects it was created to share.
struct YWgl::Context
{
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
    Context* sharedWith = nullptr;
};

namespace
{
// The EGL entry points, looked up in the driver library.
struct Egl
{
    void* library = nullptr;
    // Set as the last step of `LoadLibrary`, so a value other than `EGL_NO_DISPLAY` means that
    // everything is loaded.
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string renderer;
    __eglMustCastToProperFunctionPointerType (*GetProcAddress)(const char*) = nullptr;
    EGLDisplay (*GetPlatformDisplay)(EGLenum, void*, const EGLAttrib*) = nullptr;
    EGLBoolean (*Initialize)(EGLDisplay, EGLint*, EGLint*) = nullptr;
    EGLBoolean (*BindAPI)(EGLenum) = nullptr;
    EGLBoolean (*ChooseConfig)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*) = nullptr;
    EGLSurface (*CreatePbufferSurface)(EGLDisplay, EGLConfig, const EGLint*) = nullptr;
    EGLBoolean (*DestroySurface)(EGLDisplay, EGLSurface) = nullptr;
    EGLContext (*CreateContext)(EGLDisplay, EGLConfig, EGLContext, const EGLint*) = nullptr;
    EGLBoolean (*DestroyContext)(EGLDisplay, EGLContext) = nullptr;
    EGLBoolean (*MakeCurrent)(EGLDisplay, EGLSurface, EGLSurface, EGLContext) = nullptr;
    EGLContext (*GetCurrentContext)() = nullptr;
    EGLSurface (*GetCurrentSurface)(EGLint) = nullptr;
    EGLint (*GetError)() = nullptr;
};
Egl g_egl;
// The first live context; each later one is created sharing with it. Deleting it clears this, and
// the next context created takes its place.
YWgl::Context* g_processContext = nullptr;
YWgl::FramePresenter g_presenter = nullptr;
// Calls still to let through before one fails, by step; -1 means that no failure is armed.
int32_t g_failAfter[YWgl::kStepCount] = {-1, -1, -1, -1, -1, -1};
thread_local std::string t_lastError;

// Turns EGL's function pointer type into the `void*` that `YOpenGL::Load` expects.
void* LookUp(const char* name)
{
    return reinterpret_cast<void*>(g_egl.GetProcAddress(name));
}

// True when a test made this call fail; counts the call down otherwise.
bool Injected(YWgl::Step step)
{
    int32_t& left = g_failAfter[step];
    if (left < 0)
        return false;
    // With 2 armed, two calls pass, the third finds 0 and fails, and the count is then -1, so
    // later calls pass again.
    if (left-- > 0)
        return false;
    t_lastError = "The call was refused.";
    return true;
}

const char* EglErrorName(EGLint error)
{
    switch (error)
    {
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return "EGL error";
    }
}

// Has to follow the failed call directly, since `eglGetError` reports on the thread's latest EGL
// call. It returns false so that a caller can return its result.
bool Failed()
{
    t_lastError = g_egl.GetError != nullptr ? EglErrorName(g_egl.GetError()) : "No OpenGL driver.";
    return false;
}

template <typename F> bool Symbol(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(dlsym(g_egl.library, name));
    return slot != nullptr;
}

// The driver keeps a destroyed surface's buffers for a context that was current on it until that
// context is next made current on no surface, however many new surfaces it is made current on
// meanwhile. A context that outlives its pbuffers (a closed window's, kept for the next window,
// or one across resizes) is therefore made current on no surface once, and the thread's binding
// put back.
void DestroyPbuffer(YWgl::Surface& surface)
{
    if (surface.pbuffer == EGL_NO_SURFACE)
        return;
    // The thread's binding is read before anything changes, as it is needed below to put it back.
    const EGLContext context = g_egl.GetCurrentContext();
    const EGLSurface draw = g_egl.GetCurrentSurface(EGL_DRAW), read = g_egl.GetCurrentSurface(EGL_READ);
    const bool current = draw == surface.pbuffer || read == surface.pbuffer;
    g_egl.DestroySurface(g_egl.display, surface.pbuffer);
    if (surface.boundContext != EGL_NO_CONTEXT &&
        g_egl.MakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, surface.boundContext))
    {
        // A binding that used the destroyed pbuffer cannot be restored, so the thread is left with
        // no context. Otherwise the earlier surfaces and context are made current again.
        if (current || context == EGL_NO_CONTEXT)
            g_egl.MakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        else
            g_egl.MakeCurrent(g_egl.display, draw, read, context);
    }
    surface.pbuffer = EGL_NO_SURFACE;
    surface.boundContext = EGL_NO_CONTEXT;
}

// The pbuffer of the window's current client size (at least 1 x 1).
bool MakePbuffer(YWgl::Surface& surface)
{
    const int32_t width = std::max(1, YGdi::WindowWidth(surface.window));
    const int32_t height = std::max(1, YGdi::WindowHeight(surface.window));
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // The new pbuffer is created before the old one goes, so a failure leaves the surface with its
    // old pbuffer and size.
    EGLSurface pbuffer = g_egl.CreatePbufferSurface(g_egl.display, surface.config, attributes);
    if (pbuffer == EGL_NO_SURFACE)
        return Failed();
    DestroyPbuffer(surface);
    surface.pbuffer = pbuffer;
    surface.width = width;
    surface.height = height;
    // The new pbuffer holds none of the old picture, so the next `SwapBuffers` must read it whole.
    surface.shown = nullptr;
    return true;
}
} // namespace

// Once loaded, further calls return true at once, but an injected failure is checked first and so
// works even then. After a failure the display stays unset, and the next call tries again with the
// library already opened.
bool YWgl::LoadLibrary() noexcept
{
    if (Injected(kLoadLibrary))
        return false;
    if (g_egl.display != EGL_NO_DISPLAY)
        return true;
    if (g_egl.library == nullptr)
        g_egl.library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (g_egl.library == nullptr)
    {
        t_lastError = "libEGL.so.1 cannot be loaded.";
        return false;
    }
    if (!Symbol(g_egl.GetProcAddress, "eglGetProcAddress") || !Symbol(g_egl.GetPlatformDisplay, "eglGetPlatformDisplay") ||
        !Symbol(g_egl.Initialize, "eglInitialize") || !Symbol(g_egl.BindAPI, "eglBindAPI") ||
        !Symbol(g_egl.ChooseConfig, "eglChooseConfig") ||
        !Symbol(g_egl.CreatePbufferSurface, "eglCreatePbufferSurface") ||
        !Symbol(g_egl.DestroySurface, "eglDestroySurface") || !Symbol(g_egl.CreateContext, "eglCreateContext") ||
        !Symbol(g_egl.DestroyContext, "eglDestroyContext") || !Symbol(g_egl.MakeCurrent, "eglMakeCurrent") ||
        !Symbol(g_egl.GetCurrentContext, "eglGetCurrentContext") ||
        !Symbol(g_egl.GetCurrentSurface, "eglGetCurrentSurface") || !Symbol(g_egl.GetError, "eglGetError"))
    {
        t_lastError = "libEGL.so.1 lacks EGL 1.5.";
        return false;
    }
    EGLDisplay display = g_egl.GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // EGL starts out bound to OpenGL ES; without `eglBindAPI` the contexts created later would not
    // be desktop OpenGL.
    if (display == EGL_NO_DISPLAY || !g_egl.Initialize(display, &major, &minor) || !g_egl.BindAPI(EGL_OPENGL_API))
        return Failed();
    // `LookUp` goes through `g_egl.GetProcAddress`, so the EGL symbols must be in place before
    // this.
    if (!GL().Load(LookUp))
    {
        t_lastError = "The OpenGL driver lacks entry points.";
        return false;
    }
    g_egl.display = display;
    return true;
}

YWgl::HDC YWgl::GetDC(HWND window) noexcept
{
    if (Injected(kGetDC))
        return nullptr;
    // `WindowPixels` answers null with the screen's pixels, so a null window needs its own check
    // to be refused.
    if (YGdi::WindowPixels(window) == nullptr || window == nullptr)
    {
        t_lastError = "The window handle is invalid.";
        return nullptr;
    }
    Surface* surface = new (std::nothrow) Surface;
    if (surface != nullptr)
        surface->window = window;
    return surface;
}

// A context that belongs to another window is left alive and answered with 0. Otherwise the
// pbuffer goes first, while the record still knows which context was bound to it.
int32_t YWgl::ReleaseDC(HWND window, HDC dc) noexcept
{
    if (dc == nullptr || dc->window != window)
        return 0;
    DestroyPbuffer(*dc);
    delete dc;
    return 1;
}

// Keeps the chosen EGL config in the device context and answers with the one format number there
// is, 1, which `SetPixelFormat` expects back.
int32_t YWgl::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) noexcept
{
    if (Injected(kChoosePixelFormat))
        return 0;
    if (dc == nullptr || descriptor == nullptr || g_egl.display == EGL_NO_DISPLAY ||
        descriptor->iPixelType != PFD_TYPE_RGBA || (descriptor->dwFlags & PFD_SUPPORT_OPENGL) == 0)
    {
        t_lastError = "The pixel format is invalid.";
        return 0;
    }
    // The sizes are minimums: a config may have more depth bits than the descriptor asks for.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_DEPTH_SIZE, descriptor->cDepthBits, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // `eglChooseConfig` can succeed without finding a match, so the count is checked too.
    if (!g_egl.ChooseConfig(g_egl.display, attributes, &config, 1, &count) || count < 1)
        return Failed();
    dc->config = config;
    return 1;
}

bool YWgl::SetPixelFormat(HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor) noexcept
{
    if (Injected(kSetPixelFormat))
        return false;
    if (dc == nullptr || descriptor == nullptr || format != 1)
    {
        t_lastError = "The pixel format is invalid.";
        return false;
    }
    // A caller may skip `ChoosePixelFormat`; the config is then chosen here from the same
    // descriptor.
    if (dc->config == nullptr && ChoosePixelFormat(dc, descriptor) != 1)
        return false;
    // Setting the format again replaces the pbuffer, and what was drawn in the old one is lost.
    return MakePbuffer(*dc);
}

YWgl::HGLRC YWgl::wglCreateContext(HDC dc) noexcept
{
    if (Injected(kCreateContext))
        return nullptr;
    if (dc == nullptr || dc->pbuffer == EGL_NO_SURFACE)
    {
        t_lastError = "The device context has no pixel format.";
        return nullptr;
    }
    // EGL settles sharing when a context is created, so it is arranged here rather than in
    // `wglShareLists`.
    EGLContext share = g_processContext != nullptr ? g_processContext->context : EGL_NO_CONTEXT;
    EGLContext context = g_egl.CreateContext(g_egl.display, dc->config, share, nullptr);
    if (context == EGL_NO_CONTEXT)
    {
        Failed();
        return nullptr;
    }
    // Allocated without throwing, as the function is `noexcept`; on failure the EGL context is
    // destroyed again, since no record would own it.
    Context* record = new (std::nothrow) Context{context, dc->config, g_processContext};
    if (record == nullptr)
    {
        g_egl.DestroyContext(g_egl.display, context);
        return nullptr;
    }
    if (g_processContext == nullptr)
        g_processContext = record;
    return record;
}

bool YWgl::wglShareLists(HGLRC shared, HGLRC target) noexcept
{
    if (Injected(kShareLists))
        return false;
    // Only confirms what creation arranged: target must be shared itself or have been created
    // sharing with it. With A created first and B after it, (A, B) succeeds and (B, A) fails.
    if (shared == nullptr || target == nullptr || (target != shared && target->sharedWith != shared))
    {
        t_lastError = "The contexts do not share.";
        return false;
    }
    return true;
}

bool YWgl::wglDeleteContext(HGLRC context) noexcept
{
    if (context == nullptr)
        return false;
    // EGL puts off destroying a context that is still current until it is released, but the record
    // is deleted at once, so the handle must not be used again.
    g_egl.DestroyContext(g_egl.display, context->context);
    if (g_processContext == context)
        g_processContext = nullptr;
    delete context;
    return true;
}

bool YWgl::wglMakeCurrent(HDC dc, HGLRC context) noexcept
{
    // Without a display there is nothing to release, so only the call that releases everything
    // succeeds.
    if (g_egl.display == EGL_NO_DISPLAY)
        return dc == nullptr && context == nullptr;
    // Either argument being null releases the thread's context.
    if (dc == nullptr || context == nullptr)
        return g_egl.MakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) || Failed();
    if (dc->pbuffer == EGL_NO_SURFACE)
    {
        t_lastError = "The device context has no pixel format.";
        return false;
    }
    // Sizes are compared after raising them to 1, as `MakePbuffer` does; otherwise a window of
    // size 0 would get a new pbuffer at every call.
    if ((dc->width != std::max(1, YGdi::WindowWidth(dc->window)) ||
         dc->height != std::max(1, YGdi::WindowHeight(dc->window))))
    {
        // The old pbuffer may be current on this thread; release it before it goes.
        g_egl.MakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (!MakePbuffer(*dc))
            return false;
    }
    if (!g_egl.MakeCurrent(g_egl.display, dc->pbuffer, dc->pbuffer, context->context))
        return Failed();
    // Remembered for `DestroyPbuffer`, which has to unbind this context to free the pbuffer's
    // buffers.
    dc->boundContext = context->context;
    return true;
}

// Reads the lower left width x height pixels of the current context's framebuffer; pixels must
// have room for width * height values.
void YWgl::ReadFrame(uint32_t* pixels, int32_t width, int32_t height) noexcept
{
    if (!GL().Loaded() || width <= 0 || height <= 0)
        return;
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // OpenGL's rows come bottom first.
    std::vector<uint32_t> row(static_cast<size_t>(width));
    // Rows are swapped in place from the outside in: for a height of 5, rows 0 and 4, then 1 and
    // 3, while row 2 stays.
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        uint32_t* a = pixels + static_cast<int64_t>(top) * width;
        uint32_t* b = pixels + static_cast<int64_t>(bottom) * width;
        std::memcpy(row.data(), a, row.size() * 4);
        std::memcpy(a, b, row.size() * 4);
        std::memcpy(b, row.data(), row.size() * 4);
    }
    // The alpha OpenGL hands back depends on config and blending; a window's pixels are made
    // opaque.
    for (int64_t i = 0, n = static_cast<int64_t>(width) * height; i < n; ++i)
        pixels[i] |= 0xFF000000u;
}

// Reads from whichever context is current, so dc must have been made current before. The pbuffer
// is not swapped and keeps its picture for the next frame.
bool YWgl::SwapBuffers(HDC dc, const YGdi::Rect* area) noexcept
{
    if (dc == nullptr || !GL().Loaded())
        return false;
    uint32_t* pixels = YGdi::WindowPixels(dc->window);
    const int32_t width = YGdi::WindowWidth(dc->window), height = YGdi::WindowHeight(dc->window);
    // After a resize the pbuffer no longer fits the window's pixels; the call fails until
    // `wglMakeCurrent` has made a new one.
    if (pixels == nullptr || width != dc->width || height != dc->height)
        return false;
    GL().Finish();
    YGdi::Rect part{0, 0, width, height};
    // An area is honoured only if these same pixels already got a whole frame; otherwise the rest
    // of the window would stay unfilled. It is cut to the window, so the copies below stay within
    // the pixels.
    if (area != nullptr && dc->shown == pixels)
        part = {std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, width),
                std::min(area->bottom, height)};
    // Nothing to copy counts as success, and the presenter is not called.
    if (part.right <= part.left || part.bottom <= part.top)
        return true;
    if (part.left == 0 && part.top == 0 && part.right == width && part.bottom == height)
    {
        ReadFrame(pixels, width, height);
        dc->shown = pixels;
    }
    else
    {
        // Only the changed rows and columns: OpenGL's rows come bottom first.
        const int32_t w = part.right - part.left, h = part.bottom - part.top;
        // The buffer stays with the surface, so later partial reads can reuse its memory.
        dc->rows.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
        // The lower edge is counted from the bottom: in a window 100 high, rows 10 to 30
        // (exclusive) start at OpenGL row 70.
        GL().ReadPixels(part.left, height - part.bottom, w, h, GL_BGRA, GL_UNSIGNED_BYTE, dc->rows.data());
        for (int32_t y = 0; y < h; ++y)
        {
            // In that example h is 20, so y = 0 takes the buffer's row 19, which is OpenGL row 89
            // and window row 10.
            const uint32_t* from = dc->rows.data() + static_cast<int64_t>(h - 1 - y) * w;
            uint32_t* to = pixels + static_cast<int64_t>(part.top + y) * width + part.left;
            for (int32_t x = 0; x < w; ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    // Runs after the pixels are written and gets the part that was really copied, which is the
    // whole window when the area was not honoured.
    if (g_presenter != nullptr)
        g_presenter(dc->window, pixels, width, height, part);
    return true;
}

bool YWgl::KeepsFrame(HDC dc) noexcept
{
    // Comparing the address and the size catches a window whose surface was replaced or resized
    // since the last whole read. When true, `SwapBuffers` can honour a partial area.
    return dc != nullptr && dc->shown != nullptr && dc->shown == YGdi::WindowPixels(dc->window) &&
           dc->width == YGdi::WindowWidth(dc->window) && dc->height == YGdi::WindowHeight(dc->window);
}

void YWgl::SetFramePresenter(FramePresenter presenter) noexcept
{
    g_presenter = presenter;
}

std::string YWgl::LastErrorText()
{
    return t_lastError;
}

std::string YWgl::RendererName()
{
    // The name is asked of the current context; without one, a null answer becomes an empty text.
    if (!GL().Loaded() || g_egl.display == EGL_NO_DISPLAY)
        return {};
    const GLubyte* name = GL().GetString(GL_RENDERER);
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

void YWgl::FailNext(Step step, int32_t skip) noexcept
{
    // 0 makes the very next call of the step fail, and a negative skip disarms it.
    // `SetPixelFormat` may call `ChoosePixelFormat` itself, which then counts for that step as
    // well.
    g_failAfter[step] = skip;
}

void YWgl::ClearFailures() noexcept
{
    std::fill(std::begin(g_failAfter), std::end(g_failAfter), -1);
}
