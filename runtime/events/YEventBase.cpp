#include "runtime/events/YEventBase.h"

#include "runtime/events/YEventQueue.h"

bool YEventBase::ClaimLatest() noexcept
{
    // A read-modify-write, not a load: the word's order of changes puts this post either after
    // the delivery's clearing of the slot (it claims the slot) or before it, and then the
    // delivery's own step on the word acquires what the caller changed before posting, so the
    // handlers of the delivery that takes the waiting argument see it.
    uint32_t state = m_latestState.fetch_or(0, std::memory_order_acq_rel);
    do
    {
        if ((state & (kLatestClaimed | kLatestWaiting)) != 0)
            return false;
    } while (!m_latestState.compare_exchange_weak(state, state | kLatestClaimed, std::memory_order_acquire,
                                                  std::memory_order_relaxed));
    return true;
}

void YEventBase::PublishLatest(YEventQueue* queue) noexcept
{
    uint32_t state = m_latestState.load(std::memory_order_relaxed);
    while (!m_latestState.compare_exchange_weak(state, (state & ~kLatestClaimed) | kLatestWaiting | kLatestListed,
                                                std::memory_order_release, std::memory_order_relaxed))
    {
    }
    // Still listed: the delivery that takes the event off the list finds the argument waiting.
    if ((state & kLatestListed) != 0)
        return;
    m_latestQueue.store(queue, std::memory_order_relaxed);
    queue->ListLatest(this);
}

void YEventBase::DropLatest() noexcept
{
    m_latestState.fetch_and(~kLatestWaiting, std::memory_order_acq_rel);
}

void YEventBase::UnlistLatest() noexcept
{
    if ((m_latestState.load(std::memory_order_acquire) & kLatestListed) == 0)
        return;
    if (YEventQueue* const queue = m_latestQueue.load(std::memory_order_relaxed))
        queue->UnlistLatest(this);
    m_latestState.fetch_and(~(kLatestWaiting | kLatestListed), std::memory_order_acq_rel);
}
