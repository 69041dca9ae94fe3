#pragma once

#include "gui/shared/graphs/YGraphGrid.h"

#include <cstdint>

/// The logarithmic frequency axis: the rows of a fixed table of frequencies (1 Hz to 20 kHz,
/// labelled "20", "1.5k") that lie between the bounds in Hz, at (ln f - ln minimum) / (ln maximum
/// - ln minimum). Levels: 0 for the mantissas 1, 2 and 5, 1 for the other whole ones, 2 for the
/// half steps.
class YFrequencyGrid final : public YGraphGrid
{
public:
    YFrequencyGrid(int32_t minimum, int32_t maximum);
};

/// Decibels on a linear amplitude scale: "silence" at 0, then -90 dB up to top at 10^((i - top) /
/// 20), levelled in bands of 24 dB below the top.
class YDecibelGrid final : public YGraphGrid
{
public:
    explicit YDecibelGrid(int32_t top);
};

/// Decibels on a square-root amplitude scale: "silence" at 0, then -120 dB up to top at
/// 10^((i - top) / 40); level 0 every 6 dB, 1 at the other multiples of 3 dB, 2 elsewhere.
class YSqrtDecibelGrid final : public YGraphGrid
{
public:
    explicit YSqrtDecibelGrid(int32_t top);
};

/// Four bars of four beats over 0..1: bars ("1") major, beats ("1.2") medium, and an unlabelled
/// closing line at 1.
class YBarsGrid final : public YGraphGrid
{
public:
    YBarsGrid();
};
