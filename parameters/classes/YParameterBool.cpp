/*
 * Keeps an on/off state in one byte, written as 0 or 1, and lets a change act at once.
 * SetNormalized writes the state, tells the GUI and runs OnChanged itself, and the applied and the
 * edited position are both read from that byte. Store saves and loads the same byte but calls
 * neither the GUI nor OnChanged.
 */
#include "parameters/classes/YParameterBool.h"

#include "parameters/classes/detail/YOnOffRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
constexpr uint8_t kHashKeysBit = 2;
} // namespace

YParameterBool::YParameterBool() = default;

YParameterBool::~YParameterBool() = default;

void YParameterBool::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                          bool value, int32_t number, int32_t argument)
{
    SetNames(owner, name, id, help);
    m_flags |= kImmediate;
    m_default = value ? 1 : 0;
    m_value.Set(m_default);
    m_value.m_changed = 1;
    // The upper four bits survive. Argument 0 gives the low bits 0xC, 1 gives 0x9 and 2 gives 0x8.
    m_boolFlags = static_cast<uint8_t>((m_boolFlags & 0xF0) | 8 | (argument & 1) | (argument == 0 ? 4 : 0));
    m_number32 = number;
    m_wide = 0;
}

int32_t YParameterBool::GetType() const
{
    return kTypeBool;
}

bool YParameterBool::SetNormalized(double normalized)
{
    const uint8_t state = YOnOffRules::StateOf(normalized, m_default != 0) ? 1 : 0;
    // A repeat of the present state ends here, uncounted and unannounced.
    if (state == (IsOn() ? 1 : 0))
        return false;
    m_value.Set(state);
    m_value.m_changed = 1;
    CountValueWrite();
    NotifyGUI();
    // Runs after the write, so it passes exactly 0 or 1 and not the caller's number.
    OnChanged(GetNormalized());
    return true;
}

double YParameterBool::GetAppliedNormalized() const
{
    return IsOn() ? 1.0 : 0.0;
}

double YParameterBool::GetNormalized() const
{
    return IsOn() ? 1.0 : 0.0;
}

double YParameterBool::GetDefaultNormalized() const
{
    return m_default != 0 ? 1.0 : 0.0;
}

int32_t YParameterBool::GetStepCount() const
{
    return 2;
}

YString YParameterBool::GetDisplayText() const
{
    return YOnOffRules::Text(IsOn());
}

YString YParameterBool::FormatNormalized(double normalized) const
{
    // Not-a-number fails this comparison and reads as off.
    return YOnOffRules::Text(normalized >= 0.5);
}

double YParameterBool::ParseNormalized(const YString& text) const
{
    return YOnOffRules::Parse(text);
}

void YParameterBool::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    if (context.IsSaving())
    {
        // A default state can be left out because loading falls back to m_default.
        if (generic || IsOn() != (m_default != 0))
            context.m_node->SetAttribute(YHashedName(GetStorageName(true, generic)), YVariant(static_cast<int8_t>(m_value.Get())));
        return;
    }
    const YHashedName key(GetStorageName((context.m_flags & kHashKeysBit) != 0, generic));
    // GetAttribute takes no key and reads what HasAttribute just found. Any nonzero integer, say
    // 5, counts as on and is kept as 1.
    const bool on = context.m_node->HasAttribute(key) ? context.m_node->GetAttribute().GetInt() != 0 : m_default != 0;
    m_value.Set(on ? 1 : 0);
    m_value.m_changed = 1;
    CountValueWrite();
}
