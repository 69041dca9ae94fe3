// Audio files written and read by independent tools (sox, flac, lame) at test time.
#include "generators/audio/YAudioBuffer.h"

#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/generators/audio/AudioFileBytes.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{

// Picks three things at once: the name passed to sox, how MakeSamples lays out the bytes, and
// which values it expects back. The flac command line in the first test is fixed to signed input,
// so a table row for that tool has to use Signed.
enum class Encoding
{
    Unsigned,
    Signed,
    Float
};

/// One file made by a tool from raw samples the test chose.
struct ToolCase
{
    const char* tool;      // "sox" or "flac"
    const char* extension; // of the file written, which picks the reader
    Encoding encoding;
    // Has to be a multiple of 8, since MakeSamples stores bits / 8 whole bytes per integer sample.
    // Float samples take four bytes whatever this says, so a Float row needs 32 here.
    int bits;
    int channels;
    int rate;
};

constexpr ToolCase kToolCases[] = {
    {"sox", "wav", Encoding::Unsigned, 8, 1, 8000},
    {"sox", "wav", Encoding::Unsigned, 8, 2, 11025},
    {"sox", "wav", Encoding::Signed, 16, 1, 22050},
    {"sox", "wav", Encoding::Signed, 16, 2, 44100},
    {"sox", "wav", Encoding::Signed, 16, 3, 32000},
    {"sox", "wav", Encoding::Signed, 24, 1, 96000},
    {"sox", "wav", Encoding::Signed, 24, 2, 48000},
    {"sox", "wav", Encoding::Signed, 32, 1, 44100},
    {"sox", "wav", Encoding::Signed, 32, 2, 48000},
    {"sox", "wav", Encoding::Float, 32, 1, 22050},
    {"sox", "wav", Encoding::Float, 32, 2, 48000},
    {"sox", "wav", Encoding::Float, 32, 4, 88200},
    {"sox", "aiff", Encoding::Signed, 8, 1, 11025},
    {"sox", "aiff", Encoding::Signed, 16, 2, 44100},
    {"sox", "aiff", Encoding::Signed, 24, 1, 48000},
    {"sox", "aiff", Encoding::Signed, 24, 2, 96000},
    {"sox", "aiff", Encoding::Signed, 32, 2, 22050},
    {"sox", "aifc", Encoding::Float, 32, 2, 44100},
    {"sox", "flac", Encoding::Signed, 16, 1, 48000},
    {"flac", "flac", Encoding::Signed, 8, 1, 22050},
    {"flac", "flac", Encoding::Signed, 16, 2, 44100},
    {"flac", "flac", Encoding::Signed, 24, 1, 96000},
    {"flac", "flac", Encoding::Signed, 24, 2, 48000},
};

constexpr int kFrames = 3001; // odd, so that 8-bit mono data ends on a pad byte

// The strings are the values sox takes after -e, so they are part of a command line as well as of
// the test's label.
const char* EncodingName(Encoding encoding)
{
    return encoding == Encoding::Unsigned ? "unsigned-integer" : encoding == Encoding::Signed ? "signed-integer" : "floating-point";
}

/// Interleaved raw samples (little-endian) and the value the reader must give each of them.
struct RawSamples
{
    std::string bytes;
    std::vector<float> expected; // interleaved
};

// The seed comes from the row itself, so a row draws the same samples on each run with the same
// standard library. For 16 bits, 2 channels and 44100 Hz it is 2096 + 14 + 44100 = 46210. The
// expected values are compared with == later, so the arithmetic here has to round just as the
// reader's does; a formula that is only mathematically equal may differ in the last bit.
RawSamples MakeSamples(const ToolCase& c, bool isFLAC)
{
    std::mt19937 random(static_cast<uint32_t>(c.bits * 131 + c.channels * 7 + c.rate));
    RawSamples raw;
    const int64_t count = int64_t{kFrames} * c.channels;
    // The largest positive integer of the depth: 127 for 8 bits, 8388607 for 24. The 64-bit type
    // leaves room for the 32-bit case, where -top - 1 and v + top + 1 are also needed without
    // overflow.
    const int64_t top = (int64_t{1} << (c.bits - 1)) - 1;
    for (int64_t i = 0; i < count; ++i)
    {
        if (c.encoding == Encoding::Float)
        {
            // A float sample is expected back unchanged, so the same value goes into the bytes and
            // the expected list, with no scale in between.
            const float v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
            raw.bytes.append(reinterpret_cast<const char*>(&v), 4);
            raw.expected.push_back(v);
            continue;
        }
        // Full scale both ways and zero come first, then random values.
        int64_t v = i == 0 ? top : i == 1 ? -top - 1 : i == 2 ? 0 : std::uniform_int_distribution<int64_t>(-top - 1, top)(random);
        // Unsigned samples are shifted so that zero sits mid-range: with 8 bits, -128 is stored as
        // 0, 0 as 128 and 127 as 255. Signed values keep their two's complement bits, of which the
        // loop below takes the low bytes.
        const uint64_t stored = c.encoding == Encoding::Unsigned ? static_cast<uint64_t>(v + top + 1) : static_cast<uint64_t>(v);
        for (int b = 0; b < c.bits / 8; ++b)
            raw.bytes.push_back(static_cast<char>(stored >> (8 * b)));
        // The scale depends on the format as well as the depth. The 16-bit integer 32767 is
        // expected as about 1.0 from WAV or AIFF, but as about 0.99997 from FLAC, where it is
        // first widened to 32 bits.
        float value = 0.0f;
        if (isFLAC)
        {
            // FLAC integers of any depth are moved to the top of a 32-bit range and then share one
            // divisor. With 8 bits the scale is 2^24, so 127 becomes 2130706432 and then
            // 0.9921875. The product is formed in 64 bits and divided in double, so rounding to
            // float happens once, at the end.
            const int64_t scale = int64_t{1} << (32 - c.bits);
            value = static_cast<float>(static_cast<double>(v * scale) * (1.0 / 2147483647.0));
        }
        else if (c.bits == 8)
            value = static_cast<float>(v) / 128.0f; // unsigned (WAV) and signed (AIFF) alike
        else if (c.bits == 16)
            value = static_cast<float>(v) * 3.0518509e-05f;
        else if (c.bits == 24)
            value = static_cast<float>(v) * 1.1920930e-07f;
        else
            value = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483647.0));
        raw.expected.push_back(value);
    }
    return raw;
}

class YAudioFileToolsTest : public AudioScratchTest
{
};

TEST_F(YAudioFileToolsTest, FilesWrittenByToolsLoadExactly)
{
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("flac");
    for (const ToolCase& c : kToolCases)
    {
        const std::string label = std::string(c.tool) + " " + c.extension + " " + EncodingName(c.encoding) + " " +
                                  std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels, " +
                                  std::to_string(c.rate) + " Hz";
        SCOPED_TRACE(label);
        // The file's extension decides this, not the tool: the FLAC file that sox writes needs the
        // FLAC scale too.
        const bool isFLAC = std::strcmp(c.extension, "flac") == 0;
        const RawSamples raw = MakeSamples(c, isFLAC);
        WriteBytes("in.raw", raw.bytes);
        const std::string out = PathOf(std::string("out.") + c.extension);
        bool written;
        // Both tools read the same headerless file, so rate, depth, channels and sample type must
        // all be given on the command line. The -D given to sox turns off dithering, which could
        // alter samples and defeat the exact comparison. Output names repeat between rows, hence
        // --force for flac.
        if (std::strcmp(c.tool, "flac") == 0)
            written = RunTool({"flac", "--silent", "--force", "--force-raw-format", "--endian=little", "--sign=signed",
                               "--channels=" + std::to_string(c.channels), "--bps=" + std::to_string(c.bits),
                               "--sample-rate=" + std::to_string(c.rate), "-o", out, PathOf("in.raw")});
        else
            written = RunTool({"sox", "-D", "-t", "raw", "-r", std::to_string(c.rate), "-e", EncodingName(c.encoding), "-b",
                               std::to_string(c.bits), "-c", std::to_string(c.channels), PathOf("in.raw"), out});
        ASSERT_TRUE(written) << label;

        YAudioBuffer buffer;
        buffer.LoadFile(YString(out.c_str()));
        // Length and channel count are asserted, not just expected, because the loop below indexes
        // the buffer with them.
        ASSERT_EQ(buffer.Length(), kFrames);
        ASSERT_EQ(buffer.ChannelCount(), c.channels);
        EXPECT_EQ(buffer.SampleRate(), c.rate);
        EXPECT_EQ(buffer.SourceBits(), c.bits);
        // Keeps a wholly wrong file from flooding the log. The limit is tested once per frame, so
        // the last frame can pass it: four mismatches followed by a bad four-channel frame give
        // eight reports.
        int mismatches = 0;
        for (int i = 0; i < kFrames && mismatches < 5; ++i)
        {
            for (int ch = 0; ch < c.channels; ++ch)
            {
                // Raw samples are interleaved while the buffer is read one channel at a time:
                // frame 10 of channel 1 in a stereo row is entry 10 * 2 + 1 = 21.
                const float expected = raw.expected[static_cast<size_t>(i) * c.channels + ch];
                if (buffer.Channel(ch)[i] != expected)
                {
                    ADD_FAILURE() << "frame " << i << " channel " << ch << ": " << buffer.Channel(ch)[i] << " != " << expected;
                    ++mismatches;
                }
            }
        }
    }
}

/// A sine of amplitude 0.5 per channel, 16-bit, as sox and lame read it.
std::string SineRaw(int channels, int rate, int frames, const double* frequencies)
{
    std::string bytes;
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // The peak of 16383 is half of 16-bit full scale, so the rounded value fits int16_t.
            // Frequencies are in Hz, and the caller must supply one for each channel. The product
            // is already a double when it is divided by the integer rate, so no fraction is lost.
            const auto v = static_cast<int16_t>(std::lround(16383.0 * std::sin(2.0 * M_PI * frequencies[c] * i / rate)));
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    return bytes;
}

// MP3 is lossy and shifts the signal in time, so samples cannot be compared one by one. A sine of
// known frequency is fitted to the decoded audio instead, and its level and what is left over are
// checked.
TEST_F(YAudioFileToolsTest, MP3FilesFromLameDecodeWithinCodecError)
{
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("lame");
    struct MP3Case
    {
        int channels;
        int rate;
        // The same rate as above, written in the unit lame's --resample expects; the two must
        // agree. Naming it keeps lame from choosing a different output rate for the bit rate.
        const char* kiloHertz;
    };
    for (const MP3Case c : {MP3Case{1, 44100, "44.1"}, MP3Case{2, 48000, "48"}, MP3Case{1, 22050, "22.05"}, MP3Case{2, 32000, "32"}})
    {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        // The channels carry different tones, so a decoder that swapped or mixed them would leave
        // a large residual in the fit.
        const double frequencies[2] = {441.0, 1003.0};
        const int frames = c.rate; // one second
        WriteBytes("sine.raw", SineRaw(c.channels, c.rate, frames, frequencies));
        ASSERT_TRUE(RunTool({"sox", "-t", "raw", "-r", std::to_string(c.rate), "-e", "signed-integer", "-b", "16", "-c",
                             std::to_string(c.channels), PathOf("sine.raw"), PathOf("sine.wav")}));
        ASSERT_TRUE(RunTool({"lame", "--silent", "-b", "128", "--resample", c.kiloHertz, "-m", c.channels == 1 ? "m" : "s",
                             PathOf("sine.wav"), PathOf("sine.mp3")}));
        // lame's own decoder gives the level the codec kept (its encoder loses a few tenths of a dB).
        ASSERT_TRUE(RunTool({"lame", "--silent", "--decode", PathOf("sine.mp3"), PathOf("lame.wav")}));
        YAudioBuffer reference;
        reference.LoadFile(FrameworkPath("lame.wav"));
        ASSERT_EQ(reference.ChannelCount(), c.channels);
        // The same bytes under a name the fallback chain reads as MPEG audio.
        std::filesystem::copy_file(PathOf("sine.mp3"), PathOf("sine.mpeg"), std::filesystem::copy_options::overwrite_existing);
        for (const char* name : {"sine.mp3", "sine.mpeg"})
        {
            YAudioBuffer buffer;
            buffer.LoadFile(FrameworkPath(name));
            ASSERT_EQ(buffer.ChannelCount(), c.channels);
            EXPECT_EQ(buffer.SampleRate(), c.rate);
            // Encoder delay and padding add at most a few granules of 1152 samples.
            EXPECT_GE(buffer.Length(), frames);
            EXPECT_LE(buffer.Length(), frames + 4 * 1152);
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const float* x = buffer.Channel(ch);
                for (int i = 0; i < buffer.Length(); ++i)
                    ASSERT_LE(std::fabs(x[i]), 1.0f);
                double amplitude = 0.0;
                double residual = 0.0;
                // Starting 4096 samples in keeps the encoder delay and the onset of the tone out
                // of the fit. The window ends at sample 12288, well inside the shortest case of
                // 22050 frames. The frequency is passed in cycles per sample: 441 / 44100 = 0.01.
                FitSine(x + 4096, 8192, frequencies[ch] / c.rate, amplitude, residual);
                double referenceAmplitude = 0.0;
                double referenceResidual = 0.0;
                FitSine(reference.Channel(ch) + 4096, 8192, frequencies[ch] / c.rate, referenceAmplitude, referenceResidual);
                // Two bounds on level: within 0.05 dB (about 0.6 %) of lame's own decoder, which
                // tests the decoding alone, and within 1 dB of the source, roughly 0.446 to 0.561
                // for the amplitude of 0.5, which also allows for the encoder's loss.
                EXPECT_NEAR(20.0 * std::log10(amplitude / referenceAmplitude), 0.0, 0.05) << "channel " << ch;
                EXPECT_NEAR(20.0 * std::log10(amplitude / 0.5), 0.0, 1.0) << "channel " << ch;
                EXPECT_LT(residual, 0.005) << "channel " << ch;
            }
        }
    }
}

TEST_F(YAudioFileToolsTest, FLACWrittenByTheProjectDecodesBitExactlyWithFlac)
{
    REQUIRE_TOOL("flac");
    struct WriteCase
    {
        int sourceBits;
        // The depth SaveFLAC is expected to choose from the source bits: 8 is raised to 16 and 32
        // is lowered to 24.
        int outputBits;
        int channels;
        // The first case is deliberately not a whole number: 44100.4 must reach the stream as
        // 44100.
        double rate;
        int frames;
    };
    for (const WriteCase c : {WriteCase{16, 16, 2, 44100.4, 5000}, WriteCase{8, 16, 1, 22050.0, 4097},
                              WriteCase{24, 24, 2, 96000.0, 10000}, WriteCase{32, 24, 3, 48000.0, 3000}})
    {
        SCOPED_TRACE(std::to_string(c.sourceBits) + " source bits, " + std::to_string(c.channels) + " channels");
        YAudioBuffer buffer;
        buffer.Create(c.channels, c.rate, c.frames, false);
        buffer.SetSourceBits(c.sourceBits);
        std::mt19937 random(static_cast<uint32_t>(c.frames));
        for (int ch = 0; ch < c.channels; ++ch)
        {
            float* x = buffer.Channel(ch);
            for (int i = 0; i < c.frames; ++i)
                x[i] = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
            x[0] = 1.0f;
            x[1] = -1.0f;
            x[2] = 1.5f; // beyond full scale: held to 1
        }
        {
            // The inner scope and the explicit Close finish the file before flac opens it by name.
            YFileStream file(FrameworkPath("project.flac"), YFileStream::kWrite | YFileStream::kCreate);
            buffer.SaveFLAC(file);
            file.Close();
        }
        // The stream is decoded twice. The raw output gives bare integers to compare, but has no
        // header, so the WAV output is needed to see the rate, depth and channel count flac found.
        ASSERT_TRUE(RunTool({"flac", "--silent", "--force", "-d", "--force-raw-format", "--endian=little", "--sign=signed",
                             "-o", PathOf("decoded.raw"), PathOf("project.flac")}));
        ASSERT_TRUE(RunTool({"flac", "--silent", "-d", "--force", "-o", PathOf("decoded.wav"), PathOf("project.flac")}));
        const std::string decoded = ReadBytes("decoded.raw");
        const int width = c.outputBits / 8;
        // Guards the pointer reads below. The first case must give 5000 * 2 * 2 = 20000 bytes.
        ASSERT_EQ(decoded.size(), static_cast<size_t>(c.frames) * c.channels * width);
        int mismatches = 0;
        for (int i = 0; i < c.frames && mismatches < 5; ++i)
        {
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const float x = std::clamp(buffer.Channel(ch)[i], -1.0f, 1.0f);
                // Repeats the expected quantisation: full scale is 32765 or 8388605 and the cast
                // cuts towards zero, so 0.5 at 16 bits is 16382.5 and becomes 16382, and -0.5
                // becomes -16382. The 24-bit product is formed in double because a float would
                // round it before the cut and could change the integer.
                const int32_t expected = c.outputBits == 16 ? static_cast<int32_t>(x * 32765.0f)
                                                            : static_cast<int32_t>(static_cast<double>(x) * 8388605.0);
                const auto* p = reinterpret_cast<const uint8_t*>(decoded.data()) + (static_cast<size_t>(i) * c.channels + ch) * width;
                int32_t got = 0;
                for (int b = 0; b < width; ++b)
                    got |= static_cast<int32_t>(p[b]) << (8 * b);
                // Extends the sign from the sample's width to 32 bits. The 16-bit bytes FE FF are
                // gathered as 0x0000FFFE, shifted up to 0xFFFE0000 and back down to -2.
                got = (got << (32 - 8 * width)) >> (32 - 8 * width);
                if (got != expected)
                {
                    ADD_FAILURE() << "frame " << i << " channel " << ch << ": " << got << " != " << expected;
                    ++mismatches;
                }
            }
        }
        // flac's own view of the stream: rate rounded, bits as chosen.
        YAudioBuffer wav;
        wav.LoadFile(FrameworkPath("decoded.wav"));
        EXPECT_EQ(wav.SampleRate(), std::round(c.rate));
        EXPECT_EQ(wav.SourceBits(), c.outputBits);
        EXPECT_EQ(wav.ChannelCount(), c.channels);
        EXPECT_EQ(wav.Length(), c.frames);
    }
}

TEST_F(YAudioFileToolsTest, EightBitSilenceIsSilenceAndFullScaleStaysWithinOne)
{
    REQUIRE_TOOL("sox");
    // 16-bit silence and both full scales, which sox turns into 8-bit samples 128, 255 and 0
    // (WAV, unsigned) and 0, 127 and -128 (AIFF, signed).
    constexpr int kSamples = 600;
    std::string raw;
    for (int i = 0; i < kSamples; ++i)
    {
        const int16_t v = i < 200 ? 0 : i < 400 ? 32767 : -32768;
        PutLE(raw, static_cast<uint16_t>(v), 2);
    }
    WriteBytes("in.raw", raw);
    struct EightBitCase
    {
        const char* extension;
        const char* encoding;
        int channels;
    };
    for (const EightBitCase c : {EightBitCase{"wav", "unsigned-integer", 1}, EightBitCase{"wav", "unsigned-integer", 2},
                                 EightBitCase{"aiff", "signed-integer", 1}, EightBitCase{"aiff", "signed-integer", 2}})
    {
        SCOPED_TRACE(std::string(c.extension) + ", " + std::to_string(c.channels) + " channels");
        const std::string out = PathOf(std::string("eight.") + c.extension);
        // Options given to sox apply to the file named after them, so the first group describes
        // the 16-bit input and the second -e and -b the 8-bit output.
        ASSERT_TRUE(RunTool({"sox", "-D", "-t", "raw", "-r", "8000", "-e", "signed-integer", "-b", "16", "-c",
                             std::to_string(c.channels), PathOf("in.raw"), "-e", c.encoding, "-b", "8", out}));
        YAudioBuffer buffer;
        buffer.LoadFile(YString(out.c_str()));
        ASSERT_EQ(buffer.SourceBits(), 8);
        ASSERT_EQ(buffer.ChannelCount(), c.channels);
        // The same 600 samples are read as 600 mono frames or 300 stereo ones, so the sample count
        // must stay divisible by the channel count.
        const int frames = kSamples / c.channels;
        ASSERT_EQ(buffer.Length(), frames);
        for (int i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < c.channels; ++ch)
            {
                // Goes back to the position in the raw stream, which decides the level: stereo
                // frame 100, channel 1 is sample 201 and so positive full scale.
                const int n = i * c.channels + ch;
                // All three values are exact in a float, which allows the equality test. Positive
                // full scale gives 127 / 128 = 0.9921875 and so stays short of 1, while the
                // negative one reaches -1.
                const float expected = n < 200 ? 0.0f : n < 400 ? 127.0f / 128.0f : -1.0f;
                ASSERT_EQ(buffer.Channel(ch)[i], expected) << "sample " << n;
            }
        }
    }
}

TEST_F(YAudioFileToolsTest, FLACOfEveryDepthLoadsAtItsLevel)
{
    REQUIRE_TOOL("flac");
    // flac encodes a WAV file in extensible form at its valid bits: a sine of peak 0.9 in the top
    // bits of 16- or 24-bit containers.
    constexpr int kFrames = 9600;
    // In cycles per sample, so one cycle takes 48 samples and the 9600 frames hold exactly 200
    // cycles.
    constexpr double kFrequency = 1000.0 / 48000.0;
    for (const int bits : {4, 8, 12, 16, 20, 24})
    {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const int container = bits <= 16 ? 16 : 24;
        // For 4 bits this is 7, so the tone's peak of 6.3 is stored as 6.
        const int64_t top = (int64_t{1} << (bits - 1)) - 1;
        std::vector<int64_t> values;
        std::string samples;
        for (int i = 0; i < kFrames; ++i)
        {
            const int64_t v = std::llround(0.9 * top * std::sin(2.0 * M_PI * kFrequency * i));
            values.push_back(v);
            // The valid bits are left-aligned in the container with zeros below them: the 4-bit
            // value 6 is shifted by 12 and stored as 0x6000.
            PutLE(samples, static_cast<uint64_t>(v << (container - bits)), container / 8);
        }
        // The order and width of these fields are fixed by the WAV format. The 22 counts the
        // extension bytes that follow it: 2 for the valid bits, 4 for the channel mask and 16 for
        // the subformat. The true depth appears only in the valid-bits field; the ordinary depth
        // field holds the container's 16 or 24.
        std::string format;
        PutLE(format, 0xFFFE, 2);
        PutLE(format, 1, 2);
        PutLE(format, 48000, 4);
        PutLE(format, 48000 * (container / 8), 4);
        PutLE(format, container / 8, 2);
        PutLE(format, container, 2);
        PutLE(format, 22, 2);
        PutLE(format, static_cast<uint64_t>(bits), 2);
        PutLE(format, 4, 4); // front centre
        format += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16); // integer PCM
        WriteBytes("depth.wav", Riff(RiffChunk("fmt ", format) + RiffChunk("data", samples)));
        // Depths below 8 bits are outside flac's streamable subset.
        ASSERT_TRUE(RunTool({"flac", "--silent", "--force", "--lax", "-o", PathOf("depth.flac"), PathOf("depth.wav")}));
        YAudioBuffer buffer;
        buffer.LoadFile(FrameworkPath("depth.flac"));
        ASSERT_EQ(buffer.SourceBits(), bits);
        ASSERT_EQ(buffer.Length(), kFrames);
        // Each integer brought to 32-bit full scale, then read as v / (2^31 - 1).
        const int64_t toFullScale = int64_t{1} << (32 - bits);
        for (int i = 0; i < kFrames; ++i)
        {
            const double v = static_cast<double>(values[static_cast<size_t>(i)] * toFullScale);
            ASSERT_EQ(buffer.Channel(0)[i], static_cast<float>(v * (1.0 / 2147483647.0))) << i;
        }
        const double scale = static_cast<double>(toFullScale) / 2147483647.0;
        // Coarser depths cannot meet the 0.01 dB bound against 0.9, because their largest integer
        // falls too far short of full scale: 127 / 128 is already 0.07 dB down, while 2047 / 2048
        // at 12 bits is only about 0.004 dB down.
        if (bits >= 12)
        {
            // The level of the tone, against the 0.9 of the stored integers' full scale.
            double amplitude = 0.0;
            double residual = 0.0;
            FitSine(buffer.Channel(0), kFrames, kFrequency, amplitude, residual);
            EXPECT_NEAR(20.0 * std::log10(amplitude / (0.9 * top * scale)), 0.0, 0.01);
            EXPECT_NEAR(20.0 * std::log10(amplitude / 0.9), 0.0, 0.01);
        }
    }
}

} // namespace
