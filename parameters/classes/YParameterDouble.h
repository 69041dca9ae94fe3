#pragma once

#include "foundation/text/YHashedName.h"
#include "parameters/classes/YModulatedParameter.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueReference.h"

#include <bit>
#include <cstdint>

class YXMLNode;

/// The real-valued parameter: a value object (a `YValueDouble` or one of its kinds) that the
/// editor and the host edit, and beside it the applied value, the copy that processing reads, with
/// its changed byte, and the ramp start of the gain ramp. The owner binds the applied value to the
/// variable its processing uses (`BindApplied`).
///
/// The applied value, its binding and the ramp start are written only through the parameter, which
/// counts every such write at its owner (`YParameterOwner::GetValueWrites`); a variable the applied
/// value is bound to outside the parameter is its holder's to write and is not counted.
///
/// Every operation works through the embedded value: the host's normalised view is the value's
/// curve, texts are the value's texts. A change reaches the applied value through `OnChanged`
/// (the change protocol of `YParameter::ApplyChange`) or `SyncApplied`.
class YParameterDouble : public YModulatedParameter
{
public:
    /// Double flag bits cleared by the initialisation.
    static constexpr uint8_t kDoubleFlagsInitMask = 0x7;

    /// A plain real value with its own storage over 0..1, default 0.
    YParameterDouble();
    /// A plain real value bound as source is over min..max (see `YValueDouble`).
    YParameterDouble(const YValueReference<double>& source, double min, double max);
    ~YParameterDouble() override;

    /// Names the parameter (`SetNames`), clears the immediate flag and the double flags, and sets
    /// the ramp start and the applied value to the value's default.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help);

    int32_t GetType() const override;
    YValue* GetValueObject() override;
    void OnChanged(double normalized) override;
    bool SetNormalized(double normalized) override;
    /// SetNormalized, left out (only the GUI hears of it again) when last is this parameter's
    /// own record of writing the same number and the value and its range still hold what that
    /// write left: the same number then maps to the same value.
    bool SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    void SyncApplied() override;
    /// Final, so that SyncForSetup may run it without asking the class.
    void ResetRamp() final;
    /// ResetRamp without the virtual call, then SyncApplied.
    void SyncForSetup() final;
    double GetDefaultNormalized() const override;
    void Clamp() override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    void Store(const YStoreContext& context, bool generic) override;
    /// The keyed store of the sections (links, modulators, the arpeggiator, a macro control's
    /// own value), with the caller's default: saving writes the stored form of the value under key
    /// when it differs from defaultValue by 1e-10 or more; loading reads it back from its stored
    /// form (an absent or not-a-number attribute gives defaultValue), holds it to the range and
    /// makes it the value and the applied value, both marked changed.
    void StoreValue(const YStoreContext& context, const YHashedName& key, double defaultValue);

    /// The embedded value object.
    YValueDouble& Value() noexcept { return *m_value; }
    const YValueDouble& Value() const noexcept { return *m_value; }
    /// The applied value: what processing reads.
    const YValueReference<double>& Applied() const noexcept { return m_applied; }
    double GetApplied() const noexcept { return m_applied.Get(); }
    /// Writes the applied value and sets its changed byte.
    void SetApplied(double number) noexcept
    {
        const bool same = SameBits(m_applied.Get(), number);
        m_applied.SetUncounted(number);
        m_applied.m_changed = 1;
        if (!same)
            CountValueWrite();
    }
    /// Binds the applied value to variable (its own storage when null) and sets its changed byte.
    void BindApplied(double* variable) noexcept
    {
        m_applied.Bind(variable);
        m_applied.m_changed = 1;
        CountValueWrite();
    }
    double GetRampStart() const noexcept { return m_rampStart; }
    /// Sets the ramp start: the value a pan, balance or width operation ramps from in the next
    /// block; the operation keeps it itself (gain ramps keep theirs in `GetGainRamp`).
    void SetRampStart(double value) noexcept
    {
        const bool same = SameBits(m_rampStart, value);
        m_rampStart = value;
        if (!same)
            CountValueWrite();
    }
    uint8_t GetDoubleFlags() const noexcept { return m_doubleFlags; }

    /// Writes the applied value and the value together (both changed bytes set), held to the range
    /// with the upper end first; not-a-number keeps the current value. Used by the meters and by
    /// `ApplyFactor`.
    void SetBoth(double number) noexcept;

protected:
    /// The load of the stores: the attribute under key read back from its stored form (absent or
    /// not a number: defaultValue), held to the range, as the value and the applied value.
    void LoadStored(YXMLNode& node, const YHashedName& key, double defaultValue);

    /// For the kind classes that embed a larger value object: value is their own member, which the
    /// parameter only refers to (it is constructed after this base and must not be used here).
    explicit YParameterDouble(YValueDouble& value);

    /// The normalised position of a number by the value's mapping (its curve over the clamped
    /// linear fraction, or a logarithmic kind's own mapping).
    double CurvedFraction(double number) const;

    /// Whether two numbers are the same bits (a write of the same bits changes nothing to count).
    static bool SameBits(double a, double b) noexcept
    {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    }

    /// The gain ramp of the ramped kinds from the ramp start to the applied value through gain
    /// (`YGainRamp::Compute`); the ramp start moves to the applied value when the gain moves.
    /// Audio thread; never allocates, never waits.
    template <typename Gain>
    bool ComputeGainRamp(int32_t frames, double& start, double& increment, double scale, Gain gain)
    {
        const bool moves = YGainRamp::Compute(m_applied.Get(), m_rampStart, frames, start, increment, scale, gain);
        if (moves)
            CountValueWrite();
        return moves;
    }

    /// The embedded value of the plain class; the kind classes leave it unused.
    YValueDouble m_plainValue;
    YValueDouble* m_value;
    uint8_t m_doubleFlags = 0;

private:
    double m_rampStart = 0.0;
    YValueReference<double> m_applied;
};
