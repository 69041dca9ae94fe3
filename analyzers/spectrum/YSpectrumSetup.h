#pragma once

#include "analyzers/spectrum/YSpectrumAccumulator.h"

/// How a channel analyses: the record the analyzer sets a channel up with.
struct YSpectrumSetup
{
    /// Seconds the moving average covers.
    double averageLength = 0.0;
    /// Share of each frame kept for the next, 0 .. 1.
    double overlapFraction = 0.0;
    /// Five resolution levels at the analysis rate divided by 1, 2, 4, 8 and 16.
    bool multiLevel = true;
    /// The accumulators work on natural logarithms of the magnitudes.
    bool logAveraging = true;
    /// Which accumulator kinds exist.
    bool kindEnabled[YSpectrumAccumulator::kKindCount] = {true, true, true, true};
};
