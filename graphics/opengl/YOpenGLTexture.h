#pragma once

#include "graphics/raster/YRaster.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"

#include <cstdint>
#include <vector>

class YAlphaMask;
class YBitmap;
class YDrawerOpenGL;

/// The GPU copy of a raster: an OpenGL texture filled from a `YBitmap` or a `YAlphaMask`, owned
/// by the raster (its GPU texture slot) and filled again whenever the raster's `kChanged` flag is
/// set. A bitmap's main record may hold region textures, one per rectangle that the drawer needed
/// as a texture of its own (tiling a part, or a bitmap beyond the texture size limit), sorted by
/// rectangle. When the driver refuses a texture whose sizes are not powers of two, every later
/// texture of the process is padded (or, when tiled, resampled) to powers of two.
///
/// Texture names are deleted only where a context is current: a destroyed record queues its name
/// for the drawer (`YDrawerOpenGL::FlushTextureDeletions`). GUI thread, with a context current;
/// only the queue is locked.
class YOpenGLTexture : public YRasterTexture
{
public:
    /// Bits of `flags`.
    static constexpr uint8_t kFilled = 1;        ///< holds the raster's current content
    static constexpr uint8_t kTextureOption = 2; ///< the raster's option: sharp sampling when enlarged
    static constexpr uint8_t kTiled = 4;         ///< made to repeat (`GL_REPEAT`) rather than clamp

    /// Generates the texture name and joins the live-texture list.
    YOpenGLTexture();
    /// Leaves the list, queues the name (when a process context exists) and destroys the regions.
    ~YOpenGLTexture() override;

    /// The bitmap's main texture with its current pixels; tiled asks for repeating edges. Null for
    /// an empty bitmap or when no record can be made.
    static YOpenGLTexture* Get(const YBitmap& bitmap, YDrawerOpenGL* drawer, bool tiled);
    /// A texture holding part of the bitmap: its main texture, or a region texture, in which case
    /// (untiled) part becomes the region texture's own rectangle (0, 0, w - 1, h - 1).
    static YOpenGLTexture* Get(const YBitmap& bitmap, YRect& part, YDrawerOpenGL* drawer, bool tiled);
    /// The mask's texture with its current coverage (always power-of-two sized).
    static YOpenGLTexture* Get(const YAlphaMask& mask, YDrawerOpenGL* drawer);
    /// Finds or makes the raster's main record; true when it must be filled now (new or changed).
    static bool CreateDescriptor(const YRaster& raster, YDrawerOpenGL* drawer, YOpenGLTexture*& texture);

    /// Fills the record from a 32-bit bitmap; throws `YException` when OpenGL refuses it.
    void Upload(const YBitmap& bitmap, bool tiled);
    /// Fills the record from an alpha mask.
    void UploadAlphaMask(const YAlphaMask& mask);
    /// Index of the region texture of exactly this rectangle, or -1.
    int32_t FindRegion(const YRect& rect) const noexcept;
    /// Inserts a region texture (owned from now on) at its sorted place; returns the index.
    int32_t InsertRegion(YOpenGLTexture* regionTexture);

    /// The number of live records (tests and the shut-down).
    static int32_t LiveCount() noexcept;
    /// The last live record, or null.
    static YOpenGLTexture* LastLive() noexcept;
    /// Appends a name to the deletion queue (under its lock).
    static void QueueDeletion(uint32_t name);
    /// Deletes every queued name; a context must be current.
    static void FlushDeletions() noexcept;
    /// The number of names waiting in the queue.
    static int32_t QueuedDeletions() noexcept;

    const YBitmap* source = nullptr;
    const YAlphaMask* sourceMask = nullptr;
    uint32_t textureName = 0;
    uint8_t flags = 0;
    YSize contentSize;
    YSize textureSize;
    double uMax = 1.0;
    double vMax = 1.0;
    YRect region{0, 0, -1, -1};
    std::vector<YOpenGLTexture*> regions;

private:
    void FinishUpload(bool tiled);
    /// True when the filled record can serve the asked wrap mode (switching it when the texture
    /// is the content's own size); false when it must be filled again.
    bool ServesWrap(bool tiled) noexcept;
    void DropRegions() noexcept;
};
