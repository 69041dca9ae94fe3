/*
 * Keeps a single-precision value with an applied copy, while the host and the settings exchange
 * doubles with it. SetNormalized changes the edited value, OnChanged the applied copy, and
 * SyncApplied brings the copy and m_remembered to the edited value. Loading writes the edited
 * value and the copy but not m_remembered, which keeps its number until SyncApplied or ResetRamp
 * runs.
 */
#include "parameters/classes/YParameterFloat.h"

#include "foundation/format/YValueTexts.h"
#include "parameters/values/detail/YValueMath.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{
// Context flag bit: parameter keys are read in their short "#" form.
constexpr uint8_t kHashKeysBit = 2;
} // namespace

YParameterFloat::YParameterFloat() = default;

YParameterFloat::YParameterFloat(const YValueReference<float>& source, float min, float max)
    : m_value(source, min, max)
{
}

YParameterFloat::~YParameterFloat() = default;

void YParameterFloat::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help)
{
    SetNames(owner, name, id, help);
    m_flags &= ~kImmediate;
    // The applied copy and m_remembered take the default here; the edited value is left as it is.
    m_applied.Set(m_value.GetDefault());
    m_applied.m_changed = 1;
    m_remembered = m_value.GetDefault();
}

int32_t YParameterFloat::GetType() const
{
    return kTypeReal;
}

YValue* YParameterFloat::GetValueObject()
{
    return &m_value;
}

void YParameterFloat::OnChanged(double normalized)
{
    // The edited value's position stands in when the incoming number cannot be used.
    const double x = YValueMath::SafeNormalized(normalized, [this] { return m_value.GetNormalized(); });
    m_applied.Set(static_cast<float>(m_value.FromNormalized(x)));
    m_applied.m_changed = 1;
    NotifyChanged();
}

bool YParameterFloat::SetNormalized(double normalized)
{
    // The applied copy stays behind until OnChanged or SyncApplied.
    const bool changed = m_value.SetNormalized(normalized);
    NotifyGUI();
    return changed;
}

double YParameterFloat::GetAppliedNormalized() const
{
    return m_value.ToNormalized(m_applied.Get());
}

double YParameterFloat::GetNormalized() const
{
    return m_value.GetNormalized();
}

void YParameterFloat::SyncApplied()
{
    m_applied.Set(m_value.Get());
    m_applied.m_changed = 1;
    m_remembered = m_value.Get();
}

void YParameterFloat::ResetRamp()
{
    // Takes the edited value, which can differ from the applied copy at this point.
    m_remembered = m_value.Get();
}

double YParameterFloat::GetDefaultNormalized() const
{
    return m_value.ToNormalized(m_value.GetDefault());
}

void YParameterFloat::Clamp()
{
    m_value.Clamp();
}

YString YParameterFloat::GetDisplayText() const
{
    return m_value.GetDisplayText();
}

YString YParameterFloat::FormatNormalized(double normalized) const
{
    const double x = YValueMath::SafeNormalized(normalized, [this] { return m_value.GetNormalized(); });
    // Gives percent text for the asked position without touching the value; GetDisplayText uses
    // the value's own text instead.
    return FormatPercent(m_value.FromNormalized(x));
}

double YParameterFloat::ParseNormalized(const YString& text) const
{
    return m_value.ParseNormalized(text);
}

void YParameterFloat::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        const double number = m_value.Get();
        // The tolerance is finer than float steps at ordinary sizes: one step above 0.5 is about
        // 6e-8, so it is already written.
        if (generic || std::fabs(number - m_value.GetDefault()) >= YValueMath::kTolerance)
            node.SetAttribute(YHashedName(GetStorageName(true, generic)), YVariant(ToStoredValue(number)));
    }
    else
    {
        const YHashedName key(GetStorageName((context.m_flags & kHashKeysBit) != 0, generic));
        double number = m_value.GetDefault();
        if (node.HasAttribute(key))
        {
            const double stored = FromStoredValue(node.GetAttribute().GetDouble());
            // Not-a-number has to be caught here: fmin returns its other operand, so it would load
            // as the maximum.
            if (!std::isnan(stored))
                number = stored;
        }
        // The maximum is applied first, then the minimum: on 0..1 a stored 1.5 loads as 1 and -0.2
        // as 0.
        number = std::fmax(m_value.GetMin(), std::fmin(m_value.GetMax(), number));
        const float result = static_cast<float>(number);
        m_applied.Set(result);
        m_applied.m_changed = 1;
        // Marked changed even when the loaded number equals the present one and the write below is
        // skipped.
        m_value.SetChanged(1);
        if (m_value.Get() != result)
            m_value.Reference().Set(result);
    }
    // Runs in both directions, whether or not the value had an attribute of its own.
    if (GetModulation() != nullptr)
        StoreModulation(context, GetStorageName(true, generic));
}
