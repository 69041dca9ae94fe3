#include "foundation/core/YGlobalLock.h"

#include "foundation/core/YCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace
{

std::atomic<bool> s_globalLockActive{false};

} // namespace

YCriticalSection& GetGlobalCriticalSection() noexcept
{
    // Built on first use and never destroyed: code that runs while the process shuts down may still
    // pass through the lock.
    alignas(YCriticalSection) static unsigned char storage[sizeof(YCriticalSection)];
    static YCriticalSection* const section = ::new (storage) YCriticalSection();
    return *section;
}

void EnterGlobalLock()
{
    if (!s_globalLockActive.load(std::memory_order_acquire))
        return;
    GetGlobalCriticalSection().Lock(true, 1, false);
}

bool TryEnterGlobalLock(bool& entered) noexcept
{
    entered = false;
    if (!s_globalLockActive.load(std::memory_order_acquire))
        return true;
    entered = GetGlobalCriticalSection().Lock(false, 1, false);
    return entered;
}

void LeaveGlobalLock() noexcept
{
    // Leaving is paired with the holds this thread has, not with the active flag, so that switching
    // the flag while a thread is inside neither leaves the section held for ever nor releases a
    // section this thread does not hold. The section knows its holder and its depth, so no
    // thread-local count is needed (a library loaded at run time would allocate one per thread).
    YCriticalSection& section = GetGlobalCriticalSection();
    if (!section.IsHeldByThisThread())
        return;
    section.Unlock(1);
}

void SetGlobalLockActive(bool active) noexcept
{
    s_globalLockActive.store(active, std::memory_order_release);
}

bool IsGlobalLockActive() noexcept
{
    return s_globalLockActive.load(std::memory_order_acquire);
}
