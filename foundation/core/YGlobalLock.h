#pragma once

class YCriticalSection;

/// Enters the library-wide critical section when it is active; otherwise does nothing. Recursive
/// for its holder. The lock is active only between the set-up and the release of the shared
/// framework state, which guard event connections with it.
void EnterGlobalLock();

/// Enters the library-wide critical section only when that needs no wait: true when it is off
/// (nothing to enter; entered is then false), free or already held by this thread. Audio thread;
/// never allocates, never waits.
bool TryEnterGlobalLock(bool& entered) noexcept;

/// Leaves the library-wide critical section once for each EnterGlobalLock of this thread that
/// entered it; otherwise does nothing. Never throws.
void LeaveGlobalLock() noexcept;

/// Switches the library-wide lock on (set-up of the shared framework state, as its last step) or off
/// (its release, once the threads that take it have stopped). Off at load.
void SetGlobalLockActive(bool active) noexcept;

/// True while the library-wide lock is on.
bool IsGlobalLockActive() noexcept;

/// The library-wide critical section itself; it exists for the whole life of the process.
YCriticalSection& GetGlobalCriticalSection() noexcept;

/// Holds the library-wide lock for a scope: EnterGlobalLock on construction, LeaveGlobalLock on
/// destruction.
class YGlobalLock
{
public:
    YGlobalLock() { EnterGlobalLock(); }
    ~YGlobalLock() { LeaveGlobalLock(); }
    YGlobalLock(const YGlobalLock&) = delete;
    YGlobalLock& operator=(const YGlobalLock&) = delete;
};

/// Holds the library-wide lock for a scope when it can be taken without waiting: the audio
/// thread's form, which leaves what needs the lock for later when another thread holds it.
class YGlobalTryLock
{
public:
    YGlobalTryLock() noexcept : m_held(TryEnterGlobalLock(m_entered)) {}
    ~YGlobalTryLock()
    {
        if (m_entered)
            LeaveGlobalLock();
    }
    YGlobalTryLock(const YGlobalTryLock&) = delete;
    YGlobalTryLock& operator=(const YGlobalTryLock&) = delete;

    /// Whether the scope may touch what the lock guards.
    bool Held() const noexcept { return m_held; }

private:
    bool m_entered = false;
    bool m_held;
};
