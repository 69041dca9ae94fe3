#pragma once

#include "foundation/text/YHashedName.h"
#include "kernels/YKernels.h"
#include "parameters/values/YValue.h"
#include "parameters/values/YValueReference.h"
#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

/// The value operations over an integer storage type T (int32_t for `YValueInt`, int8_t for
/// `YValueBool`): range, increments, default, origin and format in T, a linear normalised view
/// whose positions round to whole numbers, and integer stepping. Arithmetic that could leave T's
/// range is done in 64 bits and held to T's range before the range clamp.
template <typename T> class YIntegerValue : public YValue
{
public:
    /// Own storage holding 0 over 0..1, inc 1, maxinc 10, default 0.
    YIntegerValue() = default;
    /// Bound as source is, over min..max: the default is the source's number, which is then clamped;
    /// the increments follow the integer range rule.
    YIntegerValue(const YValueReference<T>& source, T min, T max) : m_reference(source), m_min(min), m_max(max)
    {
        m_default = source.Get();
        SetRange();
    }

    YString GetText() const override
    {
        YString text;
        text.FromInteger(Get(), 10, 0, u' ');
        return text;
    }
    void SetText(const YString& text) override
    {
        Write(YValueTextRules::ReadDecimalInteger(text));
        Clamp();
    }
    bool Reset() override
    {
        const T old = Get();
        m_reference.Set(m_default);
        m_reference.m_changed = 1;
        Clamp();
        return Get() != old;
    }
    bool IsDefault() const override { return Get() == m_default; }
    void Store(const YStoreContext& context) override
    {
        StoreAttribute(context);
        Clamp();
    }

    void LoadDescription(YXMLNode& element) override
    {
        static const YHashedName kMinKey = YHashedName::FromLiteral("min");
        static const YHashedName kMaxKey = YHashedName::FromLiteral("max");
        static const YHashedName kDefaultKey = YHashedName::FromLiteral("default");
        static const YHashedName kValueKey = YHashedName::FromLiteral("value");
        static const YHashedName kIncKey = YHashedName::FromLiteral("inc");
        static const YHashedName kMaxIncKey = YHashedName::FromLiteral("maxinc");
        static const YHashedName kFormatKey = YHashedName::FromLiteral("format");

        LoadId(element);
        if (element.HasAttribute(kMinKey))
            m_min = ReadNumber(element);
        if (element.HasAttribute(kMaxKey))
            m_max = ReadNumber(element);
        const bool hasDefault = element.HasAttribute(kDefaultKey);
        if (hasDefault)
        {
            m_default = ReadNumber(element);
            m_reference.Set(m_default);
            m_reference.m_changed = 1;
        }
        if (element.HasAttribute(kValueKey))
        {
            m_reference.Set(ReadNumber(element));
            if (!hasDefault)
                m_default = Get();
        }
        if (element.HasAttribute(kIncKey))
            m_inc = ReadNumber(element);
        if (element.HasAttribute(kMaxIncKey))
            m_maxInc = ReadNumber(element);
        else
            m_maxInc = std::max(m_maxInc, m_inc);
        if (element.HasAttribute(kFormatKey))
            m_format = element.GetAttribute().GetString();
        SetRange();
    }
    const YCharFilter& GetTextFilter() const override { return IntegerFilter; }
    YString GetDisplayText() const override { return FormatDisplayText(); }
    YString FormatDisplayText() const override { return FormatNumber(Get()); }
    bool AcceptsDisplayText(const YString& text) const override
    {
        T number = 0;
        return ParseNumber(text, number);
    }
    bool ParseDisplayText(const YString& text) override
    {
        T number = 0;
        if (!ParseNumber(text, number))
            return false;
        const T old = Get();
        m_reference.Set(number);
        m_reference.m_changed = 1;
        Clamp();
        return Get() != old;
    }
    void Clamp() override
    {
        T v = Get();
        if (v > m_max)
        {
            v = m_max;
            m_reference.m_changed = 1;
        }
        if (v < m_min)
        {
            v = m_min;
            m_reference.m_changed = 1;
        }
        m_reference.Set(v);
    }
    bool Step(int32_t n, int32_t shift) override
    {
        const int64_t power = int64_t{1} << std::clamp(shift, 0, 30);
        // The accelerated increment is held to T's range before the cap, so that a large shift
        // never wraps an 8-bit increment into a step the other way; every product and sum is held
        // to the 64-bit range first, so that a 64-bit value never wraps either.
        const int64_t accelerated = YValueMath::SaturateInteger<T>(YValueMath::SaturatingMul(m_inc, power));
        const int64_t d = YValueMath::SaturatingMul(std::min<int64_t>(accelerated, m_maxInc), n);
        const T old = Get();
        if (d != 0)
            m_reference.Set(YValueMath::SaturateInteger<T>(YValueMath::SaturatingAdd(old, d)));
        m_reference.m_changed = 1;
        Clamp();
        return Get() != old;
    }
    bool StepFine(int32_t n) override
    {
        const int64_t sign = n > 0 ? 1 : (n < 0 ? -1 : 0);
        const int64_t magnitude = std::max<int64_t>(std::abs(static_cast<int64_t>(n)) / 4, 1);
        const T old = Get();
        const int64_t d = YValueMath::SaturatingMul(sign * magnitude, m_inc);
        m_reference.Set(YValueMath::SaturateInteger<T>(YValueMath::SaturatingAdd(old, d)));
        m_reference.m_changed = 1;
        Clamp();
        return Get() != old;
    }
    double CurveToNormalized(double fraction) const override { return fraction; }
    double CurveFromNormalized(double normalized) const override { return normalized; }
    void CurveFromNormalizedDoubles(double*, int32_t) const override {}
    void CurveFromNormalizedFloats(float*, int32_t) const override {}
    double ToNormalized(double number) const override
    {
        return CurveToNormalized(YValueMath::LinearFraction(number, m_min, m_max));
    }
    double GetNormalized() const override { return m_max == m_min ? 0.0 : ToNormalized(Get()); }
    double GetNormalizedQuantized() const override { return GetNormalized(); }
    bool SetNormalized(double normalized) override
    {
        const T v = FromNormalized(normalized);
        const T old = Get();
        m_reference.m_changed = 1;
        if (v != old)
            m_reference.Set(v);
        Clamp();
        return v != old;
    }
    YString FormatNormalized(double normalized) const override { return FormatNumber(FromNormalized(normalized)); }
    double ParseNormalized(const YString& text) const override
    {
        T number = 0;
        if (!ParseNumber(text, number))
            number = 0;
        return ToNormalized(number);
    }
    double GetNormalizedOrigin() const override { return CurveToNormalized(m_origin); }
    int32_t GetStepCount() const override
    {
        return YValueMath::SaturateToInteger<int32_t>(static_cast<double>(m_max) - static_cast<double>(m_min) + 1.0, 0);
    }

    /// Range update: clamps, then inc := 0.00025 of the range truncated toward zero, at least 1;
    /// maxinc := 10 x inc.
    virtual void SetRange()
    {
        Clamp();
        // The span in double: a 64-bit range may not fit a 64-bit difference, and 0.00025 of
        // any span does.
        const double span = static_cast<double>(m_max) - static_cast<double>(m_min);
        const int64_t inc = std::max<int64_t>(static_cast<int64_t>(span * 0.00025), 1);
        m_inc = YValueMath::SaturateInteger<T>(inc);
        m_maxInc = YValueMath::SaturateInteger<T>(10 * inc);
    }
    /// min + the integer part of ((max - min) x curve inverse + 0.5). A position that is not a
    /// number gives the default; the result is held to T's range.
    virtual T FromNormalized(double normalized) const
    {
        if (std::isnan(normalized))
            return m_default;
        const double offset = (static_cast<double>(m_max) - m_min) * CurveFromNormalized(normalized) + 0.5;
        return YValueMath::SaturateToInteger<T>(static_cast<double>(m_min) + std::trunc(offset), m_default);
    }
    /// The curve inverse over a block, then element x (max - min) + min, not rounded.
    /// Audio thread; never allocates, never waits.
    virtual void FromNormalizedDoubles(double* values, int32_t count) const
    {
        CurveFromNormalizedDoubles(values, count);
        YKernels::ScaleOffsetDouble(values, values, count, static_cast<double>(m_max) - m_min, m_min);
    }
    /// As `FromNormalizedDoubles` over floats.
    virtual void FromNormalizedFloats(float* values, int32_t count) const
    {
        CurveFromNormalizedFloats(values, count);
        YKernels::ScaleOffset(values, values, count, static_cast<float>(static_cast<double>(m_max) - m_min),
                              static_cast<float>(m_min));
    }

    /// Reads a typed text by the value's parse rule without storing it; false when the text does
    /// not fit the value's format.
    bool TryParse(const YString& text, T& number) const { return ParseNumber(text, number); }

    /// The number.
    T Get() const noexcept { return m_reference.Get(); }
    YValueReference<T>& Reference() noexcept { return m_reference; }
    const YValueReference<T>& Reference() const noexcept { return m_reference; }
    uint8_t GetChanged() const noexcept { return m_reference.m_changed; }
    void SetChanged(uint8_t changed) noexcept { m_reference.m_changed = changed; }

    /// The range ends: a load may move them while another thread maps the number (the host's
    /// list), so each is read and written in one step (relaxed: only tearing matters).
    T GetMin() const noexcept { return std::atomic_ref<T>(const_cast<T&>(m_min)).load(std::memory_order_relaxed); }
    T GetMax() const noexcept { return std::atomic_ref<T>(const_cast<T&>(m_max)).load(std::memory_order_relaxed); }
    T GetInc() const noexcept { return m_inc; }
    T GetMaxInc() const noexcept { return m_maxInc; }
    T GetDefault() const noexcept { return m_default; }
    double GetOrigin() const noexcept { return m_origin; }
    const YCompactString& GetFormat() const noexcept { return m_format; }

    /// Sets min and max, then runs the range update.
    void SetMinMax(T min, T max)
    {
        std::atomic_ref<T>(m_min).store(min, std::memory_order_relaxed);
        std::atomic_ref<T>(m_max).store(max, std::memory_order_relaxed);
        SetRange();
    }
    /// Sets the default; the number is left alone.
    void SetDefault(T value) noexcept { m_default = value; }
    /// Sets the origin as a linear fraction 0..1 of the range (non-finite origins are ignored).
    void SetOrigin(double origin) noexcept
    {
        if (std::isfinite(origin))
            m_origin = origin;
    }
    /// Sets the display format; an empty text means plain decimal.
    void SetFormat(const YString& format) { m_format = format; }
    /// Sets the increments as given (a later range update replaces them).
    void SetIncrements(T inc, T maxInc) noexcept
    {
        m_inc = inc;
        m_maxInc = maxInc;
    }

protected:
    /// An integer description attribute held to T's range.
    static T ReadNumber(YXMLNode& element)
    {
        if constexpr (sizeof(T) == sizeof(int64_t))
            return element.GetAttribute().GetInt64();
        else
            return YValueMath::SaturateInteger<T>(element.GetAttribute().GetInt());
    }
    /// Writes a 32-bit number held to T's range; the changed byte is left alone.
    void Write(int32_t number) noexcept { m_reference.Set(YValueMath::SaturateInteger<T>(number)); }
    /// The display text of a number: decimal without a format, else the formatter's integer.
    virtual YString FormatNumber(T number) const { return YValueTextRules::FormatInteger(m_format, number); }
    /// The typed number: with a format exactly one integer field, else the storage text's rule.
    virtual bool ParseNumber(const YString& text, T& number) const
    {
        if (m_format.IsEmpty())
        {
            number = YValueMath::SaturateInteger<T>(YValueTextRules::ReadDecimalInteger(text));
            return true;
        }
        int32_t field = 0;
        if (!YValueTextRules::ReadSingleInt(YString(m_format), text, field))
            return false;
        number = YValueMath::SaturateInteger<T>(field);
        return true;
    }

    YValueReference<T> m_reference;
    T m_min = 0;
    T m_max = 1;
    T m_inc = 1;
    T m_maxInc = 10;
    T m_default = 0;
    double m_origin = 0.0;
    YCompactString m_format;
};
