#pragma once

#include "foundation/containers/detail/YArrayStorage.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace detail
{

/// Room for N elements inside the array object; none for N = 0.
template <typename T, int32_t N> struct YInlineRoom
{
    alignas(T) unsigned char bytes[sizeof(T) * static_cast<std::size_t>(N)];
    T* Items() noexcept { return reinterpret_cast<T*>(bytes); }
};

template <typename T> struct YInlineRoom<T, 0>
{
    T* Items() noexcept { return nullptr; }
};

} // namespace detail

/// Growable array with room for N elements inside the object and a heap block beyond it.
///
/// The capacity is the element count while it fits the inline room (arrays without inline room count
/// as having room for 2), and the next power of two beyond: with N = 4, single appends give the
/// capacities 1, 2, 3, 4, 8, 8, 8, 8, 16. Arrays shrink only when asked. Heap blocks are 32-byte
/// aligned unless Heap is Plain; the inline room has the element's own alignment.
///
/// Trivially copyable elements are moved as bytes, and a storage move carries every place of the old
/// capacity (values beyond the count included, which ring buffers rely on); new places read as zero.
/// Other elements are moved by their move constructors, so elements that are themselves small arrays
/// keep pointing at their own inline room. Not synchronised: a user shared between threads locks
/// around every call.
template <typename T, int32_t N, YArrayHeap Heap = YArrayHeap::Aligned> class YSmallArray
{
    static_assert(N >= 0, "the inline room cannot be negative");

public:
    /// Number of elements kept inside the object.
    static constexpr int32_t kInlineRoom = N;
    /// Where the heap block comes from.
    static constexpr YArrayHeap kHeap = Heap;

    /// The capacity this array keeps for m elements (see the class comment); 0 for m <= 0.
    static constexpr int32_t CapacityFor(int32_t m) noexcept { return detail::ArrayCapacityFor(m, N); }

    /// An empty array with no storage.
    YSmallArray() noexcept = default;
    /// Destroys the elements and frees the heap block.
    ~YSmallArray() { Clear(); }

    /// Copies the elements; the capacity is CapacityFor(count).
    YSmallArray(const YSmallArray& other)
    {
        try
        {
            CopyElementsFrom(other);
        }
        catch (...)
        {
            Clear();
            throw;
        }
    }
    /// Takes over the heap block, or moves the inline elements; the source is left empty.
    YSmallArray(YSmallArray&& other) noexcept { TakeFrom(other); }

    /// Replaces the elements by copies of the other array's; the capacity becomes CapacityFor(count).
    YSmallArray& operator=(const YSmallArray& other)
    {
        if (this != &other)
        {
            detail::DestroyElements(m_items, m_count);
            m_count = 0;
            SetCapacity(CapacityFor(other.m_count));
            CopyElementsFrom(other);
        }
        return *this;
    }

    /// Frees this array's storage and takes over the other's; the source is left empty.
    YSmallArray& operator=(YSmallArray&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }

    /// Number of elements in use. Audio thread; never allocates, never waits.
    int32_t Count() const noexcept { return m_count; }
    /// Number of elements the storage holds.
    int32_t Capacity() const noexcept { return m_capacity; }
    /// True when the count is 0.
    bool IsEmpty() const noexcept { return m_count == 0; }
    /// The elements (inline room, heap block, or null when the capacity is 0).
    T* Data() noexcept { return m_items; }
    const T* Data() const noexcept { return m_items; }
    /// Element i, unchecked (0 <= i < Capacity()). Audio thread; never allocates, never waits.
    T& operator[](int32_t i) noexcept { return m_items[i]; }
    const T& operator[](int32_t i) const noexcept { return m_items[i]; }
    T* begin() noexcept { return m_items; }
    T* end() noexcept { return m_items + m_count; }
    const T* begin() const noexcept { return m_items; }
    const T* end() const noexcept { return m_items + m_count; }

    /// Moves the storage to hold c elements (c <= 0 frees it): up to N they live in the inline room,
    /// beyond N in a heap block. Elements up to the smaller of the old and new capacity are kept. The
    /// count is left alone, except that it cannot stay above the new capacity. Throws `YException`
    /// "An array cannot hold that many elements." (code 2) for c beyond 2^30, before anything changes;
    /// every growing operation below ends here, so none of them grows past it either.
    void SetCapacity(int32_t c)
    {
        if (c < 0)
            c = 0;
        if (c > detail::kArrayMaxCount)
            detail::ThrowTooManyElements();
        if (c == m_capacity)
            return;
        // Trivially copyable arrays carry every place of the old capacity; others their live elements.
        const int32_t live = detail::kMovedAsBytes<T> ? m_capacity : m_count;
        const int32_t carried = live < c ? live : c;
        if (m_count > c)
            detail::DestroyElements(m_items + c, m_count - c);
        T* const room = m_inline.Items();
        const bool onHeap = m_capacity > N;
        if (c == 0)
        {
            if (onHeap)
                detail::ArrayFree(m_items, Heap);
            m_items = nullptr;
        }
        else if (c <= N)
        {
            if (onHeap)
            {
                detail::RelocateElements(room, m_items, carried);
                detail::ArrayFree(m_items, Heap);
            }
            m_items = room;
        }
        else if (onHeap && detail::kMovedAsBytes<T>)
        {
            m_items = static_cast<T*>(detail::ArrayReallocate(m_items, BytesFor(m_capacity), BytesFor(c), Heap));
        }
        else
        {
            T* const block = static_cast<T*>(detail::ArrayAllocate(BytesFor(c), Heap));
            detail::RelocateElements(block, m_items, carried);
            if (onHeap)
                detail::ArrayFree(m_items, Heap);
            m_items = block;
        }
        if constexpr (detail::kMovedAsBytes<T>)
        {
            if (c > carried)
                std::memset(static_cast<void*>(m_items + carried), 0, BytesFor(c - carried));
        }
        m_capacity = c;
        if (m_count > c)
            m_count = c;
    }

    /// Appends a copy of the item, growing the capacity to CapacityFor(count + 1) when needed; returns
    /// the stored element.
    T& Add(const T& item)
    {
        T copy(item); // the item may live in this array's storage, which may move
        return Add(std::move(copy));
    }

    /// Appends the item by moving it in; returns the stored element.
    T& Add(T&& item)
    {
        Reserve(m_count + 1);
        T* const place = m_items + m_count;
        ::new (static_cast<void*>(place)) T(std::move(item));
        ++m_count;
        return *place;
    }

    /// Appends n copies of the value; the capacity grows to CapacityFor(count + n) when it does not
    /// hold them and never shrinks. n <= 0 shortens the count by -n (not below 0) without touching the storage.
    void Append(int32_t n, const T& value)
    {
        if (n <= 0)
        {
            const int32_t count = m_count + n < 0 ? 0 : m_count + n;
            detail::DestroyElements(m_items + count, m_count - count);
            m_count = count;
            return;
        }
        if (n > detail::kArrayMaxCount - m_count)
            detail::ThrowTooManyElements();
        const T copy(value);
        Reserve(m_count + n);
        for (int32_t i = 0; i < n; ++i)
            ::new (static_cast<void*>(m_items + m_count + i)) T(copy);
        m_count += n;
    }

    /// Inserts a copy of the item at index, clamped to 0..count; later elements move up by one.
    /// Returns the index used. Never throws on the index.
    int32_t InsertAt(int32_t index, const T& item)
    {
        T copy(item);
        if (index < 0)
            index = 0;
        if (index > m_count)
            index = m_count;
        Reserve(m_count + 1);
        detail::RelocateElements(m_items + index + 1, m_items + index, m_count - index);
        ::new (static_cast<void*>(m_items + index)) T(std::move(copy));
        ++m_count;
        return index;
    }

    /// Removes the element at index; later elements move down by one. With shrink the capacity then
    /// drops to CapacityFor(count) (0 frees the storage). Throws YException "Index out of range."
    /// (code 0) unless 0 <= index < count, before anything changes.
    void RemoveAt(int32_t index, bool shrink = false)
    {
        if (index < 0 || index >= m_count)
            detail::ThrowIndexOutOfRange();
        detail::DestroyElements(m_items + index, 1);
        detail::RelocateElements(m_items + index, m_items + index + 1, m_count - index - 1);
        --m_count;
        if (shrink)
            ShrinkToFit();
    }

    /// Sets the count to n: growing value-initialises (zero-fills) the new elements, raising the
    /// capacity to CapacityFor(n) when it holds fewer; shrinking destroys the elements from max(n, 0)
    /// on and then sets the capacity to CapacityFor(count), so the storage shrinks with the count.
    void SetCount(int32_t n)
    {
        if (n > m_count)
        {
            Reserve(n);
            for (int32_t i = m_count; i < n; ++i)
                ::new (static_cast<void*>(m_items + i)) T();
            m_count = n;
            return;
        }
        const int32_t count = n < 0 ? 0 : n;
        detail::DestroyElements(m_items + count, m_count - count);
        m_count = count;
        SetCapacity(CapacityFor(m_count));
    }

    /// Shortens the array to n elements (not below 0); nothing when n is not below the count. The
    /// removed elements are destroyed unless keep says the caller has taken them over already.
    /// The capacity then fits the count: CapacityFor(count), so up to the inline room (or 2) it
    /// is the count and beyond it the next power of two; 0 frees the storage. Elements that are
    /// themselves small arrays move by their move constructors and keep their own inline room.
    void Truncate(int32_t n, bool keep = false)
    {
        if (n >= m_count)
            return;
        const int32_t count = n < 0 ? 0 : n;
        if (!keep)
            detail::DestroyElements(m_items + count, m_count - count);
        m_count = count;
        SetCapacity(CapacityFor(count));
    }

    /// Destroys every element and frees the storage: capacity and count 0.
    void Clear() noexcept
    {
        detail::DestroyElements(m_items, m_count);
        if (m_capacity > N)
            detail::ArrayFree(m_items, Heap);
        m_items = nullptr;
        m_capacity = 0;
        m_count = 0;
    }

protected:
    /// Grows the capacity to CapacityFor(m) when it does not hold m elements.
    void Reserve(int32_t m)
    {
        // A capacity set exactly (SetCapacity) that holds m stays. (CapacityFor(m) >= m: the second
        // test only tells the optimiser so, which otherwise sees a path into the inline room.)
        const int32_t wanted = CapacityFor(m);
        if (m > m_capacity && wanted > m_capacity)
            SetCapacity(wanted);
    }

    /// Drops the capacity to CapacityFor(count) when it is above that.
    void ShrinkToFit()
    {
        const int32_t wanted = CapacityFor(m_count);
        if (wanted < m_capacity)
            SetCapacity(wanted);
    }

    /// Sets the count without constructing or destroying anything (0 <= n <= capacity).
    void SetCountRaw(int32_t n) noexcept { m_count = n; }

private:
    static constexpr std::size_t BytesFor(int32_t n) noexcept
    {
        return sizeof(T) * static_cast<std::size_t>(n);
    }

    void CopyElementsFrom(const YSmallArray& other)
    {
        Reserve(other.m_count);
        if constexpr (detail::kMovedAsBytes<T>)
        {
            if (other.m_count > 0)
                std::memcpy(static_cast<void*>(m_items), static_cast<const void*>(other.m_items), BytesFor(other.m_count));
            m_count = other.m_count;
        }
        else
        {
            for (; m_count < other.m_count; ++m_count)
                ::new (static_cast<void*>(m_items + m_count)) T(other.m_items[m_count]);
        }
    }

    void TakeFrom(YSmallArray& other) noexcept
    {
        if (other.m_capacity > N)
        {
            m_items = other.m_items;
        }
        else if (other.m_capacity > 0)
        {
            m_items = m_inline.Items();
            detail::RelocateElements(m_items, other.m_items, detail::kMovedAsBytes<T> ? other.m_capacity : other.m_count);
        }
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        other.m_items = nullptr;
        other.m_capacity = 0;
        other.m_count = 0;
    }

    T* m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    [[no_unique_address]] detail::YInlineRoom<T, N> m_inline;
};
