#pragma once

#include "midi/processor/YMIDIScheduledEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YMIDIEventQueue;

/// MIDI events that arrived while the event lock was held elsewhere (a set-up, a state load, an
/// undo snapshot, a rebuild of the parameter list), kept in arrival order until the next block
/// moves them into the block's queue.
///
/// A bounded lock-free queue: any number of threads push, one thread at a time (the holder of the
/// plug-in's event lock) drains. Its storage is taken at construction, so pushing never allocates;
/// when it is full a new event is dropped and the ones already kept stay.
class YMIDISpill
{
public:
    /// Events kept at most; a power of two.
    static constexpr uint32_t kCapacity = 1024;

    YMIDISpill();
    YMIDISpill(const YMIDISpill&) = delete;
    YMIDISpill& operator=(const YMIDISpill&) = delete;

    /// Keeps one event (offset at the processing rate, 4 message bytes); false when full.
    /// Any thread; never allocates, never waits.
    bool Push(int32_t offset, const uint8_t* message) noexcept;
    /// Keeps the mark of a block of frames (at the processing rate) that ran without the event
    /// lock: the events that arrived before it (queued or kept) were meant for that block or
    /// later, so the drain moves them on by its frames when it reaches the mark, and they come
    /// before the events that follow it. False when full. Audio thread; never allocates, never
    /// waits.
    bool PushLateBlock(int32_t frames) noexcept;
    /// Moves the kept events into the queue in arrival order (each to its offset's place; a late
    /// block's mark moves every queued event on by its frames) and stops at an event that is still
    /// being written, or when the queue is full (what stays is moved next time). Only under the
    /// plug-in's event lock. Audio thread; never allocates.
    void DrainInto(YMIDIEventQueue& queue) noexcept;
    /// Whether no event is kept (or being written).
    bool IsEmpty() const noexcept
    {
        return m_pushPosition.load(std::memory_order_acquire) == m_drainPosition.load(std::memory_order_acquire);
    }

private:
    /// 16 bytes. Positions are 32-bit and wrap: a cell's lag behind a position is their
    /// difference as a signed number, which stays within the capacity.
    struct Cell
    {
        std::atomic<uint32_t> sequence;
        YMIDIScheduledEvent event;
        /// Above 0: the cell is a late block's mark of that many frames, not an event.
        int32_t lateFrames = 0;
    };

    /// Fills the next free cell; false when full.
    bool Fill(int32_t offset, const uint8_t* message, int32_t lateFrames) noexcept;

    std::unique_ptr<Cell[]> m_cells;
    alignas(64) std::atomic<uint32_t> m_pushPosition{0};
    alignas(64) std::atomic<uint32_t> m_drainPosition{0};
};
