#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "parameters/values/YValueDouble.h"

#include <cstdint>

class YMultiParameter;

/// The value object of a macro control's Value: a real value over 0..1 whose texts and text
/// entry are the macro control's own (`YMultiParameter::GetValueText` and `ReadValueText`).
class YMultiValue : public YValueDouble
{
public:
    /// A value over 0..1 (default 0.5) of the macro control owner.
    explicit YMultiValue(YMultiParameter& owner);

    /// The text of the value's own normalised position.
    YString FormatDisplayText() const override;
    /// The macro control's text of a normalised position.
    YString FormatNormalized(double normalized) const override;
    /// The macro control's reading of a text, held to 0..1 (a reading that is no number gives 0).
    double ParseNormalized(const YString& text) const override;
    /// The position the macro control reads from a text its mode reads
    /// (`YMultiParameter::ReadValueText`): the texts it shows, with or without their unit.
    bool ReadDisplayText(const YString& text, double& number) const override;
    /// Sets the value `ReadDisplayText` reads: a text it refuses or a change below 1e-10 is none
    /// (false, nothing written); otherwise the value is written, held to its range and marked
    /// changed (true).
    bool ParseDisplayText(const YString& text) override;

    YMultiParameter& GetOwner() const noexcept { return *m_owner; }

private:
    YMultiParameter* m_owner;
};

/// The Value parameter of a macro control: a real-valued parameter over 0..1 whose value object is
/// a `YMultiValue`, quantised to the macro control's step count for the host and the editor, and
/// named and explained by the macro control.
class YMultiValueParameter : public YParameterDouble
{
public:
    explicit YMultiValueParameter(YMultiParameter& owner);
    ~YMultiValueParameter() override;
    YMultiValueParameter(const YMultiValueParameter&) = delete;
    YMultiValueParameter& operator=(const YMultiValueParameter&) = delete;

    /// False for a change below 1e-8. Otherwise, without a switch time, the switch position
    /// follows at once; the value is set, clamped and announced; true when it changed.
    bool SetNormalized(double normalized) override;
    /// Its SetNormalized does more than the value's write: every write runs it.
    bool SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last) override
    {
        return YParameterBase::SetNormalizedAgain(normalized, last);
    }
    /// The value, quantised to the editor step count when that is 3 or more.
    double GetNormalized() const override;
    /// 2 in the Switch and Trigger kinds; the bank count (plus 1 when cyclic) for a list-like
    /// Banks editor; 0 while the continuous-control switch applies; else StepCount when it is
    /// 3 or more, else 0.
    int32_t GetStepCount() const override;
    /// Whether the macro control has a name.
    bool HasDisplayName() const override;
    /// Long form "Group -> Name" (Name alone without a group); short form "Name (Group)";
    /// empty without a name, and the short form empty for a name that begins with "*".
    YString GetDisplayName(bool full) const override;
    /// The macro control's Info as markup (`YMultiParameter::GetHelpText`).
    YString GetHelpText() const override;

    /// The macro control this is the Value of (not the parameter owner of `YParameterBase`, which
    /// is the plug-in).
    YMultiParameter& GetOwner() const noexcept { return *m_owner; }
    /// The embedded value object.
    YMultiValue& MultiValue() noexcept { return m_multiValue; }

private:
    YMultiValue m_multiValue;
    YMultiParameter* m_owner;
};
