#pragma once

#include "parameters/values/YValueFrequencyBase.h"
#include "parameters/values/detail/YValueKind.h"

/// A frequency in Hz spread logarithmically over the knob, shown in Hz or kHz, with the note popup
/// and tap input: position p stands for exp((ln max - ln min) x p + ln min). Numbers below min
/// take position 0; numbers above max take positions above 1 (no upper hold).
///
/// A range that reaches 0 Hz or below has no logarithm; its logarithmic ends are taken from 1e-5 Hz
/// (the "0 Hz" threshold of the frequency text) so that every position stays a finite frequency.
class YValueFrequency : public YValueKind<YValueFrequencyBase, YCurveIdentity, YTextFrequency, YPopupNote>
{
public:
    /// Own storage holding 0 over 0..1 (logarithmic ends from 1e-5 Hz).
    YValueFrequency();
    /// The bound constructor, then the range rule's increments and the two logarithms.
    YValueFrequency(const YValueReference<double>& source, double min, double max);
    /// The GUI-description form ("frequency"): 20..20000 Hz from a number of 0, so the number starts
    /// clamped at 20 Hz with a default of 0, then the element.
    explicit YValueFrequency(YXMLNode& description);

    double ToNormalized(double number) const override;
    void SetRange() override;
    double FromNormalized(double normalized) const override;
    void FromNormalizedDoubles(double* values, int32_t count) const override;
    void FromNormalizedFloats(float* values, int32_t count) const override;

    /// Natural logarithm of the lower end of the range.
    double GetLnMin() const noexcept { return m_lnMin; }
    /// Natural logarithm of the upper end of the range.
    double GetLnMax() const noexcept { return m_lnMax; }

private:
    void UpdateLogarithms() noexcept;

    double m_lnMin = 0.0;
    double m_lnMax = 0.0;
};
