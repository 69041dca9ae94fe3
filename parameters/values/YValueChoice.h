#pragma once

#include "parameters/values/YValue.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>

/// A mode chosen from a list of named items: an index bound to its variable, with a default index
/// and the item texts. The storage text is the item text; typed texts select the first item equal
/// to them ignoring case and accents. Position x selects item round(count x x - 0.5) (halves to
/// even), held to the list.
///
/// The item texts are 8-bit texts that the value points to and does not own; they must outlive it.
class YValueChoice : public YValue
{
public:
    /// No items; the index is bound to its own storage holding 0.
    YValueChoice() = default;
    /// count items from items (not owned), bound as source is; the default is the source's index,
    /// which is then clamped into the list.
    YValueChoice(const YValueReference<int32_t>& source, const char* const* items, int32_t count);

    YString GetText() const override;
    void SetText(const YString& text) override;
    bool Reset() override;
    bool IsDefault() const override;
    void Store(const YStoreContext& context) override;

    void LoadDescription(YXMLNode& element) override;
    const YCharFilter& GetTextFilter() const override;
    YString GetDisplayText() const override;
    YString FormatDisplayText() const override;
    bool ParseDisplayText(const YString& text) override;
    /// Whether an item has the text (as `ParseDisplayText` finds it).
    bool AcceptsDisplayText(const YString& text) const override;
    void Clamp() override;
    bool Step(int32_t n, int32_t shift) override;
    bool StepFine(int32_t n) override;
    double CurveToNormalized(double fraction) const override;
    double CurveFromNormalized(double normalized) const override;
    void CurveFromNormalizedDoubles(double* values, int32_t count) const override;
    void CurveFromNormalizedFloats(float* values, int32_t count) const override;
    double ToNormalized(double number) const override;
    double GetNormalized() const override;
    double GetNormalizedQuantized() const override;
    bool SetNormalized(double normalized) override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    double GetNormalizedOrigin() const override;
    int32_t GetStepCount() const override;
    YString GetStepText(int32_t i) const override;
    bool SelectStep(int32_t i) override;

    /// The item index of a normalised position: round(count x x - 0.5), halves to even, held to
    /// 0..count - 1 (0 without items); a position that is not a number gives the default.
    int32_t IndexAt(double normalized) const noexcept;
    /// The index of the first item equal to text ignoring case and accents, or -1.
    int32_t FindItem(YStringRef text) const;
    /// The text of item i; empty outside the list.
    YString GetItemText(int32_t i) const;

    /// Replaces the item list (not owned); the index is left alone.
    void SetItems(const char* const* items, int32_t count) noexcept;
    int32_t GetCount() const noexcept { return m_count; }
    const char* const* GetItems() const noexcept { return m_items; }

    /// The index.
    int32_t Get() const noexcept { return m_reference.Get(); }
    YValueReference<int32_t>& Reference() noexcept { return m_reference; }
    const YValueReference<int32_t>& Reference() const noexcept { return m_reference; }
    uint8_t GetChanged() const noexcept { return m_reference.m_changed; }
    void SetChanged(uint8_t changed) noexcept { m_reference.m_changed = changed; }
    int32_t GetDefault() const noexcept { return m_default; }
    void SetDefault(int32_t index) noexcept { m_default = index; }

private:
    /// Sets changed and the index when it differs; true when it differed.
    bool Select(int32_t index) noexcept;

    int32_t m_count = 0;
    int32_t m_default = 0;
    YValueReference<int32_t> m_reference;
    const char* const* m_items = nullptr;
};
