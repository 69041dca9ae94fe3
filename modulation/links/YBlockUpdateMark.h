#pragma once

#include "platform/threads/YThisThread.h"

#include <atomic>
#include <cstdint>

/// Marks the thread that runs a plug-in's per-block link update, so that the link owners it
/// reaches, also through dependents, only try their locks. Kept in the object rather than in a
/// thread-local, which would make a loaded library allocate on each new thread's first block.
/// Any thread; never allocates, never waits.
class YBlockUpdateMark
{
public:
    YBlockUpdateMark() = default;
    YBlockUpdateMark(const YBlockUpdateMark&) noexcept {}
    YBlockUpdateMark& operator=(const YBlockUpdateMark&) noexcept { return *this; }

    /// Whether the calling thread runs the per-block update, its own or the outer one it follows.
    bool IsCurrent() const noexcept
    {
        if (m_thread.load(std::memory_order_acquire) == YThisThread::Id())
            return true;
        const YBlockUpdateMark* const outer = m_outer.load(std::memory_order_acquire);
        return outer != nullptr && outer->IsCurrent();
    }
    /// Counts the outer mark's thread as this one's too: a module's owners, reached from its
    /// parent's block (a macro control of the parent moving one of the module's), only try their
    /// locks as well. The outer mark outlives this one. Any thread; never waits.
    void Follow(const YBlockUpdateMark* outer) noexcept { m_outer.store(outer, std::memory_order_release); }

    /// Marks the calling thread for the scope's life; nested scopes keep the outer mark.
    class Scope
    {
    public:
        explicit Scope(YBlockUpdateMark& mark) noexcept
            : m_mark(mark), m_previous(mark.m_thread.exchange(YThisThread::Id(), std::memory_order_acq_rel))
        {
        }
        ~Scope() { m_mark.m_thread.store(m_previous, std::memory_order_release); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        YBlockUpdateMark& m_mark;
        uint64_t m_previous;
    };

private:
    std::atomic<uint64_t> m_thread{0};
    std::atomic<const YBlockUpdateMark*> m_outer{nullptr};
};
