#pragma once

#include "foundation/text/YHashedName.h"
#include "parameters/base/YParameter.h"
#include "parameters/values/YValueInt.h"

/// The integer parameter: `YParameter` with a `YValueInt`. Host positions map linearly onto the
/// range and round to the nearest integer (halves to even); the host sees max - min + 1 steps.
class YParameterInt : public YParameter
{
public:
    /// A value with its own storage over 0..1.
    YParameterInt() = default;
    /// The value bound as source is over min..max (see `YValueInt`).
    YParameterInt(const YValueReference<int32_t>& source, int32_t min, int32_t max);

    /// Names the parameter (`SetNames`), sets the immediate flag that integer parameters carry,
    /// and makes value the current number (marked changed, held to the range).
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help, int32_t value);

    int32_t GetType() const override;
    /// The value is what processing reads: a set-up has nothing to synchronise (final, so its
    /// pass over the parameters costs one call).
    void SyncApplied() final {}
    void ResetRamp() final {}
    void SyncForSetup() final {}
    YValue* GetValueObject() override;
    bool SetNormalized(double normalized) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override;
    void Clamp() override;
    /// When the value's random flag (bit 4 of its flag byte) is set: a uniformly drawn integer of
    /// the range from the program-wide generator; changed := 1.
    void Randomize() override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    /// The value's parse rule without storing, then the position; 0 when the text does not fit the
    /// value's format.
    double ParseNormalized(const YString& text) const override;
    void Store(const YStoreContext& context, bool generic) override;
    /// The number as one attribute of a settings element: saving writes it (as a 32-bit integer)
    /// only when it differs from defaultValue; loading reads the attribute as an integer (reals
    /// rounded to the nearest, ties to even), or takes defaultValue when it is absent. No change
    /// event runs.
    void StoreValue(const YStoreContext& context, const YHashedName& key, int32_t defaultValue);

    /// The embedded value object.
    YValueInt& Value() noexcept { return *m_value; }
    const YValueInt& Value() const noexcept { return *m_value; }

protected:
    /// For the kind classes that embed a larger value object: value is their own member, which the
    /// parameter only refers to (it is constructed after this base and must not be used here).
    explicit YParameterInt(YValueInt& value) : m_value(&value) {}

    /// The embedded value of the plain class; the kind classes leave it unused.
    YValueInt m_plainValue;
    YValueInt* m_value = &m_plainValue;
};
