#pragma once

#include "generators/generator/YSignalGenerator.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <vector>

/// Counts a generator's GUI notices (listen with &YGeneratorNotices::OnUpdate).
struct YGeneratorNotices : YEventListener
{
    void OnUpdate(YSignalGeneratorEventArgs&) { ++notices; }
    int32_t notices = 0;
};

/// A generator's table with its guard points, T[-1] .. T[8193].
inline std::vector<float> TableOf(const YSignalGenerator& generator)
{
    const float* t = generator.Table() - 1;
    return std::vector<float>(t, t + YSignalGenerator::kTableSize + 3);
}
