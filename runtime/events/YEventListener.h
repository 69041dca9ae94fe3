#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

class YEventBase;

/// Base of every object whose member functions events may call.
///
/// A listener remembers each event it holds handlers on, so that its destruction removes those
/// handlers and no event ever calls a dead listener. Copying a listener gives an object that is
/// connected to nothing: the handlers belong to the original.
class YEventListener
{
public:
    YEventListener() noexcept = default;
    /// Disconnects the listener from every event (`DisconnectAllEvents`).
    virtual ~YEventListener();

    /// A listener connected to no event.
    YEventListener(const YEventListener&) noexcept {}
    /// Keeps this listener's own connections.
    YEventListener& operator=(const YEventListener&) noexcept { return *this; }

    /// Lists the event unless it is listed already. Under the library-wide lock.
    void AddEventUnique(YEventBase* event);

    /// Removes the first listing of the event, when there is one; the storage is kept, so that
    /// disconnecting never allocates. Under the library-wide lock.
    void RemoveEvent(YEventBase* event) noexcept;

    /// Removes this listener's handlers from every event it is connected to; afterwards the
    /// listener is listed on no event. Under the library-wide lock.
    void DisconnectAllEvents() noexcept;

    /// Number of events this listener holds handlers on.
    int32_t GetEventCount() const noexcept;

private:
    YSmallArray<YEventBase*, 5> m_events;
};
