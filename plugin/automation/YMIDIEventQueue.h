#pragma once

#include "foundation/containers/YArray.h"
#include "midi/processor/YMIDIScheduledEvent.h"

#include <cstdint>

/// The MIDI events scheduled for the coming block, each with its offset at the processing rate;
/// scheduled in offset order, equal offsets in arrival order.
///
/// The storage for the most events a block keeps is taken at construction, so appending never
/// allocates. When the queue is full a new event is dropped: the events already queued (the
/// note-offs among them) are kept, so no note is left hanging. Not synchronised: the plug-in
/// guards it with its event lock.
class YMIDIEventQueue
{
public:
    /// The most events one block keeps.
    static constexpr int32_t kMaxEvents = 1025;

    YMIDIEventQueue();

    /// Appends an event; false (and nothing queued) when kMaxEvents are already queued.
    /// Audio thread; never allocates, never waits.
    bool Append(int32_t offset, const uint8_t* message) noexcept;

    /// Inserts an event in offset order: after every queued event of the same or an earlier offset,
    /// and never before the events being dispatched (SetDispatched). False (and nothing queued)
    /// when kMaxEvents are already queued. Audio thread; never allocates, never waits.
    bool Insert(int32_t offset, const uint8_t* message) noexcept;
    /// Marks the first count events as being dispatched: an event scheduled while they are handled
    /// goes after them, even at an earlier offset. 0 when no dispatch is under way.
    void SetDispatched(int32_t count) noexcept { m_dispatched = count; }

    /// Orders the events by offset; events of equal offset keep their scheduling order.
    /// Audio thread; never allocates, never waits.
    void SortByOffset() noexcept;

    /// Removes the first count events (all of them when count is larger); keeps the storage.
    void RemoveFirst(int32_t count) noexcept;
    /// Subtracts n from every event's offset, down to 0 at the lowest: an event that was due
    /// stays due, and the events keep their order.
    void Advance(int32_t n) noexcept;
    /// Removes every event; keeps the storage.
    void Clear() noexcept { m_events.SetCountRaw(0); }

    /// Number of queued events.
    int32_t Count() const noexcept { return m_events.Count(); }
    /// Event i (0 <= i < Count()).
    const YMIDIScheduledEvent& operator[](int32_t i) const noexcept { return m_events[i]; }
    /// Storage capacity, in events.
    int32_t Capacity() const noexcept { return m_events.Capacity(); }

private:
    /// The array with its raw count setter opened to the queue, which keeps its storage.
    class Events : public YArray<YMIDIScheduledEvent>
    {
    public:
        using YArray<YMIDIScheduledEvent>::SetCountRaw;
    };

    Events m_events;
    /// Room for one copy of the queue, used by the sort.
    YArray<YMIDIScheduledEvent> m_scratch;
    /// Events at the front that are being dispatched; insertions never go before them.
    int32_t m_dispatched = 0;
};
