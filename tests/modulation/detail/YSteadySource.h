/*
 * Gives modulation tests a source whose value is constant, both when read singly and when rendered
 * as a block.
 */
#pragma once

#include "modulation/parametermodulation/YModulationSourceRegistry.h"

#include <algorithm>

/// A modulation source of one value over the block.
class YSteadySource : public YModulationSourceRegistry::Source
{
public:
    explicit YSteadySource(double value) : m_value(value) {}
    bool IsSteady() const noexcept override { return true; }
    double GetValue(int32_t) noexcept override { return m_value; }
    // The block holds the value rounded to float, so it can differ slightly from what GetValue
    // returns.
    void RenderBlock(float* out, int32_t n) noexcept override { std::fill_n(out, n, static_cast<float>(m_value)); }
    double m_value;
};
