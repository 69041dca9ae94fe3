// The forms of YBitmap whose memory is a GDI bitmap, and the GDI copies of a bitmap.
#include "graphics/raster/YBitmap.h"

#include "foundation/core/YException.h"
#include "graphics/raster/YGdiBitmap.h"

#include <cstring>
#include <new>

namespace
{
constexpr int64_t kPaletteBytes = 1024;
// A palette block starts with the 1024 palette bytes, followed by a pointer to the indices. These
// may follow directly in the same block or lie in system memory.
constexpr int64_t kPaletteBlockBytes = kPaletteBytes + static_cast<int64_t>(sizeof(uint8_t*));

// A top-down 32-bit system bitmap of the size; *bits receives its memory or null.
YGdi::HBITMAP CreatePixelDIB(int32_t width, int32_t height, void** bits)
{
    YGdi::BitmapInfo info;
    info.header.width = width;
    // A negative height makes the first row in memory the top one, matching the row order of the
    // bitmap's own pixels.
    info.header.height = -height;
    // At 4 bytes a pixel the rows need no padding, so callers can copy or address the image as one
    // run.
    info.header.bitCount = 32;
    *bits = nullptr;
    return YGdi::CreateDIBSection(nullptr, &info, YGdi::kDibRgbColors, bits, nullptr, 0);
}

[[noreturn]] void ThrowNoDirectAccess()
{
    throw YException("Could not create system bitmap with direct access.");
}
} // namespace

void YBitmap::SetSizeSystem(YSize size)
{
    // A 32-bit bitmap that already has this size keeps its memory and its contents.
    if (!m_paletteMode && m_memory != nullptr && size == YSize{m_width, m_height})
        return;
    // The old contents go before the new bitmap is created, so a failure below does not bring them
    // back. A size that is not positive ends here, with nothing allocated.
    Release();
    if (size.width <= 0 || size.height <= 0)
        return;
    void* bits = nullptr;
    const YGdi::HBITMAP handle = CreatePixelDIB(size.width, size.height, &bits);
    if (bits == nullptr)
    {
        // No `YGdiBitmap` holds the handle yet, so it must be deleted by hand before the throw.
        if (handle != nullptr)
            YGdi::DeleteObject(handle);
        ThrowNoDirectAccess();
    }
    m_systemBitmap = std::make_unique<YGdiBitmap>(handle);
    m_memory = static_cast<uint8_t*>(bits);
    // The pixels belong to the GDI bitmap and vanish with it; they must not be passed to delete[].
    m_ownsMemory = false;
    m_width = size.width;
    m_height = size.height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
}

void YBitmap::SetSizePaletteSystem(YSize size, const uint8_t* palette)
{
    if (m_paletteMode && size == YSize{m_width, m_height})
    {
        m_flags |= kChanged;
        return;
    }
    Release();
    if (size.width <= 0 || size.height <= 0)
        return;
    void* bits = nullptr;
    const YGdi::HBITMAP handle = CreatePaletteDIB(size.width, size.height, &bits, palette);
    if (bits == nullptr)
        ThrowNoDirectAccess();
    // Wrapped before the allocation below, so that the handle has an owner if new throws.
    auto systemBitmap = std::make_unique<YGdiBitmap>(handle);
    // The palette block stays the bitmap's own; its index pointer points into the system memory.
    m_memory = new uint8_t[static_cast<size_t>(kPaletteBlockBytes)];
    std::memcpy(m_memory, palette, static_cast<size_t>(kPaletteBytes));
    uint8_t* indices = static_cast<uint8_t*>(bits);
    // The pointer is stored as raw bytes behind the palette; memcpy does this without assuming
    // that the byte block holds a pointer object.
    std::memcpy(m_memory + kPaletteBytes, &indices, sizeof(indices));
    m_systemBitmap = std::move(systemBitmap);
    m_paletteMode = true;
    m_width = size.width;
    m_height = size.height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
    m_flags |= kChanged;
}

// Makes m_systemBitmap a separate copy of the current picture. Later writes to the bitmap's memory
// do not reach it until this is called again.
void YBitmap::CreateSystemBitmap()
{
    // The pixels or indices may live in the system bitmap that is replaced: they move into memory
    // of the bitmap's own first, so that deleting it leaves them valid.
    if (m_systemBitmap != nullptr && m_memory != nullptr)
    {
        const int64_t count = static_cast<int64_t>(m_width) * m_height;
        if (m_paletteMode)
        {
            // Palette, pointer and indices now share one block. The old block is freed only after
            // the copying, because `GetIndices` still reads through it.
            auto* block = new uint8_t[static_cast<size_t>(kPaletteBlockBytes + count)];
            std::memcpy(block, m_memory, static_cast<size_t>(kPaletteBytes));
            std::memcpy(block + kPaletteBlockBytes, GetIndices(), static_cast<size_t>(count));
            uint8_t* indices = block + kPaletteBlockBytes;
            std::memcpy(block + kPaletteBytes, &indices, sizeof(indices));
            delete[] m_memory;
            m_memory = block;
        }
        else if (!m_ownsMemory)
        {
            // The old pixels are not freed here: they belong to the system bitmap, which is
            // deleted by the reset below.
            auto* pixels = new uint8_t[static_cast<size_t>(count) * 4];
            std::memcpy(pixels, m_memory, static_cast<size_t>(count) * 4);
            m_memory = pixels;
            m_ownsMemory = true;
        }
    }
    m_systemBitmap.reset();
    void* bits = nullptr;
    YGdi::HBITMAP handle = nullptr;
    if (m_memory != nullptr && m_paletteMode)
    {
        // The palette stands at the start of m_memory, so the block itself serves as the palette
        // argument.
        handle = CreatePaletteDIB(m_width, m_height, &bits, m_memory);
        if (bits != nullptr)
        {
            // The system's rows are padded to 4 bytes.
            const int64_t stride = (static_cast<int64_t>(m_width) + 3) & ~int64_t{3};
            // The bitmap's own indices are packed without padding, so each row is copied
            // separately: at width 5 the source advances by 5 bytes and the target by 8.
            const uint8_t* from = GetIndices();
            for (int32_t y = 0; y < m_height; ++y)
                std::memcpy(static_cast<uint8_t*>(bits) + y * stride, from + static_cast<int64_t>(y) * m_width,
                            static_cast<size_t>(m_width));
        }
    }
    else if (m_memory != nullptr)
    {
        handle = CreatePixelDIB(m_width, m_height, &bits);
        if (bits != nullptr)
            std::memcpy(bits, m_memory, static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    }
    if (handle != nullptr && bits == nullptr)
    {
        YGdi::DeleteObject(handle);
        handle = nullptr;
    }
    // Unlike the other creators, this one does not throw when GDI fails: the wrapper then holds a
    // null handle, as it does for an empty bitmap.
    m_systemBitmap = std::make_unique<YGdiBitmap>(handle);
}

void YBitmap::CreateAlphaSystemBitmap()
{
    // Dropped first, so after a failure no outdated copy remains.
    m_alphaSystemBitmap.reset();
    YBitmap expanded;
    const YBitmap* from = this;
    if (m_paletteMode)
    {
        expanded.CopyFrom(*this);
        expanded.ExpandPalette();
        from = &expanded;
    }
    void* bits = nullptr;
    // A bitmap without pixels yields a null handle and so ends in the exception below.
    const YGdi::HBITMAP handle = from->GetPixels() != nullptr ? CreatePixelDIB(m_width, m_height, &bits) : nullptr;
    if (handle == nullptr || bits == nullptr)
    {
        if (handle != nullptr)
            YGdi::DeleteObject(handle);
        throw YException("Could not create system bitmap with alpha.");
    }
    const YColor* pixels = from->GetPixels();
    auto* out = static_cast<uint32_t*>(bits);
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < count; ++i)
    {
        const uint32_t v = pixels[i].Value();
        const uint32_t a = v >> 24;
        // Multiplies each colour by its alpha, the form that GDI's AlphaBlend expects. Red 200 at
        // alpha 128 becomes 200 x 128 >> 8 = 100. The shift rounds down, so 255 at alpha 255 gives
        // 254, and no colour exceeds its alpha.
        out[i] = (a << 24) | ((((v >> 16) & 0xFF) * a >> 8) << 16) | ((((v >> 8) & 0xFF) * a >> 8) << 8) |
                 ((v & 0xFF) * a >> 8);
    }
    m_alphaSystemBitmap = std::make_unique<YGdiBitmap>(handle);
}

void YBitmap::ReleaseAlphaSystemBitmap() noexcept
{
    // Does nothing if no alpha copy exists, so it can be called at any time.
    m_alphaSystemBitmap.reset();
}
