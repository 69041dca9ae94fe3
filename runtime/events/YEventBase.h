#pragma once

#include "runtime/events/YEventListener.h"

class YEventListener;
class YEventQueue;

/// The part of every `YEvent` that does not depend on its argument record: what the event queue
/// and the listeners call.
///
/// An event is itself a listener, so an event that holds handlers on other events loses them when
/// it is destroyed.
class YEventBase : public YEventListener
{
public:
    YEventBase() noexcept = default;
    ~YEventBase() override = default;
    YEventBase(const YEventBase&) = delete;
    YEventBase& operator=(const YEventBase&) = delete;

    /// Delivers the oldest pending argument to every handler, outside the library-wide lock; does
    /// nothing when no argument is pending.
    virtual void ExecutePendingEvent() = 0;

    /// Drops every pending argument and every queue entry of this event. Under the library-wide
    /// lock.
    virtual void CancelPending() noexcept = 0;

    /// Removes every handler of the listener, keeping the order of the others, and takes this
    /// event out of the listener's list when one was removed. Under the library-wide lock.
    virtual void RemoveHandlersOf(YEventListener* listener) noexcept = 0;

protected:
    /// The queue this event last posted to; null when it never posted.
    YEventQueue* m_queue = nullptr;
};
