#pragma once

#include "runtime/events/YEventListener.h"

#include <atomic>
#include <cstdint>

class YEventListener;
class YEventQueue;

/// The part of every `YEvent` that does not depend on its argument record: what the event queue
/// and the listeners call.
///
/// An event is itself a listener, so an event that holds handlers on other events loses them when
/// it is destroyed.
///
/// Besides its list of posted arguments an event has one slot for a "latest" argument
/// (`YEvent::PostLatest`): a note that something changed, which any thread, the audio thread
/// among them, posts without a lock and without the heap. Posts that find the slot's argument
/// still waiting fold into it. The event then sits once on its queue's list of latest posts
/// until the queue's thread delivers it (`YEventQueue::Run`).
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

    /// Delivers the latest argument, when one waits, to every handler, outside the library-wide
    /// lock. The queue calls it once it has taken the event off its list of latest posts.
    virtual void ExecuteLatestEvent() = 0;

    /// Drops every pending argument, the latest one included, and every queue entry of this event.
    /// Under the library-wide lock.
    virtual void CancelPending() noexcept = 0;

    /// Removes every handler of the listener, keeping the order of the others, and takes this
    /// event out of the listener's list when one was removed. Under the library-wide lock.
    virtual void RemoveHandlersOf(YEventListener* listener) noexcept = 0;

protected:
    /// Claims the latest-argument slot for one post: true when the caller is to write the slot
    /// and then call `PublishLatest`; false when an argument waits there already or another post
    /// is writing one (the post is folded into it). Its step on the state word is ordered against
    /// the delivery's clearing of the slot, so that either the post claims the slot or the
    /// delivery's handlers see what the caller changed before it. Any thread; lock-free, never
    /// allocates.
    bool ClaimLatest() noexcept;
    /// Makes the argument written after `ClaimLatest` wait for delivery and lists the event on the
    /// queue unless it is listed already (while listed it stays on the queue it is on). Any
    /// thread; lock-free, never allocates.
    void PublishLatest(YEventQueue* queue) noexcept;
    /// Whether a latest argument waits. Under the library-wide lock, which its delivery holds.
    bool IsLatestWaiting() const noexcept { return (m_latestState.load(std::memory_order_acquire) & kLatestWaiting) != 0; }
    /// The delivery's step, once the queue took the event off its list: when a latest argument
    /// waits, copy() takes it (it stays waiting, so no post writes it meanwhile) and the slot is
    /// freed for the next post; true then, and the caller runs the handlers. The event is off its
    /// queue's list either way, unless a post lists it again. Under the library-wide lock, on the
    /// queue's thread.
    template <typename Copy> bool TakeLatest(Copy&& copy) noexcept
    {
        uint32_t state = m_latestState.load(std::memory_order_acquire);
        for (;;)
        {
            if ((state & kLatestWaiting) != 0)
            {
                copy();
                // No post claims while the argument waits: listed is the delivery's to clear too.
                // Acquires what the posts folded into this argument changed (see ClaimLatest).
                m_latestState.fetch_and(~(kLatestWaiting | kLatestListed), std::memory_order_acq_rel);
                return true;
            }
            // A post that publishes meanwhile finds the event unlisted and lists it again.
            if (m_latestState.compare_exchange_weak(state, state & ~kLatestListed, std::memory_order_acq_rel,
                                                    std::memory_order_acquire))
                return false;
        }
    }
    /// Drops the waiting latest argument; the event may stay on its queue's list until the next
    /// delivery finds nothing. Under the library-wide lock.
    void DropLatest() noexcept;
    /// Takes the event off its queue's list of latest posts, as it is destroyed. Under the
    /// library-wide lock, while no post of this event runs.
    void UnlistLatest() noexcept;

    /// The queue this event last posted to; null when it never posted.
    YEventQueue* m_queue = nullptr;

private:
    friend class YEventQueue;

    // The latest slot's state bits: listed on a queue (or being listed), a post writing the
    // argument, an argument waiting.
    static constexpr uint32_t kLatestListed = 1;
    static constexpr uint32_t kLatestClaimed = 2;
    static constexpr uint32_t kLatestWaiting = 4;

    std::atomic<uint32_t> m_latestState{0};
    /// The queue whose list holds the event while it is listed.
    std::atomic<YEventQueue*> m_latestQueue{nullptr};
    /// The next event on the queue's list: written by the posting thread before it publishes the
    /// event there, then only under the library-wide lock.
    YEventBase* m_latestNext = nullptr;
};
