#pragma once

#include "foundation/core/YLock.h"
#include "platform/threads/YThisThread.h"

#include <atomic>
#include <cstdint>

/// Lock of a structure that many threads read at once and one thread now and then builds again.
///
/// A shared hold (a read) is one atomic step on one word, which counts the readers and marks a
/// rebuild: readers never wait for each other, and a read only fails while a rebuild runs on
/// another thread. An exclusive hold (a rebuild) marks the word, so that no new read begins, and
/// waits on its own thread until the reads in flight of other threads have ended. Rebuilds are
/// recursive for their thread, which also reads while it rebuilds; a thread that reads may begin a
/// rebuild too (a listener called under a read may rebuild the structure, as under a recursive
/// lock): it waits only for the other threads' reads, and its own read goes on over the rebuilt
/// structure. Each reading thread is known by a place of its own in the lock, of which there are
/// `kReaderPlaces`; a thread beyond them reads untracked and must not rebuild while it reads.
/// Waiting callers pause and yield; none sleeps on a kernel object.
class YRebuildLock final : public YLock
{
public:
    YRebuildLock() = default;
    ~YRebuildLock() = default;
    YRebuildLock(const YRebuildLock&) = delete;
    YRebuildLock& operator=(const YRebuildLock&) = delete;

    /// Takes a read (mode 0) or a rebuild (any other mode). With wait false it returns at once: a
    /// read fails only while another thread rebuilds; a rebuild only while any other thread reads
    /// or rebuilds. With wait true it returns true once held. spin is ignored.
    bool Lock(bool wait = true, int32_t mode = kExclusive, bool spin = false) override;

    /// Ends one read (mode 0) or one level of a rebuild (any other mode) of the calling thread.
    void Unlock(int32_t mode = kExclusive) override;

    /// Lock(false, kShared) without the call. Audio thread; never allocates, never waits.
    bool TryRead() noexcept
    {
        const uint64_t self = YThisThread::Id();
        const uint32_t word = m_word.fetch_add(1, std::memory_order_acquire);
        if ((word & kRebuilding) != 0 && m_owner.load(std::memory_order_relaxed) != self)
        {
            m_word.fetch_sub(1, std::memory_order_release);
            return false;
        }
        CountRead(self, 1);
        return true;
    }
    /// Unlock(kShared) without the call. Audio thread; never allocates, never waits.
    void EndRead() noexcept
    {
        CountRead(YThisThread::Id(), -1);
        m_word.fetch_sub(1, std::memory_order_release);
    }

    /// Threads told apart among the readers at one time.
    static constexpr int32_t kReaderPlaces = 8;

private:
    /// The mark of a running rebuild; the bits below it count the reads in flight.
    static constexpr uint32_t kRebuilding = 0x80000000u;

    /// A reading thread's place: its id (0 when free, claimed by the thread itself) and its reads,
    /// which only that thread touches.
    struct ReaderPlace
    {
        std::atomic<uint64_t> thread{0};
        int32_t reads = 0;
    };

    /// Moves the calling thread's count of reads by step, taking a free place for its first read
    /// and freeing it after its last (no free place: the read goes untracked).
    void CountRead(uint64_t self, int32_t step) noexcept;
    /// The reads in flight of the calling thread that its place counts.
    int32_t OwnReads(uint64_t self) const noexcept;

    bool TryRebuild(uint64_t self) noexcept;
    void Rebuild(uint64_t self) noexcept;

    std::atomic<uint32_t> m_word{0};
    /// The rebuilding thread's id, 0 when none; only that thread stores its own id.
    std::atomic<uint64_t> m_owner{0};
    /// Levels of the running rebuild; only touched by its thread.
    int32_t m_depth = 0;
    ReaderPlace m_readers[kReaderPlaces];
};
