#include "foundation/core/YRebuildLock.h"

// Every step on m_word is a read-modify-write, so a read and a rebuild that begin at once are put
// in one order by the word itself: either the read's count is in the word the rebuild marks (and
// the rebuild waits for it), or the read finds the mark (and gives up). A read's end releases what
// it read to the rebuild's acquiring poll; the rebuild's end releases the new structure to the
// acquiring step of every later read.

namespace
{

/// Waits a moment before the caller looks again: processor pauses first, then a yield.
void BackOff(int32_t& round) noexcept
{
    constexpr int32_t kPausingRounds = 64;
    if (round < kPausingRounds)
    {
        for (int32_t p = 0; p <= round; ++p)
            YThisThread::Pause();
        ++round;
        return;
    }
    YThisThread::SwitchToThread();
}

} // namespace

bool YRebuildLock::Lock(bool wait, int32_t mode, bool)
{
    if (mode == kShared)
    {
        for (int32_t round = 0; !TryRead(); BackOff(round))
            if (!wait)
                return false;
        return true;
    }
    const uint64_t self = YThisThread::Id();
    if (m_owner.load(std::memory_order_relaxed) == self)
    {
        ++m_depth;
        return true;
    }
    if (!wait)
        return TryRebuild(self);
    Rebuild(self);
    return true;
}

void YRebuildLock::Unlock(int32_t mode)
{
    if (mode == kShared)
    {
        EndRead();
        return;
    }
    if (--m_depth > 0)
        return;
    m_word.fetch_and(~kRebuilding, std::memory_order_release);
    m_owner.store(0, std::memory_order_release);
}

void YRebuildLock::CountRead(uint64_t self, int32_t step) noexcept
{
    for (ReaderPlace& place : m_readers)
        if (place.thread.load(std::memory_order_relaxed) == self)
        {
            place.reads += step;
            if (place.reads == 0)
                place.thread.store(0, std::memory_order_release);
            return;
        }
    if (step < 0)
        return; // an untracked read
    for (ReaderPlace& place : m_readers)
    {
        uint64_t free = 0;
        if (place.thread.compare_exchange_strong(free, self, std::memory_order_acquire, std::memory_order_relaxed))
        {
            place.reads = step;
            return;
        }
    }
}

int32_t YRebuildLock::OwnReads(uint64_t self) const noexcept
{
    for (const ReaderPlace& place : m_readers)
        if (place.thread.load(std::memory_order_relaxed) == self)
            return place.reads;
    return 0;
}

bool YRebuildLock::TryRebuild(uint64_t self) noexcept
{
    uint64_t none = 0;
    if (!m_owner.compare_exchange_strong(none, self, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    // Only when no other thread reads: a try never keeps readers out while it would wait for them.
    uint32_t idle = static_cast<uint32_t>(OwnReads(self));
    if (!m_word.compare_exchange_strong(idle, idle | kRebuilding, std::memory_order_acquire, std::memory_order_relaxed))
    {
        m_owner.store(0, std::memory_order_release);
        return false;
    }
    m_depth = 1;
    return true;
}

void YRebuildLock::Rebuild(uint64_t self) noexcept
{
    int32_t round = 0;
    for (uint64_t none = 0;
         !m_owner.compare_exchange_weak(none, self, std::memory_order_acquire, std::memory_order_relaxed);
         none = 0)
        BackOff(round);
    // From the mark on no read of another thread begins; the reads in flight end on their own
    // threads. This thread's own reads (a rebuild begun under a read) go on.
    m_word.fetch_or(kRebuilding, std::memory_order_acq_rel);
    const uint32_t own = static_cast<uint32_t>(OwnReads(self));
    round = 0;
    while ((m_word.load(std::memory_order_acquire) & ~kRebuilding) != own)
        BackOff(round);
    m_depth = 1;
}
