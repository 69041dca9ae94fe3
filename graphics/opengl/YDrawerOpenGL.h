#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YAlphaMask.h"
#include "platform/opengl/YWgl.h"

#include <cstdint>
#include <vector>

class YBitmap;
class YOpenGLTexture;

/// What the OpenGL drawer asks of the window it paints (the GUI's root control implements it).
class YOpenGLWindow
{
public:
    virtual ~YOpenGLWindow();
    /// Whether the next paint must repaint the whole window (the frame was not kept).
    virtual void SetFullRepaint(bool full) = 0;
    /// The GPU setting's `Enable` value (2: OpenGL without a kept frame).
    virtual int32_t GpuEnable() const = 0;
    /// True when the window is to be dimmed at the end of a frame (the focus rule, or a shown child
    /// window over it), with the style's overlay colour in colour.
    virtual bool Overlay(YColor& colour) = 0;
};

/// The drawer of a window with GPU painting: the 48 operations of `YDrawer` drawn with OpenGL 1.x
/// into the window's context. Bitmaps and masks become cached textures (`YOpenGLTexture`) drawn as
/// quads modulated by a colour; lines and points are OpenGL's smoothed ones; filled shapes have
/// hard edges unless an operation adds a fading fringe of its own. Coordinates are frame pixels,
/// y downwards, integers on pixel centres.
///
/// A frame runs `BeginFrame`, the operations, `EndFrame`; with a frame-buffer object the picture
/// is kept between frames, so only what changed is repainted. All windows share the textures of one
/// process context on a hidden window; the context of a window that went is kept for the next
/// window, with the programs the driver built for it. Blend modes map to blend functions: Modulate, Copy, Invert,
/// Add and Subtract have their own, every other mode blends by alpha. Each operation keeps its
/// failures inside (a `YException` is dropped, anything else reported as "SYSTEM EXCEPTION!" with
/// "YDrawerOpenGL::" and the operation's name). Non-finite points are refused, as by the software
/// drawer. GUI thread; no context is current between frames.
class YDrawerOpenGL : public YDrawer
{
public:
    YDrawerOpenGL();
    ~YDrawerOpenGL() override;

    /// Makes the window's device context and OpenGL context, sharing the process context (made
    /// first on a hidden window), or takes the context kept from the last window that went. False with `LastError` set when a step fails; what was made
    /// stays for a later attempt.
    bool CreateWindowContext(YWgl::HWND window);
    /// Sets the window up once after its context was made: texture limits, the extension entry
    /// points and the frame-buffer object.
    void AttachWindow(YOpenGLWindow* window);
    /// Brackets one paint of the window: width x height frame pixels, shown at scale.
    void BeginFrame(int32_t width, int32_t height, const double scale[2]);
    /// Ends the frame and shows it in the window: with changed (frame pixels, inclusive), only
    /// that part and what the frame painted (painted, when known) when the kept frame allows,
    /// else the whole frame.
    void EndFrame(const YRect* changed = nullptr, const YRect* painted = nullptr);
    /// The window's current pixels, top row first, every alpha 255.
    void GetScreenShot(YBitmap& out);
    /// Forgets the window's contexts (when the native window goes); its OpenGL context, cleared of
    /// the window's objects, is kept for the next window unless one is kept already.
    void ReleaseWindowContext();
    /// The message of the last failed `CreateWindowContext`.
    const YString& LastError() const noexcept { return m_lastError; }
    /// True when the window has an OpenGL context.
    bool HasContext() const noexcept { return m_context != nullptr; }
    /// True while a frame-buffer object keeps the frame.
    bool HasFrameBuffer() const noexcept { return m_frameBuffer != 0; }
    YSize FrameTextureSize() const noexcept { return m_frameTextureSize; }
    /// Whether the current frame repaints the whole window (also told to the window).
    bool FullRepaint() const noexcept { return m_fullRepaint; }

    /// Process-wide: the textures, the kept and the shared context and the hidden window go.
    static void ShutdownOpenGL();
    /// Process-wide: deletes the textures waiting for a current context.
    static void FlushTextureDeletions();
    /// True once the process context exists.
    static bool HasSharedContext() noexcept;
    /// `GL_MAX_TEXTURE_SIZE` as last queried.
    static int32_t MaxTextureSize() noexcept;
    /// True while textures take the exact size of their content (false: powers of two).
    static bool AnySizeTextures() noexcept;
    static void SetAnySizeTextures(bool any) noexcept;

    int32_t GetWidth() const override { return m_targetSize.width; }
    int32_t GetHeight() const override { return m_targetSize.height; }
    YRect* GetClipRect(YRect& out) override;
    void SetClipRect(const YRect& rect) override;

    void PatBlt(const YRect& dest, const YBitmap& pattern, const YRect& patternPart, uint8_t alpha,
                int32_t mode) override;
    void BitBlt(const YRect& dest, const YBitmap& source, YPoint sourceOrigin, uint8_t alpha, int32_t mode) override;
    void AlphaMask(const YRect& dest, const YAlphaMask& mask, YPoint maskOrigin, const YColor& colour,
                   int32_t mode) override;
    void StretchBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                    int32_t mode) override;
    void StretchBlt(const YDoubleRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                    int32_t mode) override;
    void StretchBltH(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                     int32_t mode) override;
    void StretchBltV(const YRect& dest, const YBitmap& source, const YRect& sourcePart, uint8_t alpha,
                     int32_t mode) override;
    void RotatedBlt(const YRect& dest, const YBitmap& source, const YRect& sourcePart, float angle, uint8_t alpha,
                    int32_t mode) override;
    void StretchBltArc(const YRect& dest, const YBitmap& source, const YRect& sourcePart, double angle1, double angle2,
                       uint8_t alpha, int32_t mode) override;
    void AlignedTextOut(const YFont& font, const YRect& rect, const YString& text, uint8_t flags, const YColor& colour,
                        int32_t mode) override;

    void LineTo(const YPoint& point, const YPen& pen) override;
    void Line(const YPoint& a, const YPoint& b, const YPen& pen) override;
    void EndLineToF() override;
    void LineToF(const YDoublePoint& point, const YPen& pen) override;
    void Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen) override;
    void Rectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) override;
    void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                               int32_t mode) override;
    void RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override;
    void Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override;
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode) override;
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override;
    void PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    void FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override;
    void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                     const YPoint& offset) override;
    void PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override;
    void PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours, int32_t mode,
                              const YPoint& offset) override;
    void PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower, const YColor& colour,
                                      int32_t mode, const YPoint& offset) override;
    void SetPixel(const YPoint& point, const YColor& colour) override;

    /// Selects the blend function of a blend mode.
    static void SetBlendMode(int32_t mode);
    /// The number of built entries of the mask caches (tests).
    int32_t BuiltDiscMasks() const noexcept;
    int32_t BuiltCornerMasks() const noexcept;

private:
    int32_t PrepareFrameBuffer();
    void ApplyClip();
    /// The colour the window asks to be blended over its frame; transparent for none.
    YColor OverlayNow() const;
    void PaintGLTexture(const YRect& dest, const YRect& sourcePart, const YOpenGLTexture* texture, int32_t mode);
    void PaintGLTexture(const YDoubleRect& dest, const YRect& sourcePart, const YOpenGLTexture* texture,
                        int32_t mode);
    void BindFiltered(const YOpenGLTexture& texture, bool enlarged);
    void ComputeQuarterArc(double radius, int32_t n, bool fromCorner);
    void PolylineNormals(const YDoublePointArray& points, double scale);
    void SetFullRepaint(bool full);
    /// Deletes the frame buffer's objects; false when the context could not be made current for it.
    bool ClearGLObjects() noexcept;

    YWgl::HWND m_hwnd = nullptr;
    YWgl::HDC m_hdc = nullptr;
    YWgl::HGLRC m_context = nullptr;
    YSize m_targetSize;
    YSize m_frameSize;
    double m_scale[2] = {1.0, 1.0};
    bool m_scaled = false;
    YOpenGLWindow* m_window = nullptr;
    YRect m_clipRect{0, 0, -1, -1};
    bool m_clipChanged = false;
    int32_t m_stripCounter = 0;
    uint32_t m_frameBuffer = 0;
    uint32_t m_frameTexture = 0;
    YSize m_frameTextureSize;
    bool m_fullRepaint = true;
    // What the window shows: the size and overlay of the last frame shown.
    YSize m_shownSize;
    YColor m_shownOverlay{0};
    // Work buffers of the shapes; they only grow.
    std::vector<double> m_arcX, m_arcY;
    std::vector<double> m_normals;
    std::vector<float> m_vertices, m_fringe;
    std::vector<uint32_t> m_colours;
    YAlphaMask m_cornerMasks[64];
    YAlphaMask m_discMasks[64];
    YString m_lastError;
};
