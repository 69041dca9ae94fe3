#include "kernels/shapers/YSaturationAntialiasing.h"

#include <atomic>

namespace
{
// Written by the settings loader while audio threads may be setting shapers up: atomic, relaxed.
std::atomic<bool> s_saturationAntialiasing{true};
} // namespace

bool GetSaturationAntialiasing() noexcept
{
    return s_saturationAntialiasing.load(std::memory_order_relaxed);
}

void SetSaturationAntialiasing(bool on) noexcept
{
    s_saturationAntialiasing.store(on, std::memory_order_relaxed);
}
