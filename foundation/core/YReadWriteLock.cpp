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
            std::lock_guard<std::mutex> guard(m_guard);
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
            std::lock_guard<std::mutex> guard(m_guard);
            return ReadersAdmitWriter(self);
        });
    }
}

bool YReadWriteLock::LockShared(bool wait, bool spin, uint64_t self)
{
    if (m_owner.load() == self)
    {
        std::lock_guard<std::mutex> guard(m_guard);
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
            std::lock_guard<std::mutex> guard(m_guard);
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
            std::lock_guard<std::mutex> guard(m_guard);
            return FindReader(self) >= 0;
        });
    }
}

void YReadWriteLock::Unlock(int32_t mode)
{
    std::lock_guard<std::mutex> guard(m_guard);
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
