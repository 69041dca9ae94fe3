#pragma once

#include "runtime/streams/YFileStream.h"

/// A file stream over the process's standard input (reading) and standard output (writing).
/// It never closes the standard handles.
class YConsoleStream : public YFileStream
{
public:
    /// Reads from standard input, writes to standard output.
    YConsoleStream() noexcept;
    /// Forgets both handles without closing them.
    ~YConsoleStream() override;

    /// Writes every byte to standard output, one character at a time.
    void Write(const void* data, int64_t count) override;
    /// Reads bytes from standard input one at a time until maximum bytes or the end of the input.
    int64_t Read(void* buffer, int64_t maximum) override;
    /// Reads one line of at most size - 1 bytes; the last CR and then the last LF become NUL.
    /// Answers kLineNone when nothing was read, otherwise kLineComplete.
    int ReadLine(char* buffer, int64_t size) override;
    /// Writes the text to standard output as UTF-8.
    void WriteString(const YString& text) override;
    /// `WriteString`, then one LF.
    void WriteLine(const YString& text) override;
};
