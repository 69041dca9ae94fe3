#pragma once

#include "foundation/containers/YSmallArray.h"
#include "graphics/text/YGlyph.h"

#include <cstdint>
#include <memory>

/// The glyphs of code points 256 and above of one face: 32 buckets made on the first insertion,
/// character c in bucket c & 31, each bucket sorted by character. Glyphs are owned and never
/// evicted. Not synchronised: the face's glyph lock guards it.
class YGlyphMap
{
public:
    YGlyphMap() noexcept = default;
    ~YGlyphMap();
    YGlyphMap(const YGlyphMap&) = delete;
    YGlyphMap& operator=(const YGlyphMap&) = delete;

    /// The glyph of c, or null when it is not in the map (found by bisection).
    YGlyph* Find(char32_t c) const noexcept;
    /// Inserts a glyph for c, which must not be in the map yet, at its sorted place, and returns it.
    YGlyph* Insert(char32_t c, std::unique_ptr<YGlyph> glyph);
    /// Number of glyphs.
    int32_t Count() const noexcept { return m_count; }
    /// Deletes every glyph and the buckets.
    void Clear() noexcept;

private:
    struct Entry
    {
        char32_t character;
        YGlyph* glyph;
    };
    using Bucket = YSmallArray<Entry, 4>;
    static constexpr int32_t kBuckets = 32;

    std::unique_ptr<Bucket[]> m_buckets;
    int32_t m_count = 0;
};
