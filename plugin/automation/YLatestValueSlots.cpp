/*
 * Hands the latest double per index between threads by keeping its bit pattern in one atomic word,
 * where a reserved NaN pattern means empty. Post overwrites a slot and then raises a shared
 * pending flag; Take empties the slot at once, while Peek followed by Release leaves the value
 * visible until it has been applied. Resize replaces the array without synchronisation, so it
 * needs the other threads kept out.
 */
#include "plugin/automation/YLatestValueSlots.h"

#include <cmath>
#include <cstring>

namespace
{

/// An empty slot: a NaN pattern that no posted value has (NaNs are never posted).
constexpr uint64_t kEmpty = ~uint64_t{0};

} // namespace

void YLatestValueSlots::Resize(int32_t count)
{
    const int32_t n = count > 0 ? count : 0;
    std::unique_ptr<std::atomic<uint64_t>[]> slots(n > 0 ? new std::atomic<uint64_t>[static_cast<std::size_t>(n)] : nullptr);
    for (int32_t i = 0; i < n; ++i)
        slots[i].store(kEmpty, std::memory_order_relaxed);
    m_slots = std::move(slots);
    m_count = n;
    m_pending.store(false, std::memory_order_relaxed);
}

void YLatestValueSlots::Post(int32_t index, double value) noexcept
{
    if (index < 0 || index >= m_count || std::isnan(value))
        return;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    m_slots[index].exchange(bits, std::memory_order_acq_rel);
    // Raised after the slot is written: a scan that lowered the flag earlier either meets the
    // value or leaves the flag up for the next scan.
    m_pending.store(true, std::memory_order_release);
}

bool YLatestValueSlots::Take(int32_t index, double& value) noexcept
{
    if (index < 0 || index >= m_count)
        return false;
    const uint64_t bits = m_slots[index].exchange(kEmpty, std::memory_order_acq_rel);
    if (bits == kEmpty)
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool YLatestValueSlots::Peek(int32_t index, double& value) const noexcept
{
    if (index < 0 || index >= m_count)
        return false;
    const uint64_t bits = m_slots[index].load(std::memory_order_acquire);
    if (bits == kEmpty)
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

void YLatestValueSlots::Release(int32_t index, double applied) noexcept
{
    if (index < 0 || index >= m_count)
        return;
    uint64_t bits = 0;
    std::memcpy(&bits, &applied, sizeof bits);
    // Compares bits, not numbers. If 0.5 was applied but 0.7 was posted meanwhile, the exchange
    // fails, loads 0.7 into bits and leaves it in the slot.
    if (m_slots[index].compare_exchange_strong(bits, kEmpty, std::memory_order_acq_rel, std::memory_order_acquire))
        return;
    if (bits != kEmpty)
        m_pending.store(true, std::memory_order_release);
}

void YLatestValueSlots::Clear() noexcept
{
    m_pending.store(false, std::memory_order_release);
    for (int32_t i = 0; i < m_count; ++i)
        m_slots[i].store(kEmpty, std::memory_order_release);
}
