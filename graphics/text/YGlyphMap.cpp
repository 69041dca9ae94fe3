/*
 * Keeps glyphs in buckets chosen by the low bits of the character, each bucket sorted so that
 * look-ups can bisect. Insertion preserves that order, and the map owns the glyphs through plain
 * pointers until it is cleared.
 */
#include "graphics/text/YGlyphMap.h"

namespace
{
// Buckets up to this size are searched linearly for an insertion place.
constexpr int32_t kLinearInsertLimit = 7;
} // namespace

YGlyphMap::~YGlyphMap()
{
    Clear();
}

void YGlyphMap::Clear() noexcept
{
    if (m_buckets != nullptr)
        for (int32_t b = 0; b < kBuckets; ++b)
            for (const Entry& entry : m_buckets[b])
                delete entry.glyph;
    // Find and Insert both accept null buckets, so the map can be used again after this.
    m_buckets.reset();
    m_count = 0;
}

YGlyph* YGlyphMap::Find(char32_t c) const noexcept
{
    if (m_buckets == nullptr)
        return nullptr;
    // The mask works because the bucket count is a power of two: 1046 and 1078 both land in bucket
    // 22.
    const Bucket& bucket = m_buckets[c & (kBuckets - 1)];
    int32_t low = 0;
    // An empty bucket gives -1 and skips the loop.
    int32_t high = bucket.Count() - 1;
    while (low <= high)
    {
        const int32_t middle = (low + high) / 2;
        const char32_t found = bucket[middle].character;
        if (found == c)
            return bucket[middle].glyph;
        if (found < c)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

YGlyph* YGlyphMap::Insert(char32_t c, std::unique_ptr<YGlyph> glyph)
{
    if (m_buckets == nullptr)
        m_buckets = std::make_unique<Bucket[]>(kBuckets);
    Bucket& bucket = m_buckets[c & (kBuckets - 1)];
    const int32_t count = bucket.Count();
    int32_t place;
    if (count <= kLinearInsertLimit)
    {
        place = 0;
        while (place < count && bucket[place].character < c)
            ++place;
    }
    else if (bucket[count - 1].character <= c)
        place = count;
    else
    {
        // Narrows to the first entry not below c; a larger last entry is known to exist.
        int32_t low = 0;
        int32_t high = count;
        while (low < high)
        {
            const int32_t middle = (low + high) / 2;
            if (bucket[middle].character < c)
                low = middle + 1;
            else
                high = middle;
        }
        place = low;
    }
    YGlyph* stored = glyph.get();
    bucket.InsertAt(place, Entry{c, stored});
    // Ownership passes only after InsertAt succeeds; if it throws, the glyph is still freed.
    glyph.release();
    ++m_count;
    return stored;
}
