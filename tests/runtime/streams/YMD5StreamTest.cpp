/*
 * Checks the MD5 stream against known digests, and the block buffering of its base YHashStream
 * through a small recording subclass. Data goes in through Write in pieces of any length; the base
 * gathers them into blocks and hands each full one to ProcessBlock. Finish deals with the
 * remainder, and after it WriteDigest gives the result. Reset drops what was gathered and starts
 * over.
 */
#include "runtime/streams/YMD5Stream.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

namespace
{
// Finishes the hash and returns its 16 bytes as 32 hex digits. Finish must come first, because it
// adds the padding and length that belong to the digest. The stream is then used up and needs a
// Reset before a new message.
YString Digest(YMD5Stream& md5)
{
    md5.Finish();
    YMemoryStream digest;
    md5.WriteDigest(digest);
    EXPECT_EQ(digest.GetSize(), 16);
    YString hex;
    ReadStreamHex(digest, hex, true);
    return hex;
}

YString DigestOf(const std::string& message)
{
    YMD5Stream md5;
    md5.Write(message.data(), static_cast<int64_t>(message.size()));
    return Digest(md5);
}

// A hash stream with the base's block buffering that records the blocks it is given.
class BlockRecorder : public YHashStream
{
public:
    // A size of 0 skips SetBlockSize and leaves the base unprepared, which is how the failure of a
    // bare hash stream is provoked.
    explicit BlockRecorder(int64_t blockSize)
    {
        if (blockSize > 0)
            SetBlockSize(blockSize);
        m_blockSize = blockSize;
    }
    void ProcessBlock(const uint8_t* block) override
    {
        // Copies the bytes, so the record does not depend on the base's buffer after the call.
        m_blocks.emplace_back(reinterpret_cast<const char*>(block), static_cast<size_t>(m_blockSize));
    }
    void WriteDigest(YStream&) override {}
    int64_t GetDigestSize() override { return 0; }

    std::vector<std::string> m_blocks;

private:
    // Kept here because ProcessBlock receives a pointer without a length.
    int64_t m_blockSize;
};
} // namespace

TEST(YMD5StreamTest, DigestsOfTheRfcTestSuite)
{
    struct Case
    {
        std::string message;
        const char* digest;
    };
    // The 62-character message already needs two blocks, since at most 55 bytes fit beside the
    // padding; the 80-character one fills a whole block and leaves 16 bytes.
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(DigestOf(c.message), c.digest);
    }
}

TEST(YMD5StreamTest, PiecewiseWritesGiveTheSameDigest)
{
    YMD5Stream md5;
    md5.Write("a", 1);
    md5.Write("b", 1);
    md5.Write("c", 1);
    EXPECT_EQ(Digest(md5), "900150983CD24FB0D6963F7D28E17F72");

    const std::string noise = NoiseBytes(10000);
    const YString whole = DigestOf(noise);
    YMD5Stream pieces;
    // The steps run 1, 4, 13, 40, 24, 73, 26 and so on, between 1 and 97, so the pieces meet the
    // 64-byte blocks at changing offsets and some span more than one. The step cannot become 0,
    // and min cuts the last piece to what is left.
    for (size_t at = 0, step = 1; at < noise.size(); at += step, step = step * 3 % 97 + 1)
        pieces.Write(noise.data() + at, static_cast<int64_t>(std::min(step, noise.size() - at)));
    EXPECT_EQ(Digest(pieces), whole);
}

// Padding takes at least one marker byte and eight bytes of length: 55 + 1 + 8 = 64 fits, 56 + 1 +
// 8 = 65 does not. 1000000 is 15625 * 64, so there the padding fills a block of its own.
TEST(YMD5StreamTest, LengthsAroundThePaddingBoundary)
{
    // 55 bytes fit one final block, 56 need two; 64 is a whole block plus one of padding.
    EXPECT_EQ(DigestOf(std::string(55, 'a')), "EF1772B6DFF9A122358552954AD0DF65");
    EXPECT_EQ(DigestOf(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
    EXPECT_EQ(DigestOf(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
    EXPECT_EQ(DigestOf(std::string(1000000, 'a')), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(YMD5StreamTest, ResetStartsANewDigestAndTextsCanBeWritten)
{
    YMD5Stream md5;
    md5.Write("something else", 14);
    md5.Finish();
    // Without this, the digest would still depend on the finished first message.
    md5.Reset();
    // Text is hashed as its plain bytes, with no terminator or line end between the two parts;
    // together they give the digest of "message digest".
    md5.WriteString(YString::FromLiteral("message "));
    md5.WriteString(YString::FromLiteral("digest"));
    EXPECT_EQ(Digest(md5), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_EQ(md5.GetDigestSize(), 16);
}

TEST(YMD5StreamTest, HashStreamsCannotBeRead)
{
    YMD5Stream md5;
    char buffer[4];
    ExpectYException([&] { md5.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.",
                     YException::kNotImplemented);
    ExpectYException([&] { md5.GetPosition(); }, "Service \"get stream position\" is not implemented.",
                     YException::kNotImplemented);
}

TEST(YHashStreamTest, BareHashStreamWithoutBlockSizeFails)
{
    // The failure has to come from the first Write, as there is no block size to gather by.
    BlockRecorder bare(0);
    ExpectYException([&] { bare.Write("x", 1); }, "Cryptographic hash stream has not been initialized.",
                     YException::kGeneral);
}

TEST(YHashStreamTest, BlocksAreGatheredAndTheLastIsZeroPadded)
{
    BlockRecorder hash(4);
    hash.Write("ab", 2);
    EXPECT_TRUE(hash.m_blocks.empty());
    hash.Write("cdefghijk", 9); // completes abcd, then efgh; ijk waits
    EXPECT_EQ(hash.m_blocks, (std::vector<std::string>{"abcd", "efgh"}));
    hash.Write("l", 1); // exactly fills the block
    EXPECT_EQ(hash.m_blocks.size(), 3u);
    EXPECT_EQ(hash.m_blocks[2], "ijkl");
    hash.Finish(); // nothing waits: no block
    EXPECT_EQ(hash.m_blocks.size(), 3u);
    // After Finish the stream takes more data without a Reset, and a lone 'm' is filled up with
    // three zeros to a block of four.
    hash.Write("m", 1);
    hash.Finish();
    EXPECT_EQ(hash.m_blocks.back(), std::string("m\0\0\0", 4));
    hash.Write("n", 1);
    // Drops the waiting 'n'. If it stayed, the next block would be "nopq" instead of "opqr".
    hash.Reset();
    hash.Write("opqr", 4);
    EXPECT_EQ(hash.m_blocks.back(), "opqr");
}
