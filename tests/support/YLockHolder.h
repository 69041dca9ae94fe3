#pragma once

#include "foundation/core/YLock.h"

#include <atomic>
#include <thread>

/// Holds a lock on a thread of its own, as an editor or a settings load would, from construction
/// until Release (or destruction): the audio-side code under test finds it busy meanwhile.
class YLockHolder
{
public:
    explicit YLockHolder(YLock& lock) : m_thread([this, &lock] {
        lock.Lock();
        m_state = 1;
        while (m_state != 2)
            std::this_thread::yield();
        lock.Unlock();
    })
    {
        while (m_state != 1)
            std::this_thread::yield();
    }
    ~YLockHolder() { Release(); }
    YLockHolder(const YLockHolder&) = delete;
    YLockHolder& operator=(const YLockHolder&) = delete;

    /// Lets the lock go and waits for the holding thread to end.
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_state = 2;
        m_thread.join();
    }

private:
    std::atomic<int> m_state{0};
    std::thread m_thread;
};
