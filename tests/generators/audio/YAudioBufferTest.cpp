/*
 * Checks who owns the samples of a YAudioBuffer and how files reach it. The first two tests stay
 * in memory: when a repeated allocation keeps its storage, and how views over plain arrays or
 * another buffer let go of them. The others build WAV and AIFF bytes by hand, write them to a
 * scratch folder and load them through LoadFile, or pass a stream from SaveFLAC to ReadFLAC.
 * Errors are compared by exact message and code, so rewording one breaks these tests.
 */
#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "generators/audio/YAudioBufferChunks.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/generators/audio/AudioFileBytes.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <cmath>
#include <filesystem>

namespace
{

TEST(YAudioBufferTest, StorageKeepsSamplesOnlyForTheSameSize)
{
    YAudioBuffer buffer;
    EXPECT_TRUE(buffer.IsReady());
    EXPECT_EQ(buffer.SampleRate(), 48000.0);
    EXPECT_EQ(buffer.SourceBits(), 32);
    EXPECT_TRUE(buffer.IsFloatSource());

    buffer.Allocate(2, 100);
    for (int c = 0; c < 2; ++c)
    {
        // Guard samples around fresh storage read 0.
        EXPECT_EQ(buffer.Channel(c)[-1], 0.0f);
        // One guard lies before the first sample and at least three follow the last, so the
        // indices -1 and 100 to 102 are still inside the allocation.
        for (int i = 100; i < 103; ++i)
            EXPECT_EQ(buffer.Channel(c)[i], 0.0f);
        buffer.Channel(c)[5] = 0.5f;
    }
    // An equal address alone could also come from freeing the block and getting it back, so the
    // sample written above is checked as well.
    float* const before = buffer.Channel(0);
    buffer.Allocate(2, 100);
    EXPECT_EQ(buffer.Channel(0), before);
    EXPECT_EQ(buffer.Channel(0)[5], 0.5f);

    // A rate within 1e-10 keeps the storage; clear zeroes it anyway.
    buffer.Create(2, 48000.0 + 1e-11, 100, false);
    EXPECT_EQ(buffer.Channel(0)[5], 0.5f);
    buffer.Create(2, 48000.0, 100, true);
    EXPECT_EQ(buffer.Channel(0)[5], 0.0f);

    buffer.Create(1, 44100.0, 100, true);
    EXPECT_EQ(buffer.ChannelCount(), 1);
    EXPECT_EQ(buffer.SampleRate(), 44100.0);

    // Free drops the samples and resets the user flag but keeps the rate, so the 44100 of the last
    // Create is still there afterwards.
    buffer.SetUserFlag(true);
    buffer.Free();
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.AllocatedLength(), 0);
    EXPECT_EQ(buffer.SampleRate(), 44100.0);
    EXPECT_FALSE(buffer.UserFlag());
}

TEST(YAudioBufferTest, ViewsNeverFreeWhatTheyView)
{
    float left[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    float right[8] = {0, -1, -2, -3, -4, -5, -6, -7};
    float* channels[2] = {left, right};
    {
        YAudioBuffer view;
        // Six frames from offset 2 use elements 2 to 7, exactly up to the end of the arrays;
        // sample 0 of channel 1 is therefore right[2], which is -2.
        view.AttachExternal(channels, 2, 6, 2);
        EXPECT_TRUE(view.IsView());
        EXPECT_EQ(view.Channel(1)[0], -2.0f);
        view.Detach();
        EXPECT_FALSE(view.IsView());
        EXPECT_EQ(view.Length(), 0);
        // Attached again because a detached view would leave its destructor nothing to free by
        // mistake.
        view.AttachExternal(channels, 2, 6, 0);
    } // the view's destruction leaves the arrays (the address sanitizer would see a bad free)
    EXPECT_EQ(left[7], 7.0f);

    YAudioBuffer owner;
    owner.Create(1, 22050.0, 10, true);
    owner.Channel(0)[4] = 0.25f;
    owner.SetName(YString("take"));
    YAudioBuffer view;
    // Three frames from offset 4, so the view's sample 0 is the owner's sample 4. The rate and the
    // name come along with the samples.
    view.SetView(owner, 3, 4);
    EXPECT_EQ(view.Length(), 3);
    EXPECT_EQ(view.SampleRate(), 22050.0);
    EXPECT_EQ(view.Channel(0)[0], 0.25f);
    EXPECT_EQ(CompareNoCase(view.Name(), YString("take")), 0);
    view.Free();
    EXPECT_EQ(owner.Channel(0)[4], 0.25f);
}

class YAudioFileLoadingTest : public AudioScratchTest
{
protected:
    // Holds four frames where the AIFF file of the test below holds one, so the length alone tells
    // which content was read.
    std::string SmallWav() const
    {
        std::string samples;
        for (int i = 0; i < 4; ++i)
            PutLE(samples, static_cast<uint64_t>(i * 1000), 2);
        return WavFile(1, 1, 44100, 16, samples);
    }
};

TEST_F(YAudioFileLoadingTest, TheExtensionChoosesTheReader)
{
    const std::string wav = SmallWav();
    std::string sound;
    // The sound data chunk starts with a 4-byte offset and a 4-byte block size, both 0 here,
    // before the first sample.
    PutBE(sound, 0, 8);
    PutBE(sound, 0x1234, 2);
    const std::string aiff = Aiff("AIFF", AiffChunk("COMM", AiffCommon(1, 1, 16, 32000.0)) + AiffChunk("SSND", sound));
    struct LoadCase
    {
        const char* name;
        const std::string* bytes;
        int frames;
    };
    // The dot belongs to the folder, so "dir.v2/take" has no extension and its content has to
    // decide.
    std::filesystem::create_directories(m_folder / "dir.v2");
    for (const LoadCase c : {LoadCase{"a.WAV", &wav, 4}, LoadCase{"a.dat", &wav, 4}, LoadCase{"dir.v2/take", &wav, 4},
                             LoadCase{"b.AIFF", &aiff, 1}, LoadCase{"b.aifc", &aiff, 1}, LoadCase{"b.ai", &aiff, 1},
                             LoadCase{"b", &aiff, 1}})
    {
        SCOPED_TRACE(c.name);
        WriteBytes(c.name, *c.bytes);
        YAudioBuffer buffer;
        ExpectNoAudioError([&] { buffer.LoadFile(FrameworkPath(c.name)); });
        EXPECT_EQ(buffer.Length(), c.frames);
    }
    // A WAV file's other chunks stay with the samples.
    const std::string withLoop =
        Riff(RiffChunk("fmt ", WavFormat(1, 1, 44100, 16)) + RiffChunk("smpl", std::string(60, '\1')) + RiffChunk("data", std::string(4, '\0')));
    // 60 bytes are the 36-byte sampler header and one 24-byte loop. With each byte 1, the loop
    // count is not 0.
    WriteBytes("loop.wav", withLoop);
    YAudioBuffer buffer;
    buffer.LoadFile(FrameworkPath("loop.wav"));
    ASSERT_NE(buffer.Chunks(), nullptr);
    EXPECT_TRUE(buffer.Chunks()->HasLoop());
}

TEST_F(YAudioFileLoadingTest, EmptyAndUnknownFiles)
{
    // One frame too short for a sample: empty, an error only where the extension did not say WAV.
    const std::string empty = WavFile(1, 1, 44100, 16, "\x01");
    WriteBytes("empty.wav", empty);
    WriteBytes("empty.dat", empty);
    YAudioBuffer buffer;
    buffer.LoadFile(FrameworkPath("empty.wav"));
    EXPECT_EQ(buffer.Length(), 0);
    ExpectAudioError([&] { buffer.LoadFile(FrameworkPath("empty.dat")); }, "Empty audio file.", 0);

    WriteBytes("noise.bin", std::string(300, '\x55'));
    // The message holds the path as it was given to LoadFile. Its code is 0, while the WAV
    // reader's own error below carries 256.
    ExpectAudioError([&] { buffer.LoadFile(FrameworkPath("noise.bin")); }, "Unknown audio format " + PathOf("noise.bin") + ".", 0);
    // A named format's own error comes through as it is.
    WriteBytes("noise.wav", std::string(300, '\x55'));
    ExpectAudioError([&] { buffer.LoadFile(FrameworkPath("noise.wav")); },
                     "Invalid file contents. The stream is not a RIFF standard file.", 256);
}

TEST_F(YAudioFileLoadingTest, FLACFilesAtTooLowARateAreRefused)
{
    YAudioBuffer source;
    source.Create(2, 8000.0, 100, true);
    YMemoryStream flac;
    source.SaveFLAC(flac);
    flac.Seek(0, YStream::kSeekStart);
    YAudioBuffer buffer;
    // The ten frames are there to be kept: the refused stream holds 100, so the length shows which
    // content survived.
    buffer.Create(1, 44100.0, 10, true);
    ExpectAudioError([&] { buffer.ReadFLAC(flac, YAudioBuffer::kFileFrameLimit); }, "Could not load FLAC file.", 0);
    // A failed FLAC read leaves the previous content.
    EXPECT_EQ(buffer.Length(), 10);

    // Full scale at 16 bits: 32765 read back as 32765 / 32767 of full scale.
    source.Create(1, 44100.0, 3, true);
    source.SetSourceBits(16);
    source.Channel(0)[0] = 1.0f;
    source.Channel(0)[1] = -1.0f;
    YMemoryStream again;
    source.SaveFLAC(again);
    again.Seek(0, YStream::kSeekStart);
    buffer.ReadFLAC(again, YAudioBuffer::kFileFrameLimit);
    ASSERT_EQ(buffer.Length(), 3);
    EXPECT_EQ(buffer.SourceBits(), 16);
    // The 16-bit value sits in the upper half of a 32-bit integer and is divided by 2^31 - 1:
    // 32765 x 65536 = 2147287040, which gives about 0.99991.
    EXPECT_EQ(buffer.Channel(0)[0], static_cast<float>(32765.0 * 65536.0 / 2147483647.0));
    EXPECT_EQ(buffer.Channel(0)[1], static_cast<float>(-32765.0 * 65536.0 / 2147483647.0));
}

} // namespace
