#include "runtime/events/YEventListener.h"

#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventBase.h"

YEventListener::~YEventListener()
{
    DisconnectAllEvents();
}

void YEventListener::AddEventUnique(YEventBase* event)
{
    YGlobalLock lock;
    for (YEventBase* listed : m_events)
    {
        if (listed == event)
            return;
    }
    m_events.Add(event);
}

void YEventListener::RemoveEvent(YEventBase* event) noexcept
{
    YGlobalLock lock;
    for (int32_t i = 0; i < m_events.Count(); ++i)
    {
        if (m_events[i] == event)
        {
            m_events.RemoveAt(i);
            return;
        }
    }
}

void YEventListener::DisconnectAllEvents() noexcept
{
    YGlobalLock lock;
    while (!m_events.IsEmpty())
    {
        YEventBase* const event = m_events[0];
        event->RemoveHandlersOf(this);
        // The event takes itself out of the list when it held a handler of this listener; one
        // that held none would otherwise keep the loop going for ever.
        if (!m_events.IsEmpty() && m_events[0] == event)
            m_events.RemoveAt(0);
    }
    m_events.Clear();
}

int32_t YEventListener::GetEventCount() const noexcept
{
    YGlobalLock lock;
    return m_events.Count();
}
