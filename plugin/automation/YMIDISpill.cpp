/*
 * Queues MIDI events and late-block markers in a fixed ring that several threads may push to
 * without a lock, and one thread at a time drains into the event queue. Each cell's sequence
 * number says whose turn it is: a pusher claims a position, fills the cell and publishes it, and
 * the drain then frees it for the next lap.
 */
#include "plugin/automation/YMIDISpill.h"

#include "plugin/automation/YMIDIEventQueue.h"

#include <cstring>

namespace
{
constexpr uint32_t kMask = YMIDISpill::kCapacity - 1;
static_assert((YMIDISpill::kCapacity & kMask) == 0, "the capacity is a power of two");
} // namespace

YMIDISpill::YMIDISpill() : m_cells(new Cell[kCapacity])
{
    static_assert(sizeof(Cell) == 16, "a cell is 16 bytes");
    // Each cell carries the position whose writer may fill it next; a filled cell carries that
    // position + 1, which tells the drain it is complete.
    for (uint32_t i = 0; i < kCapacity; ++i)
        m_cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool YMIDISpill::Push(int32_t offset, const uint8_t* message) noexcept
{
    return Fill(offset, message, 0);
}

bool YMIDISpill::PushLateBlock(int32_t frames) noexcept
{
    constexpr uint8_t kNone[4] = {0, 0, 0, 0};
    return frames > 0 && Fill(0, kNone, frames);
}

bool YMIDISpill::Fill(int32_t offset, const uint8_t* message, int32_t lateFrames) noexcept
{
    uint32_t position = m_pushPosition.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = m_cells[position & kMask];
        const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
        // The signed difference survives wraparound of the counters. Cell 5 starts at 5 (lag 0,
        // free), becomes 6 when filled and 5 + kCapacity when drained; a pusher one lap ahead that
        // still reads 6 gets a negative lag.
        const int32_t lag = static_cast<int32_t>(sequence - position);
        if (lag == 0)
        {
            if (m_pushPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.event.offset = offset;
                std::memcpy(cell.event.message, message, 4);
                cell.lateFrames = lateFrames;
                // The release store comes last, so a drain that sees position + 1 also sees the
                // whole event.
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lag < 0)
        {
            return false; // the drain has not freed this cell yet: full
        }
        else
        {
            position = m_pushPosition.load(std::memory_order_relaxed);
        }
    }
}

void YMIDISpill::DrainInto(YMIDIEventQueue& queue) noexcept
{
    uint32_t position = m_drainPosition.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = m_cells[position & kMask];
        if (cell.sequence.load(std::memory_order_acquire) != position + 1)
            break;
        // A marker shifts only what is queued by then, including events pushed before it: with 64
        // late frames, offset 100 becomes 36 and 40 becomes 0. Later pushes keep their offsets.
        if (cell.lateFrames > 0)
            queue.Advance(cell.lateFrames);
        else if (!queue.Insert(cell.event.offset, cell.event.message))
            break;
        // Not reached when the queue refuses the event, so that cell stays filled and the next
        // drain resumes with it.
        cell.sequence.store(position + kCapacity, std::memory_order_release);
        ++position;
    }
    m_drainPosition.store(position, std::memory_order_relaxed);
}

