#pragma once

#include "platform/primitives/YAlignedMemory.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

/// Owning, 64-byte aligned array of trivially copyable elements (floats, doubles, bytes).
/// It keeps a count and a capacity; the capacity follows the DSP buffer rule: the count itself while
/// it is 2 or less, else the next power of two at or above it, so a steady size never reallocates.
/// Resizing allocates and is meant for set-up; element access is free on the audio thread.
template <typename T>
class YAlignedBuffer
{
    static_assert(std::is_trivially_copyable_v<T>, "YAlignedBuffer holds plain values only");

public:
    YAlignedBuffer() = default;
    explicit YAlignedBuffer(int count) { Resize(count); }
    ~YAlignedBuffer() { YAlignedMemory::Free(m_data); }

    YAlignedBuffer(const YAlignedBuffer&) = delete;
    YAlignedBuffer& operator=(const YAlignedBuffer&) = delete;
    YAlignedBuffer(YAlignedBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)),
          m_count(std::exchange(other.m_count, 0))
    {
    }
    YAlignedBuffer& operator=(YAlignedBuffer&& other) noexcept
    {
        if (this != &other)
        {
            YAlignedMemory::Free(m_data);
            m_data = std::exchange(other.m_data, nullptr);
            m_capacity = std::exchange(other.m_capacity, 0);
            m_count = std::exchange(other.m_count, 0);
        }
        return *this;
    }

    /// The capacity the buffer keeps for a count: the count while it is 2 or less, else the next
    /// power of two at or above it.
    static int CapacityFor(int count)
    {
        if (count <= 2)
            return count < 0 ? 0 : count;
        int capacity = 4;
        while (capacity < count)
            capacity <<= 1;
        return capacity;
    }

    /// Sets the count; the storage moves to CapacityFor(count) when that differs from the current
    /// capacity (0 frees it). Elements up to the smaller count are kept; new elements are zero.
    void Resize(int count)
    {
        if (count < 0)
            count = 0;
        Reallocate(CapacityFor(count), count);
    }

    /// Like Resize, but the storage only grows: a smaller count keeps the capacity.
    void Grow(int count)
    {
        if (count < 0)
            count = 0;
        const int capacity = CapacityFor(count);
        if (capacity > m_capacity)
            Reallocate(capacity, count);
        else
        {
            if (count > m_count)
                std::memset(static_cast<void*>(m_data + m_count), 0, sizeof(T) * (count - m_count));
            m_count = count;
        }
    }

    /// Sets every element to zero bits. Audio thread; never allocates, never waits.
    void Clear() noexcept
    {
        if (m_count > 0)
            std::memset(static_cast<void*>(m_data), 0, sizeof(T) * m_count);
    }

    T* Data() noexcept { return m_data; }
    const T* Data() const noexcept { return m_data; }
    int Count() const noexcept { return m_count; }
    int Capacity() const noexcept { return m_capacity; }
    bool Empty() const noexcept { return m_count == 0; }
    T& operator[](int i) noexcept { return m_data[i]; }
    const T& operator[](int i) const noexcept { return m_data[i]; }

private:
    void Reallocate(int capacity, int count)
    {
        if (capacity != m_capacity)
        {
            T* data = static_cast<T*>(YAlignedMemory::Allocate(sizeof(T) * static_cast<std::size_t>(capacity)));
            const int kept = count < m_count ? count : m_count;
            if (kept > 0)
                std::memcpy(static_cast<void*>(data), m_data, sizeof(T) * kept);
            YAlignedMemory::Free(m_data);
            m_data = data;
            m_capacity = capacity;
            m_count = kept;
        }
        if (count > m_count)
            std::memset(static_cast<void*>(m_data + m_count), 0, sizeof(T) * (count - m_count));
        m_count = count;
    }

    T* m_data = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};
