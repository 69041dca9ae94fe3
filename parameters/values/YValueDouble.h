#pragma once

#include "parameters/values/YValue.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>

/// The value object of real numbers: a double bound to its variable, with range, increments,
/// default, quantised positions, origin and display format. Its curve is the identity; the kinds of
/// real numbers (percent, time, frequency, gain, ratio) derive from it and replace a few operations.
///
/// Defaults: range 0..1, number and default 0, inc 0.00025, maxinc 0.0025, no positions (steps 0),
/// origin 0, no format. The range rule sets inc to 0.00025 of the range (1 when the range is not
/// positive) and maxinc to 10 x inc.
class YValueDouble : public YValue
{
public:
    /// The decibel display format: sign and two decimals.
    static constexpr const char* kDecibelFormat = "{+0.2} dB";

    /// Bound to its own storage holding 0; range 0..1.
    YValueDouble();
    /// Bound as source is (see `YValueReference`), over min..max; the default is the source's
    /// number, which is then clamped into the range.
    YValueDouble(const YValueReference<double>& source, double min, double max);
    /// As the bound constructor, with a display format (for example `kDecibelFormat`).
    YValueDouble(const YValueReference<double>& source, double min, double max, const YString& format);
    /// The GUI-description form ("double"): own storage, range 0..1, number 0, then the element.
    explicit YValueDouble(YXMLNode& description);

    YString GetText() const override;
    void SetText(const YString& text) override;
    bool Reset() override;
    bool IsDefault() const override;
    void Store(const YStoreContext& context) override;

    void LoadDescription(YXMLNode& element) override;
    const YCharFilter& GetTextFilter() const override;
    YString GetDisplayText() const override;
    YString FormatDisplayText() const override;
    bool ParseDisplayText(const YString& text) override;
    void Clamp() override;
    bool Step(int32_t n, int32_t shift) override;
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
    virtual void SetRange();
    /// The number at a normalised position: curve inverse, then scaled into the range.
    virtual double FromNormalized(double normalized) const;
    /// `FromNormalized` over a block, in place. Audio thread; never allocates, never waits.
    virtual void FromNormalizedDoubles(double* values, int32_t count) const;
    /// As `FromNormalizedDoubles` over floats, scaled in single precision.
    virtual void FromNormalizedFloats(float* values, int32_t count) const;

    /// The number.
    double Get() const noexcept { return m_reference.Get(); }
    /// The reference that binds the value to its variable.
    YValueReference<double>& Reference() noexcept { return m_reference; }
    const YValueReference<double>& Reference() const noexcept { return m_reference; }
    /// The changed byte of the reference.
    uint8_t GetChanged() const noexcept { return m_reference.m_changed; }
    void SetChanged(uint8_t changed) noexcept { m_reference.m_changed = changed; }

    double GetMin() const noexcept { return m_min; }
    double GetMax() const noexcept { return m_max; }
    double GetDefault() const noexcept { return m_default; }
    double GetInc() const noexcept { return m_inc; }
    double GetMaxInc() const noexcept { return m_maxInc; }
    int32_t GetSteps() const noexcept { return m_steps; }
    double GetOrigin() const noexcept { return m_origin; }
    const YCompactString& GetFormat() const noexcept { return m_format; }

    /// Sets min and max (non-finite ends are ignored), then runs the range update.
    void SetMinMax(double min, double max);
    /// Sets the default (not-a-number is ignored); the number is left alone.
    void SetDefault(double value) noexcept;
    /// Sets the number of quantised positions of the normalised view (below 2: continuous).
    void SetSteps(int32_t steps) noexcept { m_steps = steps; }
    /// Sets the origin as a linear fraction 0..1 of the range (0.5 for a centred value).
    void SetOrigin(double origin) noexcept;
    /// Sets the display format; an empty text means none.
    void SetFormat(const YString& format);
    /// Sets the increments as given (a later range update replaces them).
    void SetIncrements(double inc, double maxInc) noexcept;

protected:
    /// Writes a number that is to become the value: not-a-number is replaced by the default.
    void Write(double number) noexcept;
    /// A number made safe to write: not-a-number gives the default; infinities stay and are then
    /// held to the range by `Clamp`.
    double Safe(double number) const noexcept;
    /// The number at a normalised position, made safe: not-a-number positions give the default's
    /// position, infinite ones the nearer end.
    double NumberAt(double normalized) const;
    /// Writes number, sets changed, clamps; true when the value differs from old afterwards.
    bool WriteChangedClamped(double number, double old);
    /// The range rule: inc := 0.00025 of the range, or 1 when that is not positive; maxinc := 10 x inc.
    void ApplyRangeRule() noexcept;
    /// The normalised fine step of the curved kinds: 1/4000 of the travel per step, held to 0..1.
    bool StepNormalizedFine(int32_t n);
    /// The display rule applied to a number (format or four decimals).
    YString FormatNumber(double number) const;
    /// The parse rule: plain number without a format, else exactly one field by the format.
    bool ParseNumber(const YString& text, double& number) const;

    YValueReference<double> m_reference;
    double m_min = 0.0;
    double m_max = 1.0;
    double m_inc = 0.00025;
    double m_maxInc = 0.0025;
    double m_default = 0.0;
    int32_t m_steps = 0;
    double m_origin = 0.0;
    YCompactString m_format;
};
