#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

class YEventBase;

/// A queue of events with pending arguments, run on the thread that delivers them (in practice
/// the GUI thread, from the window system's timer).
///
/// An event is listed once for every argument it has pending, so arguments are delivered in the
/// order in which they were posted, per event and across events. Every change happens under the
/// library-wide lock; delivery runs outside it.
class YEventQueue
{
public:
    YEventQueue() noexcept = default;
    ~YEventQueue() = default;
    YEventQueue(const YEventQueue&) = delete;
    YEventQueue& operator=(const YEventQueue&) = delete;

    /// The process-wide queue; it exists from load to unload.
    static YEventQueue& GetGlobal() noexcept;

    /// Appends an entry for the event (duplicates allowed). Allocates only when the queue holds
    /// more entries than twice the most it held before its last run (the run makes that room);
    /// taking entries out never frees the storage. Under the library-wide lock.
    void AddEvent(YEventBase* event);

    /// Removes every entry of the event, keeping the storage. Under the library-wide lock.
    void RemoveEventAll(YEventBase* event) noexcept;

    /// Delivers as many entries as were queued when the call began, oldest first: each is taken
    /// out under the lock, then its event's `YEventBase::ExecutePendingEvent` runs outside it.
    /// Entries posted meanwhile wait for the next run.
    void Run();

    /// Number of queued entries.
    int32_t Count() const noexcept;

private:
    /// Entries from m_first to the end are queued; the places before m_first have been delivered.
    /// Reusing them keeps posting free of allocation once the queue has reached its working size.
    YSmallArray<YEventBase*, 32> m_events;
    int32_t m_first = 0;
    /// The most entries queued at once so far.
    int32_t m_most = 0;
};
