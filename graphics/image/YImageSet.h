#pragma once

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YColorAdjustment.h"

#include <cstdint>

class YBitmap;
class YNamedImage;

/// The numbered size variants of one image that a control holds (knob, knob2, knob3 ...), from
/// which it picks the variant that fits the size it paints at, optionally making a half-size
/// copy on the fly. The entries belong to the tables they were found in; the half-size copies
/// the set made belong to the set. GUI thread.
class YImageSet
{
public:
    YImageSet() noexcept = default;
    /// Deletes the set's own half-size copies.
    ~YImageSet();
    YImageSet(const YImageSet&) = delete;
    YImageSet& operator=(const YImageSet&) = delete;

    /// Finds name in localTable (when given), then in the global table (`YGUIImages`); else, with
    /// a local table and a folder, loads the image file folder/name into a new entry of the local
    /// table (a missing or unreadable file returns false and keeps nothing). With an adjustment
    /// that has an effect and a local table, the entry used is the adjusted variant kept under
    /// name + "#" + the adjustment's key (made once). The entry goes to the front of the set.
    bool AddNamed(const YString& name, YObjectDictionary<YNamedImage>* localTable, const YColorAdjustment& adjustment,
                  const YString& folder);
    /// Inserts entry at index (clamped to 0 .. count); with own the set also keeps and deletes it.
    void Insert(int32_t index, YNamedImage* entry, bool own);
    /// Loads name and its numbered variants: with a trailing number n (the first character never
    /// counts) the next tried is n + 1, else 2, up to 63, until one is missing. The last variant
    /// found comes first in the set.
    void LoadSeries(const YString& name, YObjectDictionary<YNamedImage>* localTable, const YColorAdjustment& adjustment,
                    const YString& folder);
    /// The decoded bitmap of the first variant at least size - 2 pixels wide (entries 7 pixels
    /// wide or less are passed over; the last entry when none fits). With allowHalf, a first
    /// entry of even sides whose half still fits gives a half-size copy, made once and kept
    /// first. The set must not be empty.
    YBitmap* GetForSize(int32_t size, bool allowHalf);

    /// Empties the set, deleting the half-size copies it made.
    void Clear() noexcept;

    /// Number of variants.
    int32_t Count() const noexcept { return m_entries.Count(); }
    /// Variant i, 0 <= i < Count().
    YNamedImage* operator[](int32_t i) const noexcept { return m_entries[i]; }

private:
    YSmallArray<YNamedImage*, 4, YArrayHeap::Plain> m_entries;
    YSmallArray<YNamedImage*, 4, YArrayHeap::Plain> m_ownEntries;
};
