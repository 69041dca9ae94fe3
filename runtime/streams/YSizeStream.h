#pragma once

#include "runtime/streams/YStream.h"

/// A window of fixed length over another stream, starting at that stream's position when the window
/// is set up. Reads and writes never pass the end of the window. The inner stream is borrowed, or
/// owned and deleted when the window lets it go.
class YSizeStream : public YStream
{
public:
    YSizeStream() = default;
    /// `Release`.
    ~YSizeStream() override;

    /// Sets up a window of size bytes over inner at position 0. A seekable window remembers the inner
    /// stream's position as its start and may move within itself; an owned inner stream is deleted by
    /// `Release`. A window already set up is released first.
    void Set(YStream* inner, int64_t size, bool seekable, bool ownsInner);

    /// Deletes the inner stream when owned, else only forgets it.
    void Release();

    /// The inner stream (null when not set up).
    YStream* GetSubStream() override;

    /// Writes what fits in the window to the inner stream; when count was larger than the room left,
    /// then throws "The stream cannot be written, because its size is out of range." (code 256).
    void Write(const void* data, int64_t count) override;

    /// Reads at most min(maximum, bytes left in the window) from the inner stream.
    int64_t Read(void* buffer, int64_t maximum) override;

    /// Seekable: moves within 0..size and seeks the inner stream to match. Not seekable: only a seek to
    /// the current position is allowed; any other throws "Seeking operation is forbidden for the
    /// size-stream." (code 256).
    int64_t Seek(int64_t offset, int origin) override;

    int64_t GetPosition() override;
    /// Flushes the inner stream.
    void Flush() override;
    /// True when the position has reached the end of the window.
    bool IsEnd() override;
    /// The size of the window.
    int64_t GetSize() override;
    /// True while an inner stream is set.
    bool IsOpen() override;

private:
    YStream* m_inner = nullptr;
    bool m_ownsInner = false;
    bool m_seekable = false;
    int64_t m_start = 0;
    int64_t m_position = 0;
    int64_t m_size = 0;
};
