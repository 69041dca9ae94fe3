#pragma once

#include "plugin/automation/YMIDIEventQueue.h"
#include "plugin/automation/YMIDISpill.h"

#include <cstdint>

/// The MIDI output events an adapter was given while another thread held its output lock: kept
/// without waiting, in the order made, until the next holder of the lock queues them before its
/// own. The storage is taken at construction.
class YSpilledMIDI
{
public:
    /// Keeps one event (false when full: it is dropped). Any thread; never allocates, never waits.
    bool Push(int32_t offset, const uint8_t* message) noexcept { return m_spill.Push(offset, message); }

    /// Hands every kept event, oldest first, to queue(offset, message). Under the adapter's
    /// output lock; never waits.
    template <typename Queue>
    void TakeAll(Queue&& queue)
    {
        if (m_spill.IsEmpty())
            return;
        m_spill.DrainInto(m_taken);
        for (int32_t i = 0; i < m_taken.Count(); ++i)
            queue(m_taken[i].offset, m_taken[i].message);
        m_taken.Clear();
    }

private:
    YMIDISpill m_spill;
    YMIDIEventQueue m_taken;
};
