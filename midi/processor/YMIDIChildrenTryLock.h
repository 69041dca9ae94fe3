#pragma once

#include "midi/processor/YMIDIProcessorBase.h"

#include <cstdint>

/// The locks of a MIDI node's children (and theirs), tried for a scope by a caller that holds the
/// node's own lock, so that the events it forwards in the scope reach them without a blocking lock
/// call. The locks taken are let go as they were taken, whatever the children are by then. With
/// tryThem false nothing is tried and Held() is false. Audio thread; never allocates, never waits.
class YMIDIChildrenTryLock
{
public:
    YMIDIChildrenTryLock(YMIDIProcessorBase& node, bool tryThem)
    {
        m_held = tryThem && node.TryLockChildren(m_taken, kRoom, m_count);
        if (!m_held)
            Release();
    }
    ~YMIDIChildrenTryLock() { Release(); }
    YMIDIChildrenTryLock(const YMIDIChildrenTryLock&) = delete;
    YMIDIChildrenTryLock& operator=(const YMIDIChildrenTryLock&) = delete;

    /// Whether every child's lock was taken.
    bool Held() const noexcept { return m_held; }

private:
    /// The most locks a tree of children may hold; a larger tree counts as busy.
    static constexpr int32_t kRoom = 64;

    void Release()
    {
        while (m_count > 0)
            m_taken[--m_count]->Unlock();
    }

    YLock* m_taken[kRoom];
    int32_t m_count = 0;
    bool m_held = false;
};
