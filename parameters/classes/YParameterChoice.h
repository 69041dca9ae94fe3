#pragma once

#include "parameters/base/YParameter.h"
#include "parameters/values/YValueChoice.h"

#include <cstdint>

/// The choice parameter: `YParameter` with a `YValueChoice` (an index into a list of item texts
/// that the owner keeps) and a flag byte whose bit 0 stores the index as the item's text rather
/// than as a number. Host changes apply at once.
class YParameterChoice : public YParameter
{
public:
    /// Flag bit: the index is stored as the item text.
    static constexpr uint8_t kStoreText = 0x1;

    /// No items.
    YParameterChoice() = default;
    /// count items (not owned; they must outlive the parameter), the index bound as source is.
    YParameterChoice(const YValueReference<int32_t>& source, const char* const* items, int32_t count);

    /// Names, immediate flag, index and default := index (clamped), text storing on.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help, int32_t index);

    int32_t GetType() const override;
    /// No ramp to start (final, so SyncForSetup may leave it out).
    void ResetRamp() final {}
    /// SyncApplied alone: the ramp start is nothing.
    void SyncForSetup() final { SyncApplied(); }
    YValue* GetValueObject() override;
    bool SetNormalized(double normalized) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override;
    void Clamp() override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    /// Stores the index as its item text (text flag) or number; loading an older document finds
    /// the text under the "parameter" key followed by "Enum". A text that names no item selects
    /// the first item.
    void Store(const YStoreContext& context, bool generic) override;

    /// The embedded value object.
    YValueChoice& Value() noexcept { return m_value; }
    const YValueChoice& Value() const noexcept { return m_value; }
    uint8_t GetChoiceFlags() const noexcept { return m_choiceFlags; }
    void SetChoiceFlags(uint8_t flags) noexcept { m_choiceFlags = flags; }

private:
    /// The stored index under key: the item named by its text (-1 when none), or its integer held
    /// to the list; the default when the attribute is absent.
    int32_t ReadIndex(YXMLNode& node, const YString& key, bool asText) const;

    YValueChoice m_value;
    uint8_t m_choiceFlags = 0;
    int32_t m_choiceNumber = 0;
};
