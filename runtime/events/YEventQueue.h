#pragma once

#include "foundation/containers/YSmallArray.h"

#include <atomic>
#include <cstdint>

class YEventBase;

/// A queue of events with pending arguments, run on the thread that delivers them (in practice
/// the GUI thread, from the window system's timer).
///
/// An event is listed once for every argument it has pending, so arguments are delivered in the
/// order in which they were posted, per event and across events. Every change happens under the
/// library-wide lock; delivery runs outside it.
///
/// Events with a latest argument waiting (`YEvent::PostLatest`) sit apart, once each: a posting
/// thread pushes the event onto a lock-free list of its own links, which the queue's turn takes
/// whole, in posting order, and delivers after the entries above.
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
    /// Then, the same way, the events with a latest argument listed when the call began
    /// (`YEventBase::ExecuteLatestEvent`). What is posted meanwhile waits for the next run. One
    /// thread runs a queue.
    void Run();

    /// Number of queued entries, an event whose latest argument waits counting once.
    int32_t Count() const noexcept;

private:
    friend class YEventBase;

    /// Pushes an event whose latest argument now waits onto the posted list. Any thread;
    /// lock-free, never allocates.
    void ListLatest(YEventBase* event) noexcept;
    /// Takes the event off the lists of latest posts, when it is on one. Under the library-wide
    /// lock.
    void UnlistLatest(YEventBase* event) noexcept;
    /// Moves the posted list, in posting order, to the end of the list the queue's turn takes
    /// from. Under the library-wide lock.
    void TakePostedLatest() noexcept;

    /// Entries from m_first to the end are queued; the places before m_first have been delivered.
    /// Reusing them keeps posting free of allocation once the queue has reached its working size.
    YSmallArray<YEventBase*, 32> m_events;
    int32_t m_first = 0;
    /// The most entries queued at once so far.
    int32_t m_most = 0;
    /// Events listed by latest posts since the last take, newest first (their m_latestNext links).
    std::atomic<YEventBase*> m_latestPosted{nullptr};
    /// The taken ones in posting order, for the queue's turns; under the library-wide lock.
    YEventBase* m_latestFirst = nullptr;
    YEventBase* m_latestLast = nullptr;
    int32_t m_latestCount = 0;
};
