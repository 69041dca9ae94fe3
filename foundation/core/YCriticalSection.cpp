#include "foundation/core/YCriticalSection.h"

// The section is one word, m_owner: the holder's thread id, 0 while free, and bit 0 set while a
// caller waits for it (an id, the address of the thread's own descriptor, is always even). A try
// and a release are one atomic step each on that word, with no call into the system's thread
// library: the audio thread tries several sections every block. Callers that wait line up on
// m_mutex, so a waiting call is still the system's blocking lock call it always was, and the one at
// the head of the line marks the word and sleeps on it until the holder lets go.

bool YCriticalSection::Lock(bool wait, int32_t, bool)
{
    // The holder enters again by its depth alone: no system call, so a thread that holds the
    // section (the audio thread under its block's locks) never reaches a call that could wait.
    if (!wait || (m_owner.load(std::memory_order_relaxed) & ~kWaiting) == YThisThread::Id())
        return TryEnter();
    const uint64_t self = YThisThread::Id();
    const std::lock_guard<std::mutex> line(m_mutex);
    uint64_t word = m_owner.load(std::memory_order_relaxed);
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
    return true;
}

void YCriticalSection::Unlock(int32_t)
{
    Leave();
}

bool YCriticalSection::IsHeldByThisThread() const noexcept
{
    // Only the holder stores its own id, so a thread that reads its own id here holds the section.
    return (m_owner.load(std::memory_order_relaxed) & ~kWaiting) == YThisThread::Id();
}
