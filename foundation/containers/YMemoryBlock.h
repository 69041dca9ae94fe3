#pragma once

#include <cstdint>

/// A byte area with its size that either owns its bytes or borrows them from someone else.
///
/// Owned bytes are freed by the block; borrowed bytes never are, and must outlive every use of the
/// block. Copies always own a copy of the bytes. Not synchronised.
class YMemoryBlock
{
public:
    /// An empty owned block.
    YMemoryBlock() noexcept = default;
    /// A new owned block holding a copy of the bytes.
    YMemoryBlock(const YMemoryBlock& other);
    /// Takes over the other block's bytes and kind; the other is left empty.
    YMemoryBlock(YMemoryBlock&& other) noexcept;
    /// Replaces the contents by an owned copy of the other block's bytes.
    YMemoryBlock& operator=(const YMemoryBlock& other);
    /// Replaces the contents by the other block's bytes and kind; the other is left empty.
    YMemoryBlock& operator=(YMemoryBlock&& other) noexcept;
    /// Frees the bytes unless borrowed.
    ~YMemoryBlock();

    /// Frees owned bytes (or forgets borrowed ones); the block is then empty and owned.
    void Clear() noexcept;
    /// Frees owned bytes, then borrows the given ones (a negative size counts as 0).
    void Attach(void* data, int64_t size) noexcept;
    /// Resizes to size bytes (a negative size counts as 0), keeping the bytes up to the smaller size;
    /// new bytes are zero. A borrowed block first becomes an owned copy. Throws std::bad_alloc when
    /// memory is exhausted.
    void Resize(int64_t size);

    /// The number of bytes before the first zero byte at or after offset. Throws YException
    /// "Invalid buffer GetStringLength call." unless 0 <= offset < size, and "Not a terminated string
    /// for GetStringLength." when no zero byte follows (both code 0).
    int64_t GetStringLength(int64_t offset) const;
    /// Throws YException "Data range not available." (code 0) unless offset >= 0, count >= 0 and
    /// offset + count <= size.
    void CheckRange(int64_t offset, int64_t count) const;

    /// The bytes, or null.
    uint8_t* Data() noexcept { return m_data; }
    const uint8_t* Data() const noexcept { return m_data; }
    /// Number of bytes.
    int64_t Size() const noexcept { return m_size; }
    /// True when the bytes belong to someone else.
    bool IsBorrowed() const noexcept { return m_borrowed; }

private:
    void CopyFrom(const YMemoryBlock& other);

    uint8_t* m_data = nullptr;
    int64_t m_size = 0;
    bool m_borrowed = false;
};
