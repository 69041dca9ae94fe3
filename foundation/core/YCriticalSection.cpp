#include "foundation/core/YCriticalSection.h"

#include "platform/threads/YThisThread.h"

// The section is one word, m_owner: the holder's thread id, 0 while free, and bit 0 set while a
// caller waits for it (an id, the address of the thread's own descriptor, is always even). A try
// and a release are one atomic step each on that word, with no call into the system's thread
// library: the audio thread tries several sections every block. Callers that wait line up on
// m_mutex, so a waiting call is still the system's blocking lock call it always was, and the one at
// the head of the line marks the word and sleeps on it until the holder lets go.

namespace
{

constexpr uint64_t kWaiting = 1;

} // namespace

bool YCriticalSection::Lock(bool wait, int32_t, bool)
{
    // The holder enters again by its depth alone: no system call, so a thread that holds the
    // section (the audio thread under its block's locks) never reaches a call that could wait.
    const uint64_t self = YThisThread::Id();
    uint64_t word = m_owner.load(std::memory_order_relaxed);
    if ((word & ~kWaiting) == self)
    {
        ++m_depth;
        return true;
    }
    if (!wait)
    {
        uint64_t free = 0;
        if (!m_owner.compare_exchange_strong(free, self, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        Entered();
        return true;
    }
    const std::lock_guard<std::mutex> line(m_mutex);
    word = m_owner.load(std::memory_order_relaxed);
    for (;;)
    {
        if (word == 0)
        {
            if (m_owner.compare_exchange_weak(word, self, std::memory_order_acquire, std::memory_order_relaxed))
                break;
            continue;
        }
        // The mark tells the holder's release to wake this caller; a release between this step
        // and the wait changes the word, so the wait returns at once.
        if ((word & kWaiting) == 0 &&
            !m_owner.compare_exchange_weak(word, word | kWaiting, std::memory_order_relaxed, std::memory_order_relaxed))
            continue;
        m_owner.wait(word | kWaiting, std::memory_order_relaxed);
        word = m_owner.load(std::memory_order_relaxed);
    }
    Entered();
    return true;
}

void YCriticalSection::Entered() noexcept
{
    m_depth = 1;
}

void YCriticalSection::Unlock(int32_t)
{
    if (--m_depth > 0)
        return;
    if ((m_owner.exchange(0, std::memory_order_release) & kWaiting) != 0)
        m_owner.notify_all();
}

bool YCriticalSection::IsHeldByThisThread() const noexcept
{
    // Only the holder stores its own id, so a thread that reads its own id here holds the section.
    return (m_owner.load(std::memory_order_relaxed) & ~kWaiting) == YThisThread::Id();
}
