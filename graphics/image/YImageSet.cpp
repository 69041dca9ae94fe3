/*
 * Collects the size variants of an image and picks one for a paint size. Entries come from a local
 * or the global table, or from a file that is then added to the local table, and the set merely
 * points at them; half-size copies are the exception and are deleted with the set. New entries go
 * to the front, and the choice scans from the front, so a series gives its tightest fit when
 * higher numbers are smaller images.
 */
#include "graphics/image/YImageSet.h"

#include "foundation/core/YException.h"
#include "graphics/image/YGUIImages.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/files/YFile.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr int32_t kLastSeriesNumber = 63;
constexpr int32_t kSmallestUsableWidth = 8;

// A local entry hides a global one of the same name.
YNamedImage* Find(const YString& name, YObjectDictionary<YNamedImage>* localTable)
{
    YNamedImage* found = localTable != nullptr ? localTable->Find(name) : nullptr;
    return found != nullptr ? found : YGUIImages::Table().Find(name);
}

// Takes values from 0 up. Digits come out lowest first, so 63 is stored as '3', '6' and then
// appended backwards.
YString Decimal(int32_t value)
{
    char digits[12];
    int32_t length = 0;
    do
    {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    YString text;
    while (length > 0)
        text.Append(YString::FromLiteral(&digits[--length], 1));
    return text;
}
} // namespace

YImageSet::~YImageSet()
{
    Clear();
}

void YImageSet::Clear() noexcept
{
    // Only the set's own copies are deleted; the other entries belong to their tables.
    for (YNamedImage* entry : m_ownEntries)
        delete entry;
    m_ownEntries.Clear();
    m_entries.Clear();
}

bool YImageSet::AddNamed(const YString& name, YObjectDictionary<YNamedImage>* localTable,
                         const YColorAdjustment& adjustment, const YString& folder)
{
    YNamedImage* entry = Find(name, localTable);
    if (entry == nullptr)
    {
        if (localTable == nullptr || folder.IsEmpty())
            return false;
        auto loaded = std::make_unique<YNamedImage>();
        try
        {
            // Loaded without the adjustment, so the plain entry can serve as source for
            // differently adjusted variants.
            loaded->SetFromFile(YFile::JoinPath(folder, name), YColorAdjustment());
        }
        catch (const YException&)
        {
            return false;
        }
        // The pointer is released only after the table has taken the entry; if Set throws, the
        // entry is still freed.
        localTable->Set(name, loaded.get());
        entry = loaded.release();
    }
    // Without a local table there is nowhere to keep a variant, so the plain entry is used.
    if (adjustment.HasEffect() && localTable != nullptr)
    {
        YString key = name;
        key.Append(YString::FromLiteral("#"));
        key.Append(adjustment.GetKey());
        YNamedImage* variant = Find(key, localTable);
        if (variant == nullptr)
        {
            auto made = std::make_unique<YNamedImage>();
            made->SetFromSource(entry, adjustment);
            localTable->Set(key, made.get());
            variant = made.release();
        }
        entry = variant;
    }
    Insert(0, entry, false);
    return true;
}

void YImageSet::Insert(int32_t index, YNamedImage* entry, bool own)
{
    if (own)
        m_ownEntries.Add(entry);
    m_entries.InsertAt(index, entry);
}

void YImageSet::LoadSeries(const YString& name, YObjectDictionary<YNamedImage>* localTable,
                           const YColorAdjustment& adjustment, const YString& folder)
{
    if (name.IsEmpty() || !AddNamed(name, localTable, adjustment, folder))
        return;
    // The run of digits at the end, never counting the first character.
    int32_t start = name.Length();
    // "knob12" stops at start 4, giving base "knob". The name "7" keeps its only character as
    // base, so "72" is tried next.
    while (start > 1 && name[start - 1] >= u'0' && name[start - 1] <= u'9')
        --start;
    int32_t next = 2;
    if (start < name.Length())
    {
        int64_t value = 0;
        // Stops once the value passes 63, so a long run of digits cannot overflow.
        for (int32_t i = start; i < name.Length() && value <= kLastSeriesNumber; ++i)
            value = value * 10 + (name[i] - u'0');
        // "knob5" continues with 6. A number of 63 or more gives 64, and the loop below does not
        // run.
        next = static_cast<int32_t>(std::min<int64_t>(value, kLastSeriesNumber) + 1);
    }
    const YString base = name.Mid(0, start);
    for (int32_t d = next; d <= kLastSeriesNumber; ++d)
    {
        YString variant = base;
        variant.Append(Decimal(d));
        if (!AddNamed(variant, localTable, adjustment, folder))
            break;
    }
}

YBitmap* YImageSet::GetForSize(int32_t size, bool allowHalf)
{
    const int32_t count = m_entries.Count();
    int32_t chosen = count - 1;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t w = m_entries[i]->GetWidth();
        // For widths 32, 64, 128 and size 40, 32 + 2 is too small and 64 is taken; size 34 still
        // takes 32. The last entry is exempt from the size test.
        if (w < kSmallestUsableWidth || (i != count - 1 && int64_t{w} + 2 < size))
            continue;
        chosen = i;
        break;
    }
    YNamedImage* entry = m_entries[chosen];
    const int32_t w = entry->GetWidth();
    const int32_t h = entry->GetHeight();
    // A 64 x 64 first entry asked for size 30 passes, as 32 + 2 >= 30. The copy then leads the
    // set, and the same request returns it, since 16 + 2 is too small.
    if (allowHalf && chosen == 0 && w % 2 == 0 && h % 2 == 0 && w / 2 + 2 >= size)
    {
        YBitmap& full = entry->GetBitmap();
        auto half = std::make_unique<YNamedImage>();
        half->SetHalfSizeCopy(full);
        Insert(0, half.get(), true);
        return &half.release()->GetBitmap();
    }
    return &entry->GetBitmap();
}
