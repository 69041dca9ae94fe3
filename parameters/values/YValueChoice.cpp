/*
 * Keeps an index into a borrowed list of texts and translates it to and from item texts, knob
 * positions and steps. Texts reach the index through FindItem and positions through IndexAt;
 * Select or a direct write then stores it. Clamp pulls a stored index back into the list, and the
 * changed mark in the reference records that the value was touched.
 */
#include "parameters/values/YValueChoice.h"

#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

YValueChoice::YValueChoice(const YValueReference<int32_t>& source, const char* const* items, int32_t count)
    : m_count(items != nullptr ? std::max(count, 0) : 0), m_default(source.Get()), m_reference(source), m_items(items)
{
    Clamp();
}

YString YValueChoice::GetText() const
{
    return GetDisplayText();
}

void YValueChoice::SetText(const YString& text)
{
    // A stored or set text that names no item selects the first one, as the parameters' do.
    Select(std::max(FindItem(text), 0));
    Clamp();
}

// Marks the value changed even when it already held the default; the result compares the index
// before and after clamping, so it tells whether the index really moved.
bool YValueChoice::Reset()
{
    const int32_t old = Get();
    m_reference.Set(m_default);
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

bool YValueChoice::IsDefault() const
{
    return Get() == m_default;
}

void YValueChoice::Store(const YStoreContext& context)
{
    StoreAttribute(context);
    Clamp();
}

// GetAttribute takes no key, so each call stays right behind the HasAttribute test it belongs to.
// The default is read first and also becomes the index; a value attribute then overrides the
// index, and supplies the default only when none was given. Unknown texts count as item 0.
void YValueChoice::LoadDescription(YXMLNode& element)
{
    LoadId(element);
    const YXMLAttributeKey defaultKey = YXMLAttributeKey::FromLiteral("default");
    const YXMLAttributeKey valueKey = YXMLAttributeKey::FromLiteral("value");
    const bool hasDefault = element.HasAttribute(defaultKey);
    if (hasDefault)
    {
        m_default = std::max(FindItem(element.GetAttribute().GetString()), 0);
        Select(m_default);
    }
    if (element.HasAttribute(valueKey))
    {
        Select(std::max(FindItem(element.GetAttribute().GetString()), 0));
        if (!hasDefault)
            m_default = Get();
    }
    Clamp();
}

const YCharFilter& YValueChoice::GetTextFilter() const
{
    return AnyCharacterFilter;
}

YString YValueChoice::GetDisplayText() const
{
    return FormatDisplayText();
}

YString YValueChoice::FormatDisplayText() const
{
    if (m_count == 0)
        return YString();
    return GetItemText(std::clamp(Get(), 0, m_count - 1));
}

// Unlike SetText, an unknown text leaves the index alone. False therefore means either no match or
// an item that was already selected.
bool YValueChoice::ParseDisplayText(const YString& text)
{
    const int32_t index = FindItem(text);
    if (index < 0)
        return false;
    return Select(index);
}

bool YValueChoice::AcceptsDisplayText(const YString& text) const
{
    return FindItem(text) >= 0;
}

// Without items the index is forced to 0. The changed mark is raised only when the index had to
// move, and is never cleared here.
void YValueChoice::Clamp()
{
    int32_t index = Get();
    const int32_t held = m_count == 0 ? 0 : std::clamp(index, 0, m_count - 1);
    if (held != index)
    {
        index = held;
        m_reference.m_changed = 1;
    }
    m_reference.Set(index);
}

// The sum is formed in 64 bits and saturated, so a huge n cannot overflow before clamping. With 5
// items, index 3 and n = 4 give 7, held to 4. The second argument has no effect.
bool YValueChoice::Step(int32_t n, int32_t)
{
    const int32_t old = Get();
    if (n != 0)
        m_reference.Set(YValueMath::SaturateInteger<int32_t>(int64_t{old} + n));
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

// Moves by a quarter of n, rounded toward zero but at least one item: n = 3 moves 1, n = -9 moves
// -2, and n = 0 moves nothing because the sign is 0. Widening before abs keeps the lowest 32-bit
// number valid.
bool YValueChoice::StepFine(int32_t n)
{
    const int64_t sign = n > 0 ? 1 : (n < 0 ? -1 : 0);
    const int64_t magnitude = std::max<int64_t>(std::abs(int64_t{n}) / 4, 1);
    const int32_t old = Get();
    m_reference.Set(YValueMath::SaturateInteger<int32_t>(int64_t{old} + sign * magnitude));
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

double YValueChoice::CurveToNormalized(double fraction) const
{
    return fraction;
}

double YValueChoice::CurveFromNormalized(double normalized) const
{
    return normalized;
}

// The curve is the identity, so the arrays already hold the result.
void YValueChoice::CurveFromNormalizedDoubles(double*, int32_t) const {}

void YValueChoice::CurveFromNormalizedFloats(float*, int32_t) const {}

double YValueChoice::ToNormalized(double) const
{
    return 0.0;
}

// Spreads the items evenly from 0 to 1; fewer than two would make the divisor zero or negative.
// Index 1 of 5 gives 0.25, and IndexAt turns that back into 1 (5 x 0.25 - 0.5 = 0.75, rounded).
double YValueChoice::GetNormalized() const
{
    if (m_count < 2)
        return 0.0;
    return static_cast<double>(std::clamp(Get(), 0, m_count - 1)) / (m_count - 1);
}

double YValueChoice::GetNormalizedQuantized() const
{
    return GetNormalized();
}

bool YValueChoice::SetNormalized(double normalized)
{
    const bool changed = Select(IndexAt(normalized));
    Clamp();
    return changed;
}

YString YValueChoice::FormatNormalized(double normalized) const
{
    return GetItemText(IndexAt(normalized));
}

// An unknown text gives the same position as the first item; AcceptsDisplayText tells them apart.
double YValueChoice::ParseNormalized(const YString& text) const
{
    const int32_t index = FindItem(text);
    if (index < 0 || m_count < 2)
        return 0.0;
    return static_cast<double>(index) / (m_count - 1);
}

double YValueChoice::GetNormalizedOrigin() const
{
    return 0.0;
}

int32_t YValueChoice::GetStepCount() const
{
    return m_count;
}

YString YValueChoice::GetStepText(int32_t i) const
{
    return GetItemText(i);
}

bool YValueChoice::SelectStep(int32_t i)
{
    return Select(i);
}

int32_t YValueChoice::IndexAt(double normalized) const noexcept
{
    if (m_count == 0)
        return 0;
    if (std::isnan(normalized))
        return std::clamp(m_default, 0, m_count - 1);
    // Clamping before the cast keeps infinities and huge positions within what int32_t can hold;
    // not-a-number was handled above because clamp would let it through. With 4 items, position
    // 0.25 gives 0.5, which rounds to the even 0.
    const double position = std::clamp(m_count * normalized - 0.5, -1.0, static_cast<double>(m_count));
    return std::clamp(static_cast<int32_t>(std::nearbyint(position)), 0, m_count - 1);
}

// Null entries are skipped but keep their index, and among equal texts the first wins.
int32_t YValueChoice::FindItem(YStringRef text) const
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        if (m_items[i] != nullptr && YValueTextRules::EqualNoCase(YString::FromLiteral(m_items[i]), text))
            return i;
    }
    return -1;
}

YString YValueChoice::GetItemText(int32_t i) const
{
    if (i < 0 || i >= m_count || m_items[i] == nullptr)
        return YString();
    return YString::FromLiteral(m_items[i]);
}

// The index may lie outside the new list until Clamp runs; FormatDisplayText and GetNormalized
// hold it to the list themselves meanwhile.
void YValueChoice::SetItems(const char* const* items, int32_t count) noexcept
{
    m_items = items;
    m_count = items != nullptr ? std::max(count, 0) : 0;
}

bool YValueChoice::Select(int32_t index) noexcept
{
    // Raised before the comparison, so choosing the current item again still counts as a change.
    m_reference.m_changed = 1;
    if (index == Get())
        return false;
    m_reference.Set(index);
    return true;
}
