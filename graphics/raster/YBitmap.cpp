#include "graphics/raster/YBitmap.h"

#include <cstring>
#include <new>

namespace
{
constexpr int64_t kPaletteBytes = 1024;
// The palette block: the palette, then the pointer to the index data.
constexpr int64_t kPaletteBlockBytes = kPaletteBytes + static_cast<int64_t>(sizeof(uint8_t*));

// width x height as a pixel count, or -1 past the 2^31 - 1 pixels a bitmap may hold.
int64_t PixelCount(YSize size) noexcept
{
    const int64_t count = static_cast<int64_t>(size.width) * size.height;
    return count > INT32_MAX ? -1 : count;
}
} // namespace

YBitmap::YBitmap(YSize size)
{
    SetSize(size);
}

YBitmap::~YBitmap()
{
    Release();
}

void YBitmap::SetSize(YSize size)
{
    if (!m_paletteMode && m_memory != nullptr && size == YSize{m_width, m_height})
    {
        m_flags |= kChanged;
        return;
    }
    Release();
    if (size.width <= 0 || size.height <= 0)
        return;
    const int64_t count = PixelCount(size);
    if (count < 0)
        throw std::bad_alloc();
    m_memory = new uint8_t[static_cast<size_t>(count) * 4];
    std::memset(m_memory, 0xFF, static_cast<size_t>(count) * 4);
    m_width = size.width;
    m_height = size.height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
    m_flags |= kChanged;
}

void YBitmap::SetSizePalette(YSize size)
{
    if (m_paletteMode && size == YSize{m_width, m_height})
    {
        m_flags |= kChanged;
        return;
    }
    Release();
    if (size.width <= 0 || size.height <= 0)
        return;
    const int64_t count = PixelCount(size);
    if (count < 0)
        throw std::bad_alloc();
    m_memory = new uint8_t[static_cast<size_t>(kPaletteBlockBytes + count)];
    uint8_t* indices = m_memory + kPaletteBlockBytes;
    std::memcpy(m_memory + kPaletteBytes, &indices, sizeof(indices));
    m_paletteMode = true;
    m_width = size.width;
    m_height = size.height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
    m_flags |= kChanged;
}

void YBitmap::Release() noexcept
{
    delete[] m_memory;
    m_memory = nullptr;
    m_paletteMode = false;
    m_width = 0;
    m_height = 0;
    m_clipRect = YRect{};
}

uint8_t* YBitmap::GetIndices() noexcept
{
    if (!m_paletteMode)
        return nullptr;
    uint8_t* indices = nullptr;
    std::memcpy(&indices, m_memory + kPaletteBytes, sizeof(indices));
    return indices;
}
