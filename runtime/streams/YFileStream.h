#pragma once

#include "platform/files/YNativeFiles.h"
#include "runtime/streams/YStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

/// Byte stream over a file, through the runtime library's buffered file access.
///
/// Flags of `Open`: kRead (1) opens an existing file for reading; kWrite (2) an existing file for
/// reading and writing; kWrite | kCreate (6) writes a new file. A new file is written beside the
/// old one under a temporary name and takes the old one's place only when the stream is closed
/// after every write succeeded, so a crash or a failure while writing never loses the previous
/// file. Errors name the file and the runtime library's error text. One thread at a time.
class YFileStream : public YStream
{
public:
    static constexpr int kRead = 1;   ///< open for reading
    static constexpr int kWrite = 2;  ///< open for reading and writing
    static constexpr int kCreate = 4; ///< with kWrite: write a new file in place of any old one

    /// Opens the file (see `Open`); a failure leaves the constructor with `Open`'s exception.
    YFileStream(const YString& name, int flags);
    /// Closes as `Close` does, except that a new file is left unsaved, and the old one kept, when
    /// the stream is destroyed by an exception unwinding the stack. Never throws.
    ~YFileStream() override;

    /// Closes what is open, then opens name (an empty name opens the previous name again) and
    /// returns the file's size. Throws "Empty filename cannot be created. This is an internal
    /// error." (code 0) without a name, and "File \"{0}\" could not be created. Make sure there is
    /// no write-protected file already existing.\nError: \"{1}\"." (with kCreate) or "File \"{0}\"
    /// could not be opened. Make sure that it exists.\nError: \"{1}\"." (code 257) when the file
    /// cannot be opened, and "File \"{0}\" could not be opened: it is a folder, a device or a
    /// pipe, not a file." (code 257) when a path to read names no regular file, before anything
    /// could wait on it; the stream then has no handles.
    int64_t Open(const YString& name, int flags);

    /// Closes the file; a new file written with kCreate then replaces the old one. When a write had
    /// failed, or the new file cannot be completed or put in place, the new file is dropped, the
    /// old one stays, and it throws "Error writing to file \"{0}\", error \"{1}\"." (code 256).
    void Close();

    /// Throws the refusal of a path to read that names no regular file (see `Open`).
    [[noreturn]] static void ThrowNotRegularFile(const YString& name);

    /// Throws "File stream is not initialized." (code 258) unless a handle is open.
    void CheckOpen() const;

    /// The name the stream was opened with.
    const YString& GetFileName() const noexcept { return m_fileName; }

    /// Writes all count bytes. Throws "Error writing to file \"{0}\", error \"{1}\"." (code 256).
    void Write(const void* data, int64_t count) override;
    /// Reads up to maximum bytes; fewer at the end of the file. Throws "Error reading from file
    /// \"{0}\", error \"{1}\"." (code 256) when the read fails before the end.
    int64_t Read(void* buffer, int64_t maximum) override;
    /// Moves the position (origins 0 start, 1 current, 2 end) and returns 0. Throws "Error
    /// performing seek \"{0}\", error \"{1}\"." (code 256).
    int64_t Seek(int64_t offset, int origin) override;
    int64_t GetPosition() override;
    /// Pushes buffered bytes to the file.
    void Flush() override;
    /// True when the position has reached the size the file had when it was opened.
    bool IsEnd() override;
    /// Ends the file at the current position.
    void Truncate() override;
    /// The current size of the file; the position is kept.
    int64_t GetSize() override;
    /// True while a handle is open.
    bool IsOpen() override;

protected:
    /// A stream over two handles that are already open (standard input and output), which it does
    /// not own; the owner forgets them before destruction.
    YFileStream(std::FILE* readHandle, std::FILE* writeHandle) noexcept;

    /// Before a read or a write: the runtime library needs a seek between the two directions.
    void TurnTo(bool writing);
    [[noreturn]] void ThrowError(const char* format, int error) const;

    YString m_fileName;
    int64_t m_size = 0;
    std::FILE* m_readHandle = nullptr;
    std::FILE* m_writeHandle = nullptr;

private:
    /// Closes the handles; saves a new file when save, else drops it. 0, or the error number of a
    /// save that failed.
    int CloseHandles(bool save) noexcept;

    /// The new file while a created file is written in the place of the old one; none otherwise.
    YNativeFiles::Replacement m_replacement;
    bool m_writeFailed = false;
    bool m_lastWasWrite = false;
    int m_exceptionsAtOpen = 0;
};
