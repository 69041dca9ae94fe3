#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/text/YString.h"

struct YCodecStreamBuffer;
class YStream;

/// Conversion between framework text (UTF-16) and the bytes of one character encoding, for whole
/// buffers and line by line through a `YCodecStreamBuffer`.
///
/// Every codec is a process-wide object without per-use state: one codec serves any number of
/// threads at once, each with its own stream buffer. Callers keep a codec as a plain pointer and
/// never destroy it, so the interface has no virtual destructor.
class YTextCodec
{
public:
    /// The codec of an encoding name: the empty name gives the 8-bit codec "ascii"; "utf8" and
    /// "utf-8" the UTF-8 codec; "utf16" and "utf-16" the UTF-16 codec; any other name is looked up
    /// among the names and aliases of the code pages. Names compare ignoring case and accents.
    /// Throws `YException` "No codec found for encoding {0}." (code 0) for an unknown name, "ascii"
    /// included. Thread-safe.
    static YTextCodec* GetCodec(YStringRef name);

    /// The codec's name ("ascii", "utf8", "utf16", or a code page's primary name).
    virtual YString GetName() const = 0;
    /// Decodes the bytes of the block into a new text; a zero character ends the text.
    virtual YString Decode(const YMemoryBlock& bytes) const = 0;
    /// Encodes the text into a new owned block; with terminate, a zero character follows (one byte,
    /// two for UTF-16) and is counted in the size.
    virtual YMemoryBlock Encode(const YString& text, bool terminate) const = 0;
    /// Reads and checks the byte-order mark at the start of the text, when the encoding has one.
    virtual void ReadHeader(YStream& stream) const = 0;
    /// Writes the byte-order mark at the start of the text, when the encoding has one.
    virtual void WriteHeader(YStream& stream) const = 0;
    /// Reads the next line from source into line (emptied first). LF or a zero character ends a
    /// line, CR is skipped. True for every line read, also an empty one; at the end of the data the
    /// characters collected so far are the line, and the result is false only when there were none.
    virtual bool ReadLine(YCodecStreamBuffer& source, YString& line) const = 0;
    /// Encodes text into sink, writing full buffers on to the stream; the owner of the sink writes
    /// the last partial buffer (`YCodecStreamBuffer::Flush`).
    virtual void Write(YCodecStreamBuffer& sink, const YString& text) const = 0;
    /// Write() of the text followed by one line feed (LF alone, no CR).
    virtual void WriteLine(YCodecStreamBuffer& sink, const YString& text) const;

protected:
    YTextCodec() noexcept = default;
    ~YTextCodec() = default;
    YTextCodec(const YTextCodec&) = delete;
    YTextCodec& operator=(const YTextCodec&) = delete;
};
