/*
 * Checks a bzip2 filter stream that sits on top of a YMemoryStream and works in one direction per
 * Init: the flag true compresses what is written, false decompresses what is read. Compress and
 * Decompress wrap the two directions, and most tests send text through both and compare the
 * result. The calls have an order: Init, then Write or Read, then for compression Finish before
 * Terminate. One test also decodes the output with libbzip2 itself, so an error shared by both
 * directions cannot hide. The rest cover truncated and damaged input, an unfinished compression
 * and calls in the wrong direction.
 */
#include "runtime/streams/YBzip2Stream.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <bzlib.h>

namespace
{
// Finish has to come before Terminate, because Terminate throws while a compression is unfinished.
// The result is copied out of the local target stream, whose memory ends with this function.
std::string Compress(const std::string& text, int quality = 100)
{
    YMemoryStream target;
    YBzip2Stream bzip2;
    bzip2.Init(&target, true, quality);
    bzip2.Write(text.data(), static_cast<int64_t>(text.size()));
    bzip2.Finish();
    bzip2.Terminate();
    return std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.GetSize()));
}

// Reads in pieces until one comes back short, which is the end signal. A text whose length is a
// multiple of the piece therefore takes one more read that returns 0: with piece 1, "abc" takes
// four reads. A decoding error leaves as an exception before the checks at the end are reached.
std::string Decompress(const std::string& compressed, int64_t piece = 1000)
{
    YMemoryStream source;
    // The source borrows these bytes without copying them, so the compressed string has to outlive
    // both streams.
    source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    YBzip2Stream bzip2;
    bzip2.Init(&source, false, 100);
    std::string result;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (;;)
    {
        const int64_t got = bzip2.Read(buffer.data(), piece);
        result.append(buffer.data(), static_cast<size_t>(got));
        if (got < piece)
            break;
    }
    EXPECT_TRUE(bzip2.IsEnd());
    // When decompressing, the position counts bytes handed out, not compressed bytes consumed.
    EXPECT_EQ(bzip2.GetPosition(), static_cast<int64_t>(result.size()));
    return result;
}

// Repetitive text of 74670 bytes that compresses well. The numbers run 0, 919, 838 and so on;
// since 7919 and 1000 share no factor, they repeat after 1000 lines, so the text is the same 1000
// lines three times.
std::string SampleText()
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "entry " + std::to_string(i * 7919 % 1000) + " of the library\n";
    return text;
}
} // namespace

TEST(YBzip2StreamTest, RoundTripsAndWritesTheBzip2Format)
{
    const std::string text = SampleText();
    const std::string compressed = Compress(text);
    ASSERT_GE(compressed.size(), 4u);
    EXPECT_EQ(compressed.substr(0, 4), "BZh9"); // quality 100: 900 k blocks

    std::string inflated(text.size(), '\0');
    // The length goes in as the room available and comes out as the bytes produced. The buffer has
    // exactly the size of the text: longer output makes the call fail, and shorter output leaves
    // zeros that the comparison finds.
    unsigned int length = static_cast<unsigned int>(inflated.size());
    // The library takes a pointer to non-const input, hence the copy.
    std::string input = compressed;
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(inflated.data(), &length, input.data(),
                                         static_cast<unsigned int>(input.size()), 0, 0),
              BZ_OK);
    EXPECT_EQ(inflated, text);

    // Piece 1 stops the decoder after every byte and 13 at uneven places, while 1 << 20 exceeds
    // the whole text, so a single short read delivers it.
    for (int64_t piece : {1, 13, 4096, 1 << 20})
    {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Decompress(compressed, piece), text);
    }
}

TEST(YBzip2StreamTest, RoundTripsLargeIncompressibleAndEmptyData)
{
    // More output than one 16 KiB buffer per call, and more than one block.
    const std::string noise = NoiseBytes(1200000);
    // 1200000 bytes exceed one 900000-byte block. With pieces of 65536 this takes 18 full reads
    // and a last one of 20352 bytes.
    EXPECT_EQ(Decompress(Compress(noise), 1 << 16), noise);
    // Compressing nothing must still produce a complete bzip2 stream, since decompressing a source
    // of zero bytes is an error.
    EXPECT_EQ(Decompress(Compress("")), "");
    // The fourth byte is the block size digit: quality 50 gives 4 where 100 gives 9.
    EXPECT_EQ(Compress("x", 50).substr(0, 4), "BZh4");
    // Qualities that the block-size formula maps below 1 still get a valid block size.
    for (int quality : {-3, 0, 5, 10})
        EXPECT_EQ(Decompress(Compress("small", quality)), "small");
}

// Here the caller asks for exactly the number of bytes there are, so no short read announces the
// end. The next read has to return 0, and so does each one after it, instead of failing.
TEST(YBzip2StreamTest, ReadThatEndsExactlyAtTheEnd)
{
    const std::string zeros(500000, '\0');
    const std::string compressed = Compress(zeros);
    YMemoryStream source;
    source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
    YBzip2Stream bzip2;
    bzip2.Init(&source, false, 100);
    // Filled with 'x' because the expected data is zeros: a zeroed buffer would match even if
    // nothing were written to it.
    std::string buffer(zeros.size(), 'x');
    EXPECT_EQ(bzip2.Read(buffer.data(), static_cast<int64_t>(zeros.size())), static_cast<int64_t>(zeros.size()));
    EXPECT_EQ(buffer, zeros);
    EXPECT_EQ(bzip2.Read(buffer.data(), 10), 0);
    EXPECT_TRUE(bzip2.IsEnd());
    EXPECT_EQ(bzip2.Read(buffer.data(), 10), 0);
}

TEST(YBzip2StreamTest, TruncatedDataFailsWithCode0)
{
    const std::string compressed = Compress(SampleText());
    // The cuts fall before the first byte, inside the four-byte header, shortly after it, in the
    // middle and one byte before the end. Even the last must fail, although nearly everything
    // could be decoded.
    for (size_t keep : {size_t{0}, size_t{3}, size_t{20}, compressed.size() / 2, compressed.size() - 1})
    {
        SCOPED_TRACE(keep);
        ExpectYException([&] { Decompress(compressed.substr(0, keep), 1 << 20); },
                         "Source compressed stream has invalid content.", YException::kGeneral);
    }
}

// The message is the same as for truncated data; the code tells them apart, kStreamData for bytes
// that are wrong and kGeneral for bytes that run out.
TEST(YBzip2StreamTest, ForeignOrCorruptDataFailsWithCode256)
{
    std::string corrupt = Compress(SampleText());
    // Flips four bits of the middle byte, far behind the header, so the stream starts out valid
    // and the damage shows only during decoding.
    corrupt[corrupt.size() / 2] ^= 0x55;
    const std::string cases[] = {
        "This is plain text and no compressed data at all.",
        std::string("BZh0\x31\x41\x59\x26\x53\x59", 10), // a block size that does not exist
        corrupt,
    };
    for (const auto& bytes : cases)
    {
        ExpectYException([&] { Decompress(bytes, 1 << 20); }, "Source compressed stream has invalid content.",
                         YException::kStreamData);
    }
}

TEST(YBzip2StreamTest, TerminateOfAnUnfinishedCompressionFails)
{
    YMemoryStream target;
    YBzip2Stream bzip2;
    bzip2.Init(&target, true, 100);
    bzip2.Write("abc", 3);
    EXPECT_EQ(bzip2.GetPosition(), 3);
    // The failed Terminate must leave the stream as it was: the Finish and Terminate that follow
    // still produce a stream that decompresses to "abc".
    ExpectYException([&] { bzip2.Terminate(); }, "BZIP2 stream has not been terminated.", YException::kStreamData);
    bzip2.Finish();
    bzip2.Terminate();
    // After Terminate the filter no longer refers to its target.
    EXPECT_EQ(bzip2.GetSubStream(), nullptr);
    EXPECT_EQ(
        Decompress(std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.GetSize()))),
        "abc");

    auto unfinished = std::make_unique<YBzip2Stream>();
    unfinished->Init(&target, true, 100);
    unfinished->Write("abc", 3);
    // Destroying an unfinished compressor must not raise the error that Terminate raises, since an
    // exception leaving a destructor normally ends the program.
    EXPECT_NO_THROW(unfinished.reset());
}

TEST(YBzip2StreamTest, WrongDirectionAndIdleStreamsUseTheBaseFailures)
{
    YMemoryStream target;
    // Before Init the stream has no direction, so both calls fail; after Init for compression
    // reading still does.
    YBzip2Stream bzip2;
    char buffer[4];
    ExpectYException([&] { bzip2.Write("a", 1); }, "Service \"write to stream\" is not implemented.",
                     YException::kNotImplemented);
    ExpectYException([&] { bzip2.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.",
                     YException::kNotImplemented);
    bzip2.Init(&target, true, 100);
    ExpectYException([&] { bzip2.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.",
                     YException::kNotImplemented);
    bzip2.Finish();
    bzip2.Terminate();
    // Init accepts a null substream, and the same object can be initialized again after Terminate.
    bzip2.Init(nullptr, false, 100);
    EXPECT_EQ(bzip2.GetSubStream(), nullptr);
}
