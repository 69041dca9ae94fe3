/*
 * Holds a single atomic counter, so concurrent signed changes are never lost and a read needs no
 * mutex.
 */
#include "platform/aax/detail/YAaxObjectCount.h"

#include <atomic>

namespace YAax
{

namespace
{

std::atomic<int32_t> s_objects{0};

} // namespace

void ObjectCount::Add(int32_t change) noexcept
{
    s_objects.fetch_add(change, std::memory_order_acq_rel);
}

int32_t ObjectCount::Get() noexcept
{
    return s_objects.load(std::memory_order_acquire);
}

} // namespace YAax
