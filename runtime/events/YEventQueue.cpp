#include "runtime/events/YEventQueue.h"

#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventBase.h"

#include <algorithm>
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

void YEventQueue::Run()
{
    const int32_t n = Count();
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
    // Room for twice the most entries ever queued is made here, on the delivering thread: a post
    // from the audio thread (a parameter's editor update) then finds its place without the heap.
    YGlobalLock lock;
    const int32_t wanted = decltype(m_events)::CapacityFor(2 * m_most);
    if (m_events.Capacity() < wanted)
        m_events.SetCapacity(wanted);
}

int32_t YEventQueue::Count() const noexcept
{
    YGlobalLock lock;
    return m_events.Count() - m_first;
}
