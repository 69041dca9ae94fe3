/*
 * Manages a bitmap's single memory block and does basic filling, outlining, copying, flipping and
 * turning on it. The palette flag decides how the block is read, as 32-bit pixels or as a palette
 * with a pointer to its indices, so flag, memory and size change together. Sizing and copying
 * first call Release and then allocate. ExpandPalette and Rotate90 instead build the result in a
 * temporary bitmap, release the old block and take over the new one. Drawing stays inside the
 * inclusive clip rectangle, while whole-bitmap operations ignore it.
 */
#include "graphics/raster/YBitmap.h"

#include "graphics/raster/YGdiBitmap.h"

#include <algorithm>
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
    // Multiplied in 64 bits, since 65536 x 65536 is 2^32 and would overflow int32_t; here it
    // yields -1.
    const int64_t count = static_cast<int64_t>(size.width) * size.height;
    return count > INT32_MAX ? -1 : count;
}

YRect WholeRect(int32_t width, int32_t height) noexcept
{
    // Both ends are inclusive: a 10 x 5 bitmap gives 0, 0, 9, 4.
    return YRect{0, 0, width - 1, height - 1};
}

// The overlay of a vertical run: a mix with weight a, the alphas added.
void OverlayPixel(YColor& d, YColor c, uint32_t a) noexcept
{
    // A transparent pixel's hidden colour must not bleed into the result, so it is replaced rather
    // than mixed.
    if (d.Alpha() == 0)
    {
        d = YColor::FromRGBA(c.Red(), c.Green(), c.Blue(), static_cast<uint8_t>(a));
        return;
    }
    // The sum saturates: 200 over 100 gives 255 instead of wrapping to 44.
    const uint32_t alpha = std::min<uint32_t>(a + d.Alpha(), 255);
    if (a == 255)
        d = YColor::FromRGBA(c.Red(), c.Green(), c.Blue(), static_cast<uint8_t>(alpha));
    else if (a == 0)
        d = YColor::FromRGBA(d.Red(), d.Green(), d.Blue(), static_cast<uint8_t>(alpha));
    else
    {
        // Dividing by 256 rounds down slightly: 255 mixed with 255 gives 65025 >> 8 = 254. The
        // weights 0 and 255 are therefore handled above, where the colour stays exact.
        const auto mix = [a](uint32_t dst, uint32_t src) { return static_cast<uint8_t>((dst * (255 - a) + src * a) >> 8); };
        d = YColor::FromRGBA(mix(d.Red(), c.Red()), mix(d.Green(), c.Green()), mix(d.Blue(), c.Blue()),
                             static_cast<uint8_t>(alpha));
    }
}
} // namespace

YBitmap::YBitmap(YSize size)
{
    SetSize(size);
}

YBitmap::YBitmap(const YBitmap& source)
{
    // In a constructor the virtual call runs this class's own CopyFrom, not a derived override.
    CopyFrom(source);
}

YBitmap::~YBitmap()
{
    Release();
}

YBitmap& YBitmap::Assign(const YBitmap& source)
{
    if (&source != this)
    {
        Release();
        CopyFrom(source);
    }
    return *this;
}

void YBitmap::CopyFrom(const YBitmap& source)
{
    // Must come before Release, which would free the very pixels about to be copied.
    if (&source == this)
        return;
    Release();
    const int64_t count = static_cast<int64_t>(source.m_width) * source.m_height;
    // A bitmap can have a size but no memory (see ReadYIMGSize), so the pointer is tested as well
    // as the count. This bitmap then stays empty.
    if (source.m_memory == nullptr || count == 0)
        return;
    if (source.m_paletteMode)
    {
        SetSizePalette(YSize{source.m_width, source.m_height});
        // Only the colours are copied. The pointer behind them must keep addressing this bitmap's
        // own indices, not the source's.
        std::memcpy(m_memory, source.m_memory, kPaletteBytes);
        std::memcpy(GetIndices(), source.GetIndices(), static_cast<size_t>(count));
    }
    else
    {
        // The size is set only after the allocation, so a throwing new leaves a consistent 0 x 0
        // bitmap.
        m_memory = new uint8_t[static_cast<size_t>(count) * 4];
        std::memcpy(m_memory, source.m_memory, static_cast<size_t>(count) * 4);
        m_width = source.m_width;
        m_height = source.m_height;
    }
    m_clipRect = WholeRect(m_width, m_height);
    m_flags |= kChanged;
}

void YBitmap::SetSize(YSize size)
{
    // Without the memory test, a bitmap that has only a size would return here with no pixels.
    if (!m_paletteMode && m_memory != nullptr && size == YSize{m_width, m_height})
    {
        m_flags |= kChanged;
        return;
    }
    Release();
    // Tested before counting, because two negative sides multiply to a positive count: -3 x -4
    // would pass as 12 pixels.
    if (size.width <= 0 || size.height <= 0)
        return;
    const int64_t count = PixelCount(size);
    if (count < 0)
        throw std::bad_alloc();
    m_memory = new uint8_t[static_cast<size_t>(count) * 4];
    std::memset(m_memory, 0xFF, static_cast<size_t>(count) * 4);
    m_width = size.width;
    m_height = size.height;
    m_clipRect = WholeRect(m_width, m_height);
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
    // With 8-byte pointers, a 10 x 10 bitmap takes 1024 + 8 + 100 = 1132 bytes.
    m_memory = new uint8_t[static_cast<size_t>(kPaletteBlockBytes + count)];
    uint8_t* indices = m_memory + kPaletteBlockBytes;
    // The index address is stored rather than computed, so that the indices can also lie outside
    // this block, as in SetSizePaletteSystem. GetIndices reads it back.
    std::memcpy(m_memory + kPaletteBytes, &indices, sizeof(indices));
    // Set only once the block is complete, because GetIndices reads through m_memory whenever this
    // flag is true.
    m_paletteMode = true;
    m_width = size.width;
    m_height = size.height;
    m_clipRect = WholeRect(m_width, m_height);
    m_flags |= kChanged;
}

void YBitmap::Release() noexcept
{
    ReleaseGpuTexture();
    m_alphaSystemBitmap.reset();
    // Memory not owned belongs to m_systemBitmap and goes with it below; deleting it here would
    // free it wrongly.
    if (m_ownsMemory)
        delete[] m_memory;
    m_systemBitmap.reset();
    m_memory = nullptr;
    m_ownsMemory = true;
    m_paletteMode = false;
    m_width = 0;
    m_height = 0;
    m_clipRect = YRect{};
}

void YBitmap::TakeMemory(YBitmap& other) noexcept
{
    ReleaseGpuTexture();
    // Overwrites the pointer without freeing it, so a block still held here would leak; callers
    // run Release first.
    m_memory = other.m_memory;
    m_ownsMemory = other.m_ownsMemory;
    // Moves along with the memory, because the pixels may be the system bitmap's own.
    m_systemBitmap = std::move(other.m_systemBitmap);
    m_paletteMode = other.m_paletteMode;
    m_width = other.m_width;
    m_height = other.m_height;
    m_clipRect = WholeRect(m_width, m_height);
    // Cleared first, so that Release resets the other bitmap without freeing the block just taken.
    other.m_memory = nullptr;
    other.Release();
}

void YBitmap::ExpandPalette()
{
    if (!m_paletteMode)
        return;
    // Built before anything is released, so a failed allocation leaves this bitmap in its palette
    // form.
    YBitmap expanded(YSize{m_width, m_height});
    const YColor* palette = GetPalette();
    const uint8_t* indices = GetIndices();
    YColor* pixels = expanded.GetPixels();
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < count; ++i)
        pixels[i] = palette[indices[i]];
    // Has to wait until the loop is done: palette and indices both point into the old memory.
    Release();
    TakeMemory(expanded);
    m_flags |= kChanged;
}

uint8_t* YBitmap::GetIndices() noexcept
{
    if (!m_paletteMode)
        return nullptr;
    uint8_t* indices = nullptr;
    std::memcpy(&indices, m_memory + kPaletteBytes, sizeof(indices));
    return indices;
}

const uint8_t* YBitmap::GetIndices() const noexcept
{
    return const_cast<YBitmap*>(this)->GetIndices();
}

void YBitmap::SetClip(const YRect& r) noexcept
{
    // A rectangle fully outside gives crossed sides, which count as empty: left 120 on a 100 pixel
    // wide bitmap yields 120 to 99.
    m_clipRect = YRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_width - 1),
                       std::min(r.bottom, m_height - 1)};
    if (m_systemBitmap != nullptr)
        m_systemBitmap->SetClip(r);
}

bool YBitmap::ClipRect(YRect& r) const noexcept
{
    r.left = std::max(r.left, m_clipRect.left);
    r.top = std::max(r.top, m_clipRect.top);
    r.right = std::min(r.right, m_clipRect.right);
    r.bottom = std::min(r.bottom, m_clipRect.bottom);
    // Sides are inclusive, so equal sides still hold one column or row. For example, 5 to 20
    // against a clip of 10 to 15 leaves 10 to 15.
    return r.right < r.left || r.bottom < r.top;
}

void YBitmap::Fill(YColor c) noexcept
{
    if (m_memory == nullptr)
        return;
    // The indices stay as they are; with all 256 entries equal, any index shows c.
    if (m_paletteMode)
        std::fill_n(GetPalette(), 256, c);
    else
        std::fill_n(GetPixels(), static_cast<int64_t>(m_width) * m_height, c);
    m_flags |= kChanged;
}

void YBitmap::SetAlpha(uint8_t a) noexcept
{
    if (m_memory == nullptr)
        return;
    YColor* colours = m_paletteMode ? GetPalette() : GetPixels();
    const int64_t count = m_paletteMode ? 256 : static_cast<int64_t>(m_width) * m_height;
    // With a = 128, the colour 0xFF102030 becomes 0x80102030.
    const uint32_t alpha = uint32_t{a} << 24;
    for (int64_t i = 0; i < count; ++i)
        colours[i] = YColor((colours[i].Value() & 0x00FFFFFFu) | alpha);
    m_flags |= kChanged;
}

void YBitmap::FillRect(YRect& r, YColor c) noexcept
{
    // Clipping runs first, so r is narrowed even when the palette form then stops the fill.
    if (ClipRect(r) || GetPixels() == nullptr)
        return;
    YColor* row = GetPixels() + static_cast<int64_t>(r.top) * m_width + r.left;
    for (int32_t y = r.top; y <= r.bottom; ++y, row += m_width)
        std::fill_n(row, r.right - r.left + 1, c);
    m_flags |= kChanged;
}

YColor YBitmap::FrameRectCopy(int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor c) noexcept
{
    // Gives back A for each A from 0 to 255: 128 gives 32895 >> 8 = 128, and 255 gives 255.
    const uint32_t alpha = ((uint32_t(c.Alpha()) + 1) * 255) >> 8;
    const YColor colour((c.Value() & 0x00FFFFFFu) | (alpha << 24));
    YColor* const pixels = GetPixels();
    if (pixels == nullptr)
        return colour;
    const YRect& clip = GetClipRect();
    const auto row = [&](int32_t y) {
        if (y < clip.top || y > clip.bottom)
            return;
        // The ends may come in either order; if the clip leaves nothing, from exceeds to and the
        // loop does not run.
        const int32_t from = std::max(std::min(x0, x1), clip.left), to = std::min(std::max(x0, x1), clip.right);
        for (int32_t x = from; x <= to; ++x)
            pixels[static_cast<int64_t>(y) * m_width + x] = colour;
    };
    const auto column = [&](int32_t x) {
        if (x < clip.left || x > clip.right)
            return;
        // In 64 bits: the rows may lie at the ends of the 32-bit range.
        const int64_t a = int64_t(y0) + 1, b = int64_t(y1) - 1;
        // Rows y0 = 2 and y1 = 5 give a = 3 and b = 4, so the column fills rows 3 and 4 between
        // the two horizontal lines.
        const int64_t from = std::max(std::min(a, b), int64_t(clip.top));
        const int64_t to = std::min(std::max(a, b), int64_t(clip.bottom));
        for (int64_t y = from; y <= to; ++y)
            pixels[static_cast<int64_t>(y) * m_width + x] = colour;
    };
    row(y0);
    row(y1);
    column(x0);
    column(x1);
    return colour;
}

void YBitmap::CopyRect(YRect& dest, const YBitmap& source, YPoint sourceOrigin) noexcept
{
    if (ClipBltRects(dest, source, sourceOrigin) || GetPixels() == nullptr || source.GetPixels() == nullptr)
        return;
    // The right side is inclusive, hence the + 1: columns 10 to 19 are 10 pixels, or 40 bytes.
    const size_t rowBytes = static_cast<size_t>(dest.right - dest.left + 1) * sizeof(YColor);
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        // With dest.top 10 and sourceOrigin.y 3, destination row 12 reads source row 5.
        const YColor* from = source.GetPixels() + static_cast<int64_t>(y - dest.top + sourceOrigin.y) * source.m_width +
                             sourceOrigin.x;
        // memmove: the source may be this bitmap.
        std::memmove(GetPixels() + static_cast<int64_t>(y) * m_width + dest.left, from, rowBytes);
    }
    m_flags |= kChanged;
}

void YBitmap::VLine(int32_t x, int32_t y0, int32_t y1, YColor c) noexcept
{
    if (x < m_clipRect.left || x > m_clipRect.right || GetPixels() == nullptr)
        return;
    const int32_t first = std::max(std::min(y0, y1), m_clipRect.top);
    const int32_t last = std::min(std::max(y0, y1), m_clipRect.bottom);
    const uint32_t a = (uint32_t{c.Alpha()} * 255 + 255) >> 8;
    YColor* pixels = GetPixels();
    for (int32_t y = first; y <= last; ++y)
        OverlayPixel(pixels[static_cast<int64_t>(y) * m_width + x], c, a);
}

void YBitmap::FlipVertical() noexcept
{
    if (m_memory == nullptr)
        return;
    uint8_t* rows = m_paletteMode ? GetIndices() : m_memory;
    const size_t rowBytes = static_cast<size_t>(m_width) * (m_paletteMode ? 1 : 4);
    // Swaps pairs from the outside in. An odd height keeps its middle row: of 5 rows, 0 and 4
    // swap, then 1 and 3.
    for (int32_t y = 0; y < m_height / 2; ++y)
        std::swap_ranges(rows + rowBytes * y, rows + rowBytes * (y + 1), rows + rowBytes * (m_height - 1 - y));
    m_flags |= kChanged;
}

void YBitmap::Rotate90()
{
    if (m_memory == nullptr)
        return;
    // Must precede the GetPixels call below, which returns null in the palette form.
    ExpandPalette();
    YBitmap turned(YSize{m_height, m_width});
    // For a 3 x 2 bitmap the result is 2 x 3: new pixel (0, 0) comes from old (0, 1), and new (1,
    // 0) from old (0, 0).
    const YColor* from = GetPixels();
    YColor* to = turned.GetPixels();
    // New pixel (x', y') is old pixel (y', height - 1 - x').
    for (int32_t y = 0; y < m_width; ++y)
        for (int32_t x = 0; x < m_height; ++x)
            to[static_cast<int64_t>(y) * m_height + x] = from[static_cast<int64_t>(m_height - 1 - x) * m_width + y];
    // Frees the old pixels only after the loop has read them, and leaves this bitmap empty as
    // TakeMemory requires.
    Release();
    TakeMemory(turned);
    m_flags |= kChanged;
}
