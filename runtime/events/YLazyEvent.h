#pragma once

#include <atomic>
#include <memory>

/// An event that is made by its first subscriber: one word until then, so that an object with many
/// events of which few ever get a handler (a parameter's) does not carry them all inline.
///
/// `Get` makes the event on first use (the subscribing thread: never the audio thread) and
/// publishes it with release order; `Find` reads it with acquire order and is null while nobody
/// has asked for the event, so raising an event nobody subscribed to is one null check. An event
/// once made lives as long as its holder, so a pointer `Find` gave stays valid while the holder
/// lives.
template <typename Event> class YLazyEvent
{
public:
    YLazyEvent() noexcept = default;
    ~YLazyEvent() { delete m_event.load(std::memory_order_acquire); }
    YLazyEvent(const YLazyEvent&) = delete;
    YLazyEvent& operator=(const YLazyEvent&) = delete;

    /// The event, made now when nobody asked for it before. Not on the audio thread: may allocate.
    Event& Get()
    {
        Event* event = m_event.load(std::memory_order_acquire);
        if (event != nullptr)
            return *event;
        auto made = std::make_unique<Event>();
        // Two subscribers that race both make one; the first published is kept.
        if (m_event.compare_exchange_strong(event, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return *made.release();
        return *event;
    }

    /// The event, or null while it was never asked for (it then has no handler). Audio thread;
    /// never allocates, never waits.
    Event* Find() const noexcept { return m_event.load(std::memory_order_acquire); }

private:
    std::atomic<Event*> m_event{nullptr};
};
