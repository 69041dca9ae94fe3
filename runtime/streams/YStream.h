#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// Abstract byte stream: documents, buffers, resources, images and the state chunk all move through it.
/// The virtual operations keep a fixed order; each has a default that derived streams inherit, and
/// the defaults of the services a stream does not offer throw `YException` with code 1.
/// Streams are not synchronised: one thread uses a stream at a time.
class YStream
{
public:
    /// Answers of `ReadLine`.
    static constexpr int kLineComplete = 0;   ///< a whole line (or the last piece before the end) was stored
    static constexpr int kLineBufferFull = 1; ///< the buffer filled up; the rest of the line follows
    static constexpr int kLineNone = 2;       ///< the stream ended before any byte of a line

    /// Origins of `Seek`.
    static constexpr int kSeekStart = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    YStream() = default;
    YStream(const YStream&) = delete;
    YStream& operator=(const YStream&) = delete;

    /// Releases the stream; the base holds nothing.
    virtual ~YStream();

    /// The stream that this one reads from or writes to. The base throws (code 1).
    virtual YStream* GetSubStream();

    /// Writes count bytes. The base throws (code 1).
    virtual void Write(const void* data, int64_t count);

    /// Writes count zero bytes through `Write` in pieces of at most 1024 bytes; 0 or less writes nothing.
    virtual void WriteZeros(int64_t count);

    /// Reads at most maximum bytes into buffer and returns how many came (0 at the end).
    /// The base throws (code 1).
    virtual int64_t Read(void* buffer, int64_t maximum);

    /// Reads one text line into buffer (size bytes, NUL-terminated) and answers kLineComplete,
    /// kLineBufferFull or kLineNone. The base reads byte by byte through `Read`: LF or a byte 0 ends
    /// the line and is consumed, CR is dropped.
    virtual int ReadLine(char* buffer, int64_t size);

    /// Writes a text without terminator: an 8-bit literal as its bytes, any other text as UTF-8.
    virtual void WriteString(const YString& text);

    /// `WriteString`, then CR LF.
    virtual void WriteLine(const YString& text);

    /// Moves the position by offset from origin (kSeekStart, kSeekCurrent, kSeekEnd). The base moves
    /// forward only, by reading and discarding, and returns the distance it skipped; streams that know
    /// their position return the new position. Throws "Invalid seek origin." (code 2) for any other
    /// origin and, in the base, fails any backward move (code 1).
    virtual int64_t Seek(int64_t offset, int origin);

    /// The position in bytes. The base throws (code 1).
    virtual int64_t GetPosition();

    /// Pushes buffered bytes on. The base throws (code 1).
    virtual void Flush();

    /// True at the end of the data. The base throws (code 1).
    virtual bool IsEnd();

    /// Cuts the stream at its position. The base throws (code 1).
    virtual void Truncate();

    /// The size in bytes. The base throws (code 1).
    virtual int64_t GetSize();

    /// True while the stream can be used; the base is always open.
    virtual bool IsOpen();

    /// Reads one text line of any length (bytes become Latin-1 characters) into line, which is cleared
    /// first. False only when the stream had ended before the line began.
    static bool TryReadTextLine(YStream& stream, YString& line);

    /// `TryReadTextLine`; throws "Could not load a line from stream." (code 256) at the end of the stream.
    static YString ReadTextLine(YStream& stream);

protected:
    /// The position a seek reaches in a stream of known size: offset from origin (kSeekStart,
    /// kSeekCurrent from position, kSeekEnd from size), held to 0..size. Throws "Invalid seek
    /// origin." (code 2) for any other origin.
    static int64_t ClampedSeekTarget(int64_t offset, int origin, int64_t position, int64_t size);
};

/// Reads the rest of the stream (all of it when rewind is set) as 8-bit text into text: a byte 0
/// becomes LF, and the control characters other than TAB and LF are removed, so CR LF becomes LF.
void ReadStreamText(YStream& stream, YString& text, bool rewind);

/// Reads the rest of the stream (all of it when rewind is set) as upper-case hexadecimal digits,
/// two per byte, high nibble first, appended to text.
void ReadStreamHex(YStream& stream, YString& text, bool rewind);

/// Copies at most maximum bytes from source to target in pieces of 64 KiB; stops early when a read
/// returns less than a full piece. Returns the number of bytes read.
int64_t CopyStream(YStream& source, YStream& target, int64_t maximum);

/// Throws "Could not read the required data from stream." (code 256): the failure of every reader of
/// a fixed-size field that got fewer bytes than it asked for.
[[noreturn]] void ThrowStreamReadError();
