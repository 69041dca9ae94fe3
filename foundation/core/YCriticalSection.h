#pragma once

#include "foundation/core/YLock.h"
#include "platform/threads/YThisThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>

/// Recursive mutual-exclusion lock: the holding thread may lock again and must unlock as many
/// times; it enters again by its nesting depth alone, without a system call. With wait false Lock
/// only tries and never waits for another holder.
class YCriticalSection final : public YLock
{
public:
    YCriticalSection() = default;
    ~YCriticalSection() = default;
    YCriticalSection(const YCriticalSection&) = delete;
    YCriticalSection& operator=(const YCriticalSection&) = delete;

    /// Enters the section (wait true, result true) or tries to (wait false, result its success);
    /// mode and spin are ignored. With wait false: audio thread; never allocates, never waits.
    bool Lock(bool wait = true, int32_t mode = kExclusive, bool spin = false) override;

    /// Leaves the section once; mode is ignored. Audio thread; never allocates, never waits.
    void Unlock(int32_t mode = kExclusive) override;

    /// Whether the calling thread holds the section, so that code which must not block others
    /// (a modal message, for one) can wait until it has let go. Never allocates, never waits.
    bool IsHeldByThisThread() const noexcept;

    /// Lock(false) without the call: enters again by depth, or takes the free section in one
    /// atomic step. Audio thread; never allocates, never waits.
    bool TryEnter() noexcept
    {
        // The free section first, the usual case: a failed step leaves the word it read, which
        // tells whether this thread holds the section already.
        const uint64_t self = YThisThread::Id();
        uint64_t word = 0;
        if (m_owner.compare_exchange_strong(word, self, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
        if ((word & ~kWaiting) != self)
            return false;
        ++m_depth;
        return true;
    }
    /// Takes the free section in one atomic step; false when any thread holds it, this one
    /// included (such a caller takes the road of TryEnter). Audio thread; never allocates, never
    /// waits.
    bool TryTake() noexcept
    {
        uint64_t word = 0;
        return m_owner.compare_exchange_strong(word, YThisThread::Id(), std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    /// Unlock without the call. Audio thread; never allocates, never waits.
    void Leave() noexcept
    {
        if (m_depth > 0)
        {
            --m_depth;
            return;
        }
        Release();
    }

    /// Leaves a section that TryTake took when the scope ends. Whatever entered it again inside the
    /// scope left it as often, so it is held once: it is released in one step. Audio thread; never
    /// allocates, never waits.
    class Taken
    {
    public:
        explicit Taken(YCriticalSection& section) noexcept : m_section(section) {}
        ~Taken() { m_section.Release(); }
        Taken(const Taken&) = delete;
        Taken& operator=(const Taken&) = delete;

    private:
        YCriticalSection& m_section;
    };

private:
    // Bit 0 of the owner word: a caller waits for the section (ids are even).
    static constexpr uint64_t kWaiting = 1;

    /// Frees a section held once.
    void Release() noexcept
    {
        if ((m_owner.exchange(0, std::memory_order_release) & kWaiting) != 0)
            m_owner.notify_all();
    }

    std::mutex m_mutex;
    // The holder's id (0: none) and how often it entered again beyond the first time (0 while
    // free: the last leave found it so); the count is only touched by the holder.
    std::atomic<uint64_t> m_owner{0};
    int32_t m_depth = 0;
};
