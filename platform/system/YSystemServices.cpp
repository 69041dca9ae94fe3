/*
 * Keeps two process-wide counters, raised by the start calls and lowered by the stop calls, with
 * no other effect.
 */
#include "platform/system/YSystemServices.h"

#include <atomic>

namespace
{
std::atomic<int32_t> s_socketUsers{0};
std::atomic<int32_t> s_componentUsers{0};
} // namespace

bool YSystemServices::StartSockets() noexcept
{
    s_socketUsers.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void YSystemServices::StopSockets() noexcept
{
    // The count has no floor: a stop without its start takes it below zero, where the broken
    // pairing can be seen.
    s_socketUsers.fetch_sub(1, std::memory_order_acq_rel);
}

void YSystemServices::StartComponents() noexcept
{
    s_componentUsers.fetch_add(1, std::memory_order_acq_rel);
}

void YSystemServices::StopComponents() noexcept
{
    s_componentUsers.fetch_sub(1, std::memory_order_acq_rel);
}

int32_t YSystemServices::GetSocketUsers() noexcept
{
    return s_socketUsers.load(std::memory_order_acquire);
}

int32_t YSystemServices::GetComponentUsers() noexcept
{
    return s_componentUsers.load(std::memory_order_acquire);
}
