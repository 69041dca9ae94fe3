#include "plugin/engine/YSleepOnSilence.h"

#include <atomic>

namespace
{

std::atomic<bool> s_allowed{true};

} // namespace

bool YSleepOnSilence::IsAllowed() noexcept
{
    return s_allowed.load(std::memory_order_relaxed);
}

void YSleepOnSilence::SetAllowed(bool allowed) noexcept
{
    s_allowed.store(allowed, std::memory_order_relaxed);
}
