/*
 * Supplies the default behaviour of byte streams and the helpers built on it. Basic services throw
 * until a derived stream overrides them, while zero filling, line reading, text writing and
 * forward seeking are composed from the virtual Write, Read, GetPosition and GetSize, so they work
 * as soon as those do. The helpers for text, hexadecimal digits and copying loop over fixed-size
 * pieces and keep nothing between calls; how far a stream has been read is known to the stream
 * alone.
 */
#include "runtime/streams/YStream.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <algorithm>
#include <memory>

namespace
{
// Zero writes and forward skips go in pieces of this size.
constexpr int64_t kSkipPiece = 1024;
// Text lines are gathered in pieces of this size.
constexpr int64_t kLinePiece = 256;
constexpr int64_t kTextPiece = 256;
constexpr int64_t kHexPiece = 128;
constexpr int64_t kCopyPiece = 65536;

const uint8_t kZeros[kSkipPiece] = {};

// Being noreturn, it lets the defaults with a result type end without a return statement.
[[noreturn]] void ThrowNotImplemented(const char* message)
{
    throw YException(message, YException::kNotImplemented);
}

// Appends bytes as characters of the same value (Latin-1).
void AppendLatin1(YString& text, const char* bytes, int64_t count)
{
    // The old length must be read before SetLength changes it, since it is where the new
    // characters start. The total has to fit in 32 bits.
    const int32_t length = text.Length();
    const int32_t total = length + static_cast<int32_t>(count);
    text.SetLength(total);
    char16_t* units = text.WritableUnits();
    // Without the unsigned cast, a byte such as 0xE9 could be sign-extended to 0xFFE9 where char
    // is signed, instead of becoming 0x00E9.
    for (int64_t i = 0; i < count; ++i)
        units[length + i] = static_cast<unsigned char>(bytes[i]);
    text.CommitLength(total);
}

} // namespace

YStream::~YStream() = default;

YStream* YStream::GetSubStream()
{
    ThrowNotImplemented("Service \"return substream\" is not implemented.");
}

void YStream::Write(const void*, int64_t)
{
    ThrowNotImplemented("Service \"write to stream\" is not implemented.");
}

void YStream::WriteZeros(int64_t count)
{
    while (count > 0)
    {
        const int64_t piece = std::min(count, kSkipPiece);
        Write(kZeros, piece);
        count -= piece;
    }
}

int64_t YStream::Read(void*, int64_t)
{
    ThrowNotImplemented("Service \"read from stream\" is not implemented.");
}

int YStream::ReadLine(char* buffer, int64_t size)
{
    if (size < 1)
        return kLineComplete;
    int answer = kLineNone;
    int64_t stored = 0;
    // One byte is reserved for the terminator. With size 4, "abc" LF fills the buffer before the
    // LF is seen, so this call answers kLineBufferFull and the next one returns an empty, complete
    // line.
    while (stored < size - 1)
    {
        uint8_t byte = 0;
        if (Read(&byte, 1) < 1)
        {
            buffer[stored] = 0;
            // Still kLineNone if nothing was stored, even when CR bytes were consumed; an
            // unterminated last line is answered as complete.
            return answer;
        }
        if (byte == 0 || byte == '\n')
        {
            buffer[stored] = 0;
            return kLineComplete;
        }
        if (byte == '\r')
            continue;
        buffer[stored++] = static_cast<char>(byte);
        answer = kLineComplete;
    }
    // The rest of the line stays in the stream for the next call.
    buffer[stored] = 0;
    return kLineBufferFull;
}

void YStream::WriteString(const YString& text)
{
    if (const char* bytes = text.LiteralBytes())
    {
        Write(bytes, text.Length());
        return;
    }
    const YMemoryBlock utf8 = text.ToUTF8(false);
    Write(utf8.Data(), utf8.Size());
}

void YStream::WriteLine(const YString& text)
{
    WriteString(text);
    static const uint8_t kLineEnd[2] = {'\r', '\n'};
    Write(kLineEnd, 2);
}

// Reduces every origin to a distance from the current position, then reads that many bytes away. A
// seek from the current position needs neither GetPosition nor GetSize, so it works on streams
// that offer just Read.
int64_t YStream::Seek(int64_t offset, int origin)
{
    int64_t distance = 0;
    switch (origin)
    {
    case kSeekStart:
        distance = offset - GetPosition();
        break;
    case kSeekCurrent:
        distance = offset;
        break;
    case kSeekEnd:
        // With size 100, position 30 and offset -20, the distance is -20 + 100 - 30 = 50.
        distance = offset + GetSize() - GetPosition();
        break;
    default:
        throw YException("Invalid seek origin.", YException::kInvalidArgument);
    }
    if (distance < 0)
        ThrowNotImplemented("Service \"backward seek in a stream\" is not implemented.");

    uint8_t discard[kSkipPiece];
    int64_t skipped = 0;
    while (skipped < distance)
    {
        const int64_t piece = std::min(distance - skipped, kSkipPiece);
        const int64_t got = Read(discard, piece);
        // A negative answer from Read counts as nothing skipped, so the returned distance never
        // shrinks.
        skipped += std::max<int64_t>(got, 0);
        // A short read is taken as the end of the data. A distance of 2500 is otherwise covered by
        // pieces of 1024, 1024 and 452.
        if (got < piece)
            break;
    }
    return skipped;
}

int64_t YStream::GetPosition()
{
    ThrowNotImplemented("Service \"get stream position\" is not implemented.");
}

void YStream::Flush()
{
    ThrowNotImplemented("Service \"flush stream\" is not implemented.");
}

bool YStream::IsEnd()
{
    ThrowNotImplemented("Service \"end of stream test\" is not implemented.");
}

void YStream::Truncate()
{
    ThrowNotImplemented("Service \"truncate stream\" is not implemented.");
}

int64_t YStream::GetSize()
{
    ThrowNotImplemented("Service \"stream size detection\" is not implemented.");
}

bool YStream::IsOpen()
{
    return true;
}

// Joins the pieces of a long line until ReadLine stops answering that its buffer was full: a line
// of 300 characters arrives as 255 and then 45.
bool YStream::TryReadTextLine(YStream& stream, YString& line)
{
    line.Clear();
    char buffer[kLinePiece];
    bool appended = false;
    int answer = kLineNone;
    do
    {
        answer = stream.ReadLine(buffer, kLinePiece);
        const int64_t count = static_cast<int64_t>(std::find(buffer, buffer + kLinePiece, '\0') - buffer);
        if (count > 0)
        {
            AppendLatin1(line, buffer, count);
            appended = true;
        }
    } while (answer == kLineBufferFull);
    // The flag matters when the data ends just as a buffer fills: 255 bytes without a line end can
    // be answered as full and then as kLineNone, yet a line was read.
    return answer != kLineNone || appended;
}

YString YStream::ReadTextLine(YStream& stream)
{
    YString line;
    if (!TryReadTextLine(stream, line))
        throw YException("Could not load a line from stream.", YException::kStreamData);
    return line;
}

void ReadStreamText(YStream& stream, YString& text, bool rewind)
{
    if (rewind)
        stream.Seek(0, YStream::kSeekStart);
    text.Clear();
    char buffer[kTextPiece];
    for (;;)
    {
        const int64_t got = stream.Read(buffer, kTextPiece);
        // Only an empty or failed read ends the loop; a short piece is kept and reading goes on.
        if (got < 1)
            break;
        // A byte 0 would end the text early; it stands for a line break.
        std::replace(buffer, buffer + got, '\0', '\n');
        AppendLatin1(text, buffer, got);
    }
    // Runs once over the whole text, after the zero bytes have become line breaks, so those are
    // not lost with the other control characters.
    text.RemoveControlChars();
}

void ReadStreamHex(YStream& stream, YString& text, bool rewind)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (rewind)
        stream.Seek(0, YStream::kSeekStart);
    uint8_t buffer[kHexPiece];
    char digits[kHexPiece * 2];
    for (;;)
    {
        const int64_t got = stream.Read(buffer, kHexPiece);
        if (got < 1)
            break;
        for (int64_t i = 0; i < got; ++i)
        {
            // The high four bits come first: byte 0x3F becomes "3" and "F".
            digits[2 * i] = kDigits[buffer[i] >> 4];
            digits[2 * i + 1] = kDigits[buffer[i] & 15];
        }
        // The text is not cleared beforehand, so a caller who wants just the digits must pass an
        // empty one.
        AppendLatin1(text, digits, got * 2);
    }
}

int64_t CopyStream(YStream& source, YStream& target, int64_t maximum)
{
    if (maximum <= 0)
        return 0;
    // A 64 KiB piece is too large for the stack of every thread that copies.
    const auto piece = std::make_unique<uint8_t[]>(static_cast<size_t>(std::min(maximum, kCopyPiece)));
    int64_t total = 0;
    while (total < maximum)
    {
        const int64_t want = std::min(maximum - total, kCopyPiece);
        const int64_t got = source.Read(piece.get(), want);
        if (got > 0)
        {
            target.Write(piece.get(), got);
            total += got;
        }
        // The final partial piece ends the loop here too: for a maximum of 100000 the pieces are
        // 65536 and 34464. A source that delivers less than it could therefore stops the copy, and
        // the caller has to compare the result with what it expected.
        if (got != kCopyPiece)
            break;
    }
    return total;
}

void ThrowStreamReadError()
{
    throw YException("Could not read the required data from stream.", YException::kStreamData);
}

// The size must not be negative, because std::clamp needs its lower bound not to exceed the upper
// one.
int64_t YStream::ClampedSeekTarget(int64_t offset, int origin, int64_t position, int64_t size)
{
    int64_t target = 0;
    switch (origin)
    {
    case kSeekStart:
        target = offset;
        break;
    case kSeekCurrent:
        target = position + offset;
        break;
    case kSeekEnd:
        target = size + offset;
        break;
    default:
        throw YException("Invalid seek origin.", YException::kInvalidArgument);
    }
    // Targets outside the data are moved to the nearest end without an error: with size 50, offset
    // 100 from position 10 gives 110 and is held to 50, while offset -60 from the end gives -10
    // and is held to 0.
    return std::clamp<int64_t>(target, 0, size);
}
