#pragma once

#include "modulation/parametermodulation/YModulationSource.h"

#include <cstdint>

/// One group of a parameter modulation: up to four source entries whose values combine into one.
struct YModulationGroup
{
    static constexpr int32_t kSources = 4;

    int32_t m_sourceCount = 0; ///< entries in use (0..4)
    bool m_upAndDown = false;  ///< the first entry's value v swings as 2v - 1
    YModulationSource m_sources[kSources];
};
