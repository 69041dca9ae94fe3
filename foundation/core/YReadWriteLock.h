#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

/// Recursive reader/writer lock with owner tracking, writer preference and a back-off wait.
///
/// Exclusive holds are recursive for their owner, who may also take shared holds at once; a thread
/// that is the only reader may take the exclusive lock as well. A new reader defers to waiting
/// writers, but only in 8 of every 16 attempts, so that readers do not starve behind a stream of
/// writers; a thread that already reads, and every reader while the reader priority is raised,
/// never defers. Waiting threads never sleep on a kernel object: they poll the owner, pausing
/// longer and longer, and yield between rounds. An internal guard is held only for bookkeeping,
/// never while waiting, and is taken by spinning on tries, never by a blocking call, so a try
/// (wait false) returns at once and no use of the lock makes a system call that could wait.
class YReadWriteLock final : public YLock
{
public:
    YReadWriteLock() = default;
    ~YReadWriteLock() = default;
    YReadWriteLock(const YReadWriteLock&) = delete;
    YReadWriteLock& operator=(const YReadWriteLock&) = delete;

    /// Acquires a shared (mode 0) or exclusive (any other mode) hold; see the class comment. With
    /// wait false returns at once with the result of one attempt; with wait true returns true once
    /// held. spin keeps the last stage of each waiting round spinning instead of yielding.
    bool Lock(bool wait = true, int32_t mode = kExclusive, bool spin = false) override;

    /// Releases one hold of the given mode. An exclusive release is trusted to come from the owner; a
    /// shared release by a thread that holds no shared hold changes nothing.
    void Unlock(int32_t mode = kExclusive) override;

    /// Raises the reader priority before a shared request whose work must not wait behind writers
    /// (the audio path); while it is raised no reader defers to waiting writers. Audio thread; never
    /// allocates, never waits.
    void RaiseReaderPriority() noexcept { m_readerPriority.fetch_add(1); }
    /// Lowers the reader priority when the work under that hold is done. Audio thread; never
    /// allocates, never waits.
    void LowerReaderPriority() noexcept { m_readerPriority.fetch_sub(1); }

    /// Number of threads inside an exclusive Lock call that do not have the lock yet.
    int32_t WaitingWriterCount() const noexcept { return m_waitingWriters.load(); }

private:
    /// One thread that holds the lock shared.
    struct ReaderEntry
    {
        uint64_t threadId;
        int32_t count; ///< shared holds of that thread, at least 1 while the entry exists
        int32_t reserved;
    };

    bool LockExclusive(bool wait, bool spin, uint64_t self);
    bool LockShared(bool wait, bool spin, uint64_t self);
    /// Under the guard: no reader, or the caller is the only one.
    bool ReadersAdmitWriter(uint64_t self) const noexcept;
    /// Under the guard: the index of the caller's reader entry, or -1.
    int32_t FindReader(uint64_t self) const noexcept;
    /// Under the guard: one more shared hold for the caller.
    void AddSharedHold(uint64_t self);

    /// Protects the reader list and the owner while they are examined or changed.
    std::mutex m_guard;
    YSmallArray<ReaderEntry, 32, YArrayHeap::Plain> m_readers;
    std::atomic<int32_t> m_writerDepth{0};
    std::atomic<int32_t> m_waitingWriters{0};
    std::atomic<int32_t> m_readerPriority{0};
    /// The exclusive owner's thread id, 0 when none; changed under the guard, polled without it.
    std::atomic<uint64_t> m_owner{0};
};
