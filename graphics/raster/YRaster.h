#pragma once

#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"

#include <cstdint>
#include <memory>

/// The GPU copy of a raster (the OpenGL drawer's texture record), which the raster owns.
class YRasterTexture
{
public:
    virtual ~YRasterTexture();
};

/// The base of the rasters (32-bit bitmaps and 8-bit masks): their size, whose width is also the
/// row stride, the inclusive rectangle that drawing is limited to, flags and the density at which
/// GUI code shows them.
class YRaster
{
public:
    /// Bits of `GetFlags`.
    static constexpr uint8_t kChanged = 1;       ///< pixels, palette or size changed since the last upload
    static constexpr uint8_t kTextureOption = 2; ///< copied into the raster's texture record
    static constexpr uint8_t kScaleWithGui = 4;  ///< shown at its pixel size times the GUI zoom, divided by the density

    YRaster() noexcept = default;
    YRaster(const YRaster&) = delete;
    YRaster& operator=(const YRaster&) = delete;
    virtual ~YRaster();

    /// Pixels per row (and the row stride).
    int32_t GetWidth() const noexcept { return m_width; }
    /// Number of rows.
    int32_t GetHeight() const noexcept { return m_height; }
    /// The inclusive clip rectangle; (0, 0, -1, -1) for an empty raster.
    const YRect& GetClipRect() const noexcept { return m_clipRect; }
    /// The flag bits (`kChanged`, `kTextureOption`, `kScaleWithGui`).
    uint8_t GetFlags() const noexcept { return m_flags; }
    /// Sets or clears flag bits.
    void SetFlag(uint8_t flag, bool on) noexcept { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }
    /// Clips a copy's destination against the clip rectangle and, through sourceOrigin (the source
    /// pixel shown at dest.left, dest.top), against the source's bounds; updates both and returns
    /// true when nothing is left. After false both rectangles lie inside their rasters. Bitmap
    /// copies, mask painting and mask additions all clip with it; never allocates.
    bool ClipBltRects(YRect& dest, const YRaster& source, YPoint& sourceOrigin) const noexcept;
    /// 1 for an image shown at its pixel size, 2 for one stored at double resolution.
    int8_t GetDensity() const noexcept { return m_density; }
    /// Sets the density (set by the code that loads a double-resolution image).
    void SetDensity(int8_t density) noexcept { m_density = density; }
    /// The raster's GPU copy, null until a GPU drawer first draws it. A change of size or memory
    /// releases it.
    YRasterTexture* GetGpuTexture() const noexcept { return m_gpuTexture.get(); }
    void SetGpuTexture(std::unique_ptr<YRasterTexture> texture) noexcept { m_gpuTexture = std::move(texture); }
    void ReleaseGpuTexture() noexcept { m_gpuTexture.reset(); }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    YRect m_clipRect;
    uint8_t m_flags = kScaleWithGui;
    int8_t m_density = 1;
    std::unique_ptr<YRasterTexture> m_gpuTexture;
};
