#pragma once

#include <atomic>

/// A number that one thread writes while others read it, where only tearing matters (a latency, a
/// type a reader reports): each read and write is one relaxed atomic step, and it reads and
/// assigns as a plain number. Nothing else is ordered by it. Any thread; never allocates, never
/// waits.
template <typename T> class YRelaxed
{
public:
    constexpr YRelaxed(T value = T{}) noexcept : m_value(value) {}
    YRelaxed(const YRelaxed& source) noexcept : m_value(source) {}
    YRelaxed& operator=(const YRelaxed& source) noexcept { return *this = static_cast<T>(source); }
    YRelaxed& operator=(T value) noexcept
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const noexcept { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
