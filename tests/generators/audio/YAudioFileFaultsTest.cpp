// Damaged and hostile audio files: each fails with its own YException and no allocation sized by
// what the header claims; samples that are not numbers read as 0.
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/YAudioBufferChunks.h"

#include "runtime/streams/YMemoryStream.h"
#include "tests/generators/audio/AudioFileBytes.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <cmath>
#include <memory>
#include <limits>

namespace
{

enum class Reader
{
    WAV,
    AIFF,
    YAF
};

// One damaged file with the exact error it must raise. The bytes are a std::string because they
// contain zeros, which would end a C string early.
struct FaultCase
{
    // Shown in the trace of a failure. Several readers share a label such as "no channels", so the
    // expected message is needed to tell them apart.
    const char* what;
    Reader reader;
    std::string bytes;
    const char* message;
    int32_t code;
};

// Little-endian samples 0, 100, 200 and so on, so sample 7 is 700; the test of the undamaged
// headers relies on these values.
std::string Samples16(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        PutLE(s, static_cast<uint64_t>(i * 100), 2);
    return s;
}

// Builds each file from good parts with a fault put in. A third argument to RiffChunk or AiffChunk
// is the size the chunk claims, which may differ from the bytes it holds. To add a case, keep the
// other parts valid, or an earlier check may raise a different error first.
std::vector<FaultCase> FaultCases()
{
    const std::string format = RiffChunk("fmt ", WavFormat(1, 1, 44100, 16));
    const std::string data = RiffChunk("data", Samples16(8));
    const std::string common = AiffChunk("COMM", AiffCommon(1, 8, 16, 44100.0));
    std::string sound;
    // The offset and block size that precede the samples of a sound data chunk. The samples after
    // them are little-endian, which no case notices, since each one expects an exception.
    PutBE(sound, 0, 4);
    PutBE(sound, 0, 4);
    sound += Samples16(8);
    const std::string ssnd = AiffChunk("SSND", sound);
    // The code of every case but the 12-bit WAV file, which expects 0. That file also differs from
    // the 4-bit one in its message, so the two sample sizes are refused by separate checks.
    constexpr int32_t kData = 256;
    // WAV sizes count as signed and AIFF sizes as unsigned, so 0x80000000 is an invalid length in
    // the first, while 0xFFFFFFF0 in the second is a long chunk that runs out of data. Channel
    // counts are signed too: 0x8000 is -32768. In the YAF case with 2^28 frames, 8 x 2^28 x 4 is
    // 2^33, which a 32-bit product would turn into 0 and so let pass a comparison with the file's
    // size.
    return {
        // A "fmt " size below 16 would seek back onto the chunk itself, for ever.
        {"fmt size 0", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 16), 0) + data),
         "Invalid file contents. Invalid format chunk length.", kData},
        {"fmt size 8", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 16), 8) + data),
         "Invalid file contents. Invalid format chunk length.", kData},
        {"no channels", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 0, 44100, 16)) + data),
         "Invalid file contents. Invalid channel count.", kData},
        {"negative channels", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 0x8000, 44100, 16)) + data),
         "Invalid file contents. Invalid channel count.", kData},
        {"4 bits", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 4)) + data),
         "Invalid file contents. Invalid sample size.", kData},
        {"12 bits", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 12)) + data), "Invalid source bitrate.", 0},
        {"rate 0", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(1, 1, 0, 16)) + data),
         "Invalid file contents. Invalid sample rate.", kData},
        {"tag 2", Reader::WAV, Riff(RiffChunk("fmt ", WavFormat(2, 1, 44100, 16)) + data),
         "Invalid file contents. Invalid WAVe file format tag contents.", kData},
        {"data before fmt", Reader::WAV, Riff(data + format), "Invalid file contents. No format chunk before the data chunk.", kData},
        {"no data chunk", Reader::WAV, Riff(format), "Invalid file contents. No data chunk found.", kData},
        {"header only", Reader::WAV, Riff(""), "Invalid file contents. No data chunk found.", kData},
        {"short header", Reader::WAV, "RIFF\x04", "Invalid file contents. No WAVe header found.", kData},
        {"not RIFF", Reader::WAV, "RF64\xff\xff\xff\xffWAVE", "Invalid file contents. The stream is not a RIFF standard file.", kData},
        {"not WAVE", Reader::WAV, std::string("RIFF\x04\0\0\0AVI ", 12), "Invalid file contents. Note a WAVe file.", kData},
        {"short chunk id", Reader::WAV, Riff(format + "da"), "Invalid file contents. No chunk identifier found.", kData},
        {"short data size", Reader::WAV, Riff(format + "data\x01"), "Invalid file contents. No data chunk length found.", kData},
        {"data size 0", Reader::WAV, Riff(format + RiffChunk("data", "", 0)), "Invalid file contents. Invalid data chunk length.", kData},
        {"data size negative", Reader::WAV, Riff(format + RiffChunk("data", Samples16(8), 0x80000000)),
         "Invalid file contents. Invalid data chunk length.", kData},
        // A tiny file that claims 2 GB of samples fails before allocating them.
        {"data larger than file", Reader::WAV, Riff(format + RiffChunk("data", Samples16(8), 0x7FFFFFF0)),
         "Invalid file contents. Could not load WAV samples.", kData},
        {"other chunk size -3", Reader::WAV, Riff(RiffChunk("LIST", "", -3) + format + data),
         "Invalid file contents. Invalid unknown chunk length.", kData},
        {"other chunk beyond the end", Reader::WAV, Riff(format + RiffChunk("LIST", "abcd", 0x7FFFFFF0)),
         "Invalid file contents. No data chunk found.", kData},
        {"short other size", Reader::WAV, Riff(format + "LIST\x01\x00"), "Invalid file contents. No unknown chunk length found.", kData},

        {"not FORM", Reader::AIFF, std::string("RIFF\0\0\0\x04AIFF", 12), "Invalid file contents. The stream is not an AIFF standard file.", kData},
        {"form type", Reader::AIFF, Aiff("8SVX", common + ssnd), "Invalid file contents. The stream is not an AIFF standard file.", kData},
        {"COMM size 2", Reader::AIFF, Aiff("AIFF", AiffChunk("COMM", "\0\x01", 2) + ssnd),
         "Invalid file contents. Invalid AIFF common chunk length.", kData},
        // Sizes are unsigned: a "negative" one runs to the end of the file instead of backwards.
        {"COMM size huge", Reader::AIFF, Aiff("AIFF", AiffChunk("COMM", AiffCommon(1, 8, 16, 44100.0), 0xFFFFFFF0) + ssnd),
         "Could not read the required data from stream.", kData},
        {"other chunk size huge", Reader::AIFF, Aiff("AIFF", common + AiffChunk("MARK", "", 0xFFFFFFFE) + ssnd),
         "Could not read the required data from stream.", kData},
        {"no channels", Reader::AIFF, Aiff("AIFF", AiffChunk("COMM", AiffCommon(0, 8, 16, 44100.0)) + ssnd),
         "Invalid file contents. Invalid channel count.", kData},
        {"4 bits", Reader::AIFF, Aiff("AIFF", AiffChunk("COMM", AiffCommon(1, 8, 4, 44100.0)) + ssnd),
         "Invalid file contents. Invalid sample size.", kData},
        {"rate 0", Reader::AIFF, Aiff("AIFF", AiffChunk("COMM", AiffCommon(1, 8, 16, 0.0)) + ssnd),
         "Invalid file contents. Invalid sample rate.", kData},
        {"SSND before COMM", Reader::AIFF, Aiff("AIFF", ssnd + common),
         "Invalid file contents. No common chunk before the sound data.", kData},
        {"SSND size 4", Reader::AIFF, Aiff("AIFF", common + AiffChunk("SSND", "\0\0\0\0", 4)),
         "Invalid file contents. Invalid AIFF sound data length.", kData},
        {"SSND offset beyond size", Reader::AIFF, Aiff("AIFF", common + AiffChunk("SSND", std::string("\0\0\x01\0\0\0\0\0", 8) + Samples16(8))),
         "Invalid file contents. Invalid AIFF sound data length.", kData},
        {"SSND larger than file", Reader::AIFF, Aiff("AIFF", common + AiffChunk("SSND", sound, 0x7FFFFFF0)),
         "Invalid file contents. Could not load AIFF samples.", kData},
        {"compressed", Reader::AIFF, Aiff("AIFC", AiffChunk("COMM", AiffCommon(1, 8, 16, 44100.0) + "ulaw\0\0") + ssnd),
         "Invalid file contents. Unsupported AIFF compression type.", kData},
        {"no SSND", Reader::AIFF, Aiff("AIFF", common), "Could not read the required data from stream.", kData},

        {"short header", Reader::YAF, "YAF1", "Invalid file contents. No YAF header found.", kData},
        {"magic", Reader::YAF, "YAF2" + YafHeader(44100, 1, 1, 1.0f).substr(4) + "\0\0\0\0",
         "Invalid file contents. Invalid YAF header.", kData},
        {"no channels", Reader::YAF, YafHeader(44100, 0, 1, 1.0f), "Invalid file contents. Invalid YAF header.", kData},
        {"negative frames", Reader::YAF, YafHeader(44100, 1, -5, 1.0f), "Invalid file contents. Invalid YAF header.", kData},
        {"rate 0", Reader::YAF, YafHeader(0, 1, 1, 1.0f), "Invalid file contents. Invalid YAF header.", kData},
        // 8 x 2^28 frames of 4 bytes would overflow 32 bits and ask for 8 GB.
        {"frames larger than file", Reader::YAF, YafHeader(44100, 8, 1 << 28, 1.0f) + Samples16(16),
         "Invalid file contents. Could not load samples.", kData},
        // Channels x frames x 4 beyond 64 bits.
        {"size beyond 64 bits", Reader::YAF, YafHeader(44100, 0x7FFFFFFF, 0x7FFFFFFF, 1.0f) + Samples16(16),
         "Invalid file contents. Could not load samples.", kData},
    };
}

// Calls the reader directly instead of going through LoadFile, so that no choice by extension or
// content comes between the damaged bytes and the reader's own error.
void Read(YAudioBuffer& buffer, Reader reader, YStream& stream)
{
    if (reader == Reader::WAV)
        buffer.ReadWAV(stream);
    else if (reader == Reader::AIFF)
        buffer.ReadAIFF(stream);
    else
        buffer.ReadYAF(stream);
}

TEST(YAudioFileFaultsTest, DamagedHeadersFailClearlyWithoutHeaderSizedAllocations)
{
    for (const FaultCase& c : FaultCases())
    {
        SCOPED_TRACE(c.what);
        YMemoryStream stream;
        stream.Attach(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        YAudioBuffer buffer;
        // Starts after the case's bytes, stream and buffer exist, because its constructor sets the
        // record back to 0 and only later allocations should count. It keeps the largest single
        // allocation, not the sum.
        LargestAllocation largest;
        // A read that throws nothing fails here too. An exception of another type, such as
        // std::bad_alloc, is not caught by the helper and ends the whole test, leaving the
        // remaining cases unrun.
        ExpectAudioError([&] { Read(buffer, c.reader, stream); }, c.message, c.code);
        // Nothing is allocated beyond the file's size (and the readers' fixed blocks).
        if (largest.Available())
        {
            // A 60-byte file gives 60 x 4 + 64 = 304, so the floor of 1024 applies; above 240
            // bytes the file's size decides. The floor also leaves room for small strings such as
            // the expected message, which are allocated while the watch runs.
            EXPECT_LE(largest.Bytes(), std::max<int64_t>(static_cast<int64_t>(c.bytes.size()) * 4 + 64, 1024));
        }
    }
}

// The counterpart to the upper limits checked elsewhere: a watch that recorded nothing would
// report 0 bytes and satisfy them all.
TEST(YAudioFileFaultsTest, TheAllocationWatchSeesAllocations)
{
    LargestAllocation largest;
    // Volatile, with a write below, because the compiler may otherwise remove an allocation nobody
    // uses, and the watch would have nothing to see.
    auto block = std::make_unique<volatile char[]>(5000);
    block[0] = 1;
    // Without the hooks the record stays at 0 and the check below would fail for no reason.
    if (!largest.Available())
        GTEST_SKIP() << "allocations are only observed under the address sanitizer";
    EXPECT_GE(largest.Bytes(), 5000);
}

TEST(YAudioFileFaultsTest, TheSameHeadersUndamagedLoad)
{
    // The fault table's good parts read as they should, so the faults are what the cases test.
    const std::string wav = WavFile(1, 1, 44100, 16, Samples16(8));
    YMemoryStream stream;
    stream.Attach(wav.data(), static_cast<int64_t>(wav.size()));
    YAudioBuffer buffer;
    buffer.ReadWAV(stream);
    ASSERT_EQ(buffer.Length(), 8);
    // The factor is 1 / 32767, so 700 reads as about 0.02136. The comparison is exact: a reader
    // that divided by 32768 would fail.
    EXPECT_EQ(buffer.Channel(0)[7], 700.0f * 3.0518509e-05f);

    std::string sound;
    // Eight zero bytes, the offset and the block size, stand before the samples. Without them the
    // first four samples would be taken for these fields.
    PutBE(sound, 0, 8);
    for (int i = 0; i < 8; ++i)
        PutBE(sound, static_cast<uint64_t>(i * 100), 2);
    const std::string aiff = Aiff("AIFF", AiffChunk("COMM", AiffCommon(1, 8, 16, 44100.0)) + AiffChunk("SSND", sound));
    // The stream is reused: attaching the new bytes also has to start reading at their beginning,
    // since there is no Seek here.
    stream.Attach(aiff.data(), static_cast<int64_t>(aiff.size()));
    buffer.ReadAIFF(stream);
    ASSERT_EQ(buffer.Length(), 8);
    // The common chunk stores the rate as an 80-bit float, and 44100 must come through the
    // conversion exactly.
    EXPECT_EQ(buffer.SampleRate(), 44100.0);
    EXPECT_EQ(buffer.Channel(0)[7], 700.0f * 3.0518509e-05f);

    // AIFC with "sowt" holds little-endian samples.
    std::string little;
    PutBE(little, 0, 8);
    for (int i = 0; i < 8; ++i)
        PutLE(little, static_cast<uint64_t>(i * 100), 2);
    const std::string sowt = Aiff("AIFC", AiffChunk("COMM", AiffCommon(1, 8, 16, 44100.0) + "sowt\0\0") + AiffChunk("SSND", little));
    stream.Attach(sowt.data(), static_cast<int64_t>(sowt.size()));
    buffer.ReadAIFF(stream);
    ASSERT_EQ(buffer.Length(), 8);
    // 700 is stored as the bytes BC 02. Read as big-endian they would be 0xBC02, or -17406, so
    // this fails if the compression type is ignored.
    EXPECT_EQ(buffer.Channel(0)[7], 700.0f * 3.0518509e-05f);

    // A yaf file with scale 0.5 and a full-scale sample reads 0.5.
    std::string yaf = YafHeader(48000, 2, 2, 0.5f);
    // The samples lie channel after channel, not interleaved: the first two belong to channel 0,
    // the last two to channel 1. 0x80000001 is -(2^31 - 1), the exact negative of full scale, so
    // with the scale of 0.5 it reads -0.5; 0x40000000 is half of full scale and reads 0.25.
    for (uint32_t v : {0x7FFFFFFFu, 0u, 0x80000001u, 0x40000000u})
        PutLE(yaf, v, 4);
    stream.Attach(yaf.data(), static_cast<int64_t>(yaf.size()));
    buffer.ReadYAF(stream);
    ASSERT_EQ(buffer.Length(), 2);
    EXPECT_EQ(buffer.ChannelCount(), 2);
    EXPECT_EQ(buffer.SourceScale(), 0.5f);
    EXPECT_EQ(buffer.Channel(0)[0], 0.5f);
    EXPECT_EQ(buffer.Channel(0)[1], 0.0f);
    EXPECT_EQ(buffer.Channel(1)[0], -0.5f);
    EXPECT_EQ(buffer.Channel(1)[1], 0.25f);
}

TEST(YAudioFileFaultsTest, NonFiniteSamplesReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Six values divide evenly by each channel count below, so no case ends in a partial frame.
    // The finite ones sit between the others to show that only the bad samples are replaced.
    const float values[] = {nan, 0.25f, inf, -inf, -0.5f, nan};
    // Every float path: one channel read in place, two split in blocks, three through the
    // conversion, and 64-bit doubles.
    for (int channels : {1, 2, 3, 6})
    {
        SCOPED_TRACE(channels);
        // Takes the floats in the machine's byte order, which has to be little-endian to match the
        // file.
        std::string samples(reinterpret_cast<const char*>(values), sizeof values);
        // The first argument is the format tag, and 3 means floating-point samples; the tests with
        // integer samples pass 1.
        const std::string wav = WavFile(3, channels, 48000, 32, samples);
        YMemoryStream stream;
        stream.Attach(wav.data(), static_cast<int64_t>(wav.size()));
        YAudioBuffer buffer;
        buffer.ReadWAV(stream);
        ASSERT_EQ(buffer.Length() * channels, 6);
        for (int i = 0; i < 6; ++i)
        {
            const float expected = std::isfinite(values[i]) ? values[i] : 0.0f;
            // WAV samples are interleaved, so value i belongs to channel i % channels and frame i
            // / channels. With three channels, value 4 (-0.5) is channel 1, frame 1.
            EXPECT_EQ(buffer.Channel(i % channels)[i / channels], expected) << i;
        }
    }
    std::string doubles;
    // The double's bits are copied into an integer because PutLE writes integers; converting the
    // value instead would lose the fraction and be undefined for NaN and infinity.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), 1e300, -0.125, -std::numeric_limits<double>::infinity()})
        PutLE(doubles, [&] { uint64_t b; std::memcpy(&b, &v, 8); return b; }(), 8);
    const std::string wav = WavFile(3, 1, 48000, 64, doubles);
    YMemoryStream stream;
    stream.Attach(wav.data(), static_cast<int64_t>(wav.size()));
    YAudioBuffer buffer;
    buffer.ReadWAV(stream);
    ASSERT_EQ(buffer.Length(), 4);
    EXPECT_EQ(buffer.Channel(0)[0], 0.0f);
    // 1e300 is finite as a double but too large for a float. It is limited to 100 rather than set
    // to 0, unlike the NaN and the infinity around it.
    EXPECT_EQ(buffer.Channel(0)[1], 100.0f);
    EXPECT_EQ(buffer.Channel(0)[2], -0.125f);
    EXPECT_EQ(buffer.Channel(0)[3], 0.0f);
}

TEST(YAudioFileFaultsTest, EmbeddedSampleStopsDecodingAtItsLimit)
{
    // A FLAC stream far longer than an embedded sample may be is refused as soon as one frame too
    // many is decoded; one of the accepted length loads.
    for (const int frames : {YAudioBuffer::kMaxEmbeddedSampleFrames, 200000})
    {
        // Silence compresses well, so the stream stays small however many frames it decodes to;
        // its size gives no hint of the length.
        YAudioBuffer source;
        source.Create(1, 48000.0, frames, true);
        YMemoryStream flac;
        source.SaveFLAC(flac);
        flac.Seek(0, YStream::kSeekStart);
        YAudioBuffer embedded;
        // Exactly kMaxEmbeddedSampleFrames must still load, so the limit includes that length.
        // Only the longer stream goes on to the refusal below.
        if (frames <= YAudioBuffer::kMaxEmbeddedSampleFrames)
        {
            embedded.ReadFLAC(flac, YAudioBuffer::kEmbeddedSampleFrameLimit);
            EXPECT_EQ(embedded.Length(), frames);
            continue;
        }
        // Created after SaveFLAC, so the memory for the source and its encoding does not count,
        // only that of the refused read.
        LargestAllocation largest;
        ExpectAudioError([&] { embedded.ReadFLAC(flac, YAudioBuffer::kEmbeddedSampleFrameLimit); }, "Could not load FLAC file.", 0);
        if (largest.Available())
        {
            EXPECT_LT(largest.Bytes(), 1 << 20);
        }
    }
}

// Makes a sampler chunk with a payload of the given size, in which byte i holds i + 1, so that a
// test can tell from a value where it was copied from. The loop count lies in bytes 28 to 31; a
// payload shorter than 32 bytes has no room for it and ignores the argument.
std::string SmplChunk(uint32_t loops, int size)
{
    std::string payload;
    for (int i = 0; i < size; ++i)
        payload.push_back(static_cast<char>(i + 1));
    if (size >= 32)
    {
        // Only the low byte of the count is stored, so loops must stay below 256.
        payload[28] = static_cast<char>(loops);
        // Clears the rest of the little-endian count. Left as they were, the bytes 30, 31 and 32
        // would make it a huge number, and a count of 0 could not be tested.
        payload[29] = payload[30] = payload[31] = 0;
    }
    return RiffChunk("smpl", payload);
}

TEST(YAudioFileFaultsTest, ShortSamplerChunksKeepNoLoop)
{
    struct SmplCase
    {
        // Bytes of payload, without the chunk's 8-byte identifier and size.
        int size;
        uint32_t loops;
        // In these cases a loop needs a count above 0 and data past the 36-byte header. Size 36
        // leaves none; size 40 leaves 4 bytes, less than a whole 24-byte loop, and still counts.
        // Size 60 has a whole loop but gives none when the count is 0.
        bool hasLoop;
    };
    // Chunks shorter than the 36-byte header once made the loop copy negative.
    for (const SmplCase c : {SmplCase{4, 1, false}, SmplCase{32, 1, false}, SmplCase{35, 1, false}, SmplCase{36, 1, false},
                             SmplCase{40, 1, true}, SmplCase{60, 1, true}, SmplCase{60, 0, false}, SmplCase{100, 2, true}})
    {
        SCOPED_TRACE(c.size);
        const std::string wav = Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 16)) + SmplChunk(c.loops, c.size) +
                                     RiffChunk("inst", "\x3c\x00\x00\x7f\x00\x7f") + RiffChunk("data", Samples16(4)));
        YMemoryStream stream;
        stream.Attach(wav.data(), static_cast<int64_t>(wav.size()));
        YAudioBufferChunks chunks;
        chunks.Read(stream);
        // Holds even for the 4-byte chunk: a short sampler chunk is kept and only its loop is
        // missing.
        EXPECT_TRUE(chunks.HasSmpl());
        EXPECT_EQ(chunks.HasLoop(), c.hasLoop);
        EXPECT_TRUE(chunks.HasInst());
        EXPECT_EQ(chunks.InstData()[0], 0x3c);
        // Only the sampler and instrument chunks are kept; the format and data chunks are not
        // among the blocks. The assertion also protects the access to block 0 below.
        ASSERT_EQ(chunks.Blocks().Count(), 2);
        // A block is the chunk's 8-byte identifier and size plus its payload. For the odd size 35
        // that makes 43, with no padding byte counted.
        EXPECT_EQ(chunks.Blocks()[0].Size(), 8 + c.size);
        if (c.hasLoop)
        {
            // The loop starts at byte 36 of the payload, right after the header, and SmplChunk put
            // 36 + 1 there.
            EXPECT_EQ(chunks.FirstLoop()[0], 37);
        }
    }
}

TEST(YAudioFileFaultsTest, AChunkOfAMegabyteOrMoreEndsTheChunkScan)
{
    // The LIST chunk is 2 MiB. The sampler chunk behind it is complete and has a loop, so finding
    // no blocks shows that the scan stopped at the large chunk instead of stepping over it.
    const std::string wav = Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 16)) + RiffChunk("LIST", std::string(0x200000, 'x')) +
                                 SmplChunk(1, 60) + RiffChunk("data", Samples16(4)));
    YMemoryStream stream;
    stream.Attach(wav.data(), static_cast<int64_t>(wav.size()));
    YAudioBufferChunks chunks;
    // The scan ends quietly: an exception here would fail the test, so the caller just gets an
    // empty set of chunks.
    chunks.Read(stream);
    EXPECT_EQ(chunks.Blocks().Count(), 0);
    EXPECT_FALSE(chunks.HasSmpl());
}

} // namespace
