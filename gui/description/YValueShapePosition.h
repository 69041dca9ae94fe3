#pragma once

#include "gui/controls/support/YValueStepDouble.h"

/// The value of a signal-generator shape position: a stepped real value named "value" over 0..15
/// (increments 0.01 and 0.1, step 0.01) whose number x lies between shape floor(x) and the next
/// of the generator's 16 shapes. Its texts are the generator's shape-mix texts ("70% Sine, 30%
/// Triangle", a shape's name alone at a whole number). The GUI-description value type
/// "signalgeneratorshape" builds one on its own storage, starting at 5.
class YValueShapePosition : public YValueStepDouble
{
public:
    /// Bound as source is; the number is held to 0..15 at once (marked changed when it moved).
    explicit YValueShapePosition(const YValueReference<double>& source);

    /// The shape-mix text of the current position.
    YString GetDisplayText() const override;
    /// The shape-mix text of the position at a normalised place p, that is 15 x p.
    YString FormatNormalized(double normalized) const override;
};
