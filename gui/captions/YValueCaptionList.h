#pragma once

#include "foundation/containers/YArray.h"
#include "gui/captions/YCaption.h"
#include "parameters/values/YValueInt.h"

/// The captions a caption-list value selects from, in their order.
using YCaptionList = YArray<YSharedCaption, YArrayHeap::Plain>;

/// An integer value that selects one entry of a list of captions: its range runs over the
/// entries (0..n - 1) and its texts are the entries' caption texts. Typed texts select the first
/// entry equal to them ignoring case and accents; position x selects entry round(n x - 0.5)
/// (halves to even), held to the list. Captions are handed out shared, so a holder keeps its
/// caption alive after the list changed.
///
/// The list is not owned; it must outlive the value or be detached first. Not synchronised.
class YValueCaptionList : public YValueInt
{
public:
    /// No list: every text is empty.
    YValueCaptionList() = default;
    /// The number bound as source is, over the entries of captions (not owned; may be null).
    YValueCaptionList(const YValueReference<int32_t>& source, const YCaptionList* captions);

    /// Attaches a list (not owned; null detaches) and makes the range run over its entries.
    void SetCaptions(const YCaptionList* captions);
    const YCaptionList* GetCaptions() const noexcept { return m_captions; }
    /// Number of entries, 0 without a list.
    int32_t GetEntryCount() const noexcept { return m_captions ? m_captions->Count() : 0; }

    /// The selected entry's caption text; empty without entries.
    YString GetDisplayText() const override;
    YString FormatDisplayText() const override;
    /// Selects the first entry whose text equals text; true when the selection changed, false
    /// when it was selected already or no entry matches.
    bool ParseDisplayText(const YString& text) override;
    /// Whether an entry has the text (as `ParseDisplayText` finds it).
    bool AcceptsDisplayText(const YString& text) const override;
    /// The text of the entry at position x.
    YString FormatNormalized(double normalized) const override;
    /// The position i / (n - 1) of the first entry whose text equals text (0 for a single entry);
    /// 0 when none matches.
    double ParseNormalized(const YString& text) const override;
    /// The text of entry i.
    YString GetStepText(int32_t i) const override;
    /// The number of the entry at position x, so that setting a position selects the entry whose
    /// text it shows.
    int32_t FromNormalized(double normalized) const override;

    /// The selected entry's caption; a new empty caption without entries.
    YSharedCaption GetCaption() const;
    /// The entry at position x: min(n - 1, round(n x - 0.5) with halves to even), not below 0.
    YSharedCaption GetCaptionAtNormalized(double normalized) const;
    /// The caption of entry index; a new empty caption outside the list.
    YSharedCaption GetCaptionAt(int32_t index) const;
    /// The entry index of position x (see GetCaptionAtNormalized); 0 without entries.
    int32_t EntryAt(double normalized) const noexcept;
    /// The first entry whose text equals text ignoring case and accents, or -1.
    int32_t FindEntry(YStringRef text) const;

private:
    /// The selected entry (the number above the minimum), or -1 without entries.
    int32_t SelectedEntry() const noexcept;

    const YCaptionList* m_captions = nullptr;
};
