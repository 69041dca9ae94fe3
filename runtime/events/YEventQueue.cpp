#include "runtime/events/YEventQueue.h"

#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventBase.h"

#include <algorithm>
#include <initializer_list>
#include <new>

YEventQueue& YEventQueue::GetGlobal() noexcept
{
    // Never destroyed: events that live in static objects may leave the queue while the process
    // shuts down, after a destroyed queue would be gone.
    alignas(YEventQueue) static unsigned char storage[sizeof(YEventQueue)];
    static YEventQueue* const queue = ::new (storage) YEventQueue();
    return *queue;
}

void YEventQueue::AddEvent(YEventBase* event)
{
    YGlobalLock lock;
    const int32_t count = m_events.Count();
    if (m_first > 0 && count == m_events.Capacity())
    {
        // Full with delivered places at the front: move the queued entries down instead of growing.
        for (int32_t i = m_first; i < count; ++i)
            m_events[i - m_first] = m_events[i];
        m_events.Append(-m_first, nullptr);
        m_first = 0;
    }
    m_events.Add(event);
    m_most = std::max(m_most, m_events.Count() - m_first);
}

void YEventQueue::RemoveEventAll(YEventBase* event) noexcept
{
    YGlobalLock lock;
    const int32_t count = m_events.Count();
    int32_t kept = 0;
    for (int32_t i = m_first; i < count; ++i)
    {
        if (m_events[i] != event)
            m_events[kept++] = m_events[i];
    }
    m_events.Append(kept - count, nullptr);
    m_first = 0;
}

void YEventQueue::ListLatest(YEventBase* event) noexcept
{
    YEventBase* head = m_latestPosted.load(std::memory_order_relaxed);
    do
        event->m_latestNext = head;
    while (!m_latestPosted.compare_exchange_weak(head, event, std::memory_order_release, std::memory_order_relaxed));
}

void YEventQueue::TakePostedLatest() noexcept
{
    YEventBase* posted = m_latestPosted.exchange(nullptr, std::memory_order_acquire);
    // Newest first: reversed into posting order.
    YEventBase* ordered = nullptr;
    YEventBase* const last = posted;
    while (posted != nullptr)
    {
        YEventBase* const next = posted->m_latestNext;
        posted->m_latestNext = ordered;
        ordered = posted;
        ++m_latestCount;
        posted = next;
    }
    if (ordered == nullptr)
        return;
    if (m_latestLast != nullptr)
        m_latestLast->m_latestNext = ordered;
    else
        m_latestFirst = ordered;
    m_latestLast = last;
}

void YEventQueue::UnlistLatest(YEventBase* event) noexcept
{
    TakePostedLatest();
    YEventBase* previous = nullptr;
    for (YEventBase* at = m_latestFirst; at != nullptr; previous = at, at = at->m_latestNext)
    {
        if (at != event)
            continue;
        (previous != nullptr ? previous->m_latestNext : m_latestFirst) = at->m_latestNext;
        if (m_latestLast == at)
            m_latestLast = previous;
        at->m_latestNext = nullptr;
        --m_latestCount;
        return;
    }
}

void YEventQueue::Run()
{
    int32_t n = 0;
    int32_t latest = 0;
    {
        YGlobalLock lock;
        TakePostedLatest();
        n = m_events.Count() - m_first;
        latest = m_latestCount;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        YEventBase* event = nullptr;
        {
            YGlobalLock lock;
            if (m_first >= m_events.Count())
                break;
            event = m_events[m_first++];
            if (m_first == m_events.Count())
            {
                m_events.Append(-m_first, nullptr);
                m_first = 0;
            }
        }
        event->ExecutePendingEvent();
    }
    for (int32_t i = 0; i < latest; ++i)
    {
        YEventBase* event = nullptr;
        {
            YGlobalLock lock;
            event = m_latestFirst;
            if (event == nullptr)
                break;
            m_latestFirst = event->m_latestNext;
            if (m_latestFirst == nullptr)
                m_latestLast = nullptr;
            event->m_latestNext = nullptr;
            --m_latestCount;
        }
        event->ExecuteLatestEvent();
    }
    // Room for twice the most entries ever queued is made here, on the delivering thread, so that
    // posts between runs mostly find their places without the heap.
    YGlobalLock lock;
    const int32_t wanted = decltype(m_events)::CapacityFor(2 * m_most);
    if (m_events.Capacity() < wanted)
        m_events.SetCapacity(wanted);
}

int32_t YEventQueue::Count() const noexcept
{
    YGlobalLock lock;
    // Links change only under the lock once published; posts only push in front. A listed event
    // whose argument was cancelled is not counted.
    int32_t latest = 0;
    for (const YEventBase* first : {m_latestPosted.load(std::memory_order_acquire), m_latestFirst})
        for (const YEventBase* at = first; at != nullptr; at = at->m_latestNext)
            latest += at->IsLatestWaiting() ? 1 : 0;
    return m_events.Count() - m_first + latest;
}
