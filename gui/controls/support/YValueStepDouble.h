#pragma once

#include "parameters/values/YValueDouble.h"

/// A real value that always lies on a grid: every clamp first rounds the number to the nearest
/// multiple of the step (halves upwards), then holds it to the range. The GUI-description value
/// type "stepdouble" builds one over 0..1 with the step 0.01; the element's "step" sets another.
class YValueStepDouble : public YValueDouble
{
public:
    /// Bound to its own storage holding 0; range 0..1, step 0.01.
    YValueStepDouble() = default;
    /// Bound as source is, over min..max, step 0.01; the number is put on the grid at once.
    YValueStepDouble(const YValueReference<double>& source, double min, double max);

    /// The real value's description ("id", "min", "max", "default", "value", "inc", "maxinc",
    /// "format"), then "step": a positive finite number replaces the step (any other is ignored,
    /// so the grid never collapses).
    void LoadDescription(YXMLNode& element) override;
    /// Rounds the number to floor(v / step + 0.5) x step, marks the value changed (also when it
    /// stayed) and holds it to the range.
    void Clamp() override;

    double GetStep() const noexcept { return m_step; }
    /// Sets the step; a step that is not a positive finite number is ignored.
    void SetStep(double step) noexcept;

private:
    double m_step = 0.01;
    double m_reciprocal = 100.0;
};
