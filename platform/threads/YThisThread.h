#pragma once

#include <cstdint>

/// The calling thread's identity and the processor's waiting primitives, as the lock code needs them.
class YThisThread
{
public:
    /// The identity of the calling thread, widened to 64 bits: distinct for every living thread and
    /// never 0, so 0 can mean "no thread". Audio thread; never allocates, never waits.
    ///
    /// The thread register's value (the thread's own descriptor, which the system's thread
    /// functions return too), read inline: the lock paths ask several times a block, and neither a
    /// call nor thread-local data of this library (which a library loaded at run time would have to
    /// allocate on each new thread's first use) is needed for it.
    static uint64_t Id() noexcept { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

    /// One processor pause instruction: a polite busy-wait step that lets a sibling hardware thread
    /// run. Audio thread; never allocates, never waits.
    static void Pause() noexcept;

    /// Gives the rest of the calling thread's time slice to another ready thread, if there is one.
    static void SwitchToThread() noexcept;
};
