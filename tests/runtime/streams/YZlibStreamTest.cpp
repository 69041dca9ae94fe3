/*
 * Tests a stream that compresses what is written to it, or decompresses what is read from it, with
 * another stream holding the compressed bytes. Init selects the direction. A compression must go
 * through Write, Finish and then Terminate, since Finish completes the compressed data and
 * Terminate refuses to drop an unfinished one. A decompression needs no Finish and can be
 * terminated even after a failed read. The helpers run these sequences over memory streams, and
 * the tests use them for round trips, damaged input, misuse of the call order and the optional
 * scrambling.
 */
#include "runtime/streams/YZlibStream.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <zlib.h>

namespace
{
// Finish has to come before the target is read, because the compressed data is not complete until
// then.
std::string Compress(const std::string& text, int quality = 100)
{
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, quality);
    zlib.Write(text.data(), static_cast<int64_t>(text.size()));
    zlib.Finish();
    zlib.Terminate();
    // The size is passed explicitly because compressed data can contain zero bytes.
    return std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.GetSize()));
}

// Reads everything in pieces of the given size.
std::string Decompress(const std::string& compressed, int64_t piece = 1000)
{
    YMemoryStream source;
    source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    std::string result;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (;;)
    {
        const int64_t got = zlib.Read(buffer.data(), piece);
        result.append(buffer.data(), static_cast<size_t>(got));
        // A short read marks the end. When the text is an exact multiple of the piece size, one
        // more read returning 0 is needed: with pieces of 1 byte the loop ends that way.
        if (got < piece)
            break;
    }
    EXPECT_TRUE(zlib.IsEnd());
    EXPECT_EQ(zlib.GetPosition(), static_cast<int64_t>(result.size()));
    return result;
}

// Lines that differ in their number alone compress very well, which the size check in the round
// trip relies on. The text has 74890 bytes.
std::string SampleText()
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "<Preset name=\"Init " + std::to_string(i) + "\" gain=\"0.5\"/>\n";
    return text;
}
} // namespace

TEST(YZlibStreamTest, RoundTripsAndWritesTheZlibFormat)
{
    const std::string text = SampleText();
    const std::string compressed = Compress(text);
    EXPECT_LT(compressed.size(), text.size() / 4);

    // The bytes are a plain zlib stream that the library itself inflates.
    std::string inflated(text.size(), '\0');
    // The library takes the capacity of the buffer here and replaces it with the number of bytes
    // produced.
    uLongf length = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                         reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
              Z_OK);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(inflated, text);

    // Sizes 1, 7 and 4096 spread the text over many reads, while the two largest exceed its 74890
    // bytes and get it all in one short read.
    for (int64_t piece : {1, 7, 4096, 100000, 1 << 20})
    {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Decompress(compressed, piece), text);
    }
}

TEST(YZlibStreamTest, RoundTripsIncompressibleAndEmptyData)
{
    const std::string noise = NoiseBytes(300000);
    EXPECT_EQ(Decompress(Compress(noise), 65536), noise);
    // Empty input still produces a valid compressed stream; a source with no bytes at all is an
    // error, as the truncation test shows.
    EXPECT_EQ(Decompress(Compress("")), "");
    // Every quality maps to a level the library takes.
    for (int quality : {-5, 0, 1, 50, 100, 1000})
        EXPECT_EQ(Decompress(Compress("quality", quality)), "quality");
}

TEST(YZlibStreamTest, ReadsThatEndExactlyAtTheEndAndPastIt)
{
    // Highly repetitive data leaves output pending inside the inflater after its input is used up.
    const std::string zeros(1 << 20, '\0');
    const std::string compressed = Compress(zeros);
    YMemoryStream source;
    source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    std::string buffer(zeros.size() + 10, 'x');
    // The request equals the uncompressed size, 1048576 bytes, so it is satisfied in full and
    // gives no short read as a sign of the end. The test checks IsEnd after the following read,
    // which returns 0.
    EXPECT_EQ(zlib.Read(buffer.data(), static_cast<int64_t>(zeros.size())), static_cast<int64_t>(zeros.size()));
    EXPECT_EQ(buffer.substr(0, zeros.size()), zeros);
    EXPECT_EQ(zlib.Read(buffer.data(), 10), 0);
    EXPECT_TRUE(zlib.IsEnd());
    // Reading on after the end keeps returning 0 and leaves the position alone.
    EXPECT_EQ(zlib.Read(buffer.data(), 10), 0);
    EXPECT_EQ(zlib.GetPosition(), static_cast<int64_t>(zeros.size()));

    // A read that crosses the end returns what was left.
    YMemoryStream again;
    again.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    // A decompressing stream can be set up again without Terminate, unlike an unfinished
    // compression.
    zlib.Init(&again, false, 100);
    EXPECT_EQ(zlib.Read(buffer.data(), static_cast<int64_t>(zeros.size()) - 5), static_cast<int64_t>(zeros.size()) - 5);
    // Five bytes were held back by the read before, so 5 of the 10 requested arrive.
    EXPECT_EQ(zlib.Read(buffer.data(), 10), 5);
    EXPECT_TRUE(zlib.IsEnd());
}

TEST(YZlibStreamTest, PositionCountsUncompressedBytes)
{
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    const std::string bytes(1000, 'a');
    zlib.Write(bytes.data(), 600);
    zlib.Write(bytes.data(), 400);
    zlib.Write(bytes.data(), 0);
    EXPECT_EQ(zlib.GetPosition(), 1000);
    EXPECT_EQ(zlib.GetSubStream(), &target);
    zlib.Finish();
    // Finish completes the data but keeps the inner stream attached; Terminate is what detaches
    // it.
    EXPECT_EQ(zlib.GetSubStream(), &target);
    zlib.Terminate();
    EXPECT_EQ(zlib.GetSubStream(), nullptr);
    EXPECT_LT(target.GetSize(), 100);
}

TEST(YZlibStreamTest, TruncatedDataFailsWithCode0)
{
    const std::string compressed = Compress(SampleText());
    // The lengths cut the data at different places: nothing at all, inside or right after the
    // two-byte zlib header, within the compressed data, and one byte short of the closing
    // checksum. In the last case the text is complete, but the end cannot be confirmed.
    for (size_t keep : {size_t{0}, size_t{1}, size_t{2}, size_t{10}, compressed.size() / 2, compressed.size() - 1})
    {
        SCOPED_TRACE(keep);
        const std::string cut = compressed.substr(0, keep);
        // The piece of 1048576 bytes is larger than the text, so the read cannot be satisfied
        // early and has to run into the missing end.
        ExpectYException([&] { Decompress(cut, 1 << 20); }, "Source compressed stream has invalid content.",
                         YException::kGeneral);
    }
}

TEST(YZlibStreamTest, ForeignOrCorruptDataFailsWithCode256)
{
    std::string corrupt = Compress(SampleText());
    // Two neighbouring bytes in the middle are changed, leaving the header and the length intact.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0x55;
    std::string badChecksum = Compress("checksum");
    // The last byte belongs to the checksum, so the data itself decodes and just the final
    // comparison fails.
    badChecksum.back() ^= 1;
    const std::string cases[] = {
        "This is plain text and no compressed data at all.",
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), // another container format
        NoiseBytes(5000),
        corrupt,
        badChecksum,
    };
    for (const auto& bytes : cases)
    {
        // The message is the same as for truncated data; the code tells the two apart, kStreamData
        // here and kGeneral there.
        ExpectYException([&] { Decompress(bytes, 1 << 20); }, "Source compressed stream has invalid content.",
                         YException::kStreamData);
    }
}

TEST(YZlibStreamTest, FailedReadLeavesTheStreamSetUpUntilTerminated)
{
    YMemoryStream source;
    source.Attach("garbage!", 8);
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    char buffer[16];
    EXPECT_THROW(zlib.Read(buffer, 16), YException);
    // The failed read does not detach the source, so the caller still has to terminate the stream
    // or destroy it.
    EXPECT_EQ(zlib.GetSubStream(), &source);
    zlib.Terminate();
    EXPECT_EQ(zlib.GetSubStream(), nullptr);
}

TEST(YZlibStreamTest, TerminateOfAnUnfinishedCompressionFails)
{
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    zlib.Write("abc", 3);
    ExpectYException([&] { zlib.Terminate(); }, "ZLIB stream has not been terminated.", YException::kStreamData);
    // Init refuses as well, so a running compression cannot be replaced by accident and its output
    // left incomplete.
    ExpectYException([&] { zlib.Init(&target, true, 100); }, "ZLIB stream has not been terminated.",
                     YException::kStreamData);
    // Still set up: it can be finished and then terminated.
    zlib.Finish();
    zlib.Terminate();
    EXPECT_EQ(
        Decompress(std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.GetSize()))),
        "abc");
}

TEST(YZlibStreamTest, DestroyingAnUnfinishedCompressionDoesNotThrow)
{
    YMemoryStream target;
    auto zlib = std::make_unique<YZlibStream>();
    zlib->Init(&target, true, 100);
    zlib->Write("abc", 3);
    // Terminate would throw in this state, but an exception leaving a destructor would end the
    // program, so the destructor has to keep it in.
    EXPECT_NO_THROW(zlib.reset());
}

TEST(YZlibStreamTest, WrongDirectionAndIdleStreamsUseTheBaseFailures)
{
    YMemoryStream target;
    YZlibStream zlib;
    char buffer[4];
    // Before Init there is no direction, so both reading and writing fall back to the failures of
    // the base class.
    ExpectYException([&] { zlib.Write("a", 1); }, "Service \"write to stream\" is not implemented.",
                     YException::kNotImplemented);
    ExpectYException([&] { zlib.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.",
                     YException::kNotImplemented);
    zlib.Init(&target, true, 100);
    ExpectYException([&] { zlib.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.",
                     YException::kNotImplemented);
    zlib.Finish();
    // After Finish no more data can be added, even though the target is still attached.
    ExpectYException([&] { zlib.Write("a", 1); }, "Service \"write to stream\" is not implemented.",
                     YException::kNotImplemented);
    zlib.Finish(); // a second finish has nothing left to do
    zlib.Terminate();
    ExpectYException([&] { zlib.GetSize(); }, "Service \"stream size detection\" is not implemented.",
                     YException::kNotImplemented);
}

TEST(YZlibStreamTest, InitWithoutInnerStreamStaysIdle)
{
    YZlibStream zlib;
    // A null inner stream is accepted and leaves the object as if it had not been set up;
    // Terminate then has nothing to complain about.
    zlib.Init(nullptr, false, 100);
    EXPECT_EQ(zlib.GetSubStream(), nullptr);
    EXPECT_EQ(zlib.GetPosition(), 0);
    EXPECT_FALSE(zlib.IsEnd());
    zlib.Terminate();
}

TEST(YZlibStreamTest, SeekSkipsForwardOnlyInUncompressedBytes)
{
    const std::string compressed = Compress("0123456789abcdefghij");
    YMemoryStream source;
    source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    YZlibStream zlib;
    zlib.Init(&source, false, 100);
    // The seek decompresses and discards 10 bytes, so the next read starts at 'a'.
    zlib.Seek(10, YStream::kSeekCurrent);
    char buffer[4];
    ASSERT_EQ(zlib.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // The position is 13 after the read, so two bytes, 'd' and 'e', are skipped to reach 'f' at
    // 15.
    zlib.Seek(15, YStream::kSeekStart);
    ASSERT_EQ(zlib.Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'f');
    // The position is now 16, and going back to 2 would require decompressing from the start
    // again.
    ExpectYException([&] { zlib.Seek(2, YStream::kSeekStart); },
                     "Service \"backward seek in a stream\" is not implemented.", YException::kNotImplemented);
}

TEST(YZlibStreamTest, FlushReachesTheInnerStream)
{
    struct FlushCounter : YMemoryStream
    {
        int flushes = 0;
        void Flush() override { ++flushes; }
    } target;
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    zlib.Write("abc", 3);
    zlib.Flush();
    EXPECT_EQ(target.flushes, 1);
    zlib.Finish();
}

TEST(YZlibStreamTest, InnerStreamIsNeverDeleted)
{
    // The test keeps ownership, so a delete by the zlib stream would destroy the target twice.
    auto target = std::make_unique<YMemoryStream>();
    {
        YZlibStream zlib;
        zlib.Init(target.get(), true, 100);
        zlib.Write("abc", 3);
        zlib.Finish();
    }
    EXPECT_GT(target->GetSize(), 0);
}

TEST(YZlibStreamTest, ScrambledDataRoundTripsOnlyThroughAScramblingReader)
{
    const std::string text = std::string(3000, 'x') + "Brenvatica settings" + std::string(9000, 'y');
    YMemoryStream packed;
    {
        YZlibStream zlib;
        zlib.Init(&packed, true, 100);
        // Scrambling is switched on after Init and before the first byte is written; the reader
        // below follows the same order.
        zlib.SetScramble(true);
        zlib.Write(text.data(), static_cast<int64_t>(text.size()));
        zlib.Finish();
        zlib.Terminate();
    }
    const std::string scrambled(reinterpret_cast<const char*>(packed.GetData()), static_cast<size_t>(packed.GetSize()));
    // Same text and quality, so the difference comes from the scrambling.
    EXPECT_NE(scrambled, Compress(text));

    // A plain reader sees no zlib data.
    {
        YMemoryStream source;
        source.Attach(scrambled.data(), static_cast<int64_t>(scrambled.size()));
        YZlibStream zlib;
        zlib.Init(&source, false, 100);
        std::string buffer(text.size(), '\0');
        EXPECT_THROW(zlib.Read(buffer.data(), static_cast<int64_t>(buffer.size())), YException);
    }

    // A scrambling reader restores the text, whatever the read sizes.
    for (int64_t piece : {int64_t{1}, int64_t{7}, int64_t{4096}, int64_t{20000}})
    {
        YMemoryStream source;
        source.Attach(scrambled.data(), static_cast<int64_t>(scrambled.size()));
        YZlibStream zlib;
        zlib.Init(&source, false, 100);
        zlib.SetScramble(true);
        std::string result;
        std::string buffer(static_cast<size_t>(piece), '\0');
        for (;;)
        {
            // The text has 3000 + 19 + 9000 = 12019 bytes. Pieces of 1 and 7 split it finely and
            // 20000 takes it whole, which shows that restoring the bytes does not depend on how
            // the reads are divided.
            const int64_t got = zlib.Read(buffer.data(), piece);
            result.append(buffer.data(), static_cast<size_t>(got));
            if (got < piece)
                break;
        }
        EXPECT_EQ(result, text) << piece;
    }
}
