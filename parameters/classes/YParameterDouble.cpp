/*
 * Moves a real number between host, editor, processing and settings, keeping an edited value and
 * an applied copy. SetNormalized changes the edited value; OnChanged, given a position, or
 * SyncApplied then updates the copy. OnChanged leaves the ramp start where it was, so ramped kinds
 * glide to the new number, while SyncApplied moves the ramp start too and leaves nothing to glide.
 * Loading runs through LoadStored and SetBoth, which hold the number to the range and write both.
 */
#include "parameters/classes/YParameterDouble.h"

#include "parameters/base/YNormalizedWriteRecord.h"

#include "parameters/values/detail/YValueMath.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <typeinfo>

namespace
{
// Context flag bit: parameter keys are read in their short "#" form.
constexpr uint8_t kHashKeysBit = 2;
} // namespace

// m_value points into this same object. The methods go through the pointer, so they also serve
// kind classes that bring a value of their own.
YParameterDouble::YParameterDouble() : m_value(&m_plainValue) {}

YParameterDouble::YParameterDouble(const YValueReference<double>& source, double min, double max)
    : m_plainValue(source, min, max), m_value(&m_plainValue)
{
}

YParameterDouble::YParameterDouble(YValueDouble& value) : m_value(&value) {}

YParameterDouble::~YParameterDouble() = default;

void YParameterDouble::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help)
{
    SetNames(owner, name, id, help);
    m_flags &= ~kImmediate;
    m_doubleFlags &= static_cast<uint8_t>(~kDoubleFlagsInitMask);
    // Assigned directly, so this step is not counted as a write. The edited value itself keeps its
    // number.
    m_rampStart = m_value->GetDefault();
    SetApplied(m_value->GetDefault());
}

int32_t YParameterDouble::GetType() const
{
    return kTypeReal;
}

YValue* YParameterDouble::GetValueObject()
{
    return m_value;
}

void YParameterDouble::OnChanged(double normalized)
{
    // min + (max - min) x curve inverse for the curved kinds; the value's own mapping keeps a
    // logarithmic kind logarithmic here too.
    const YValueDouble& v = *m_value;
    // The lambda offers the current position as the fallback for an unusable input. On a straight
    // 0..10 range, 0.25 gives 2.5.
    const double x = YValueMath::SafeNormalized(normalized, [&v] { return v.GetNormalized(); });
    SetApplied(v.FromNormalized(x));
    // Comes after SetApplied, so whoever is told finds the new number in place.
    NotifyChanged();
}

bool YParameterDouble::SetNormalized(double normalized)
{
    const bool changed = m_value->SetNormalized(normalized);
    // Sent even when the value stayed the same.
    NotifyGUI();
    return changed;
}

bool YParameterDouble::SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last)
{
    const YValueDouble& v = *m_value;
    // The dynamic class keeps the record from matching a different kind of parameter built later
    // at the same address.
    const std::type_info* const kind = &typeid(*this);
    // A modulator's position moves at most blocks, so it is compared first.
    if (SameBits(normalized, last.normalized) && last.kept && last.parameter == this && last.kind == kind &&
        SameBits(v.Get(), last.value) && SameBits(v.GetMin(), last.min) && SameBits(v.GetMax(), last.max))
    {
        if (m_guiUpdateEvent.Find() != nullptr)
            NotifyGUI();
        return false;
    }
    const bool changed = SetNormalized(normalized);
    last.parameter = this;
    last.kind = kind;
    last.normalized = normalized;
    // Read after the write, so a later edit of the value or its range breaks the match and leads
    // to a real write.
    last.value = v.Get();
    last.min = v.GetMin();
    last.max = v.GetMax();
    // A number that is not one maps to the default's position, which the record does not hold.
    last.kept = !std::isnan(normalized);
    return changed;
}

double YParameterDouble::GetAppliedNormalized() const
{
    return CurvedFraction(m_applied.Get());
}

double YParameterDouble::GetNormalized() const
{
    const YValueDouble& v = *m_value;
    // An empty range has no position to compute, so it counts as 0.
    return v.GetMax() != v.GetMin() ? v.ToNormalized(v.Get()) : 0.0;
}

void YParameterDouble::SyncApplied()
{
    m_applied.Set(m_value->Get());
    m_applied.m_changed = 1;
    SetRampStart(m_value->Get());
}

void YParameterDouble::ResetRamp()
{
    SetRampStart(m_value->Get());
}

void YParameterDouble::SyncForSetup()
{
    YParameterDouble::ResetRamp();
    // Still a virtual call, so a derived SyncApplied runs here.
    SyncApplied();
}

double YParameterDouble::GetDefaultNormalized() const
{
    return CurvedFraction(m_value->GetDefault());
}

void YParameterDouble::Clamp()
{
    m_value->Clamp();
}

YString YParameterDouble::GetDisplayText() const
{
    return m_value->GetDisplayText();
}

YString YParameterDouble::FormatNormalized(double normalized) const
{
    return m_value->FormatNormalized(normalized);
}

double YParameterDouble::ParseNormalized(const YString& text) const
{
    return m_value->ParseNormalized(text);
}

void YParameterDouble::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YValueDouble& v = *m_value;
    if (context.IsSaving())
    {
        if (generic || std::fabs(v.Get() - v.GetDefault()) >= YValueMath::kTolerance)
            context.m_node->SetAttribute(YHashedName(GetStorageName(true, generic)), YVariant(ToStoredValue(v.Get())));
    }
    else
    {
        LoadStored(*context.m_node, YHashedName(GetStorageName((context.m_flags & kHashKeysBit) != 0, generic)),
                   v.GetDefault());
    }
    // Reached on saving and loading alike, even when the value equals its default and wrote no
    // attribute.
    if (GetModulation() != nullptr)
        StoreModulation(context, GetStorageName(true, generic));
}

void YParameterDouble::StoreValue(const YStoreContext& context, const YHashedName& key, double defaultValue)
{
    // Unlike Store, this does not ask IsStoredIn and leaves the modulation alone.
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const double current = m_value->Get();
    if (context.IsSaving())
    {
        if (std::fabs(current - defaultValue) >= YValueMath::kTolerance)
            node.SetAttribute(key, YVariant(ToStoredValue(current)));
        return;
    }
    LoadStored(node, key, defaultValue);
}

void YParameterDouble::LoadStored(YXMLNode& node, const YHashedName& key, double defaultValue)
{
    double number = defaultValue;
    if (node.HasAttribute(key))
    {
        // Tested after the conversion, so a stored number that converts to not-a-number also falls
        // back to the default.
        const double stored = FromStoredValue(node.GetAttribute().GetDouble());
        if (!std::isnan(stored))
            number = stored;
    }
    SetBoth(number);
}

void YParameterDouble::SetBoth(double number) noexcept
{
    YValueDouble& v = *m_value;
    // Comparisons with not-a-number are false, so it would slip through both limits below.
    if (std::isnan(number))
        number = v.Get();
    if (number > v.GetMax())
        number = v.GetMax();
    // Checked last, so the minimum wins if the range is reversed: with min 5 and max 2, the number
    // 3 becomes 2 and then 5.
    if (number < v.GetMin())
        number = v.GetMin();
    SetApplied(number);
    v.Reference().Set(number);
    v.SetChanged(1);
}

double YParameterDouble::CurvedFraction(double number) const
{
    // value.CurveToNormalized(clamp((number - min) / (max - min), 0, 1)) for the curved kinds.
    return m_value->ToNormalized(number);
}
