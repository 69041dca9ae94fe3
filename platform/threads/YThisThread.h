#pragma once

#include <cstdint>

/// The calling thread's identity and the processor's waiting primitives, as the lock code needs them.
class YThisThread
{
public:
    /// The identity of the calling thread, widened to 64 bits: distinct for every living thread and
    /// never 0, so 0 can mean "no thread". Audio thread; never allocates, never waits.
    static uint64_t Id() noexcept;

    /// One processor pause instruction: a polite busy-wait step that lets a sibling hardware thread
    /// run. Audio thread; never allocates, never waits.
    static void Pause() noexcept;

    /// Gives the rest of the calling thread's time slice to another ready thread, if there is one.
    static void SwitchToThread() noexcept;
};
