/*
 * Keeps a double or float number, held in a variable through m_reference, inside a range and
 * converts it to and from text and normalised 0..1 positions. Numbers from text, steps or
 * positions travel in double through Safe, which replaces not-a-number and narrows to the storage
 * type; Clamp must follow, because Safe lets infinities through. Positions pass through the
 * virtual curve functions and then the range, so a derived kind can swap the curve alone. The
 * m_changed byte is raised here but never lowered.
 */
#include "parameters/values/detail/YRealValue.h"

#include "foundation/format/YValueTexts.h"
#include "foundation/text/YHashedName.h"
#include "kernels/YKernels.h"
#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// A double in the storage type. A float takes numbers beyond its range as infinities, which the
// clamp then holds to the range.
template <typename T> T Narrow(double number) noexcept
{
    // C++ leaves the conversion of a double beyond float's range undefined, so both ends are
    // tested before the cast: 1e39 becomes infinity. Not-a-number fails both tests and passes
    // through the cast.
    if constexpr (std::is_same_v<T, float>)
    {
        constexpr double kLargest = std::numeric_limits<float>::max();
        if (number > kLargest)
            return std::numeric_limits<float>::infinity();
        if (number < -kLargest)
            return -std::numeric_limits<float>::infinity();
        return static_cast<float>(number);
    }
    else
    {
        return number;
    }
}

// Description numbers that are not finite in the storage type would poison the range; such
// attributes are ignored.
template <typename T> bool ReadFinite(YXMLNode& element, const YHashedName& key, T& number)
{
    // GetAttribute takes no key and relies on this HasAttribute call, so no other lookup may come
    // between them.
    if (!element.HasAttribute(key))
        return false;
    const double read = element.GetAttribute().GetDouble();
    // Tested in double before the cast: 1e39 is finite as a double but is refused for float. On
    // refusal number stays untouched, so a field passed in keeps its earlier value.
    if (!std::isfinite(read) || std::fabs(read) > std::numeric_limits<T>::max())
        return false;
    number = static_cast<T>(read);
    return true;
}

// Significant digits of the storage text: as many as the storage type carries.
template <typename T> constexpr int32_t kTextDigits = std::is_same_v<T, float> ? 8 : 10;
} // namespace

template <typename T>
YRealValue<T>::YRealValue(const YValueReference<T>& source, T min, T max)
    : m_reference(source), m_min(std::isfinite(min) ? min : T{0}), m_max(std::isfinite(max) ? max : T{0})
{
    // Set before the not-a-number test below, which writes it. An unbound-looking number such as
    // infinity gives min as the default, while Clamp moves the number itself to the nearer end.
    m_default = std::isfinite(source.Get()) ? source.Get() : m_min;
    if (std::isnan(m_reference.Get()))
        m_reference.Set(m_default);
    Clamp();
    ApplyRangeRule();
}

template <typename T> YRealValue<T>::YRealValue(YXMLNode& description)
{
    // A virtual call inside a constructor runs this class's version, so a derived class's override
    // of LoadDescription or SetRange does not take part here.
    LoadDescription(description);
}

template <typename T> YString YRealValue<T>::GetText() const
{
    YString text;
    text.FromDouble(Get(), kTextDigits<T>);
    return text;
}

template <typename T> void YRealValue<T>::SetText(const YString& text)
{
    // The changed byte is raised here only if the clamp has to move the number.
    Write(text.ToDouble());
    Clamp();
}

template <typename T> bool YRealValue<T>::Reset()
{
    // The default is stored unclamped and held to the range only when written: a default of 12
    // over 2..8 resets to 8.
    return WriteChangedClamped(m_default, Get());
}

template <typename T> bool YRealValue<T>::IsDefault() const
{
    return std::fabs(static_cast<double>(Get()) - m_default) < YValueMath::kTolerance;
}

template <typename T> void YRealValue<T>::Store(const YStoreContext& context)
{
    StoreAttribute(context);
    Clamp();
}

template <typename T> void YRealValue<T>::LoadDescription(YXMLNode& element)
{
    static const YHashedName kMinKey = YHashedName::FromLiteral("min");
    static const YHashedName kMaxKey = YHashedName::FromLiteral("max");
    static const YHashedName kDefaultKey = YHashedName::FromLiteral("default");
    static const YHashedName kValueKey = YHashedName::FromLiteral("value");
    static const YHashedName kIncKey = YHashedName::FromLiteral("inc");
    static const YHashedName kMaxIncKey = YHashedName::FromLiteral("maxinc");
    static const YHashedName kFormatKey = YHashedName::FromLiteral("format");

    LoadId(element);
    ReadFinite(element, kMinKey, m_min);
    ReadFinite(element, kMaxKey, m_max);
    T number = 0;
    const bool hasDefault = ReadFinite(element, kDefaultKey, number);
    // With default 0.5 and value 0.7 the number ends as 0.7 and the default as 0.5; with value 0.7
    // alone both become 0.7, and the changed byte is not raised by this step.
    if (hasDefault)
    {
        m_default = number;
        m_reference.Set(number);
        m_reference.m_changed = 1;
    }
    if (ReadFinite(element, kValueKey, number))
    {
        m_reference.Set(number);
        if (!hasDefault)
            m_default = number;
    }
    ReadFinite(element, kIncKey, m_inc);
    if (!ReadFinite(element, kMaxIncKey, m_maxInc))
        m_maxInc = std::max(m_maxInc, m_inc);
    if (element.HasAttribute(kFormatKey))
        m_format = element.GetAttribute().GetString();
    // Comes last because the clamp needs the final min, max and default.
    SetRange();
}

template <typename T> const YCharFilter& YRealValue<T>::GetTextFilter() const
{
    return DecimalNumberFilter;
}

template <typename T> YString YRealValue<T>::GetDisplayText() const
{
    // Forwards to the virtual FormatDisplayText, so a kind that overrides that one changes both.
    return FormatDisplayText();
}

template <typename T> YString YRealValue<T>::FormatDisplayText() const
{
    return FormatNumber(Get());
}

template <typename T> bool YRealValue<T>::ParseDisplayText(const YString& text)
{
    double number = 0.0;
    if (!ReadDisplayText(text, number))
        return false;
    // Get() is evaluated before the call and so gives the number from before the write. False
    // therefore means either a refused text or an unchanged number.
    return WriteChangedClamped(number, Get());
}

template <typename T> bool YRealValue<T>::AcceptsDisplayText(const YString& text) const
{
    double number = 0.0;
    return ReadDisplayText(text, number);
}

template <typename T> void YRealValue<T>::Clamp()
{
    T v = Get();
    // Must precede the range tests: comparisons with not-a-number are false, so it would slip past
    // both.
    if (std::isnan(v))
    {
        // An outside variable may hold anything; not-a-number never stays in the value.
        v = std::isnan(m_default) ? m_min : m_default;
        m_reference.m_changed = 1;
    }
    if (v > m_max)
    {
        v = m_max;
        m_reference.m_changed = 1;
    }
    // Runs after the max test, so min wins when the ends are reversed: 3 over 5..1 goes to 1, then
    // to 5.
    if (v < m_min)
    {
        v = m_min;
        m_reference.m_changed = 1;
    }
    m_reference.Set(v);
}

template <typename T> bool YRealValue<T>::Step(int32_t n, int32_t shift)
{
    // The shift is held to 0..30 so that the power fits in int32_t. With inc 0.00025 and maxinc
    // 0.0025, shift 3 steps by 0.002, while shift 4 would give 0.004 and is cut to 0.0025.
    const int32_t power = int32_t{1} << std::clamp(shift, 0, 30);
    const double increment = std::min(static_cast<double>(m_inc) * power, static_cast<double>(m_maxInc));
    const T old = Get();
    const double sum = old + n * increment;
    if (sum != old)
        Write(sum);
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

template <typename T> bool YRealValue<T>::StepFine(int32_t n)
{
    const T old = Get();
    // Unlike Step, this does not apply maxinc.
    return WriteChangedClamped(old + n * static_cast<double>(m_inc), old);
}

template <typename T> double YRealValue<T>::ToNormalized(double number) const
{
    return CurveToNormalized(YValueMath::LinearFraction(number, m_min, m_max));
}

template <typename T> double YRealValue<T>::GetNormalized() const
{
    // An empty range has no fraction to compute, so it answers 0.
    if (m_max == m_min)
        return 0.0;
    return ToNormalized(Get());
}

template <typename T> double YRealValue<T>::GetNormalizedQuantized() const
{
    double x = GetNormalized();
    // Five steps give the positions 0, 0.25, 0.5, 0.75 and 1: 0.3 x 4 = 1.2 rounds to 1, which
    // gives 0.25. Fewer than two steps would make the divisor zero or negative.
    if (m_steps >= 2)
        x = std::nearbyint(x * (m_steps - 1)) / (m_steps - 1);
    return x;
}

template <typename T> bool YRealValue<T>::SetNormalized(double normalized)
{
    const T old = Get();
    // Safe narrows to the storage type first, so a position whose number rounds to the float
    // already held counts as no change.
    const T v = Safe(NumberAt(normalized));
    m_reference.m_changed = 1;
    if (v != old)
        m_reference.Set(v);
    Clamp();
    return v != old;
}

template <typename T> YString YRealValue<T>::FormatNormalized(double normalized) const
{
    return FormatNumber(NumberAt(normalized));
}

template <typename T> double YRealValue<T>::ParseNormalized(const YString& text) const
{
    double number = 0.0;
    // A refused text gives 0.0, so a caller that must tell it from a real 0.0 asks
    // AcceptsDisplayText.
    if (!ReadDisplayText(text, number))
        return 0.0;
    return ToNormalized(std::isnan(number) ? static_cast<double>(m_default) : number);
}

template <typename T> double YRealValue<T>::GetNormalizedOrigin() const
{
    // The origin is already a linear fraction, so only the curve applies: 0.25 under a square-root
    // curve lies at 0.5.
    return CurveToNormalized(m_origin);
}

template <typename T> int32_t YRealValue<T>::GetStepCount() const
{
    return 0;
}

template <typename T> void YRealValue<T>::SetRange()
{
    Clamp();
    ApplyRangeRule();
}

template <typename T> double YRealValue<T>::FromNormalized(double normalized) const
{
    // Over -10..30, position 0.25 on the identity curve gives 0.25 x 40 - 10 = 0. The difference
    // is taken in double, so two large float ends cannot overflow it.
    return CurveFromNormalized(normalized) * (static_cast<double>(m_max) - m_min) + m_min;
}

template <typename T> void YRealValue<T>::FromNormalizedDoubles(double* values, int32_t count) const
{
    // The curve must run before the scaling, since it works on 0..1 positions. A kind whose block
    // curve differs from its single-value curve would give different numbers here than in
    // FromNormalized.
    CurveFromNormalizedDoubles(values, count);
    YKernels::ScaleOffsetDouble(values, values, count, static_cast<double>(m_max) - m_min, m_min);
}

template <typename T> void YRealValue<T>::FromNormalizedFloats(float* values, int32_t count) const
{
    CurveFromNormalizedFloats(values, count);
    YKernels::ScaleOffset(values, values, count, static_cast<float>(m_max - m_min), static_cast<float>(m_min));
}

template <typename T> void YRealValue<T>::SetMinMax(T min, T max)
{
    if (std::isfinite(min))
        m_min = min;
    if (std::isfinite(max))
        m_max = max;
    // Waits until both ends are set: going from 0..1 to 5..10, a clamp after min alone would work
    // with 5..1.
    SetRange();
}

template <typename T> void YRealValue<T>::SetDefault(T value) noexcept
{
    // Infinity is accepted; Reset then lands on an end of the range.
    if (!std::isnan(value))
        m_default = value;
}

template <typename T> void YRealValue<T>::SetOrigin(double origin) noexcept
{
    if (std::isfinite(origin))
        m_origin = origin;
}

template <typename T> void YRealValue<T>::SetIncrements(T inc, T maxInc) noexcept
{
    if (std::isfinite(inc) && inc > 0)
        m_inc = inc;
    if (std::isfinite(maxInc) && maxInc > 0)
        m_maxInc = maxInc;
}

template <typename T> void YRealValue<T>::Write(double number) noexcept
{
    m_reference.Set(Safe(number));
}

template <typename T> T YRealValue<T>::Safe(double number) const noexcept
{
    return std::isnan(number) ? m_default : Narrow<T>(number);
}

template <typename T> double YRealValue<T>::NumberAt(double normalized) const
{
    // The default's position is needed only for a position that is not a number.
    const double position =
        std::isnan(normalized) ? ToNormalized(m_default) : YValueMath::SafeNormalized(normalized, [] { return 0.0; });
    // FromNormalized and the curve are virtual, so the result is tested again even though the
    // position is already a number.
    const double number = FromNormalized(position);
    return std::isnan(number) ? static_cast<double>(m_default) : number;
}

template <typename T> bool YRealValue<T>::WriteChangedClamped(double number, T old)
{
    // Callers must pass the number read before this write as old. At 1 over 0..1, writing 1.5
    // clamps back to 1 and returns false, yet the changed byte is raised.
    Write(number);
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

template <typename T> void YRealValue<T>::ApplyRangeRule() noexcept
{
    // A range of 0..20000 gives inc 5 and maxinc 50; an empty or reversed one gives 1 and 10, so a
    // step is never zero or backwards.
    const double inc = (static_cast<double>(m_max) - m_min) * YValueMath::kIncrementShare;
    m_inc = inc > 0.0 ? static_cast<T>(inc) : T{1};
    m_maxInc = T{10} * m_inc;
}

template <typename T> bool YRealValue<T>::StepNormalizedFine(int32_t n)
{
    const T old = Get();
    // Equal steps of position, not of number: with a square-root curve over 0..20000, one step up
    // from 5000 (position 0.5) goes to 0.50025 squared x 20000, about 5005.
    const double p = std::clamp(GetNormalized() + n * YValueMath::kIncrementShare, 0.0, 1.0);
    Write(FromNormalized(p));
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

template <typename T> YString YRealValue<T>::FormatNumber(double number) const
{
    return YValueTextRules::FormatDouble(m_format, number);
}

template <typename T> bool YRealValue<T>::ReadDisplayText(const YString& text, double& number) const
{
    if (m_format.IsEmpty())
    {
        // A bare number, nothing after it.
        return ReadTypedNumber(text, {{"", 1.0}}, number);
    }
    // A format of one number and a unit after it ("{0.2} dB") reads the number with that unit or
    // alone, and nothing else; any other format reads its one field.
    const std::u16string format = YString(m_format).ToStdU16();
    // For "{0.2} dB" the braces are at 0 and 4 and the unit becomes "dB", so "3 dB" and "3" both
    // read as 3. Text before the field or a second field sends the format to ReadSingleDouble.
    const std::size_t open = format.find(u'{'), close = format.find(u'}');
    if (open != std::u16string::npos && close != std::u16string::npos && open < close &&
        format.find_first_not_of(u' ', 0) == open && format.find(u'{', close) == std::u16string::npos)
    {
        std::string unit;
        bool ascii = true;
        for (std::size_t i = close + 1; i < format.size(); ++i)
        {
            // The cast to char keeps only ASCII intact, so a unit with any other character is not
            // compared here and falls through to ReadSingleDouble.
            ascii = ascii && format[i] < 0x80;
            unit.push_back(static_cast<char>(format[i]));
        }
        // For a unit of spaces only, the first search gives npos and erases everything; npos + 1
        // then wraps to 0, which is harmless on the empty string.
        unit.erase(0, unit.find_first_not_of(' '));
        unit.erase(unit.find_last_not_of(' ') + 1);
        if (ascii)
            return ReadTypedNumber(text, {{unit.c_str(), 1.0}, {"", 1.0}}, number);
    }
    return YValueTextRules::ReadSingleDouble(YString(m_format), text, number);
}

// The member bodies live in this source and the header declares these two instantiations extern,
// so both must stay here for other sources to link.
template class YRealValue<double>;
template class YRealValue<float>;
