/*
 * Turns a multiparameter's value into a 0..1 number for presets, writes and reads that number as
 * one attribute of a values node, and draws random values. StoreValue and LoadValue build the same
 * key and test the same storable flag, so what one writes the other finds. LoadValue and Randomize
 * both put the new value in place first and refresh the links last.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YHashedName.h"
#include "foundation/containers/YVariant.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{

/// The attribute key of a multiparameter in a values node: its index + 1 in decimal.
YString ValueKey(int32_t index)
{
    YString key;
    key.FromInteger(index + 1, 10, 0, u' ');
    return key;
}

} // namespace

double YMultiParameter::GetPresetValue() const
{
    const YValueDouble& value = m_value.Value();
    const double span = value.GetMax() - value.GetMin();
    // Written as a negation so that a NaN span also ends here, and the division below only runs
    // with a positive span.
    if (!(span > 0.0))
        return 0.0;
    double x = std::clamp((GetValue() - value.GetMin()) / span, 0.0, 1.0);
    const int32_t n = GetEditorStepCount();
    // Snaps to the nearest of n evenly spaced positions: with n = 5, 0.3 becomes 1.2, rounds to 1
    // and gives 0.25.
    if (n >= 3)
        x = std::nearbyint(x * (n - 1)) / (n - 1);
    return x;
}

void YMultiParameter::StoreValue(YXMLNode& node, bool forPresets) const
{
    if (!(forPresets ? m_storableInPresets : m_storable))
        return;
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, GetPresetValue(), std::chars_format::fixed, 10);
    YString text;
    text.AssignAscii(std::string(digits, written.ptr).c_str());
    node.SetAttribute(YHashedName(ValueKey(m_index)), YVariant(text));
}

void YMultiParameter::LoadValue(YXMLNode& node, double* values, bool forPresets)
{
    // A locked multiparameter keeps its value across presets.
    if (m_parameterLock != nullptr && *m_parameterLock != 0)
        return;
    if (!(forPresets ? m_storableInPresets : m_storable))
        return;
    const YHashedName key(ValueKey(m_index));
    if (node.HasAttribute(key))
    {
        double x = node.GetAttribute().GetDouble();
        // std::clamp lets a NaN through, so a number that is not finite is replaced by the default
        // first.
        if (!std::isfinite(x))
            x = m_defaultValue;
        x = std::clamp(x, 0.0, 1.0);
        // Applied and announced first (the change event propagates), then set as the host and
        // the editor set it.
        m_value.SetNormalized(x);
        m_value.OnChanged(x);
        m_value.SetNormalized(x);
    }
    else
    {
        const YValueDouble& value = m_value.Value();
        m_value.Value().Reference().Set(std::clamp(m_defaultValue, value.GetMin(), value.GetMax()));
    }
    // A locked or non-storable multiparameter has already returned, so its entry in values stays
    // as the caller left it.
    if (values != nullptr)
        values[m_index] = GetPresetValue();
    if (!IsRandomTrigger())
        UpdateLinks(false, true);
}

void YMultiParameter::Randomize(bool small)
{
    if (!m_guiRandomizable)
        return;
    const uint32_t u = YRandom48::Next();
    double v = 0.0;
    // The small step moves the current value by -0.1 to 0.1; the full draw ignores it.
    if (small)
        v = std::clamp(GetValue() + (-0.1 + 0.2 * (u / 4294967295.0)), 0.0, 1.0);
    else
        v = u == 0xFFFFFFFFu ? 0.0 : u / 4294967295.0;
    const YValueDouble& value = m_value.Value();
    const double clamped = std::clamp(v, value.GetMin(), value.GetMax());
    m_value.SetBoth(clamped);
    // The smoothed value jumps to the new value, so no distance is left to glide.
    m_smoothed.Set(GetValue());
    m_switching = false;
    m_switchPosition = GetValue() >= 0.5 ? 1.0 : 0.0;
    NoteSwitchWrite();
    UpdateValueSteps();
    m_value.ApplyChange(true, true, true);
    UpdateLinks(true, true);
}
