/*
 * Keeps one block of coverage bytes plus two things computed from it on request, a bitmap in one
 * colour and a list of covered runs. Methods here that change the bytes drop both, so neither
 * outlives the coverage it was made from. Create sets size and clip rectangle together, and the
 * shape, glyph and stretch methods limit themselves to that inclusive rectangle. Loading and
 * resizing in place fill a second mask and hand it over with TakeMask, so a failure leaves the old
 * coverage alone.
 */
#include "graphics/raster/YAlphaMask.h"

#include "foundation/core/YException.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "graphics/raster/YStretchGeometry.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr int32_t kHeaderFields = 4; // width, height and the two reserved words

// Assembles the value from single bytes, lowest first, so the host's byte order does not matter:
// 00 01 00 00 gives 256. A short read throws instead of returning a partial value.
int32_t ReadInt32(YStream& stream)
{
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4)
        ThrowStreamReadError();
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

[[noreturn]] void ThrowInvalidStream()
{
    throw YException("Alphamask stream content is invalid.", YException::kStreamData);
}

// The byte of a disc pixel at (dx, dy): coverage min(r - |d| + 1, 1) in single precision, as a
// byte rounded to the nearest (ties to even), scaled by value.
uint8_t DiscByte(int32_t dx, int32_t dy, int32_t radius, uint32_t value) noexcept
{
    // With radius 5 and value 127, the pixel (2, 5) lies 5.385 from the centre: coverage 0.615
    // becomes 157, and (157 x 128) >> 8 gives 78. Farther out than radius + 1 the coverage is
    // negative and is held at 0.
    const float distance = std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dy) * static_cast<float>(dy));
    const float coverage = std::min(static_cast<float>(radius) - distance + 1.0f, 1.0f);
    const uint32_t b = static_cast<uint32_t>(std::lrint(std::max(coverage, 0.0f) * 255.0f)) & 0xFF;
    return static_cast<uint8_t>((b * (value + 1)) >> 8);
}
} // namespace

YAlphaMask::~YAlphaMask()
{
    Clear();
}

void YAlphaMask::Reset() noexcept
{
    m_width = 0;
    m_height = 0;
    m_clipRect = YRect{};
}

// Can run twice in a row: the pointer is nulled after the free, and freeing null does nothing.
// TakeMask relies on this to empty the mask it took the bytes from.
void YAlphaMask::Clear() noexcept
{
    std::free(m_mask);
    m_mask = nullptr;
    ReleaseGpuTexture();
    DropDerived();
    Reset();
}

void YAlphaMask::DropDerived() noexcept
{
    m_colorizedBitmap.reset();
    DropRuns();
}

void YAlphaMask::DropRuns() noexcept
{
    m_runs.Clear();
    m_hasRuns = false;
}

// A row 0 5 5 0 7 gives two runs, columns 1 to 2 and 4 to 4. A run never continues into the next
// row.
void YAlphaMask::BuildRuns()
{
    DropRuns();
    for (int32_t y = 0; y < m_height; ++y)
    {
        const uint8_t* row = m_mask + static_cast<int64_t>(y) * m_width;
        for (int32_t x = 0; x < m_width;)
        {
            if (row[x] == 0)
            {
                ++x;
                continue;
            }
            const int32_t first = x;
            while (x < m_width && row[x] != 0)
                ++x;
            m_runs.Add(Run{y, first, x - 1});
        }
    }
    // Set last, so an exception while runs are being added leaves the mask marked as having none.
    m_hasRuns = true;
}

void YAlphaMask::Create(YSize size)
{
    Clear();
    if (size.width <= 0 || size.height <= 0)
        return;
    // Multiplied in 64 bits, since 65536 x 65536 does not fit an int32. Clear has already run, so
    // both throws leave an empty mask, not the old one.
    const int64_t count = static_cast<int64_t>(size.width) * size.height;
    if (count > INT32_MAX)
        throw std::bad_alloc();
    m_mask = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count)));
    if (m_mask == nullptr)
        throw std::bad_alloc();
    m_width = size.width;
    m_height = size.height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
}

void YAlphaMask::Fill(uint8_t value) noexcept
{
    if (m_mask != nullptr)
        std::memset(m_mask, value, static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    DropDerived();
}

// other must be a different mask, because Clear frees this mask's bytes first. Its pointer is
// nulled before other.Clear, which would otherwise free the block just taken over. Flags are not
// carried across.
void YAlphaMask::TakeMask(YAlphaMask& other) noexcept
{
    Clear();
    m_mask = other.m_mask;
    m_width = other.m_width;
    m_height = other.m_height;
    m_clipRect = YRect{0, 0, m_width - 1, m_height - 1};
    other.m_mask = nullptr;
    other.Clear();
}

void YAlphaMask::LoadStream(YStream& stream)
{
    char magic[4];
    if (stream.Read(magic, 4) != 4)
        ThrowStreamReadError();
    if (std::memcmp(magic, "MASK", 4) != 0)
        ThrowInvalidStream();
    int32_t fields[kHeaderFields];
    // All four fields are read although only two are used, so that the stream then stands at the
    // first coverage byte.
    for (int32_t& field : fields)
        field = ReadInt32(stream);
    const int32_t width = fields[0];
    const int32_t height = fields[1];
    // The header comes from outside: it is checked before anything is allocated.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxStreamPixels)
        ThrowInvalidStream();
    // The bytes are read aside, so that a stream that ends early leaves the mask as it was.
    YAlphaMask loaded;
    loaded.Create(YSize{width, height});
    const int64_t count = static_cast<int64_t>(loaded.m_width) * loaded.m_height;
    if (count > 0 && stream.Read(loaded.m_mask, count) != count)
        ThrowStreamReadError();
    TakeMask(loaded);
}

// The second attempt can start afresh because LoadStream changes this mask only after a complete
// read. Only a YException leads to it; a std::bad_alloc goes straight to the caller.
void YAlphaMask::Load(const void* data, int64_t size, bool compressed)
{
    if (compressed)
    {
        try
        {
            YMemoryStream packed;
            packed.Attach(data, std::max<int64_t>(size, 0));
            // The inflater carries two 4 KiB buffers: kept off the stack.
            auto inflater = std::make_unique<YZlibStream>();
            inflater->Init(&packed, false, 100);
            LoadStream(*inflater);
            return;
        }
        catch (const YException&)
        {
            // Not zlib data, or no mask inside: the bytes are read as a plain stream below.
        }
    }
    YMemoryStream plain;
    plain.Attach(data, std::max<int64_t>(size, 0));
    LoadStream(plain);
}

void YAlphaMask::FillCircle(YPoint centre, int32_t radius, uint8_t value) noexcept
{
    // The sums are in 64 bits, so a centre near the int32 limits cannot overflow. A disc wholly
    // outside the clip rectangle returns before DropDerived and keeps the runs and the cached
    // bitmap.
    if (m_mask == nullptr || int64_t{centre.x} + radius < m_clipRect.left || int64_t{centre.x} - radius > m_clipRect.right ||
        int64_t{centre.y} + radius < m_clipRect.top || int64_t{centre.y} - radius > m_clipRect.bottom)
        return;
    DropDerived();
    const int64_t top = std::max<int64_t>(-int64_t{radius}, int64_t{m_clipRect.top} - centre.y);
    const int64_t bottom = std::min<int64_t>(radius, int64_t{m_clipRect.bottom} - centre.y);
    const double r2 = static_cast<double>(radius) * radius;
    // Equals value for every value from 0 to 255: 128 gives (129 x 255) >> 8 = 128, and 255 gives
    // 255.
    const uint8_t full = static_cast<uint8_t>(((uint32_t{value} + 1) * 255) >> 8);
    for (int64_t dy = top; dy <= bottom; ++dy)
    {
        // Off the centre row, the width is measured half a pixel nearer to the centre than the row
        // itself. With radius 5, row 3 gives sqrt(25 - 6.25) + 0.5 = 4.83, so 4 columns each way,
        // and row 5 gives 2. Radius 0 makes the radicand -0.25 and writes nothing.
        const double edge = static_cast<double>(dy < 0 ? -dy : dy) - 0.5;
        const double radicand = r2 - edge * edge;
        if (radicand < 0)
            continue;
        const int64_t halfWidth = static_cast<int64_t>(std::sqrt(static_cast<float>(radicand)) + 0.5f);
        const int64_t first = std::max<int64_t>(int64_t{m_clipRect.left} - centre.x, -halfWidth);
        const int64_t last = std::min<int64_t>(int64_t{m_clipRect.right} - centre.x, halfWidth);
        if (last < first)
            continue;
        uint8_t* row = m_mask + (centre.y + dy) * m_width + centre.x;
        // The rows at the disc's top and bottom are all edge; the others only at their ends.
        const bool edgeRow = (dy == top && top < 0) || dy == bottom;
        // Clipping can make first, last or the bottom row lie well inside the disc. The result
        // still fits: up to a distance of radius the coverage is held at 1, and DiscByte returns
        // the same byte as full.
        for (int64_t dx = first; dx <= last; ++dx)
            row[dx] = (edgeRow || dx == first || dx == last)
                          ? DiscByte(static_cast<int32_t>(dx), static_cast<int32_t>(dy), radius, value)
                          : full;
    }
}

void YAlphaMask::FillRoundRectangle(const YRect& rect, int32_t radius, uint8_t value) noexcept
{
    if (m_mask == nullptr || rect.right < rect.left || rect.bottom < rect.top)
        return;
    DropDerived();
    // For a rect from 0 to 9 both ways the limit is 9 / 2 = 4, so radius 3 stays 3 and radius 20
    // becomes 4.
    const int64_t rho = std::max<int64_t>(
        0, std::min<int64_t>({radius, (int64_t{rect.right} - rect.left) / 2, (int64_t{rect.bottom} - rect.top) / 2}));
    const auto full = static_cast<uint8_t>((uint32_t{value} * 255 + 255) >> 8);
    const uint32_t factor = uint32_t{value} + 1;
    // The centres of the corner arcs: 3 and 6 for a rect from 0 to 9 with rho 3. Beside the arcs,
    // columns below cl belong to the left corners, cr and above to the right ones, and cl to cr -
    // 1 to the band between, which is empty when cl equals cr.
    const int64_t cl = rect.left + rho, cr = rect.right - rho, ct = rect.top + rho, cb = rect.bottom - rho;
    const auto put = [&](int64_t x, int64_t y, uint8_t byte) {
        if (x >= m_clipRect.left && x <= m_clipRect.right && y >= m_clipRect.top && y <= m_clipRect.bottom)
            m_mask[y * m_width + x] = byte;
    };
    // Every loop runs over its part inside the clip only, so far-off rectangles cost nothing.
    const auto span = [&](int64_t y, int64_t first, int64_t last, uint8_t byte) {
        if (y < m_clipRect.top || y > m_clipRect.bottom)
            return;
        for (int64_t x = std::max<int64_t>(first, m_clipRect.left), end = std::min<int64_t>(last, m_clipRect.right);
             x <= end; ++x)
            m_mask[y * m_width + x] = byte;
    };
    const auto rows = [&](int64_t first, int64_t last, auto&& body) {
        for (int64_t y = std::max<int64_t>(first, m_clipRect.top), end = std::min<int64_t>(last, m_clipRect.bottom);
             y <= end; ++y)
            body(y);
    };
    const auto coverage = [&](int64_t dx, int64_t dy) {
        const float c = std::min(1.0f, static_cast<float>(rho + 1) -
                                           std::sqrt(static_cast<float>(dx * dx) + static_cast<float>(dy * dy)));
        const uint32_t b = static_cast<uint32_t>(std::lrint(std::max(c, 0.0f) * 255.0f)) & 0xFF;
        return static_cast<uint8_t>((factor * b) >> 8);
    };
    // How far the arc reaches in row dy, with 0.99 added so that nearly any fraction rounds up.
    // With rho 3, dy 3 gives 1.66 + 0.99, so 2, and dy 2 gives 2.60 + 0.99, so 3. It never exceeds
    // rho, which keeps the corners inside rect.
    const auto halfWidth = [&](int64_t dy) {
        const double edge = static_cast<double>(dy < 0 ? -dy : dy) - 0.5;
        return static_cast<int64_t>(std::sqrt(std::max(0.0, static_cast<double>(rho * rho) - edge * edge)) + 0.99);
    };
    if (rho == 0)
    {
        rows(rect.top, rect.bottom, [&](int64_t y) { span(y, rect.left, rect.right, full); });
        return;
    }
    rows(rect.top, rect.top + rho - 1, [&](int64_t y) { span(y, cl, cr - 1, full); });
    rows(cb, rect.bottom, [&](int64_t y) { span(y, cl, cr - 1, full); });
    rows(ct, cb - 1, [&](int64_t y) { span(y, rect.left, rect.right, full); });
    for (const int64_t dy : {-rho, rho})
    {
        const int64_t y = dy < 0 ? rect.top : rect.bottom, l = halfWidth(dy);
        if (y < m_clipRect.top || y > m_clipRect.bottom)
            continue;
        for (int64_t k = std::max(-l, m_clipRect.left - cl); k <= std::min<int64_t>(-1, m_clipRect.right - cl); ++k)
            put(cl + k, y, coverage(k, dy));
        for (int64_t k = std::max<int64_t>(0, m_clipRect.left - cr); k <= std::min(l, m_clipRect.right - cr); ++k)
            put(cr + k, y, coverage(k, dy));
    }
    // Only the end pixel on each side is partial here. The upper corners pass dy from 1 - rho to
    // -1 and the lower ones from 0 to rho - 1; the outermost rows were drawn above, pixel by
    // pixel.
    const auto cornerRow = [&](int64_t y, int64_t dy) {
        const int64_t l = halfWidth(dy);
        const uint8_t edge = coverage(l, dy);
        put(cl - l, y, edge);
        span(y, cl - l + 1, cl - 1, full);
        span(y, cr, cr + l - 1, full);
        put(cr + l, y, edge);
    };
    rows(rect.top + 1, ct - 1, [&](int64_t y) { cornerRow(y, y - ct); });
    rows(cb, rect.bottom - 1, [&](int64_t y) { cornerRow(y, y - cb); });
}

// Holds one bitmap at a time: asking for another colour destroys the earlier one, and pointers to
// it dangle. Bytes written through GetMask go unnoticed and leave the cached bitmap as it is.
YBitmap* YAlphaMask::GetColorizedBitmap(YColor colour)
{
    if (m_colorizedBitmap != nullptr && m_colorizedColor == colour)
        return m_colorizedBitmap.get();
    auto bitmap = std::make_unique<YBitmap>(YSize{m_width, m_height});
    if (YColor* pixels = bitmap->GetPixels())
    {
        // The added 1 makes full alpha exact: 255 gives (256 x m) >> 8 = m, while alpha 127 turns
        // m 200 into 100.
        const uint32_t alpha = uint32_t{colour.Alpha()} + 1;
        const uint32_t rgb = colour.Value() & 0x00FFFFFFu;
        const int64_t count = static_cast<int64_t>(m_width) * m_height;
        for (int64_t i = 0; i < count; ++i)
            pixels[i] = YColor(rgb | (((alpha * m_mask[i]) >> 8) << 24));
    }
    m_colorizedBitmap = std::move(bitmap);
    m_colorizedColor = colour;
    return m_colorizedBitmap.get();
}

void YAlphaMask::StretchCopy(YRect& dest, const YAlphaMask& source, float sx0, float sy0, float sx1, float sy1,
                             uint8_t alpha, int filter) noexcept
{
    YStretchGeometry geometry;
    if (m_mask == nullptr || source.m_mask == nullptr ||
        !geometry.Clip(dest, m_clipRect, source.m_width, source.m_height, sx0, sy0, sx1, sy1))
        return;
    // The bilinear branch reads a 2 x 2 block, which a source with a single row or column does not
    // have.
    const bool narrow = source.m_width < 2 || source.m_height < 2;
    if (!narrow && filter != YBitmap::kFilterNearest && filter != YBitmap::kFilterBilinear &&
        filter != YBitmap::kFilterBicubic)
        return;
    const bool nearest = narrow || filter == YBitmap::kFilterNearest;
    DropDerived();
    const uint8_t* from = source.m_mask;
    const int32_t sw = source.m_width;
    const int32_t sh = source.m_height;
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        const float sy = geometry.SourceY(y, dest);
        uint8_t* row = m_mask + static_cast<int64_t>(y) * m_width;
        for (int32_t x = dest.left; x <= dest.right; ++x)
        {
            const float sx = geometry.SourceX(x, dest);
            uint32_t v;
            if (nearest)
            {
                const int32_t nx = std::clamp(YStretchAxis::Round(sx), 0, sw - 1);
                const int32_t ny = std::clamp(YStretchAxis::Round(sy), 0, sh - 1);
                v = from[static_cast<int64_t>(ny) * sw + nx];
            }
            else
            {
                // Held to sw - 2 so that upper[1] stays in the row. In a source 5 wide, sx = 4
                // gives ix 3 and fx 1, which puts the whole weight on column 4, the last one.
                const int32_t ix = std::clamp(YStretchAxis::Truncate(sx), 0, sw - 2);
                const int32_t iy = std::clamp(YStretchAxis::Truncate(sy), 0, sh - 2);
                const float fx = sx - static_cast<float>(ix);
                const float fy = sy - static_cast<float>(iy);
                const uint8_t* upper = from + static_cast<int64_t>(iy) * sw + ix;
                const uint8_t* lower = upper + sw;
                const int32_t top = YStretchAxis::Truncate(upper[0] * (1.0f - fx) + upper[1] * fx);
                const int32_t bottom = YStretchAxis::Truncate(lower[0] * (1.0f - fx) + lower[1] * fx);
                // The difference in 64 bits: a position far outside the source (no defined value)
                // gives row values at the ends of the range.
                v = static_cast<uint32_t>(YStretchAxis::Truncate(static_cast<float>(int64_t{bottom} - top) * fy +
                                                                             static_cast<float>(top))) & 0xFF;
            }
            // Alpha 255 gives back v itself: 128 becomes (255 x 129) >> 8 = 128. The old byte is
            // replaced, not blended.
            row[x] = static_cast<uint8_t>((uint32_t{alpha} * (v + 1)) >> 8);
        }
    }
}

void YAlphaMask::ResizeInto(const YAlphaMask& source, YSize size, int filter)
{
    // Create frees this mask's bytes, so they cannot also be the source. Resize calls back on a
    // second mask, for which this test is false.
    if (&source == this)
    {
        Resize(size, filter);
        return;
    }
    if (size == YSize{m_width, m_height})
    {
        Create(YSize{source.m_width, source.m_height});
        if (m_mask != nullptr)
            std::memcpy(m_mask, source.m_mask, static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    }
    else
    {
        Create(size);
        // Whatever the stretch leaves unwritten reads as transparent, never as stale memory.
        Fill(0);
        // Only the width decides: going from 10 to 20 columns turns nearest into bilinear, going
        // from 20 to 10 keeps it.
        const int used = (size.width > source.m_width && filter < YBitmap::kFilterBicubic) ? YBitmap::kFilterBilinear : filter;
        YRect dest{0, 0, m_width - 1, m_height - 1};
        StretchCopy(dest, source, 0.0f, 0.0f, static_cast<float>(source.m_width - 1), static_cast<float>(source.m_height - 1),
                    255, used);
    }
    m_flags |= kChanged;
}

void YAlphaMask::Resize(YSize size, int filter)
{
    if (size == YSize{m_width, m_height})
        return;
    // The old bytes are the source, so the result needs its own block. If allocating it throws,
    // this mask is still untouched.
    YAlphaMask resized;
    resized.ResizeInto(*this, size, filter);
    TakeMask(resized);
    m_flags |= kChanged;
}

void YAlphaMask::DrawText(const YRect& rect, const YString& text, const YFont& font, uint8_t flags, uint8_t value)
{
    if (font.GetFace() == nullptr)
        return;
    YPlainTextSource source(text, &font);
    YTextLayout layout(rect, source, flags);
    PaintGlyphs(layout, value);
}

// Edges are inclusive, hence the - 1: a glyph 8 wide at maskX 10 covers columns 10 to 17.
void YAlphaMask::PaintGlyphs(YTextLayout& layout, uint8_t value)
{
    YLayoutGlyph glyph;
    while (layout.NextGlyph(glyph))
        if (glyph.mask != nullptr)
            AddMask(YRect{glyph.maskX, glyph.maskY, YRect::Held(int64_t{glyph.maskX} + glyph.mask->GetWidth() - 1),
                          YRect::Held(int64_t{glyph.maskY} + glyph.mask->GetHeight() - 1)},
                    *glyph.mask, YPoint{}, value);
}

void YAlphaMask::AddMask(YRect rect, const YAlphaMask& source, YPoint origin, uint8_t value) noexcept
{
    if (m_mask == nullptr || source.m_mask == nullptr || ClipBltRects(rect, source, origin))
        return;
    DropDerived();
    const uint32_t strength = uint32_t{value} + 1;
    for (int32_t y = rect.top; y <= rect.bottom; ++y)
    {
        uint8_t* to = m_mask + static_cast<int64_t>(y) * m_width + rect.left;
        const uint8_t* from = source.m_mask + static_cast<int64_t>(origin.y + (y - rect.top)) * source.m_width + origin.x;
        // The sum is wider than a byte and capped: 200 plus a source byte of 100 gives 255 at
        // value 255, and 250 at value 127.
        for (int32_t x = 0; x <= rect.right - rect.left; ++x)
            to[x] = static_cast<uint8_t>(std::min<uint32_t>(to[x] + ((strength * from[x]) >> 8), 255));
    }
}

// target must be another mask, since Create frees its bytes before the copy. Its stride is this
// mask's height: with width 3 and height 2, column 2 of row 0 goes to index (3 - 1 - 2) x 2 + 0 =
// 0.
void YAlphaMask::RotateLeftInto(YAlphaMask& target) const
{
    target.Create(YSize{m_height, m_width});
    // Source column j, row i goes to target column i, row W - 1 - j.
    for (int32_t i = 0; i < m_height; ++i)
        for (int32_t j = 0; j < m_width; ++j)
            target.m_mask[static_cast<int64_t>(m_width - 1 - j) * m_height + i] = m_mask[static_cast<int64_t>(i) * m_width + j];
}

// Here too target must be another mask. With width 3 and height 2, column 0 of row 0 goes to index
// 1, the right end of the top row.
void YAlphaMask::RotateRightInto(YAlphaMask& target) const
{
    target.Create(YSize{m_height, m_width});
    // Source column j, row i goes to target column H - 1 - i, row j.
    for (int32_t i = 0; i < m_height; ++i)
        for (int32_t j = 0; j < m_width; ++j)
            target.m_mask[static_cast<int64_t>(j) * m_height + (m_height - 1 - i)] = m_mask[static_cast<int64_t>(i) * m_width + j];
}
