#pragma once

#include "parameters/values/YValue.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>
#include <type_traits>

/// The value operations over a real storage type T (double for `YValueDouble`, float for
/// `YValueFloat`): a number bound to its variable, with range, increments, default, quantised
/// positions, origin and display format in T, and the identity curve. The arithmetic runs in
/// double; what is written to a float variable is rounded to float, a number beyond float's range
/// becoming an infinity that the clamp then holds to the range.
///
/// Defaults: range 0..1, number and default 0, inc 0.00025, maxinc 0.0025, no positions (steps 0),
/// origin 0, no format. The range rule sets inc to 0.00025 of the range (1 when that is not
/// positive) and maxinc to 10 x inc. Not-a-number never reaches the variable: it gives the default.
template <typename T> class YRealValue : public YValue
{
    static_assert(std::is_same_v<T, double> || std::is_same_v<T, float>, "a real storage type");

public:
    /// Bound to its own storage holding 0; range 0..1.
    YRealValue() = default;
    /// Bound as source is (see `YValueReference`), over min..max (an end that is not finite reads
    /// as 0); the default is the source's number (min when that is not finite), then the number is
    /// clamped into the range and the range rule sets the increments.
    YRealValue(const YValueReference<T>& source, T min, T max);
    /// The GUI-description form: own storage, range 0..1, number 0, then the element.
    explicit YRealValue(YXMLNode& description);

    /// The storage text: the number with 10 significant digits (8 for float).
    YString GetText() const override;
    /// The text as a decimal number (a comma counts as the decimal point), then clamped.
    void SetText(const YString& text) override;
    bool Reset() override;
    /// True when the number lies within 1e-10 of the default.
    bool IsDefault() const override;
    void Store(const YStoreContext& context) override;

    /// "id", "min", "max", "default" (also the number), "value" (also the default when "default"
    /// is absent), "inc", "maxinc" (absent: the larger of maxinc and inc), "format"; numbers that
    /// are not finite in T are ignored. Then `SetRange`, which sets the increments again.
    void LoadDescription(YXMLNode& element) override;
    const YCharFilter& GetTextFilter() const override;
    YString GetDisplayText() const override;
    /// Four decimals without a format, else the number through the format.
    YString FormatDisplayText() const override;
    /// The number `ReadDisplayText` reads (a text it refuses writes nothing and gives false);
    /// then changed and clamped. True when the number changed.
    bool ParseDisplayText(const YString& text) override;
    /// Whether `ReadDisplayText` reads the text: the one rule behind typed texts, so a value
    /// accepts exactly what it parses.
    bool AcceptsDisplayText(const YString& text) const final;
    /// The number, in the value's own unit, that a typed text names before the range holds it;
    /// false, number untouched, for a text the value refuses. Every kind reads the texts it
    /// shows. Base: through the format when there is one (exactly one field), else a bare number
    /// ('.' or ',' as the point).
    virtual bool ReadDisplayText(const YString& text, double& number) const;
    void Clamp() override;
    /// number += n x min(inc x 2^shift, maxinc), written only when the sum differs; changed in
    /// any case; clamped. True when the number after the clamp differs from before.
    bool Step(int32_t n, int32_t shift) override;
    /// number += n x inc.
    bool StepFine(int32_t n) override;
    // The identity curve, inline: a kind that keeps its base's curve forwards to it without a
    // second call.
    double CurveToNormalized(double fraction) const override { return fraction; }
    double CurveFromNormalized(double normalized) const override { return normalized; }
    void CurveFromNormalizedDoubles(double*, int32_t) const override {}
    void CurveFromNormalizedFloats(float*, int32_t) const override {}
    double ToNormalized(double number) const override;
    double GetNormalized() const override;
    double GetNormalizedQuantized() const override;
    /// v := the number at the position (in T); changed; written when it differs; clamped. True
    /// when v differed from the old number, even if the clamp then restores it.
    bool SetNormalized(double normalized) override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    double GetNormalizedOrigin() const override;
    int32_t GetStepCount() const override;

    /// Range update: clamps the number, then applies the range rule.
    virtual void SetRange();
    /// The number at a normalised position: curve inverse, then scaled into the range (in double).
    virtual double FromNormalized(double normalized) const;
    /// `FromNormalized` over a block, in place. Audio thread; never allocates, never waits.
    virtual void FromNormalizedDoubles(double* values, int32_t count) const;
    /// As `FromNormalizedDoubles` over floats, scaled in single precision.
    virtual void FromNormalizedFloats(float* values, int32_t count) const;

    /// The number.
    T Get() const noexcept { return m_reference.Get(); }
    /// The reference that binds the value to its variable.
    YValueReference<T>& Reference() noexcept { return m_reference; }
    const YValueReference<T>& Reference() const noexcept { return m_reference; }
    /// The changed byte of the reference.
    uint8_t GetChanged() const noexcept { return m_reference.m_changed; }
    void SetChanged(uint8_t changed) noexcept { m_reference.m_changed = changed; }

    T GetMin() const noexcept { return m_min; }
    T GetMax() const noexcept { return m_max; }
    T GetDefault() const noexcept { return m_default; }
    T GetInc() const noexcept { return m_inc; }
    T GetMaxInc() const noexcept { return m_maxInc; }
    int32_t GetSteps() const noexcept { return m_steps; }
    double GetOrigin() const noexcept { return m_origin; }
    const YCompactString& GetFormat() const noexcept { return m_format; }

    /// Sets min and max (non-finite ends are ignored), then runs the range update.
    void SetMinMax(T min, T max);
    /// Sets the default (not-a-number is ignored); the number is left alone.
    void SetDefault(T value) noexcept;
    /// Sets the number of quantised positions of the normalised view (below 2: continuous).
    void SetSteps(int32_t steps) noexcept { m_steps = steps; }
    /// Sets the origin as a linear fraction 0..1 of the range (0.5 for a centred value).
    void SetOrigin(double origin) noexcept;
    /// Sets the display format; an empty text means none.
    void SetFormat(const YString& format) { m_format = format; }
    /// Sets the increments as given (a later range update replaces them).
    void SetIncrements(T inc, T maxInc) noexcept;

protected:
    /// Writes a number that is to become the value: not-a-number is replaced by the default.
    void Write(double number) noexcept;
    /// A number made safe to write: not-a-number gives the default; infinities stay and are then
    /// held to the range by `Clamp` (a float variable takes numbers beyond its range as infinities).
    T Safe(double number) const noexcept;
    /// The number at a normalised position, made safe: not-a-number positions give the default's
    /// position, infinite ones the nearer end; a result that is not a number gives the default.
    double NumberAt(double normalized) const;
    /// Writes number, sets changed, clamps; true when the value differs from old afterwards.
    bool WriteChangedClamped(double number, T old);
    /// The range rule: inc := 0.00025 of the range, or 1 when that is not positive; maxinc := 10 x inc.
    void ApplyRangeRule() noexcept;
    /// The normalised fine step of the curved kinds: 1/4000 of the travel per step, held to 0..1.
    bool StepNormalizedFine(int32_t n);
    /// The display rule applied to a number (format or four decimals).
    YString FormatNumber(double number) const;

    YValueReference<T> m_reference;
    T m_min = 0;
    T m_max = 1;
    T m_inc = static_cast<T>(0.00025);
    T m_maxInc = static_cast<T>(0.0025);
    T m_default = 0;
    int32_t m_steps = 0;
    double m_origin = 0.0;
    YCompactString m_format;
};

extern template class YRealValue<double>;
extern template class YRealValue<float>;
