/*
 * Stores the process-wide sleep switch, which IsAllowed reads in place.
 */
#include "plugin/engine/YSleepOnSilence.h"

void YSleepOnSilence::SetAllowed(bool allowed) noexcept
{
    detail::allowed.store(allowed, std::memory_order_relaxed);
}
