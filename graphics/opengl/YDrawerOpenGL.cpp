/*
 * Runs the life of a window's OpenGL context and the frame around the drawing operations. A window
 * goes through CreateWindowContext, AttachWindow, any number of BeginFrame and EndFrame pairs, and
 * ReleaseWindowContext. All drawers share one process-wide state, which holds the hidden window's
 * context, the spare context and the texture limits, until ShutdownOpenGL empties its handles.
 * Each frame is drawn into a texture behind a frame buffer when there is one, otherwise straight
 * into the window's surface, and the full-repaint flag tells whether the previous picture can be
 * built upon. Clip changes are only noted and reach OpenGL through ApplyClip.
 */
#include "graphics/opengl/YDrawerOpenGL.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "graphics/opengl/YOpenGLTexture.h"
#include "graphics/raster/YBitmap.h"
#include "platform/opengl/YOpenGL.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The context, the frame, clipping, blend modes and the process-wide state; the operations are in
// YDrawerOpenGLBlits.cpp, YDrawerOpenGLShapes.cpp and YDrawerOpenGLRound.cpp.

namespace
{
// Shared by every drawer and changed without a lock, so it belongs to one thread. The handles
// start null, and CreateWindowContext tests them to see which steps are still to be done.
struct ProcessState
{
    YWgl::HWND hiddenWindow = nullptr;
    YWgl::HDC hiddenDC = nullptr;
    YWgl::HGLRC sharedContext = nullptr;
    // The context of the last window that went, kept for the next one: making a context and the
    // driver's first programs for what the frames draw cost more than the whole first paint.
    YWgl::HGLRC spareContext = nullptr;
    // Chosen once for the hidden device context and then set on every window's. Contexts can share
    // textures, and the spare context can move to another window, only while the pixel formats
    // match.
    int32_t pixelFormat = -1;
    int32_t maxTextureSize = INT32_MAX;
    bool anySizeTextures = true;
};
ProcessState g_state;

YWgl::PIXELFORMATDESCRIPTOR PixelFormat() noexcept
{
    YWgl::PIXELFORMATDESCRIPTOR descriptor;
    descriptor.dwFlags = YWgl::PFD_DRAW_TO_WINDOW | YWgl::PFD_SUPPORT_OPENGL | YWgl::PFD_DOUBLEBUFFER;
    descriptor.iPixelType = YWgl::PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    return descriptor;
}

// Call it directly after the step that failed, since the system's last error text is appended to
// the message. The messages end with a space for that reason.
[[noreturn]] void Fail(const char* message)
{
    YString text(message);
    text.Append(YString(YWgl::LastErrorText().c_str()).Ref());
    throw YException(YString(), text, 0);
}

// The smallest power of two >= value, at least 64.
int32_t FrameTextureSide(int32_t value) noexcept
{
    int32_t p = 64;
    // A value of 64 stays 64, 65 gives 128 and 600 gives 1024. The second condition stops at 2^30,
    // because one more shift would overflow the signed integer.
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}
} // namespace

YOpenGLWindow::~YOpenGLWindow() = default;

YDrawerOpenGL::YDrawerOpenGL()
{
    for (YAlphaMask& mask : m_cornerMasks)
        mask.Reset();
    for (YAlphaMask& mask : m_discMasks)
        mask.Reset();
}

// Harmless after an earlier ReleaseWindowContext, which sets each handle it gives up to null.
YDrawerOpenGL::~YDrawerOpenGL()
{
    ReleaseWindowContext();
}

bool YDrawerOpenGL::HasSharedContext() noexcept
{
    return g_state.sharedContext != nullptr;
}

int32_t YDrawerOpenGL::MaxTextureSize() noexcept
{
    return g_state.maxTextureSize;
}

bool YDrawerOpenGL::AnySizeTextures() noexcept
{
    return g_state.anySizeTextures;
}

// AttachWindow switches this off again for the whole process when the driver's texture limit is
// 2048 or less.
void YDrawerOpenGL::SetAnySizeTextures(bool any) noexcept
{
    g_state.anySizeTextures = any;
}

// Each step first checks whether its result exists already, so a new attempt after a failure goes
// on with what the last one made. The steps report failure by throwing through Fail, and the
// handler below turns that into LastError and false.
bool YDrawerOpenGL::CreateWindowContext(YWgl::HWND window)
{
    m_lastError = YString();
    try
    {
        const YWgl::PIXELFORMATDESCRIPTOR descriptor = PixelFormat();
        if (!YWgl::LoadLibrary())
            Fail("Error opening OpenGL library. ");
        if (g_state.sharedContext == nullptr)
        {
            if (g_state.hiddenWindow == nullptr)
                g_state.hiddenWindow = YGdi::CreateWindowSurface(1, 1);
            if (g_state.hiddenDC == nullptr && g_state.hiddenWindow != nullptr)
                g_state.hiddenDC = YWgl::GetDC(g_state.hiddenWindow);
            if (g_state.hiddenDC == nullptr)
                Fail("Error creating global device context. ");
            const int32_t format = YWgl::ChoosePixelFormat(g_state.hiddenDC, &descriptor);
            if (format == 0)
                Fail("Error retrieving OpenGL pixel format. ");
            g_state.pixelFormat = format;
            if (!YWgl::SetPixelFormat(g_state.hiddenDC, format, &descriptor))
                Fail("Error initializing global device context. ");
            g_state.sharedContext = YWgl::wglCreateContext(g_state.hiddenDC);
            if (g_state.sharedContext == nullptr)
                Fail("Error creating global OpenGL context. ");
        }
        m_hwnd = window;
        if (m_hdc == nullptr)
            m_hdc = YWgl::GetDC(window);
        if (m_hdc == nullptr || !YWgl::SetPixelFormat(m_hdc, g_state.pixelFormat, &descriptor))
            Fail("Error initializing OpenGL pixel format. ");
        // The spare context was joined to the shared one when it was made, so creating and joining
        // are skipped. It is taken out of the process state at once, so that no second window can
        // get it too.
        if (m_context == nullptr && g_state.spareContext != nullptr)
        {
            m_context = g_state.spareContext;
            g_state.spareContext = nullptr;
            return true;
        }
        m_context = YWgl::wglCreateContext(m_hdc);
        if (m_context == nullptr)
            Fail("Error creating OpenGL context. ");
        // Joining comes directly after creation, while the new context has no objects of its own
        // that could stand in the way of sharing.
        if (!YWgl::wglShareLists(g_state.sharedContext, m_context))
        {
            // A context without the shared textures cannot draw them: the window goes without.
            YWgl::wglDeleteContext(m_context);
            m_context = nullptr;
            Fail("Error joining OpenGL context to global. ");
        }
        return true;
    }
    catch (const YException& e)
    {
        m_lastError = e.Message();
        return false;
    }
}

// The drawer and its window must agree on this flag: EndFrame reads the drawer's copy to choose
// between part and whole, the window decides by its own what to paint.
void YDrawerOpenGL::SetFullRepaint(bool full)
{
    m_fullRepaint = full;
    if (m_window != nullptr)
        m_window->SetFullRepaint(full);
}

// Needs a context from CreateWindowContext, which is current only within this call. A null window
// is accepted and counts as GPU setting 1.
void YDrawerOpenGL::AttachWindow(YOpenGLWindow* window)
{
    m_window = window;
    if (m_context != nullptr)
        YWgl::wglMakeCurrent(m_hdc, m_context);
    FlushTextureDeletions();
    YOpenGL& gl = GL();
    GLint size = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    g_state.maxTextureSize = size;
    if (size <= 2048)
        g_state.anySizeTextures = false;
    // The entry points come through the driver's own lookup (no extension loader): the frame
    // buffer is used when its calls are there.
    SetFullRepaint(true);
    const int32_t enable = window != nullptr ? window->GpuEnable() : 1;
    // A limit of exactly 4096 does not qualify. Without a frame buffer the window is still
    // painted, but directly into its surface.
    if (size > 4096 && gl.HasFramebuffers() && enable != 2)
    {
        // OpenGL holds errors until they are read. Old ones are drained first, so that the check
        // after GenFramebuffers sees only that call's result.
        while (gl.GetError() != GL_NO_ERROR)
        {
        }
        gl.GenFramebuffers(1, &m_frameBuffer);
        if (gl.GetError() != GL_NO_ERROR)
            m_frameBuffer = 0;
        else
        {
            gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
            gl.GenTextures(1, &m_frameTexture);
            if (gl.GetError() != GL_NO_ERROR)
            {
                gl.DeleteFramebuffers(1, &m_frameBuffer);
                m_frameBuffer = 0;
            }
            else
            {
                gl.BindTexture(GL_TEXTURE_2D, m_frameTexture);
                // Only 0, a frame buffer given up, asks for a full repaint here. BeginFrame
                // decides anew for each frame.
                SetFullRepaint(PrepareFrameBuffer() == 0);
            }
        }
    }
    if (m_frameBuffer != 0)
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    YWgl::wglMakeCurrent(nullptr, nullptr);
}

// Returns 0 when there is no usable frame buffer, 1 when the texture kept its size and so its
// picture, and 2 when its storage was made anew and holds nothing yet. With 1 or 2 the frame
// buffer stays bound, so the operations that follow draw into it.
int32_t YDrawerOpenGL::PrepareFrameBuffer()
{
    if (m_frameBuffer == 0)
        return 0;
    YOpenGL& gl = GL();
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    // With power-of-two textures an 800 x 600 frame gets a 1024 x 1024 texture, of which EndFrame
    // shows only the used part.
    const YSize size = g_state.anySizeTextures
                           ? m_frameSize
                           : YSize{FrameTextureSide(m_frameSize.width), FrameTextureSide(m_frameSize.height)};
    if (size == m_frameTextureSize)
        return 1;
    m_frameTextureSize = size;
    gl.BindTexture(GL_TEXTURE_2D, m_frameTexture);
    // The null pointer reserves storage without filling it, which is why the result 2 has to lead
    // to a full repaint.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size.width, size.height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // The texture is unbound before it becomes the drawing target, since sampling a texture while
    // drawing into it has no defined result.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_frameTexture, 0);
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    gl.DrawBuffers(1, &attachment);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return 2;
    // Given up for the window's life: it draws straight into its surface from now on.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &m_frameBuffer);
    gl.DeleteTextures(1, &m_frameTexture);
    m_frameBuffer = 0;
    m_frameTexture = 0;
    return 0;
}

// Width and height are frame pixels, the coordinates the operations use, while the target size is
// what the window shows: 800 x 600 at scale 1.5 gives 1200 x 900. The context made current here
// stays current until EndFrame.
void YDrawerOpenGL::BeginFrame(int32_t width, int32_t height, const double scale[2])
{
    YWgl::wglMakeCurrent(m_hdc, m_context);
    FlushTextureDeletions();
    m_frameSize = YSize{width, height};
    m_scale[0] = scale[0];
    m_scale[1] = scale[1];
    // The small tolerance lets a scale that is off 1 only by rounding count as unscaled, which
    // keeps partial updates and unfiltered copying possible.
    m_scaled = std::fabs(scale[0] - 1) >= 1e-10 || std::fabs(scale[1] - 1) >= 1e-10;
    m_targetSize = YSize{static_cast<int32_t>(std::lround(width * scale[0])),
                         static_cast<int32_t>(std::lround(height * scale[1]))};
    // Uses m_frameSize, so the new size must be stored before this call.
    const int32_t prepared = PrepareFrameBuffer();
    // Without a frame buffer the window's pbuffer keeps the last frame itself (it is never
    // swapped): while the overlay stays, only what changed is painted again then too.
    const bool keptSurface = m_frameBuffer == 0 && !m_scaled && m_shownSize == m_targetSize &&
                             OverlayNow().Value() == m_shownOverlay.Value() && YWgl::KeepsFrame(m_hdc);
    SetFullRepaint(prepared != 1 && !keptSurface);
    // Clip edges are inclusive, so a width of 800 ends at 799. The matching scissor box is set
    // directly below, hence nothing is left for ApplyClip to do.
    m_clipRect = YRect{0, 0, width - 1, height - 1};
    m_clipChanged = false;
    // A frame buffer is drawn at frame size and stretched later by EndFrame; the surface is drawn
    // at its final size. The projection below spans the frame's coordinates in both cases.
    const YSize viewport = m_frameBuffer != 0 ? m_frameSize : m_targetSize;
    YOpenGL& gl = GL();
    gl.Viewport(0, 0, viewport.width, viewport.height);
    gl.Scissor(0, 0, viewport.width, viewport.height);
    // A surface that kept its picture must not be cleared, because only the changed parts are
    // painted over it.
    if (m_frameBuffer == 0 && m_fullRepaint)
    {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // Giving the height as the bottom edge and 0 as the top makes y grow downwards.
    gl.Ortho(0, width, height, 0, 0, 1);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // Moves whole coordinates to pixel centres: x = 10 is drawn at 10.5.
    gl.Translatef(0.5f, 0.5f, 0);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_STENCIL_TEST);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    gl.Enable(GL_POINT_SMOOTH);
    gl.Enable(GL_LINE_SMOOTH);
    gl.Disable(GL_POLYGON_SMOOTH);
    gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    m_clipChanged = false;
}

// Works out which part of the window to renew, copies the kept frame there if there is a frame
// buffer, lays the overlay over it and presents the result. Afterwards no context is current.
void YDrawerOpenGL::EndFrame(const YRect* changed, const YRect* painted)
{
    YOpenGL& gl = GL();
    const YColor overlay = OverlayNow();
    const YRect whole{0, 0, m_targetSize.width - 1, m_targetSize.height - 1};
    // The kept frame lets the window show anew only what changed, while the window's pixels hold
    // the last frame at this size and overlay; anything else is shown whole.
    const bool part = changed != nullptr && !m_fullRepaint && !m_scaled &&
                      m_shownSize == m_targetSize && overlay.Value() == m_shownOverlay.Value() &&
                      YWgl::KeepsFrame(m_hdc);
    const YRect paintedPart = painted != nullptr ? painted->Intersection(whole) : YRect{};
    YRect shown = whole;
    if (part)
    {
        // The result is the smallest box around both areas: changed 10,10 to 50,50 and painted
        // 40,40 to 90,60 give 10,10 to 90,60. When the changed area lies outside the window, what
        // was painted is shown alone.
        shown = changed->Intersection(whole);
        if (shown.IsEmpty())
            shown = paintedPart;
        else if (!paintedPart.IsEmpty())
            shown = {std::min(shown.left, paintedPart.left), std::min(shown.top, paintedPart.top),
                     std::max(shown.right, paintedPart.right), std::max(shown.bottom, paintedPart.bottom)};
    }
    // The overlay goes over what is drawn anew: the frame's copy, or without a frame buffer what
    // was painted over the picture that already has it.
    const YRect dimmed = !part || m_frameBuffer != 0 ? shown : paintedPart;
    // Stored only after the comparison above, which needs the previous frame's values. The next
    // BeginFrame and EndFrame compare against these.
    m_shownSize = m_targetSize;
    m_shownOverlay = overlay;
    if (m_frameBuffer != 0)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, m_targetSize.width, m_targetSize.height);
        // The box is computed in frame pixels, which equal window pixels for a partial update
        // because that excludes scaling. For a whole update the scissor test is switched off
        // below.
        m_clipRect = shown;
        m_clipChanged = true;
        ApplyClip();
        gl.MatrixMode(GL_MODELVIEW);
        // Drops the half-pixel shift of BeginFrame, so that the quad's edges fall on the frame's
        // edges and each texel meets its own pixel.
        gl.LoadIdentity();
        gl.BlendFunc(GL_ONE, GL_ZERO);
        if (part)
            gl.Enable(GL_SCISSOR_TEST);
        else
            gl.Disable(GL_SCISSOR_TEST);
        gl.Disable(GL_BLEND);
        // Textures are multiplied by the current colour, so only full white copies the frame
        // unchanged.
        gl.Color4ub(255, 255, 255, 255);
        gl.BindTexture(GL_TEXTURE_2D, m_frameTexture);
        // Unscaled, one texel covers one pixel and needs no filtering; a stretched frame is
        // smoothed.
        const GLint filter = m_scaled ? GL_LINEAR : GL_NEAREST;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        // The share of the texture the frame fills: 800 of 1024 gives 0.78125. It is 1 when the
        // texture has exactly the frame's size.
        const auto u = static_cast<float>(static_cast<double>(m_frameSize.width) / m_frameTextureSize.width);
        const auto v = static_cast<float>(static_cast<double>(m_frameSize.height) / m_frameTextureSize.height);
        const auto w = static_cast<float>(m_frameSize.width), h = static_cast<float>(m_frameSize.height);
        gl.Begin(GL_QUADS);
        // Texture rows count from the bottom, so the frame's top edge at y = 0 takes the upper
        // texture coordinate v.
        gl.TexCoord2f(0, v);
        gl.Vertex2f(0, 0);
        gl.TexCoord2f(u, v);
        gl.Vertex2f(w, 0);
        gl.TexCoord2f(u, 0);
        gl.Vertex2f(w, h);
        gl.TexCoord2f(0, 0);
        gl.Vertex2f(0, h);
        gl.End();
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }
    if (overlay.Alpha() != 0 && !dimmed.IsEmpty())
    {
        m_clipRect = dimmed;
        m_clipChanged = true;
        gl.Enable(GL_SCISSOR_TEST);
        gl.Enable(GL_BLEND);
        // FillRectangle takes its rectangle by non-const reference, so it gets a copy.
        YRect all = dimmed;
        FillRectangle(all, overlay, 1);
    }
    gl.Flush();
    // The inclusive edges become exclusive ones: a right edge of 90 is passed as 91.
    const YGdi::Rect area{shown.left, shown.top, shown.right + 1, shown.bottom + 1};
    YWgl::SwapBuffers(m_hdc, part ? &area : nullptr);
    YWgl::wglMakeCurrent(nullptr, nullptr);
}

// The colour is set back to 0 when the window declines, whatever it wrote there, so that "no
// overlay" has one value when frames are compared.
YColor YDrawerOpenGL::OverlayNow() const
{
    YColor overlay(0);
    if (m_window == nullptr || !m_window->Overlay(overlay))
        overlay = YColor(0);
    return overlay;
}

// The bitmap has the window's size, not the frame's, so a scaled window gives its scaled pixels.
// The context is made current for the reading and released afterwards.
void YDrawerOpenGL::GetScreenShot(YBitmap& out)
{
    YCatchAll::Run("YDrawerOpenGL::GetScreenShot", [&] {
        out.SetSize(m_targetSize);
        if (m_context != nullptr)
            YWgl::wglMakeCurrent(m_hdc, m_context);
        FlushTextureDeletions();
        if (out.GetPixels() != nullptr && GL().Loaded())
            YWgl::ReadFrame(reinterpret_cast<uint32_t*>(out.GetPixels()), m_targetSize.width, m_targetSize.height);
        if (m_frameBuffer != 0)
            GL().BindFramebuffer(GL_FRAMEBUFFER, 0);
        YWgl::wglMakeCurrent(nullptr, nullptr);
        out.SetAlpha(255);
    });
}

// When the context cannot be made current, the names are forgotten without being deleted, and the
// false result makes ReleaseWindowContext delete the context instead of keeping it. On success the
// context may still be current, and the caller has to release it.
bool YDrawerOpenGL::ClearGLObjects() noexcept
{
    // The frame buffer's names go with the context; deleting them needs it current.
    const bool cleared = m_frameBuffer == 0 || (m_context != nullptr && YWgl::wglMakeCurrent(m_hdc, m_context));
    if (cleared && m_frameBuffer != 0)
    {
        GL().DeleteFramebuffers(1, &m_frameBuffer);
        GL().DeleteTextures(1, &m_frameTexture);
    }
    m_frameBuffer = 0;
    m_frameTexture = 0;
    m_frameTextureSize = YSize{};
    return cleared;
}

void YDrawerOpenGL::ReleaseWindowContext()
{
    // With the sizes emptied, a later window does not match the last frame shown and is presented
    // whole.
    m_targetSize = YSize{};
    m_shownSize = YSize{};
    m_stripCounter = 0;
    const bool cleared = ClearGLObjects();
    // The context is detached before it is either stored for another window or deleted.
    YWgl::wglMakeCurrent(nullptr, nullptr);
    // Frames set every state they draw with (a window's later frames find what its earlier ones
    // left), so a context without this window's objects serves the next window as a new one would.
    if (m_context != nullptr && cleared && g_state.spareContext == nullptr && g_state.sharedContext != nullptr)
        g_state.spareContext = m_context;
    else if (m_context != nullptr)
        YWgl::wglDeleteContext(m_context);
    m_context = nullptr;
    if (m_hdc != nullptr)
        YWgl::ReleaseDC(m_hwnd, m_hdc);
    m_hdc = nullptr;
    m_hwnd = nullptr;
}

// The shared context is made current first, because textures can be deleted only within a context
// that knows them. A window released after this deletes its own context, since there is no shared
// one left to go with it.
void YDrawerOpenGL::ShutdownOpenGL()
{
    if (g_state.spareContext != nullptr)
        YWgl::wglDeleteContext(g_state.spareContext);
    g_state.spareContext = nullptr;
    if (g_state.sharedContext != nullptr)
        YWgl::wglMakeCurrent(g_state.hiddenDC, g_state.sharedContext);
    // Every texture leaves through its owner, which forgets it.
    while (YOpenGLTexture* texture = YOpenGLTexture::LastLive())
    {
        // A texture belongs to a bitmap or to a mask. If the owner still holds a texture it is
        // released there, so that the owner keeps no stale pointer; otherwise the texture is
        // deleted directly. The loop ends only because each pass takes a texture off the live
        // list.
        const YRaster* owner = texture->source != nullptr ? static_cast<const YRaster*>(texture->source)
                                                          : static_cast<const YRaster*>(texture->sourceMask);
        if (owner != nullptr && owner->GetGpuTexture() != nullptr)
            const_cast<YRaster*>(owner)->ReleaseGpuTexture();
        else
            delete texture;
    }
    if (g_state.sharedContext != nullptr)
    {
        // Carries out deletions still waiting, while the shared context is current for the last
        // time.
        FlushTextureDeletions();
        YWgl::wglMakeCurrent(nullptr, nullptr);
        YWgl::wglDeleteContext(g_state.sharedContext);
        g_state.sharedContext = nullptr;
    }
    if (g_state.hiddenDC != nullptr)
        YWgl::ReleaseDC(g_state.hiddenWindow, g_state.hiddenDC);
    g_state.hiddenDC = nullptr;
    YGdi::DestroyWindowSurface(g_state.hiddenWindow);
    g_state.hiddenWindow = nullptr;
}

// Does nothing until the OpenGL entry points are loaded. The caller must have made a context
// current.
void YDrawerOpenGL::FlushTextureDeletions()
{
    if (GL().Loaded())
        YOpenGLTexture::FlushDeletions();
}

YRect* YDrawerOpenGL::GetClipRect(YRect& out)
{
    out = m_clipRect;
    return &out;
}

// Only notes the new box, and only if an edge differs. The scissor call waits for ApplyClip, so
// several changes in a row cost one call.
void YDrawerOpenGL::SetClipRect(const YRect& rect)
{
    if (rect.left != m_clipRect.left || rect.top != m_clipRect.top || rect.right != m_clipRect.right ||
        rect.bottom != m_clipRect.bottom)
    {
        m_clipRect = rect;
        m_clipChanged = true;
    }
}

// Turns the inclusive, top-down clip into a scissor box counted from the bottom. At height 600,
// the clip 10,20 to 109,69 becomes x 10, y 530, width 100, height 50.
void YDrawerOpenGL::ApplyClip()
{
    if (!m_clipChanged)
        return;
    m_clipChanged = false;
    int64_t x1 = m_clipRect.left, y1 = m_clipRect.top, x2 = m_clipRect.right, y2 = m_clipRect.bottom;
    // Only direct painting into a scaled surface needs window pixels here; a frame buffer is drawn
    // in frame pixels.
    if (m_frameBuffer == 0 && m_scaled)
    {
        x1 = std::llround(x1 * m_scale[0]);
        x2 = std::llround(x2 * m_scale[0]);
        y1 = std::llround(y1 * m_scale[1]);
        y2 = std::llround(y2 * m_scale[1]);
    }
    const int64_t height = m_frameBuffer != 0 ? m_frameSize.height : m_targetSize.height;
    // An empty clip scissors everything away rather than leaving the previous box in force.
    if (x2 < x1 || y2 < y1)
    {
        GL().Scissor(0, 0, 0, 0);
        return;
    }
    // The arithmetic above runs in 64 bits so that extreme clip edges cannot overflow, and the
    // results are limited before they are narrowed to OpenGL's integers.
    const auto held = [](int64_t v) { return static_cast<GLint>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    GL().Scissor(held(x1), held(height - 1 - y2), held(x2 - x1 + 1), held(y2 - y1 + 1));
}

// Chooses how a drawn colour meets the one already there; modes without a case of their own blend
// by source alpha. The setting stays in the context until the next call.
void YDrawerOpenGL::SetBlendMode(int32_t mode)
{
    YOpenGL& gl = GL();
    switch (mode)
    {
    // Multiplies the two colours: white leaves the picture as it is, black makes it black. Source
    // alpha plays no part.
    case 3: gl.BlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    case 12: gl.BlendFunc(GL_ONE, GL_ZERO); break;
    // The source is multiplied by the inverse of the picture, so white inverts fully: 0.25 becomes
    // 0.75.
    case 14: gl.BlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO); break;
    case 15: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    // Multiplies the picture by the inverse of the source: 0.8 under a source of 0.25 becomes 0.6.
    case 16: gl.BlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR); break;
    default: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

// A slot counts as built once its mask has both a width and a height; each comparison adds 0 or 1.
int32_t YDrawerOpenGL::BuiltDiscMasks() const noexcept
{
    int32_t n = 0;
    for (const YAlphaMask& mask : m_discMasks)
        n += mask.GetWidth() != 0 && mask.GetHeight() != 0;
    return n;
}

int32_t YDrawerOpenGL::BuiltCornerMasks() const noexcept
{
    int32_t n = 0;
    for (const YAlphaMask& mask : m_cornerMasks)
        n += mask.GetWidth() != 0 && mask.GetHeight() != 0;
    return n;
}
