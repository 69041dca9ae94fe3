#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YStream.h"

/// Growable in-memory byte stream. It owns its bytes, or, after `Attach`, borrows bytes that belong
/// to someone else and never frees or changes them. Capacity grows to powers of two, so appending
/// n bytes costs amortised O(n). 0 <= position <= size at all times.
class YMemoryStream : public YStream
{
public:
    /// An empty stream owning an empty block.
    YMemoryStream();
    /// `Close`, then the block's own release.
    ~YMemoryStream() override;

    /// Frees owned bytes, then borrows size bytes at data: capacity = size = the given size, position 0.
    /// The bytes must outlive the stream or the next `Attach`/`Close`. A later write copies them into
    /// an owned block first, so borrowed bytes are never written.
    void Attach(const void* data, int64_t size);

    /// Frees owned bytes or forgets borrowed ones; capacity, size and position become 0.
    void Close();

    /// Hands the bytes over to block and leaves the stream empty. Owned bytes are first cut to exactly
    /// the size; borrowed bytes are handed over as borrowed.
    void TakeData(YMemoryBlock& block);

    /// The bytes (null while empty). Valid until the next write, `Attach`, `Close` or `TakeData`.
    const uint8_t* GetData() const;

    /// Number of bytes the block can hold without growing.
    int64_t GetCapacity() const;

    /// Writes count bytes at the position, overwriting or appending. Throws "Trying to write a block
    /// of negative size." (code 0) for a negative count.
    void Write(const void* data, int64_t count) override;

    /// Copies min(maximum, size - position) bytes and advances. Throws "Trying to read a block of
    /// negative size." (code 0) for a negative maximum.
    int64_t Read(void* buffer, int64_t maximum) override;

    /// Reads one line straight from the block: CR is skipped, LF ends the line, a byte 0 is stored
    /// like any other byte. Throws "Trying to read a string of negative size." (code 0) for a negative size.
    int ReadLine(char* buffer, int64_t size) override;

    /// Sets the position to the target limited to 0..size and returns it.
    int64_t Seek(int64_t offset, int origin) override;

    int64_t GetPosition() override;
    /// Nothing to push on.
    void Flush() override;
    /// True when the position has reached the size.
    bool IsEnd() override;
    int64_t GetSize() override;

private:
    void Grow(int64_t needed);

    YMemoryBlock m_data; // its size is the capacity
    int64_t m_size = 0;
    int64_t m_position = 0;
};
