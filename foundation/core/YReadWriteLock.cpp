#include "foundation/core/YReadWriteLock.h"

#include "platform/threads/YThisThread.h"

namespace
{

/// Up to count polls, each after pauses processor pauses; true at the first poll that succeeds.
template <typename Poll> bool PollStage(int32_t count, int32_t pauses, Poll& poll)
{
    for (int32_t i = 0; i < count; ++i)
    {
        for (int32_t p = 0; p < pauses; ++p)
            YThisThread::Pause();
        if (poll())
            return true;
    }
    return false;
}

/// One round of waiting: plain polls, then polls after short pauses, then a yield or (spin) polls
/// after longer pauses. It ends at the first successful poll or after the last stage; either way
/// the caller repeats its grant test. Short holds are thus waited out without a system call.
template <typename Poll> void BackOff(bool spin, Poll poll)
{
    if (PollStage(64, 0, poll) || PollStage(256, 1, poll) || PollStage(256, 4, poll))
        return;
    if (spin)
        PollStage(256, 16, poll);
    else
        YThisThread::SwitchToThread();
}

/// Holds the guard for a scope. The guard is held only for a few instructions of bookkeeping and
/// never while waiting, so it is taken by trying, never by a blocking call: a try of the lock
/// gives up after a short spin (the try fails, as when the lock is held), every other use spins
/// until it has it, yielding now and then.
class GuardHold
{
public:
    GuardHold(std::mutex& guard, bool giveUp) noexcept : m_guard(guard)
    {
        constexpr int32_t kTrySpins = 64;
        for (int32_t spins = 0; !m_guard.try_lock(); ++spins)
        {
            if (giveUp && spins >= kTrySpins)
                return;
            if (spins % 1024 == 1023)
                YThisThread::SwitchToThread();
            else
                YThisThread::Pause();
        }
        m_held = true;
    }
    ~GuardHold()
    {
        if (m_held)
            m_guard.unlock();
    }
    GuardHold(const GuardHold&) = delete;
    GuardHold& operator=(const GuardHold&) = delete;

    bool Held() const noexcept { return m_held; }

private:
    std::mutex& m_guard;
    bool m_held = false;
};

} // namespace

bool YReadWriteLock::Lock(bool wait, int32_t mode, bool spin)
{
    const uint64_t self = YThisThread::Id();
    return mode != kShared ? LockExclusive(wait, spin, self) : LockShared(wait, spin, self);
}

bool YReadWriteLock::LockExclusive(bool wait, bool spin, uint64_t self)
{
    if (m_owner.load() == self)
    {
        m_writerDepth.fetch_add(1);
        return true;
    }
    m_waitingWriters.fetch_add(1);
    for (;;)
    {
        {
            const GuardHold guard(m_guard, !wait);
            if (!guard.Held())
            {
                m_waitingWriters.fetch_sub(1);
                return false;
            }
            // The reader priority plays no part for writers.
            if (m_owner.load() == 0 && ReadersAdmitWriter(self))
            {
                m_waitingWriters.fetch_sub(1);
                m_writerDepth.store(1);
                m_owner.store(self);
                return true;
            }
            if (!wait)
            {
                m_waitingWriters.fetch_sub(1);
                return false;
            }
        }
        BackOff(spin, [&] {
            if (m_owner.load() != 0)
                return false;
            const GuardHold guard(m_guard, false);
            return ReadersAdmitWriter(self);
        });
    }
}

bool YReadWriteLock::LockShared(bool wait, bool spin, uint64_t self)
{
    if (m_owner.load() == self)
    {
        const GuardHold guard(m_guard, !wait);
        if (!guard.Held())
            return false;
        AddSharedHold(self);
        return true;
    }
    // Attempts and polls of this call: in the second half of every group of 16 a new reader enters
    // even while writers wait.
    uint32_t attempts = 0;
    const auto admitsWithoutEntry = [&] {
        return attempts % 16 >= 8 || m_readerPriority.load() != 0 || m_waitingWriters.load() == 0;
    };
    for (;;)
    {
        {
            const GuardHold guard(m_guard, !wait);
            if (!guard.Held())
                return false;
            if (m_owner.load() == 0 && (admitsWithoutEntry() || FindReader(self) >= 0))
            {
                AddSharedHold(self);
                return true;
            }
            if (!wait)
                return false;
        }
        BackOff(spin, [&] {
            ++attempts;
            if (m_owner.load() != 0)
                return false;
            if (admitsWithoutEntry())
                return true;
            const GuardHold guard(m_guard, false);
            return FindReader(self) >= 0;
        });
    }
}

void YReadWriteLock::Unlock(int32_t mode)
{
    const GuardHold guard(m_guard, false);
    if (mode != kShared)
    {
        if (m_writerDepth.fetch_sub(1) - 1 <= 0)
            m_owner.store(0);
        return;
    }
    const int32_t index = FindReader(YThisThread::Id());
    if (index < 0)
        return;
    if (m_readers[index].count <= 1)
        m_readers.RemoveAt(index, true);
    else
        --m_readers[index].count;
}

bool YReadWriteLock::ReadersAdmitWriter(uint64_t self) const noexcept
{
    const int32_t count = m_readers.Count();
    return count == 0 || (count == 1 && m_readers[0].threadId == self);
}

int32_t YReadWriteLock::FindReader(uint64_t self) const noexcept
{
    for (int32_t i = 0; i < m_readers.Count(); ++i)
    {
        if (m_readers[i].threadId == self && m_readers[i].count > 0)
            return i;
    }
    return -1;
}

void YReadWriteLock::AddSharedHold(uint64_t self)
{
    const int32_t index = FindReader(self);
    if (index >= 0)
        ++m_readers[index].count;
    else
        m_readers.Add(ReaderEntry{self, 1, 0});
}
