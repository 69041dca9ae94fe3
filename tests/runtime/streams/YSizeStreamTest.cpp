/*
 * Checks a stream that exposes a limited stretch of another stream, using memory streams as the
 * inner one. Each test attaches the inner stream through Set, passing the window size, whether
 * seeking is allowed and whether the window owns the inner stream. The window begins wherever the
 * inner stream stands at that moment, so a test that wants existing data moves the inner stream
 * first. Window positions count from that start, and the tests compare them with the inner
 * position or size to show that both advance together.
 */
#include "runtime/streams/YSizeStream.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

namespace
{
// A memory stream that tells when it is deleted.
class TrackedStream : public YMemoryStream
{
public:
    explicit TrackedStream(bool& deleted) : m_deleted(deleted) {}
    ~TrackedStream() override { m_deleted = true; }

private:
    // Refers to a flag of the test, which must outlive the stream; the answer can then be read
    // after the object is gone.
    bool& m_deleted;
};

std::string Text(const char* buffer, int64_t count)
{
    return std::string(buffer, static_cast<size_t>(count));
}
} // namespace

TEST(YSizeStreamTest, ReadsOnlyWithinTheWindow)
{
    YMemoryStream inner;
    inner.Write("0123456789", 10);
    inner.Seek(3, YStream::kSeekStart);
    YSizeStream window;
    window.Set(&inner, 4, true, false);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetSubStream(), &inner);
    EXPECT_EQ(window.GetSize(), 4);
    EXPECT_EQ(window.GetPosition(), 0);

    char buffer[16];
    EXPECT_EQ(window.Read(buffer, 3), 3);
    EXPECT_EQ(Text(buffer, 3), "345");
    EXPECT_FALSE(window.IsEnd());
    // 16 bytes are requested but 4 - 3 = 1 is left in the window, so '6' comes back although the
    // inner stream still holds "789".
    EXPECT_EQ(window.Read(buffer, 16), 1);
    EXPECT_EQ(buffer[0], '6');
    EXPECT_TRUE(window.IsEnd());
    EXPECT_EQ(window.Read(buffer, 16), 0);
    // The inner stream started at 3 and gave 4 bytes; the empty read at the end did not move it.
    EXPECT_EQ(inner.GetPosition(), 7);
}

TEST(YSizeStreamTest, ReadsNoMoreThanTheInnerStreamHas)
{
    YMemoryStream inner;
    inner.Write("abc", 3);
    inner.Seek(0, YStream::kSeekStart);
    YSizeStream window;
    window.Set(&inner, 10, false, false);
    char buffer[16];
    EXPECT_EQ(window.Read(buffer, 16), 3);
    EXPECT_EQ(window.GetPosition(), 3);
    // The end is judged by the window size, not by the inner data: 3 is still below 10.
    EXPECT_FALSE(window.IsEnd());
}

TEST(YSizeStreamTest, WriteBeyondTheWindowWritesWhatFitsThenFails)
{
    YMemoryStream inner;
    YSizeStream window;
    window.Set(&inner, 4, false, false);
    // The four bytes that fit are written before the exception, so a caller who catches it must
    // expect partial output.
    ExpectYException([&] { window.Write("abcdef", 6); },
                     "The stream cannot be written, because its size is out of range.", YException::kStreamData);
    EXPECT_EQ(inner.GetSize(), 4);
    EXPECT_EQ(window.GetPosition(), 4);
    EXPECT_TRUE(window.IsEnd());
    ExpectYException([&] { window.Write("x", 1); }, "The stream cannot be written, because its size is out of range.",
                     YException::kStreamData);
    EXPECT_EQ(inner.GetSize(), 4);
}

TEST(YSizeStreamTest, SeekableWindowMovesTheInnerStream)
{
    YMemoryStream inner;
    inner.Write("0123456789", 10);
    inner.Seek(2, YStream::kSeekStart);
    YSizeStream window;
    window.Set(&inner, 5, true, false);
    char c = 0;

    struct Case
    {
        int64_t offset;
        int origin;
        int64_t position;
        char next;
    };
    // The cases share one window and run in order. The first seek and its one-byte read leave the
    // position at 4, so -2 from there gives 2. From the end, 5 - 1 = 4 is inner offset 6. Targets
    // outside the window are clamped: -9 from the end to 0, and 99 to 5, where nothing is left to
    // read.
    const Case cases[] = {
        {3, YStream::kSeekStart, 3, '5'}, {-2, YStream::kSeekCurrent, 2, '4'}, {-1, YStream::kSeekEnd, 4, '6'},
        {-9, YStream::kSeekEnd, 0, '2'},  {99, YStream::kSeekStart, 5, 0},
    };
    for (const auto& k : cases)
    {
        EXPECT_EQ(window.Seek(k.offset, k.origin), k.position);
        EXPECT_EQ(window.GetPosition(), k.position);
        EXPECT_EQ(inner.GetPosition(), 2 + k.position);
        if (k.next != 0)
        {
            ASSERT_EQ(window.Read(&c, 1), 1);
            EXPECT_EQ(c, k.next);
        }
        else
        {
            EXPECT_EQ(window.Read(&c, 1), 0);
        }
    }
    ExpectYException([&] { window.Seek(0, 7); }, "Invalid seek origin.", YException::kInvalidArgument);
}

TEST(YSizeStreamTest, NonSeekableWindowOnlyAcceptsItsOwnPosition)
{
    YMemoryStream inner;
    inner.Write("0123456789", 10);
    inner.Seek(0, YStream::kSeekStart);
    YSizeStream window;
    window.Set(&inner, 5, false, false);
    window.Seek(0, YStream::kSeekCurrent);
    // Accepted because the offset 0 equals the current position; after two bytes are read, an
    // offset of 0 from the current position is refused while 2 from the start passes.
    window.Seek(0, YStream::kSeekEnd);
    ExpectYException([&] { window.Seek(1, YStream::kSeekStart); },
                     "Seeking operation is forbidden for the size-stream.", YException::kStreamData);
    char buffer[2];
    window.Read(buffer, 2);
    window.Seek(2, YStream::kSeekStart);
    ExpectYException([&] { window.Seek(0, YStream::kSeekCurrent); },
                     "Seeking operation is forbidden for the size-stream.", YException::kStreamData);
    EXPECT_EQ(inner.GetPosition(), 2);
}

TEST(YSizeStreamTest, ReleaseDeletesOnlyAnOwnedInnerStream)
{
    bool deleted = false;
    {
        // The inner scope makes the window's destructor run before the flag is checked.
        YSizeStream window;
        window.Set(new TrackedStream(deleted), 3, true, true);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);

    bool kept = false;
    TrackedStream borrowed(kept);
    YSizeStream window;
    window.Set(&borrowed, 3, false, false);
    window.Release();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetSubStream(), nullptr);

    bool replaced = false;
    window.Set(new TrackedStream(replaced), 1, false, true);
    // Setting a new inner stream lets go of the former one first, which deletes it because it was
    // owned.
    window.Set(&borrowed, 1, false, false);
    EXPECT_TRUE(replaced);
}

TEST(YSizeStreamTest, FlushIsPassedOn)
{
    struct FlushCounter : YMemoryStream
    {
        int flushes = 0;
        void Flush() override { ++flushes; }
    } inner;
    YSizeStream window;
    window.Set(&inner, 1, false, false);
    window.Flush();
    EXPECT_EQ(inner.flushes, 1);
    // Unlike Flush, Truncate is not forwarded and ends in the failure of the base class.
    ExpectYException([&] { window.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                     YException::kNotImplemented);
}
