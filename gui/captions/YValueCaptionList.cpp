/*
 * Turns a bound integer into a choice from a borrowed caption list and back. Texts go through
 * FindEntry to an index, positions through EntryAt, and the stored number through SelectedEntry;
 * GetCaptionAt then turns an index into a caption. The entry count is read from the list on each
 * call, but the range is set only in SetCaptions, so call that again after the list changes
 * length.
 */
#include "gui/captions/YValueCaptionList.h"

#include "foundation/text/YTextCompare.h"
#include "gui/captions/YValueCaptions.h"

#include <cmath>

YValueCaptionList::YValueCaptionList(const YValueReference<int32_t>& source, const YCaptionList* captions)
    : YValueInt(source, 0, 0)
{
    SetCaptions(captions);
}

void YValueCaptionList::SetCaptions(const YCaptionList* captions)
{
    m_captions = captions;
    const int32_t n = GetEntryCount();
    // Without entries the range becomes 0..0, since n - 1 would put the maximum below the minimum.
    SetMinMax(0, n > 0 ? n - 1 : 0);
}

int32_t YValueCaptionList::SelectedEntry() const noexcept
{
    const int32_t n = GetEntryCount();
    if (n == 0)
        return -1;
    // Subtracting in 64 bits cannot overflow, and a number outside the list is held to its nearest
    // end.
    const int64_t entry = int64_t{Get()} - GetMin();
    return entry < 0 ? 0 : (entry >= n ? n - 1 : static_cast<int32_t>(entry));
}

YSharedCaption YValueCaptionList::GetCaptionAt(int32_t index) const
{
    // A null entry also yields an empty caption, so callers can dereference the result unchecked.
    if (index < 0 || index >= GetEntryCount() || !(*m_captions)[index])
        return MakeSharedCaption(YString(), kValueCaptionFlags);
    return (*m_captions)[index];
}

YSharedCaption YValueCaptionList::GetCaption() const
{
    return GetCaptionAt(SelectedEntry());
}

int32_t YValueCaptionList::EntryAt(double normalized) const noexcept
{
    const int32_t n = GetEntryCount();
    if (n == 0 || !(normalized == normalized))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(normalized * n - 0.5);
    // Comparing before the cast keeps huge positions out of int32_t. With n = 4, position 0.5
    // gives 1.5 and entry 2; position 1.0 gives 3.5, rounds to 4 and is held to 3.
    if (rounded >= n - 1)
        return n - 1;
    return rounded > 0.0 ? static_cast<int32_t>(rounded) : 0;
}

YSharedCaption YValueCaptionList::GetCaptionAtNormalized(double normalized) const
{
    return GetCaptionAt(EntryAt(normalized));
}

int32_t YValueCaptionList::FindEntry(YStringRef text) const
{
    const int32_t n = GetEntryCount();
    for (int32_t i = 0; i < n; ++i)
    {
        const YSharedCaption& caption = (*m_captions)[i];
        if (caption && CompareNoCase(caption->GetText().Ref(), text) == 0)
            return i;
    }
    return -1;
}

YString YValueCaptionList::GetDisplayText() const
{
    return FormatDisplayText();
}

YString YValueCaptionList::FormatDisplayText() const
{
    return GetCaption()->GetText();
}

bool YValueCaptionList::ParseDisplayText(const YString& text)
{
    const int32_t entry = FindEntry(text.Ref());
    if (entry < 0 || entry == SelectedEntry())
        return false;
    Reference().Set(GetMin() + entry);
    SetChanged(1);
    return true;
}

bool YValueCaptionList::AcceptsDisplayText(const YString& text) const
{
    return FindEntry(text.Ref()) >= 0;
}

YString YValueCaptionList::FormatNormalized(double normalized) const
{
    return GetCaptionAtNormalized(normalized)->GetText();
}

double YValueCaptionList::ParseNormalized(const YString& text) const
{
    const int32_t entry = FindEntry(text.Ref());
    const int32_t n = GetEntryCount();
    if (entry < 0 || n < 2)
        return 0.0;
    // EntryAt leads back to the same entry: with n = 5, entry 3 gives 0.75, and 0.75 * 5 - 0.5 =
    // 3.25 rounds to 3.
    return static_cast<double>(entry) / (n - 1);
}

YString YValueCaptionList::GetStepText(int32_t i) const
{
    return GetCaptionAt(i)->GetText();
}

int32_t YValueCaptionList::FromNormalized(double normalized) const
{
    // NaN selects the default here, whereas EntryAt would give entry 0.
    if (!(normalized == normalized))
        return GetDefault();
    return GetMin() + EntryAt(normalized);
}
