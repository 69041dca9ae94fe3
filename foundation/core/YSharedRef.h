#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

/// A handle that shares one object among any number of holders and copies it only when a holder
/// changes it (copy on write). The object lives in a block with an atomic reference count; a
/// handle may also be empty.
///
/// Copying and releasing handles that share a block is safe from any thread: the count changes
/// only atomically. Changing through one handle (`Detach`) is not atomic with respect to other
/// writers of the same handle: a handle is changed on one thread at a time.
template <class T> class YSharedRef
{
public:
    /// An empty handle.
    YSharedRef() noexcept = default;
    YSharedRef(std::nullptr_t) noexcept {}
    /// Shares other's block (an empty handle stays empty).
    YSharedRef(const YSharedRef& other) noexcept : m_block(other.m_block) { AddReference(); }
    YSharedRef(YSharedRef&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    /// Releases the old block, then shares other's.
    YSharedRef& operator=(const YSharedRef& other) noexcept
    {
        YSharedRef copy(other);
        std::swap(m_block, copy.m_block);
        return *this;
    }
    YSharedRef& operator=(YSharedRef&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~YSharedRef() { Release(); }

    /// A handle holding a new object made from the arguments, alone in its block.
    template <class... Args> static YSharedRef Make(Args&&... args)
    {
        YSharedRef handle;
        handle.m_block = new Block(std::forward<Args>(args)...);
        return handle;
    }

    /// Drops this handle's reference; the last one destroys the object and frees the block. The
    /// handle is empty afterwards; releasing an empty handle does nothing.
    void Release() noexcept
    {
        Block* block = std::exchange(m_block, nullptr);
        if (block != nullptr && block->count.fetch_sub(1, std::memory_order_acq_rel) <= 1)
            delete block;
    }

    /// The object to change, alone in this handle's block: an empty handle gets a new block with
    /// a default object; a shared block is copied and the copy taken (the other holders keep the
    /// old one unchanged); a block held only here is changed in place.
    T& Detach()
    {
        if (m_block == nullptr)
            m_block = new Block();
        else if (m_block->count.load(std::memory_order_acquire) >= 2)
        {
            // The copy is made before the old reference is given up, so the old block cannot be
            // freed by another holder while it is read.
            Block* copy = new Block(m_block->value);
            Block* old = std::exchange(m_block, copy);
            if (old->count.fetch_sub(1, std::memory_order_acq_rel) <= 1)
                delete old;
        }
        return m_block->value;
    }

    /// The shared object, or null for an empty handle; for reading only.
    const T* Get() const noexcept { return m_block != nullptr ? &m_block->value : nullptr; }
    const T* operator->() const noexcept { return Get(); }
    const T& operator*() const noexcept { return m_block->value; }
    explicit operator bool() const noexcept { return m_block != nullptr; }

    /// The number of handles sharing the block (0 for an empty handle).
    int32_t UseCount() const noexcept { return m_block != nullptr ? m_block->count.load(std::memory_order_acquire) : 0; }
    /// True when both handles share one block (or both are empty).
    bool SharesWith(const YSharedRef& other) const noexcept { return m_block == other.m_block; }
    /// Handles are equal when they share one block; a handle equals null when it is empty.
    friend bool operator==(const YSharedRef& a, const YSharedRef& b) noexcept { return a.m_block == b.m_block; }
    friend bool operator==(const YSharedRef& a, std::nullptr_t) noexcept { return a.m_block == nullptr; }

private:
    struct Block
    {
        template <class... Args> explicit Block(Args&&... args) : value(std::forward<Args>(args)...) {}
        std::atomic<int32_t> count{1};
        T value;
    };

    void AddReference() noexcept
    {
        if (m_block != nullptr)
            m_block->count.fetch_add(1, std::memory_order_relaxed);
    }

    Block* m_block = nullptr;
};
