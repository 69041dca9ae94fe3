#pragma once

#include "graphics/raster/YRect.h"

#include <atomic>
#include <cstdint>

/// A rectangle whose edges other threads may read while the GUI thread writes them: the layout
/// rectangles that invalidation reads from any thread. Each edge is its own relaxed atomic, so a
/// reader racing a writer may see a mix of old and new edges, which only widens or narrows one
/// repaint; it never reads a torn integer.
class YAtomicRect
{
public:
    YAtomicRect() noexcept = default;
    explicit YAtomicRect(const YRect& rect) noexcept { Store(rect); }
    YAtomicRect(const YAtomicRect& other) noexcept { Store(other.Load()); }
    YAtomicRect& operator=(const YAtomicRect& other) noexcept
    {
        Store(other.Load());
        return *this;
    }

    YRect Load() const noexcept
    {
        return {m_left.load(std::memory_order_relaxed), m_top.load(std::memory_order_relaxed),
                m_right.load(std::memory_order_relaxed), m_bottom.load(std::memory_order_relaxed)};
    }
    void Store(const YRect& rect) noexcept
    {
        m_left.store(rect.left, std::memory_order_relaxed);
        m_top.store(rect.top, std::memory_order_relaxed);
        m_right.store(rect.right, std::memory_order_relaxed);
        m_bottom.store(rect.bottom, std::memory_order_relaxed);
    }

private:
    std::atomic<int32_t> m_left{0};
    std::atomic<int32_t> m_top{0};
    std::atomic<int32_t> m_right{-1};
    std::atomic<int32_t> m_bottom{-1};
};
