#include "plugin/automation/YMIDIEventQueue.h"

#include <cstring>

YMIDIEventQueue::YMIDIEventQueue()
{
    // Exactly the most events a block keeps (the arrays' growth rule would round it up to 2048).
    m_events.SetCapacity(kMaxEvents);
    m_scratch.SetCapacity(kMaxEvents);
}

bool YMIDIEventQueue::Append(int32_t offset, const uint8_t* message) noexcept
{
    const int32_t count = m_events.Count();
    if (count >= kMaxEvents)
        return false;
    YMIDIScheduledEvent& e = m_events.Data()[count];
    e.offset = offset;
    std::memcpy(e.message, message, 4);
    m_events.SetCountRaw(count + 1);
    return true;
}

bool YMIDIEventQueue::Insert(int32_t offset, const uint8_t* message) noexcept
{
    const int32_t count = m_events.Count();
    if (count >= kMaxEvents)
        return false;
    YMIDIScheduledEvent* const e = m_events.Data();
    // Hosts deliver their events mostly in order, so the place is found from the back.
    const int32_t floor = m_dispatched < count ? m_dispatched : count;
    int32_t at = count;
    while (at > floor && e[at - 1].offset > offset)
        --at;
    if (at < count)
        std::memmove(e + at + 1, e + at, sizeof(YMIDIScheduledEvent) * static_cast<std::size_t>(count - at));
    e[at].offset = offset;
    std::memcpy(e[at].message, message, 4);
    m_events.SetCountRaw(count + 1);
    return true;
}

void YMIDIEventQueue::SortByOffset() noexcept
{
    YMIDIScheduledEvent* e = m_events.Data();
    const int32_t count = m_events.Count();
    // Hosts mostly deliver events in order, which the insertion sort passes in one sweep; long
    // unordered runs go through a stable merge into the scratch block instead, which gives the
    // same order without the quadratic cost.
    constexpr int32_t kRun = 32;
    for (int32_t start = 0; start < count; start += kRun)
    {
        const int32_t end = start + kRun < count ? start + kRun : count;
        for (int32_t i = start + 1; i < end; ++i)
        {
            const YMIDIScheduledEvent item = e[i];
            int32_t j = i;
            while (j > start && e[j - 1].offset > item.offset)
            {
                e[j] = e[j - 1];
                --j;
            }
            e[j] = item;
        }
    }
    if (count <= kRun)
        return;
    YMIDIScheduledEvent* from = e;
    YMIDIScheduledEvent* to = m_scratch.Data();
    for (int32_t width = kRun; width < count; width *= 2)
    {
        for (int32_t left = 0; left < count; left += 2 * width)
        {
            const int32_t mid = left + width < count ? left + width : count;
            const int32_t right = left + 2 * width < count ? left + 2 * width : count;
            int32_t a = left;
            int32_t b = mid;
            int32_t k = left;
            // Taking from the left run unless the right one is strictly earlier keeps equal
            // offsets in their scheduling order.
            while (a < mid && b < right)
                to[k++] = from[b].offset < from[a].offset ? from[b++] : from[a++];
            while (a < mid)
                to[k++] = from[a++];
            while (b < right)
                to[k++] = from[b++];
        }
        YMIDIScheduledEvent* const swap = from;
        from = to;
        to = swap;
    }
    if (from != e)
        std::memcpy(e, from, sizeof(YMIDIScheduledEvent) * static_cast<std::size_t>(count));
}

void YMIDIEventQueue::RemoveFirst(int32_t count) noexcept
{
    const int32_t total = m_events.Count();
    if (count <= 0)
        return;
    if (count >= total)
    {
        Clear();
        return;
    }
    std::memmove(m_events.Data(), m_events.Data() + count, sizeof(YMIDIScheduledEvent) * static_cast<std::size_t>(total - count));
    m_events.SetCountRaw(total - count);
}

void YMIDIEventQueue::Advance(int32_t n) noexcept
{
    for (YMIDIScheduledEvent& e : m_events)
        e.offset = e.offset > n ? e.offset - n : 0;
}
