#pragma once

#include "parameters/values/YValue.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>

/// The value object of real numbers held in a 32-bit float variable (the signal generator's
/// parameter arrays): range, increments and default in float, quantised positions, an optional
/// display format and the identity curve. The arithmetic runs in double and is stored as float.
///
/// Defaults: name "value", range 0..1, number and default 0, inc 0.00025, maxinc 0.0025, no
/// positions, no format. The range rule sets inc to 0.00025 of the range (1 when that is not
/// positive) and maxinc to 10 x inc. A number that is not finite never reaches the variable:
/// not-a-number gives the default, infinities the nearer end.
class YValueFloat : public YValue
{
public:
    /// Bound to its own storage holding 0; range 0..1.
    YValueFloat();
    /// Bound as source is (see `YValueReference`), over min..max; the default is the source's
    /// number, which is then clamped into the range.
    YValueFloat(const YValueReference<float>& source, float min, float max);
    /// The GUI-description form: own storage, range 0..1, number 0, then the element.
    explicit YValueFloat(YXMLNode& description);

    /// The number with 8 decimals.
    YString GetText() const override;
    /// The text as a decimal number (a comma counts as the decimal point), then clamped.
    void SetText(const YString& text) override;
    bool Reset() override;
    /// True when the number lies within 1e-10 of the default.
    bool IsDefault() const override;
    void Store(const YStoreContext& context) override;

    /// "id", "min", "max", "default" (also the number), "value" (also the default when "default"
    /// is absent), "inc", "maxinc" (absent: the larger of maxinc and inc), "format"; then the range
    /// update, which sets the increments from the range again.
    void LoadDescription(YXMLNode& element) override;
    const YCharFilter& GetTextFilter() const override;
    YString GetDisplayText() const override;
    /// Four decimals without a format, else the number through the format.
    YString FormatDisplayText() const override;
    /// Through the format when there is one (a text that does not fit it is refused), else as a
    /// number; then changed and clamped. True when the number changed.
    bool ParseDisplayText(const YString& text) override;
    void Clamp() override;
    /// number += n x min(inc x 2^shift, maxinc).
    bool Step(int32_t n, int32_t shift) override;
    /// number += n x inc.
    bool StepFine(int32_t n) override;
    double CurveToNormalized(double fraction) const override;
    double CurveFromNormalized(double normalized) const override;
    void CurveFromNormalizedDoubles(double* values, int32_t count) const override;
    void CurveFromNormalizedFloats(float* values, int32_t count) const override;
    double ToNormalized(double number) const override;
    double GetNormalized() const override;
    double GetNormalizedQuantized() const override;
    bool SetNormalized(double normalized) override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    double GetNormalizedOrigin() const override;
    int32_t GetStepCount() const override;

    /// Range update: clamps the number, then applies the range rule.
    void SetRange();
    /// The number at a normalised position: min + (max - min) x curve inverse.
    double FromNormalized(double normalized) const;
    /// `FromNormalized` over a block, in place. Audio thread; never allocates, never waits.
    void FromNormalizedDoubles(double* values, int32_t count) const;
    /// As `FromNormalizedDoubles` over floats, scaled in single precision.
    void FromNormalizedFloats(float* values, int32_t count) const;

    float Get() const noexcept { return m_reference.Get(); }
    YValueReference<float>& Reference() noexcept { return m_reference; }
    const YValueReference<float>& Reference() const noexcept { return m_reference; }
    uint8_t GetChanged() const noexcept { return m_reference.m_changed; }
    void SetChanged(uint8_t changed) noexcept { m_reference.m_changed = changed; }

    float GetMin() const noexcept { return m_min; }
    float GetMax() const noexcept { return m_max; }
    float GetDefault() const noexcept { return m_default; }
    float GetInc() const noexcept { return m_inc; }
    float GetMaxInc() const noexcept { return m_maxInc; }
    int32_t GetSteps() const noexcept { return m_steps; }
    const YCompactString& GetFormat() const noexcept { return m_format; }

    /// Sets min and max (non-finite ends are ignored), then runs the range update.
    void SetMinMax(float min, float max);
    /// Sets the default (not-a-number is ignored); the number is left alone.
    void SetDefault(float value) noexcept;
    /// Sets the number of quantised positions of the normalised view (below 2: continuous).
    void SetSteps(int32_t steps) noexcept { m_steps = steps; }
    /// Sets the display format; an empty text means none.
    void SetFormat(const YString& format) { m_format = format; }
    /// Sets the increments as given (a later range update replaces them).
    void SetIncrements(float inc, float maxInc) noexcept;

private:
    /// The number as float; not-a-number gives the default.
    float Safe(double number) const noexcept;
    /// The number at a normalised position, made safe (not-a-number positions give the default's).
    double NumberAt(double normalized) const;
    /// Writes number, sets changed, clamps; true when the value differs from old afterwards.
    bool WriteChangedClamped(double number, float old);
    void ApplyRangeRule() noexcept;
    bool ParseNumber(const YString& text, double& number) const;

    YValueReference<float> m_reference;
    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_inc = 0.00025f;
    float m_maxInc = 0.0025f;
    float m_default = 0.0f;
    int32_t m_steps = 0;
    YCompactString m_format;
};
