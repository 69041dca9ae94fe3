/*
 * Maps one 32-bit integer between the host's 0..1 positions, its text and its settings attribute.
 * The methods reach the number through m_value, so derived kinds can supply a larger value object
 * and reuse them. Host moves, random draws and loads through Store write via the value's reference
 * and raise its changed mark, but only host moves notify the GUI.
 */
#include "parameters/classes/YParameterInt.h"

#include "foundation/core/YGlobalRandom.h"
#include "parameters/values/detail/YValueMath.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YStoreFields.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kHashKeysBit = 2;
// Bit of the value's flag byte that lets randomizing draw the parameter.
constexpr uint8_t kRandomFlag = 0x10;
} // namespace

YParameterInt::YParameterInt(const YValueReference<int32_t>& source, int32_t min, int32_t max) : m_plainValue(source, min, max)
{
}

void YParameterInt::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                         int32_t value)
{
    SetNames(owner, name, id, help);
    m_flags |= kImmediate;
    m_value->SetChanged(1);
    if (m_value->Get() != value)
        m_value->Reference().Set(value);
    // Runs after the write, so a value of 9 over 0..5 ends as 5. The default is not touched, and
    // Store still compares with it.
    m_value->Clamp();
}

int32_t YParameterInt::GetType() const
{
    return kTypeInteger;
}

YValue* YParameterInt::GetValueObject()
{
    return m_value;
}

bool YParameterInt::SetNormalized(double normalized)
{
    // Doubles keep max - min from overflowing when the range spans most of the 32-bit integers.
    const double min = m_value->GetMin();
    const double max = m_value->GetMax();
    const double x = YValueMath::SafeNormalized(normalized, [this] { return GetDefaultNormalized(); });
    // Over 0..4, 0.625 gives 2.5 and rounds to 2, while 0.875 gives 3.5 and rounds to 4.
    const double number = std::rint(std::max(std::min(min + (max - min) * x, max), min));
    const int32_t v = YValueMath::SaturateToInteger<int32_t>(number, m_value->GetDefault());
    if (v == m_value->Get())
        return false;
    m_value->SetChanged(1);
    m_value->Reference().Set(v);
    NotifyGUI();
    return true;
}

double YParameterInt::GetAppliedNormalized() const
{
    return YValueMath::LinearFraction(m_value->Get(), m_value->GetMin(), m_value->GetMax());
}

double YParameterInt::GetNormalized() const
{
    return GetAppliedNormalized();
}

double YParameterInt::GetDefaultNormalized() const
{
    return YValueMath::LinearFraction(m_value->GetDefault(), m_value->GetMin(), m_value->GetMax());
}

int32_t YParameterInt::GetStepCount() const
{
    return m_value->GetStepCount();
}

void YParameterInt::Clamp()
{
    m_value->Clamp();
}

void YParameterInt::Randomize()
{
    if ((m_value->GetFlags() & kRandomFlag) == 0)
        return;
    const uint64_t draw = YRandom48::Step() >> 16;
    // Widened to 64 bits because the full integer range holds 2^32 numbers. Over -2..2 the span is
    // 5, so a draw of 13 gives offset 3 and the number 1.
    const uint64_t span = static_cast<uint64_t>(int64_t{m_value->GetMax()} - m_value->GetMin() + 1);
    // An inverted range yields the minimum; the span test also keeps the modulo from dividing by
    // zero when max is min - 1.
    const int64_t offset = span > 0 && int64_t{m_value->GetMax()} >= m_value->GetMin() ? static_cast<int64_t>(draw % span) : 0;
    const int32_t drawn = YValueMath::SaturateInteger<int32_t>(int64_t{m_value->GetMin()} + offset);
    m_value->SetChanged(1);
    if (drawn != m_value->Get())
        m_value->Reference().Set(drawn);
}

YString YParameterInt::GetDisplayText() const
{
    return m_value->GetDisplayText();
}

YString YParameterInt::FormatNormalized(double normalized) const
{
    return m_value->FormatNormalized(normalized);
}

double YParameterInt::ParseNormalized(const YString& text) const
{
    int32_t number = 0;
    // Text that fails to parse gives the position of the minimum.
    if (!m_value->TryParse(text, number))
        return 0.0;
    return m_value->ToNormalized(number);
}

void YParameterInt::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    if (context.IsSaving())
    {
        if (generic || m_value->Get() != m_value->GetDefault())
            context.m_node->SetAttribute(YHashedName(GetStorageName(true, generic)), YVariant(m_value->Get()));
        return;
    }
    const YHashedName key(GetStorageName((context.m_flags & kHashKeysBit) != 0, generic));
    // GetAttribute takes no key: it reads the one HasAttribute just found, so the two calls must
    // stay together.
    const int32_t number = context.m_node->HasAttribute(key) ? context.m_node->GetAttribute().GetInt() : m_value->GetDefault();
    m_value->Reference().Set(number);
    m_value->SetChanged(1);
    // Comes last, so that a stored number outside the range is held to it.
    m_value->Clamp();
}

void YParameterInt::StoreValue(const YStoreContext& context, const YHashedName& key, int32_t defaultValue)
{
    if (context.m_node == nullptr)
        return;
    int32_t number = m_value->Get();
    YStoreFields::StoreInt(context, key, number, defaultValue);
    if (!context.IsSaving())
        m_value->Reference().Set(number);
}
