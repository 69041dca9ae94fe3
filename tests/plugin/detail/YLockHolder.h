#pragma once

#include "foundation/core/YLock.h"

#include <atomic>
#include <thread>

/// Holds a plug-in lock on another thread for as long as it lives, as a set-up, a state load or an
/// undo snapshot does: the lock is held once the constructor returns and released by the destructor.
class YLockHolder
{
public:
    explicit YLockHolder(YLock& lock)
        : m_thread([this, &lock] {
              lock.Lock();
              m_stage = 1;
              while (m_stage.load() != 2)
                  std::this_thread::yield();
              lock.Unlock();
          })
    {
        while (m_stage.load() != 1)
            std::this_thread::yield();
    }
    ~YLockHolder()
    {
        m_stage = 2;
        m_thread.join();
    }
    YLockHolder(const YLockHolder&) = delete;
    YLockHolder& operator=(const YLockHolder&) = delete;

private:
    std::atomic<int> m_stage{0};
    std::thread m_thread;
};
