#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRaster.h"
#include "graphics/raster/YSize.h"

#include <cstdint>
#include <memory>

class YFont;
class YStream;
class YTextLayout;

/// An 8-bit coverage raster, 0 transparent to 255 full, rows packed with the stride `GetWidth`:
/// rendered glyphs and texts, the built-in shapes stored as mask streams, antialiased discs. A
/// drawer paints a colour through it; `GetColorizedBitmap` gives it as a bitmap in one colour.
///
/// A mask may carry its covered runs (`BuildRuns`): then it has coverage only inside them, and the
/// Copy-mode mask paint writes only their pixels. Every change the mask makes to its bytes drops
/// the runs; a caller writing through `GetMask` rebuilds or drops them.
///
/// Mask stream ("MASK"), little-endian: the magic "MASK", int32 width, int32 height, two reserved
/// int32, then width x height coverage bytes, top row first. Not synchronised: one thread at a time.
class YAlphaMask : public YRaster
{
public:
    /// Columns first..last (inclusive) of one row that hold coverage.
    struct Run
    {
        int32_t row;
        int32_t first;
        int32_t last;
    };

    /// The most coverage bytes a mask stream may ask for (8192 x 8192), as for image files.
    static constexpr int64_t kMaxStreamPixels = YBitmap::kMaxFilePixels;

    /// An empty mask: 0 x 0, no memory, `kScaleWithGui` set, density 1.
    YAlphaMask() noexcept = default;
    /// `Clear`, then the raster's own destruction.
    ~YAlphaMask() override;

    /// Sets the size to 0 x 0 and the clip rectangle empty without freeing anything (the memory
    /// goes with `Clear` or the mask).
    void Reset() noexcept;
    /// Frees the coverage bytes and the colourised bitmap; 0 x 0, clip rectangle empty. The
    /// colour of the last colourised bitmap, flags and density stay.
    void Clear() noexcept;
    /// `Clear`, then width x height uninitialised bytes and the clip rectangle the whole mask.
    /// A width or height <= 0 leaves the empty mask; more than 2^31 - 1 bytes throws
    /// std::bad_alloc with the mask empty. `kChanged` is not set.
    void Create(YSize size);
    /// Every byte becomes value; the colourised bitmap is dropped. `kChanged` is not set.
    void Fill(uint8_t value) noexcept;

    /// The coverage bytes, row by row; null when empty.
    uint8_t* GetMask() noexcept { return m_mask; }
    const uint8_t* GetMask() const noexcept { return m_mask; }

    /// Records the runs of non-zero bytes, row by row from the top, left to right.
    void BuildRuns();
    /// Forgets the runs: the whole rectangle of the mask counts again.
    void DropRuns() noexcept;
    /// True after `BuildRuns` until the bytes change (a mask without coverage has runs, none).
    bool HasRuns() const noexcept { return m_hasRuns; }
    /// The runs in ascending row order; empty without them.
    const YArray<Run>& GetRuns() const noexcept { return m_runs; }

    /// Reads one mask stream from the stream's position. Throws "Alphamask stream content is
    /// invalid." (code 256) for a wrong magic, a negative size or more than `kMaxStreamPixels`
    /// bytes, and the stream read error (code 256) for a header or coverage that ends early; on
    /// every failure the mask is left as it was. `kChanged` is not set.
    void LoadStream(YStream& stream);
    /// Loads a mask stream held in memory (read in place). With compressed, the bytes are first
    /// read as a zlib-compressed stream; when that fails they are read as a plain one, whose
    /// failure is the one that reaches the caller.
    void Load(const void* data, int64_t size, bool compressed);

    /// Writes an antialiased filled disc of coverage value about centre into the mask, limited to
    /// the clip rectangle; bytes are replaced, not combined. Never allocates.
    void FillCircle(YPoint centre, int32_t radius, uint8_t value) noexcept;
    /// Writes rect filled with antialiased quarter-circle corners of radius (held to half the
    /// rectangle's sides) with coverage value, limited to the clip rectangle; bytes are replaced.
    /// A 2r x 2r mask filled whole holds corners of radius r - 1 in its four quadrants.
    void FillRoundRectangle(const YRect& rect, int32_t radius, uint8_t value) noexcept;

    /// Adds an antialiased one-pixel line from a to b with strength value, limited to the clip
    /// rectangle: each unit step along the line spreads its coverage over the four pixels around
    /// it, a byte d becoming min(d + (((value + 1) x w) >> 8), 255). Drawn the same either way
    /// round. Never allocates.
    void AddLine(YDoublePoint a, YDoublePoint b, uint8_t value) noexcept;
    /// Adds an antialiased filled disc of the radius about centre with strength value, limited to
    /// the clip rectangle; bytes add up as for `AddLine`. Never allocates.
    void AddDot(YPoint centre, int32_t radius, uint8_t value) noexcept;

    /// Lays the text out in rect with the alignment flags (`YTextLayout`) and adds every glyph's
    /// coverage with strength value (`PaintGlyphs`). Nothing when the font has no face.
    void DrawText(const YRect& rect, const YString& text, const YFont& font, uint8_t flags, uint8_t value);
    /// Adds the coverage of every glyph mask the layout hands out at its place (`AddMask`).
    void PaintGlyphs(YTextLayout& layout, uint8_t value);
    /// Adds the source's coverage, scaled by value, into rect: a byte d becomes
    /// min(d + (((value + 1) x s) >> 8), 255), so overlapping glyphs add up. rect is clipped as
    /// `ClipBltRects` does, origin being the source byte at rect's top-left corner. Never allocates.
    void AddMask(YRect rect, const YAlphaMask& source, YPoint origin, uint8_t value) noexcept;
    /// target becomes this mask turned a quarter counter-clockwise: the top row becomes the left
    /// column, the left column the bottom row (height x width, clip the whole mask).
    void RotateLeftInto(YAlphaMask& target) const;
    /// target becomes this mask turned a quarter clockwise: the top row becomes the right column,
    /// the left column the top row.
    void RotateRightInto(YAlphaMask& target) const;

    /// The mask as a bitmap in colour: its blue, green and red, alpha ((colour alpha + 1) x m) >> 8.
    /// Owned by the mask; kept until a call with another colour, `Fill`, `Clear` or a load.
    YBitmap* GetColorizedBitmap(YColor colour);

    /// Fills dest (clipped, updated in place) with the source part from (sx0, sy0) to (sx1, sy1),
    /// both inclusive, scaled to it: filter 0 the nearest byte, 1 and 2 bilinear (nearest whenever
    /// the source is narrower or lower than 2); each byte v is written as (alpha x (v + 1)) >> 8.
    void StretchCopy(YRect& dest, const YAlphaMask& source, float sx0, float sy0, float sx1, float sy1, uint8_t alpha,
                     int filter) noexcept;
    /// This mask becomes source resampled to size: a byte copy for this mask's own size, otherwise
    /// a stretch (an enlarged width never filters with less than bilinear). Sets `kChanged`.
    void ResizeInto(const YAlphaMask& source, YSize size, int filter);
    /// Resamples the mask in place; nothing for the current size.
    void Resize(YSize size, int filter);

private:
    // Takes over other's bytes and size; other is left empty.
    void TakeMask(YAlphaMask& other) noexcept;
    // Drops the colourised bitmap.
    void DropDerived() noexcept;

    YArray<Run> m_runs;
    std::unique_ptr<YBitmap> m_colorizedBitmap;
    YColor m_colorizedColor{0xFFFFFFFFu};
    uint8_t* m_mask = nullptr;
    bool m_hasRuns = false;
};
