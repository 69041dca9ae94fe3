/*
 * Checks a stream kept in memory: writing at a position, growth, clamped seeking, line reading,
 * and lending or handing over its bytes. The contents are either a block the stream owns or bytes
 * borrowed through Attach, and the first write to borrowed bytes replaces them with an owned copy.
 * Size, capacity and position are checked together, since Close and TakeData must reset them all
 * and leave a stream that can be written again.
 */
#include "runtime/streams/YMemoryStream.h"

#include "tests/runtime/streams/StreamTestSupport.h"

#include <cstring>

namespace
{
// The size comes from the caller and is not checked here, so it must not exceed the size of the
// stream.
std::string Content(const YMemoryStream& stream, int64_t size)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(size));
}
} // namespace

TEST(YMemoryStreamTest, NewStreamIsEmpty)
{
    YMemoryStream stream;
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    // An empty stream is at its end from the start, yet counts as open.
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_TRUE(stream.IsOpen());
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 0);
}

TEST(YMemoryStreamTest, CapacityGrowsToPowersOfTwo)
{
    YMemoryStream stream;
    // The first write into an empty stream takes exactly what it needs, 3 and not 4. Later growth
    // goes to the next power of two that holds the data: 4 stays 4, 5 becomes 8, 105 becomes 128.
    stream.Write("abc", 3);
    EXPECT_EQ(stream.GetCapacity(), 3);
    stream.Write("d", 1);
    EXPECT_EQ(stream.GetCapacity(), 4);
    stream.Write("e", 1);
    EXPECT_EQ(stream.GetCapacity(), 8);
    stream.Write(std::string(100, 'x').data(), 100);
    EXPECT_EQ(stream.GetCapacity(), 128);
    EXPECT_EQ(stream.GetSize(), 105);

    YMemoryStream small;
    small.Write("a", 1);
    EXPECT_EQ(small.GetCapacity(), 1);
    small.Write("b", 1);
    EXPECT_EQ(small.GetCapacity(), 2);
}

TEST(YMemoryStreamTest, WriteOverwritesAtThePositionAndReadAdvances)
{
    YMemoryStream stream;
    stream.Write("abcdef", 6);
    stream.Seek(2, YStream::kSeekStart);
    // Replaces 'c' and 'd' and leaves the size at 6.
    stream.Write("XY", 2);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.Seek(5, YStream::kSeekStart);
    // Starts on the last byte and runs past the end: 'f' is overwritten, the rest appended, and
    // the size becomes 5 + 3 = 8.
    stream.Write("123", 3);
    EXPECT_EQ(stream.GetSize(), 8);
    EXPECT_EQ(Content(stream, 8), "abXYe123");

    stream.Seek(0, YStream::kSeekStart);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "abXYe");
    EXPECT_FALSE(stream.IsEnd());
    // Three bytes are left, so the read is short; at the end it returns 0 and is no error.
    EXPECT_EQ(stream.Read(buffer, 16), 3);
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.Read(buffer, 16), 0);
    EXPECT_EQ(stream.Read(buffer, 0), 0);
}

TEST(YMemoryStreamTest, NegativeCountsFailAndLeaveTheStreamUsable)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    char buffer[4];
    ExpectYException([&] { stream.Write("x", -1); }, "Trying to write a block of negative size.", YException::kGeneral);
    ExpectYException([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.",
                     YException::kGeneral);
    ExpectYException([&] { stream.ReadLine(buffer, -1); }, "Trying to read a string of negative size.",
                     YException::kGeneral);
    // The counts are refused before anything changes, so size, position and contents are as they
    // were.
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
    EXPECT_EQ(Content(stream, 3), "abc");
}

TEST(YMemoryStreamTest, SeekIsLimitedToTheData)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    // Would land at 3 - 5 = -2 and stops at 0. Unlike the file stream, a target outside the data
    // is moved to the nearest edge, and the return value is the position reached.
    EXPECT_EQ(stream.Seek(-5, YStream::kSeekEnd), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.Seek(10, YStream::kSeekStart), 3);
    EXPECT_EQ(stream.Seek(-1, YStream::kSeekCurrent), 2);
    EXPECT_EQ(stream.Seek(-1, YStream::kSeekEnd), 2);
    ExpectYException([&] { stream.Seek(0, 3); }, "Invalid seek origin.", YException::kInvalidArgument);
    // The unknown origin must not have moved the position.
    EXPECT_EQ(stream.GetPosition(), 2);
}

// The answers are 0 for a complete line, 1 for a line cut because the buffer is full, and 2 when
// nothing is left. CR and LF are not stored, and a last line without a line end still counts as
// complete.
TEST(YMemoryStreamTest, ReadLineCases)
{
    struct Case
    {
        std::string bytes;
        int64_t size;
        std::vector<std::pair<std::string, int>> lines;
    };
    // With size 4 three bytes fit beside the terminator. In "abcdef" the second part "def" is
    // complete because the line end follows directly; in "abcdefg" it is cut and "g" comes as a
    // line of its own. Size 1 has room for the terminator alone, so the answer is 1 with an empty
    // text.
    const Case cases[] = {
        {"ab\r\ncd", 16, {{"ab", 0}, {"cd", 0}, {"", 2}}},
        // The line is cut after size - 1 bytes unless the line ends right there.
        {"abcdef\n", 4, {{"abc", 1}, {"def", 0}, {"", 2}}},
        {"abcdefg\n", 4, {{"abc", 1}, {"def", 1}, {"g", 0}, {"", 2}}},
        // A byte 0 is stored like any other byte.
        {std::string("ab\0cd\n", 6), 16, {{std::string("ab\0cd", 5), 0}, {"", 2}}},
        // Only CRs left: an empty line, then the end.
        {"x\n\r\r", 16, {{"x", 0}, {"", 0}, {"", 2}}},
        {"\n\n", 16, {{"", 0}, {"", 0}, {"", 2}}},
        {"x", 1, {{"", 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        YMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        stream.Seek(0, YStream::kSeekStart);
        for (const auto& [text, answer] : c.lines)
        {
            char buffer[16];
            // The filler makes a terminator that was not written visible, as a zeroed buffer would
            // hide it.
            std::fill(std::begin(buffer), std::end(buffer), '#');
            EXPECT_EQ(stream.ReadLine(buffer, c.size), answer);
            // Compares by length, because a line may contain a byte 0.
            EXPECT_EQ(std::string(buffer, text.size()), text);
            EXPECT_EQ(buffer[text.size()], '\0');
        }
    }
}

TEST(YMemoryStreamTest, ReadLineLeavesThePositionAfterTheLine)
{
    YMemoryStream stream;
    stream.Write("ab\r\ncd", 6);
    stream.Seek(0, YStream::kSeekStart);
    char buffer[8];
    EXPECT_EQ(stream.ReadLine(buffer, 8), 0);
    // Both bytes of the line end are consumed: "ab" plus CR and LF is 4.
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(stream.ReadLine(buffer, 8), 0);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    buffer[0] = '#';
    EXPECT_EQ(stream.ReadLine(buffer, 8), 2);
    // At the end the buffer is still set to an empty string, so old contents cannot be taken for a
    // line.
    EXPECT_EQ(buffer[0], '\0');
    // A size of 0 touches nothing.
    buffer[0] = '#';
    stream.Seek(0, YStream::kSeekStart);
    // The answer 0 here does not mean that a line was read: nothing is stored and the position
    // stays.
    EXPECT_EQ(stream.ReadLine(buffer, 0), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(YMemoryStreamTest, AttachBorrowsWithoutCopyingAndNeverWritesTheBorrowedBytes)
{
    const char bytes[] = "hello";
    YMemoryStream stream;
    stream.Write("old", 3);
    // Attach drops the stream's own "old" and starts at position 0 on the caller's bytes. The same
    // pointer comes back, so those bytes must live as long as the stream refers to them.
    stream.Attach(bytes, 5);
    EXPECT_EQ(stream.GetData(), reinterpret_cast<const uint8_t*>(bytes));
    EXPECT_EQ(stream.GetSize(), 5);
    EXPECT_EQ(stream.GetCapacity(), 5);
    EXPECT_EQ(stream.GetPosition(), 0);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 5);
    EXPECT_STREQ(buffer, "hello");

    // A write moves the content into an owned block first.
    stream.Seek(0, YStream::kSeekStart);
    stream.Write("J", 1);
    EXPECT_STREQ(bytes, "hello");
    // The contents now live elsewhere, so the lender's "hello" is unchanged and later writes can
    // grow the block.
    EXPECT_NE(stream.GetData(), reinterpret_cast<const uint8_t*>(bytes));
    EXPECT_EQ(Content(stream, 5), "Jello");
    stream.Seek(0, YStream::kSeekEnd);
    stream.Write("!", 1);
    EXPECT_EQ(Content(stream, 6), "Jello!");
}

TEST(YMemoryStreamTest, CloseEmptiesOwnedAndBorrowedStreams)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    stream.Close();
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);

    const char bytes[] = "xyz";
    stream.Attach(bytes, 3);
    // Closing a borrowed stream lets go of the bytes without changing them, and the stream can be
    // written again.
    stream.Close();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_STREQ(bytes, "xyz");
    stream.Write("q", 1);
    EXPECT_EQ(Content(stream, 1), "q");
}

TEST(YMemoryStreamTest, TruncateAndSubStreamKeepTheBaseFailures)
{
    YMemoryStream stream;
    // These services stay with the base class, which refuses them. Flush is accepted and has
    // nothing visible to do.
    ExpectYException([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                     YException::kNotImplemented);
    ExpectYException([&] { stream.GetSubStream(); }, "Service \"return substream\" is not implemented.",
                     YException::kNotImplemented);
    stream.Flush();
}

TEST(YMemoryStreamTest, TakeDataHandsOverExactlyTheBytes)
{
    YMemoryStream stream;
    stream.Write("abcde", 5); // capacity 5
    stream.Write("f", 1);     // capacity 8
    ASSERT_EQ(stream.GetCapacity(), 8);
    YMemoryBlock block;
    stream.TakeData(block);
    EXPECT_FALSE(block.IsBorrowed());
    // The block reports the 6 bytes written and not the capacity of 8, so spare room is not passed
    // on as data.
    ASSERT_EQ(block.Size(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data()), 6), "abcdef");
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);

    // The stream is usable again and no longer shares anything with the block.
    stream.Write("xy", 2);
    // Writing after the handover starts a new block; if the old one were still shared, "xy" would
    // show up in the taken bytes.
    EXPECT_EQ(Content(stream, 2), "xy");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Data()), 6), "abcdef");

    YMemoryStream empty;
    YMemoryBlock none;
    empty.TakeData(none);
    EXPECT_EQ(none.Size(), 0);
    // Taking from an empty stream is allowed and gives a block with size 0 and a null pointer.
    EXPECT_EQ(none.Data(), nullptr);
}

TEST(YMemoryStreamTest, TakeDataHandsOverBorrowedBytesAsBorrowed)
{
    const char bytes[] = "lent";
    YMemoryStream stream;
    stream.Attach(bytes, 4);
    YMemoryBlock block;
    stream.TakeData(block);
    // The block points at the lender's bytes and says so. The duty to keep them alive passes from
    // the stream to the block, since no copy is made.
    EXPECT_TRUE(block.IsBorrowed());
    EXPECT_EQ(block.Data(), reinterpret_cast<const uint8_t*>(bytes));
    EXPECT_EQ(block.Size(), 4);
    EXPECT_EQ(stream.GetSize(), 0);
}
