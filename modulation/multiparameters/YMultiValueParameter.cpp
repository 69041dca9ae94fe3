/*
 * Ties the Value of a macro control to its owning YMultiParameter. The value object keeps a plain
 * number over 0..1 and passes each formatting or reading of a text to the owner, holding the
 * result to the range where the owner does not. The parameter around it stores what it is given
 * unrounded and rounds to steps only when read through GetNormalized. Names, help and step count
 * are taken from the owner on each call.
 */
#include "modulation/multiparameters/YMultiValueParameter.h"

#include "modulation/multiparameters/YMultiParameter.h"

#include <algorithm>
#include <cmath>

namespace
{
// A change of the Value below this is no change.
constexpr double kValueChangeTolerance = 1e-8;
// A typed value this close to the current one changes nothing.
constexpr double kTextChangeTolerance = 1e-10;
} // namespace

// ---- the value object ---------------------------------------------------------------------------

YMultiValue::YMultiValue(YMultiParameter& owner) : YValueDouble(YValueReference<double>(0.5), 0.0, 1.0), m_owner(&owner)
{
}

YString YMultiValue::FormatDisplayText() const
{
    return FormatNormalized(GetNormalized());
}

YString YMultiValue::FormatNormalized(double normalized) const
{
    return m_owner->GetValueText(normalized);
}

double YMultiValue::ParseNormalized(const YString& text) const
{
    // A host takes the reading as a normalised value: held to 0..1 ("150" in percents is the
    // maximum), a reading that is no number the minimum.
    const double v = m_owner->ParseValueText(text);
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

bool YMultiValue::ReadDisplayText(const YString& text, double& number) const
{
    // The range is 0..1, so the position read is the value itself.
    return m_owner->ReadValueText(text, number);
}

bool YMultiValue::ParseDisplayText(const YString& text)
{
    double v = 0.0;
    // Written as a negated >= so that a not-a-number difference also counts as no change.
    if (!ReadDisplayText(text, v) || !(std::fabs(v - Get()) >= kTextChangeTolerance))
        return false;
    // The reading is not yet held to the range: in a percent mode "150" reads as 1.5 and is
    // written as 1.
    Write(std::clamp(v, GetMin(), GetMax()));
    Reference().m_changed = 1;
    return true;
}

// ---- the parameter ------------------------------------------------------------------------------

YMultiValueParameter::YMultiValueParameter(YMultiParameter& owner)
    : YParameterDouble(m_multiValue), m_multiValue(owner), m_owner(&owner)
{
}

YMultiValueParameter::~YMultiValueParameter() = default;

bool YMultiValueParameter::SetNormalized(double normalized)
{
    // Compared with the stored value, not with the rounded GetNormalized(), so a move within one
    // step is still written.
    if (std::fabs(normalized - Value().ToNormalized(Value().Get())) < kValueChangeTolerance)
        return false;
    if (m_owner->m_switchTime.Value().Get() <= YMultiParameter::kTolerance)
    {
        // Set before the base class writes, so the switch position is already in place when the
        // new value is announced.
        m_owner->m_switchPosition = std::clamp(normalized, 0.0, 1.0);
        m_owner->NoteSwitchWrite();
    }
    return YParameterDouble::SetNormalized(normalized);
}

double YMultiValueParameter::GetNormalized() const
{
    double x = YParameterDouble::GetNormalized();
    const int32_t n = m_owner->m_stepCount.Value().Get();
    // With five steps 0.6 becomes round(2.4) / 4 = 0.5; the stored value stays 0.6. Requiring n >=
    // 2 keeps the divisor from being zero.
    if (m_owner->GetEditorStepCount() >= 3 && n >= 2)
        x = std::nearbyint(x * (n - 1)) / (n - 1);
    return x;
}

int32_t YMultiValueParameter::GetStepCount() const
{
    return m_owner->GetEditorStepCount();
}

bool YMultiValueParameter::HasDisplayName() const
{
    return !m_owner->m_name.IsEmpty();
}

YString YMultiValueParameter::GetDisplayName(bool full) const
{
    const YString& name = m_owner->m_name;
    const YString& group = m_owner->m_group;
    if (name.IsEmpty())
        return YString();
    YString text;
    if (full)
    {
        if (!group.IsEmpty())
        {
            text.Append(group);
            text.Append(YString::FromLiteral(" -> "));
        }
        text.Append(name);
        return text;
    }
    // Only the short form hides such a name; the full form has already returned it, star included.
    if (name[0] == u'*')
        return YString();
    text.Append(name);
    if (!group.IsEmpty())
    {
        text.Append(YString::FromLiteral(" ("));
        text.Append(group);
        text.Append(YString::FromLiteral(")"));
    }
    return text;
}

YString YMultiValueParameter::GetHelpText() const
{
    return m_owner->GetHelpText();
}
