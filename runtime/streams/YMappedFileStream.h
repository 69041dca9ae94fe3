#pragma once

#include "runtime/streams/YStream.h"

#include <cstdint>

/// Read-only stream over a whole file mapped into memory. Its owner may take bytes straight from
/// the view (`GetView`, `GetSize`) without copying. Writing, flushing and truncating keep the
/// base's failures. Several readers may map one file.
class YMappedFileStream : public YStream
{
public:
    /// A closed stream at position 0.
    YMappedFileStream() = default;
    /// Closes.
    ~YMappedFileStream() override;

    /// Closes what is open, then maps the file read-only (either separator). Throws, with code 0,
    /// "Could not open file {0} for mapping. Error: {1}", "Could not retrieve size of file {0} for
    /// mapping. Error: {1}", "Could not create file mapping for {0}. Error: {1}" (an empty file, or
    /// not a file) or "Could not map file {0} to memory. Error: {1}", {1} being the system's error
    /// text; what was opened before the failing step stays open until the next `Close` or `Open`.
    /// The position is not moved.
    void Open(const YString& name);
    /// Unmaps the view, closes the file and empties the name.
    void Close() noexcept;

    /// Copies min(maximum, size - position) bytes and advances. Throws "Trying to read a block of
    /// negative size." (code 0) for a negative maximum.
    int64_t Read(void* buffer, int64_t maximum) override;
    /// Sets the position to the target limited to 0..size and returns it. Throws "Invalid seek
    /// origin." (code 2) for an unknown origin.
    int64_t Seek(int64_t offset, int origin) override;
    int64_t GetPosition() override;
    bool IsEnd() override;
    int64_t GetSize() override;
    /// True while a view is mapped.
    bool IsOpen() override;

    /// The first byte of the mapped file; null while closed.
    const uint8_t* GetView() const noexcept { return static_cast<const uint8_t*>(m_view); }
    /// The name the stream was opened with.
    const YString& GetFileName() const noexcept { return m_fileName; }

private:
    [[noreturn]] void ThrowOpenError(const char* format, int error) const;

    YString m_fileName;
    int m_descriptor = -1;
    const void* m_view = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
};
