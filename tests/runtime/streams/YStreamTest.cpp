/*
 * Pins down what the stream base class does when a derived class supplies little or nothing, and
 * checks the helper functions for text, hexadecimal digits and copying. Small test streams
 * override just enough to let the base versions of seeking, line reading and zero writing run on
 * top of their reads and writes, and they record the calls so that piece sizes can be checked.
 * Memory streams serve where a real position and rewinding are needed. Because reading moves the
 * shared position, later expectations in a test depend on the calls before them.
 */
#include "runtime/streams/YStream.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <functional>

namespace
{
// Overrides nothing, so each service called on it ends in the base implementation.
class BareStream : public YStream
{
};

// A stream that knows its position but can only read forward, as the base seek expects.
class ForwardStream : public ReadOnlyTestStream
{
public:
    using ReadOnlyTestStream::ReadOnlyTestStream;
    // The offset lets a test pretend that the stream already stands further on without reading any
    // bytes, which a backward seek needs.
    int64_t GetPosition() override { return Consumed() + m_offset; }
    // A fixed size, unrelated to the bytes held, that gives seeks from the end a known reference.
    int64_t GetSize() override { return 100; }
    void SetOffset(int64_t offset) { m_offset = offset; }

private:
    int64_t m_offset = 0;
};

struct ServiceCase
{
    // Serves both as the expected exception text and as the trace label that identifies a failing
    // case.
    const char* message;
    std::function<void(YStream&)> call;
};
} // namespace

TEST(YStreamTest, BaseServicesAreNotImplemented)
{
    const ServiceCase cases[] = {
        {"Service \"return substream\" is not implemented.", [](YStream& s) { s.GetSubStream(); }},
        {"Service \"write to stream\" is not implemented.", [](YStream& s) { s.Write("x", 1); }},
        {"Service \"read from stream\" is not implemented.",
         [](YStream& s) {
             char c;
             s.Read(&c, 1);
         }},
        {"Service \"get stream position\" is not implemented.", [](YStream& s) { s.GetPosition(); }},
        {"Service \"flush stream\" is not implemented.", [](YStream& s) { s.Flush(); }},
        {"Service \"end of stream test\" is not implemented.", [](YStream& s) { s.IsEnd(); }},
        {"Service \"truncate stream\" is not implemented.", [](YStream& s) { s.Truncate(); }},
        {"Service \"stream size detection\" is not implemented.", [](YStream& s) { s.GetSize(); }},
    };
    BareStream stream;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ExpectYException([&] { c.call(stream); }, c.message, YException::kNotImplemented);
    }
    // IsOpen is the exception among the base services: it answers true instead of throwing.
    EXPECT_TRUE(stream.IsOpen());
}

TEST(YStreamTest, WriteZerosGoesInPiecesOfAtMost1024Bytes)
{
    WriteOnlyTestStream stream;
    stream.WriteZeros(2500);
    // 2500 = 1024 + 1024 + 452, so the last piece carries just the remainder.
    EXPECT_EQ(stream.Calls(), (std::vector<int64_t>{1024, 1024, 452}));
    EXPECT_EQ(stream.Bytes(), std::string(2500, '\0'));

    WriteOnlyTestStream none;
    none.WriteZeros(0);
    // A negative count is treated like zero and causes no write call at all.
    none.WriteZeros(-5);
    EXPECT_TRUE(none.Calls().empty());
}

TEST(YStreamTest, WriteStringWritesLiteralBytesAndWriteLineAddsCrLf)
{
    WriteOnlyTestStream stream;
    stream.WriteString(YString::FromLiteral("caf\xe9"));
    stream.WriteLine(YString::FromLiteral("ab"));
    // The literal is split because a hexadecimal escape takes as many digits as follow it: the 'a'
    // and 'b' would otherwise be read as part of \xe9.
    EXPECT_EQ(stream.Bytes(), std::string("caf\xe9"
                                          "ab\r\n"));

    // Any other text goes out as UTF-8, without terminator.
    WriteOnlyTestStream utf8;
    // U+00E9 becomes two bytes and U+20AC three, which shows that the characters are encoded and
    // not cut down to one byte each.
    utf8.WriteString(YString(std::u16string_view(u"caf\u00e9 \u20ac")));
    utf8.WriteLine(YString(std::u16string_view(u"\u00e9")));
    EXPECT_EQ(utf8.Bytes(), std::string("caf\xc3\xa9 \xe2\x82\xac\xc3\xa9\r\n"));
}

TEST(YStreamTest, BaseReadLineCases)
{
    // The answer is 0 for a line that ended at a terminator or at the end of the data, 1 when the
    // buffer filled up first, and 2 when there was nothing left to read.
    struct Case
    {
        std::string bytes;
        int64_t size;
        std::vector<std::pair<std::string, int>> lines; // expected text and answer, call by call
    };
    // With "abcdef\n" and size 4, two calls store three characters each and answer 1. The line
    // feed is still unread, so the third call sees an empty line and answers 0, and the fourth
    // finds the end. Size 1 has room for the terminator alone and therefore answers 1 with an
    // empty text.
    const Case cases[] = {
        {"ab\r\ncd", 16, {{"ab", 0}, {"cd", 0}, {"", 2}}},
        // The base stores at most size - 1 bytes and stops without looking at the next byte.
        {"abcdef\n", 4, {{"abc", 1}, {"def", 1}, {"", 0}, {"", 2}}},
        // A byte 0 ends the line like LF.
        {std::string("ab\0cd", 5), 16, {{"ab", 0}, {"cd", 0}, {"", 2}}},
        // A lone CR at the end is dropped and does not count as a line.
        {"\r", 16, {{"", 2}}},
        {"\n", 16, {{"", 0}, {"", 2}}},
        {"x", 1, {{"", 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        ReadOnlyTestStream stream(c.bytes);
        for (const auto& [text, answer] : c.lines)
        {
            char buffer[16];
            // Non-zero filler makes the text comparison depend on the terminator that ReadLine
            // itself stores.
            std::fill(std::begin(buffer), std::end(buffer), '#');
            EXPECT_EQ(stream.ReadLine(buffer, c.size), answer);
            EXPECT_EQ(std::string(buffer), text);
        }
    }
}

TEST(YStreamTest, BaseSeekSkipsForwardByReading)
{
    ForwardStream stream(std::string(3000, 'a') + "XYZ");
    // The base seek returns the number of bytes skipped, not the new position; the seek from the
    // end in the next test shows the difference, returning 2 at position 12.
    EXPECT_EQ(stream.Seek(2000, YStream::kSeekCurrent), 2000);
    EXPECT_EQ(stream.Consumed(), 2000);
    EXPECT_EQ(stream.Reads(), 2); // 1024 + 976
    // From position 2000 this skips another 1000 bytes, so the next read starts exactly at "XYZ".
    stream.Seek(3000, YStream::kSeekStart);
    char c[3];
    ASSERT_EQ(stream.Read(c, 3), 3);
    EXPECT_EQ(std::string(c, 3), "XYZ");
    // Past the end it stops at the first short read.
    EXPECT_EQ(stream.Seek(50, YStream::kSeekCurrent), 0);
}

TEST(YStreamTest, BaseSeekFailsBackwardAndOnUnknownOrigin)
{
    ForwardStream stream("abc");
    stream.SetOffset(10);
    // The position is 10 with nothing consumed, so target 4 lies behind it and cannot be reached
    // by reading.
    ExpectYException([&] { stream.Seek(4, YStream::kSeekStart); },
                     "Service \"backward seek in a stream\" is not implemented.", YException::kNotImplemented);
    ExpectYException([&] { stream.Seek(-1, YStream::kSeekCurrent); },
                     "Service \"backward seek in a stream\" is not implemented.", YException::kNotImplemented);
    ExpectYException([&] { stream.Seek(0, 3); }, "Invalid seek origin.", YException::kInvalidArgument);
    // From the end: 100 - 10 - 88 = 2 bytes forward.
    EXPECT_EQ(stream.Seek(-88, YStream::kSeekEnd), 2);
    // The refused seeks consumed nothing; both bytes come from the successful one.
    EXPECT_EQ(stream.Consumed(), 2);
}

TEST(YStreamTest, TryReadTextLineCases)
{
    YString line;
    ReadOnlyTestStream empty("");
    EXPECT_FALSE(YStream::TryReadTextLine(empty, line));
    EXPECT_TRUE(line.IsEmpty());

    ReadOnlyTestStream single("x");
    EXPECT_TRUE(YStream::TryReadTextLine(single, line));
    EXPECT_EQ(line, "x");

    const std::string long300(300, 'q');
    ReadOnlyTestStream longLine(long300 + "\r\nnext");
    EXPECT_TRUE(YStream::TryReadTextLine(longLine, line));
    EXPECT_EQ(line.Length(), 300);
    EXPECT_EQ(line, long300.c_str());
    // Getting "next" here shows that the CR LF after the long line was consumed together with it.
    EXPECT_TRUE(YStream::TryReadTextLine(longLine, line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(YStream::TryReadTextLine(longLine, line));

    // An empty line is a line; bytes are Latin-1 characters.
    YMemoryStream memory;
    memory.Write("\n\xe9\n", 3);
    memory.Seek(0, YStream::kSeekStart);
    EXPECT_TRUE(YStream::TryReadTextLine(memory, line));
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_TRUE(YStream::TryReadTextLine(memory, line));
    ASSERT_EQ(line.Length(), 1);
    EXPECT_EQ(line[0], u'\u00e9');
}

TEST(YStreamTest, ReadTextLineFailsAtTheEnd)
{
    ReadOnlyTestStream stream("one\n");
    EXPECT_EQ(YStream::ReadTextLine(stream), "one");
    // Where TryReadTextLine answers false at the end, this variant throws.
    ExpectYException([&] { YStream::ReadTextLine(stream); }, "Could not load a line from stream.",
                     YException::kStreamData);
}

TEST(YStreamTest, ReadStreamTextKeepsTabsAndLineFeedsOnly)
{
    YMemoryStream stream;
    // The explicit length 11 keeps the zero byte, which would otherwise end the literal.
    const std::string bytes = std::string("a\r\nb\0c\x01\td\x1f\xe9", 11) + std::string(300, 'z');
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    YString text;
    // Old content shows that the function replaces the text instead of appending to it.
    text.AssignAscii("old");
    ReadStreamText(stream, text, true);
    // Of the 11 leading bytes, CR, 0x01 and 0x1F are dropped and the zero byte becomes a line
    // feed, which leaves 8 characters before the 300 'z'.
    ASSERT_EQ(text.Length(), 8 + 300);
    EXPECT_EQ(text.Mid(0, 7), "a\nb\nc\td");
    EXPECT_EQ(text[7], u'\u00e9');
    EXPECT_EQ(text[8], u'z');

    // Without rewind only the rest is read.
    stream.Seek(static_cast<int64_t>(bytes.size()) - 2, YStream::kSeekStart);
    ReadStreamText(stream, text, false);
    EXPECT_EQ(text, "zz");
    // Nothing is left to read, and the earlier "zz" must still be cleared.
    ReadStreamText(stream, text, false);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(YStreamTest, ReadStreamHexGivesUpperCaseDigits)
{
    YMemoryStream stream;
    stream.Write("\x00\xab", 2);
    YString text;
    ReadStreamHex(stream, text, true);
    EXPECT_EQ(text, "00AB");

    // Without rewind it reads on from the position; more than one 128-byte piece.
    const std::string noise = NoiseBytes(300);
    YMemoryStream big;
    big.Write(noise.data(), 300);
    big.Seek(1, YStream::kSeekStart);
    YString hex;
    ReadStreamHex(big, hex, false);
    // Reading from position 1 leaves 299 bytes, at two digits each.
    EXPECT_EQ(hex.Length(), 598);
}

TEST(YStreamTest, CopyStreamStopsAtTheMaximumOrTheEnd)
{
    const std::string noise = NoiseBytes(200000);
    YMemoryStream source;
    source.Write(noise.data(), 100);
    source.Seek(0, YStream::kSeekStart);
    YMemoryStream target;
    EXPECT_EQ(CopyStream(source, target, 10), 10);
    EXPECT_EQ(target.GetSize(), 10);
    // The source stops right after the tenth byte, so a caller can go on reading from there.
    EXPECT_EQ(source.GetPosition(), 10);

    YMemoryStream large;
    large.Write(noise.data(), static_cast<int64_t>(noise.size()));
    large.Seek(0, YStream::kSeekStart);
    YMemoryStream copy;
    // With so large a maximum, the end of the source is what stops the copy.
    EXPECT_EQ(CopyStream(large, copy, INT64_MAX), 200000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetData()), 200000), noise);
    EXPECT_EQ(CopyStream(large, copy, 0), 0);
}

TEST(YStreamTest, ThrowStreamReadErrorCarriesCode256)
{
    ExpectYException([] { ThrowStreamReadError(); }, "Could not read the required data from stream.",
                     YException::kStreamData);
}
