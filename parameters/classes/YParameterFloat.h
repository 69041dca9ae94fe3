#pragma once

#include "parameters/classes/YModulatedParameter.h"
#include "parameters/values/YValueFloat.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>

/// The real-valued parameter over a 32-bit float variable: a `YValueFloat` that the editor and
/// the host edit, the host copy (what processing reads, with its changed byte) and the remembered
/// value, all in float. The signal generator's parameter arrays are made of it.
///
/// The host's normalised view is the value's linear view; the host's text of a position is the
/// number there as a percentage ("{0.1}%" of 100 x, "{0.2}%" below 0.01 in magnitude).
class YParameterFloat : public YModulatedParameter
{
public:
    /// A plain float value with its own storage over 0..1, default 0.
    YParameterFloat();
    /// A float value bound as source is over min..max (see `YValueFloat`).
    YParameterFloat(const YValueReference<float>& source, float min, float max);
    ~YParameterFloat() override;

    /// Names the parameter (`SetNames`), clears the immediate flag, and sets the host copy and
    /// the remembered value to the value's default.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help);

    int32_t GetType() const override;
    YValue* GetValueObject() override;
    /// host copy := min + (max - min) x curve inverse of the position; changed; change notice.
    void OnChanged(double normalized) override;
    /// The value from a normalised position (changed, clamped), then the GUI notice; true when
    /// the number changed.
    bool SetNormalized(double normalized) override;
    /// The position of the host copy.
    double GetAppliedNormalized() const override;
    /// The position of the number; 0 for an empty range.
    double GetNormalized() const override;
    /// host copy := number (changed); remembered := number.
    void SyncApplied() override;
    /// remembered := number.
    void ResetRamp() override;
    double GetDefaultNormalized() const override;
    void Clamp() override;
    YString GetDisplayText() const override;
    /// The number at the position as a percentage.
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    /// Saving writes the number as a double under the short storage name when it differs from
    /// the default by 1e-10 or more (or generic is set); loading reads it back (an absent or
    /// not-a-number attribute gives the default), holds it to the range and makes it the number
    /// and the host copy, both marked changed. The modulation object follows under the short name.
    void Store(const YStoreContext& context, bool generic) override;

    YValueFloat& Value() noexcept { return m_value; }
    const YValueFloat& Value() const noexcept { return m_value; }
    /// The host copy: what processing reads.
    YValueReference<float>& Applied() noexcept { return m_applied; }
    const YValueReference<float>& Applied() const noexcept { return m_applied; }
    float GetApplied() const noexcept { return m_applied.Get(); }
    float GetRemembered() const noexcept { return m_remembered; }

private:
    YValueFloat m_value;
    YValueReference<float> m_applied;
    float m_remembered = 0.0f;
};
