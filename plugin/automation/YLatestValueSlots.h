#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

/// The latest value per host parameter index that one thread posts for another to take: a newer
/// post replaces an older one that was not taken yet, so the taker always sees the latest value
/// and never an older one after it. One atomic step per slot on either side.
///
/// Sized outside the audio thread (with the host parameter list, under its lock); posting and
/// taking never allocate and never wait.
class YLatestValueSlots
{
public:
    YLatestValueSlots() = default;
    YLatestValueSlots(const YLatestValueSlots&) = delete;
    YLatestValueSlots& operator=(const YLatestValueSlots&) = delete;

    /// count empty slots, dropping what was posted. Not while another thread posts or takes.
    void Resize(int32_t count);
    /// Number of slots.
    int32_t Count() const noexcept { return m_count; }

    /// Posts the value of slot index (outside 0..Count()-1: ignored); a NaN is ignored.
    /// Any thread; never allocates, never waits.
    void Post(int32_t index, double value) noexcept;
    /// Empties slot index; true, with the value, when it held one. Any thread; never waits.
    bool Take(int32_t index, double& value) noexcept;
    /// The value slot index holds, left in place; false when it is empty. Any thread; never waits.
    bool Peek(int32_t index, double& value) const noexcept;
    /// Empties slot index once the value peeked from it has been applied, unless a newer value
    /// replaced it meanwhile: that one stays, and the slots count as pending again. So a reader
    /// peeking the slot finds the value until whoever applies it is done. Any thread; never waits.
    void Release(int32_t index, double applied) noexcept;
    /// Empties every slot. Any thread; never waits.
    void Clear() noexcept;
    /// Whether something was posted since the last TakeAll began.
    bool IsPending() const noexcept { return m_pending.load(std::memory_order_acquire); }
    /// Calls take(index, value) in index order for every slot that holds a value, and releases
    /// the slot after it (Release). One thread at a time.
    template <typename Taker>
    void TakeAll(Taker&& take)
    {
        if (!m_pending.exchange(false, std::memory_order_acq_rel))
            return;
        for (int32_t i = 0; i < m_count; ++i)
        {
            double value = 0.0;
            if (!Peek(i, value))
                continue;
            take(i, value);
            Release(i, value);
        }
    }

private:
    std::unique_ptr<std::atomic<uint64_t>[]> m_slots;
    int32_t m_count = 0;
    std::atomic<bool> m_pending{false};
};
