// The WAV, AIFF and yaf readers of YAudioBuffer.
#include "generators/audio/YAudioBuffer.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YException.h"
#include "generators/audio/YAudioSampleConversion.h"
#include "generators/audio/YWAVReader.h"
#include "generators/audio/detail/YAudioFileSupport.h"
#include "runtime/streams/YStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

/// The 80-bit extended float of an AIFF "COMM" chunk, big-endian.
double ExtendedToDouble(const uint8_t* b) noexcept
{
    // The low 15 bits are the exponent, biased by 16383, and the 64-bit mantissa has an explicit
    // integer bit. Its two halves are scaled separately: hi by 2^(e - 16414), lo by 2^(e - 16446).
    // For 44100 Hz, e is 16398 and hi is 0xAC440000, so hi * 2^-16 gives 44100.
    const int32_t e = (b[0] & 0x7F) << 8 | b[1];
    const uint32_t hi = BigEndian32(b + 2);
    const uint32_t lo = BigEndian32(b + 6);
    double value;
    if (e == 0 && hi == 0 && lo == 0)
        value = 0.0;
    else if (e == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(static_cast<double>(hi), e - 16414) + std::ldexp(static_cast<double>(lo), e - 16446);
    return (b[0] & 0x80) != 0 ? -value : value;
}

/// How the samples of an AIFF or AIFC file are stored.
struct AIFFSampleForm
{
    // The defaults describe plain AIFF, which has no compression type: big-endian integers.
    bool bigEndian = true;
    bool isFloat = false;
};

/// The sample form of an AIFC compression type; false for a compressed form this reader lacks.
bool FormOfCompression(const uint8_t* type, AIFFSampleForm& form) noexcept
{
    // Only byte order and number kind come from the type; the sample width stays the one given in
    // the "COMM" chunk, even for names that suggest a width.
    if (SameId(type, "NONE") || SameId(type, "twos") || SameId(type, "in24") || SameId(type, "in32"))
        form = {true, false};
    else if (SameId(type, "sowt"))
        form = {false, false};
    else if (SameId(type, "fl32") || SameId(type, "FL32") || SameId(type, "fl64") || SameId(type, "FL64"))
        form = {true, true};
    else
        return false;
    return true;
}

/// Brings AIFF samples into the little-endian, unsigned-8-bit form of the shared conversion.
void ToConversionForm(uint8_t* data, int64_t bytes, int32_t bits, bool bigEndian) noexcept
{
    // The caller has rejected sizes below 8 bits, so the width is at least 1 and the swap loop
    // advances.
    const int32_t width = bits / 8;
    if (bits == 8)
    {
        // AIFF stores 8-bit samples signed: v XOR 0x80 is v + 128, which the conversion reads as v / 128.
        for (int64_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(data[i] ^ 0x80);
        return;
    }
    if (!bigEndian)
        return;
    // The bytes 12 34 56 of a 24-bit sample become 56 34 12. Trailing bytes too few for a whole
    // sample stay as they are.
    for (int64_t i = 0; i + width <= bytes; i += width)
        std::reverse(data + i, data + i + width);
}

} // namespace

void YAudioBuffer::ReadWAV(YStream& stream)
{
    Free();
    YWAVReader reader;
    // The header comes first: the format, the length check and the storage size below all depend
    // on it, and ReadData then fills the storage Prepare has set up.
    reader.ReadHeader(stream);
    m_sourceBits = reader.BitsPerSample();
    SetFloatSource(reader.IsFloat());
    // The samples are read whole, so a data chunk longer than the file fails before any
    // allocation sized by it.
    if (reader.DataLength() > AudioStreamBytesLeft(stream))
        ThrowInvalidAudioFile("Invalid file contents. Could not load WAV samples.");
    Prepare(reader.ChannelCount(), reader.Frames(), reader.SampleRate());
    reader.ReadData(*this);
}

// Walks the chunks until "SSND", whose samples end the read; chunks after it are not looked at.
// The loop has no other way out than an exception.
void YAudioBuffer::ReadAIFF(YStream& stream)
{
    Free();
    uint8_t form[12];
    if (stream.Read(form, 12) != 12 || !SameId(form, "FORM") || (!SameId(form + 8, "AIFF") && !SameId(form + 8, "AIFC")))
        ThrowInvalidAudioFile("Invalid file contents. The stream is not an AIFF standard file.");

    const bool compressible = SameId(form + 8, "AIFC");
    bool haveCommon = false;
    int32_t channels = 0;
    AIFFSampleForm sampleForm;
    for (;;)
    {
        uint8_t chunk[8];
        ReadAudioField(stream, chunk, 8);
        // Sizes are unsigned 32-bit; every chunk moves the stream forward by 8 bytes at least.
        const int64_t size = BigEndian32(chunk + 4);
        // Chunks are padded to an even length that the size field leaves out: size 5 occupies 6
        // bytes. In 64 bits the largest size, 4294967295, rounds up without wrapping.
        const int64_t padded = size + (size & 1);
        if (SameId(chunk, "COMM"))
        {
            if (size < 18)
                ThrowInvalidAudioFile("Invalid file contents. Invalid AIFF common chunk length.");
            uint8_t common[18];
            ReadAudioField(stream, common, 18);
            // The field is signed, so 0xFFFF becomes -1 and fails the channel check below. The
            // frame count in bytes 2 to 5 is not used; the length follows from the sound data.
            channels = static_cast<int16_t>(BigEndian16(common));
            m_sourceBits = static_cast<int16_t>(BigEndian16(common + 6));
            SetFloatSource(false);
            const double rate = std::round(ExtendedToDouble(common + 8));
            int64_t rest = padded - 18;
            // Reset so that a second "COMM" chunk does not inherit the form of the first.
            sampleForm = {};
            // An AIFC chunk too short to hold a type keeps the big-endian integer default.
            if (compressible && size >= 22)
            {
                // The compression type of an AIFC file follows the rate.
                uint8_t type[4];
                ReadAudioField(stream, type, 4);
                // The rest still counts the pad byte: with size 25 it starts at 26 - 18 = 8, and 4
                // bytes remain to skip after the type.
                rest -= 4;
                if (!FormOfCompression(type, sampleForm))
                    ThrowInvalidAudioFile("Invalid file contents. Unsupported AIFF compression type.");
            }
            SkipAudioBytes(stream, rest);
            if (channels <= 0)
                ThrowInvalidAudioFile("Invalid file contents. Invalid channel count.");
            if (m_sourceBits < 8)
                ThrowInvalidAudioFile("Invalid file contents. Invalid sample size.");
            // Written as a negated range so that NaN would fail too; the infinity from an all-ones
            // exponent is also rejected here.
            if (!(rate >= 1.0 && rate <= 2147483647.0))
                ThrowInvalidAudioFile("Invalid file contents. Invalid sample rate.");
            if (sampleForm.isFloat && m_sourceBits != 32 && m_sourceBits != 64)
                ThrowInvalidAudioFile("Invalid file contents. Invalid sample size.");
            SetFloatSource(sampleForm.isFloat);
            m_sampleRate = rate;
            haveCommon = true;
        }
        else if (SameId(chunk, "SSND"))
        {
            // Channel count, sample size and byte order must be known before the samples can be
            // converted.
            if (!haveCommon)
                ThrowInvalidAudioFile("Invalid file contents. No common chunk before the sound data.");
            if (size < 8)
                ThrowInvalidAudioFile("Invalid file contents. Invalid AIFF sound data length.");
            uint8_t offsets[8];
            ReadAudioField(stream, offsets, 8);
            const int64_t offset = BigEndian32(offsets);
            // The size is at least 8 here, so the subtraction cannot go negative, and passing this
            // test keeps n at zero or more.
            if (offset > size - 8)
                ThrowInvalidAudioFile("Invalid file contents. Invalid AIFF sound data length.");
            // The 8 bytes of offset and block size count toward the chunk: size 108 with offset 4
            // leaves 96 sample bytes.
            const int64_t n = size - offset - 8;
            // Checked before the allocation, so a chunk claiming gigabytes in a short file fails
            // without reserving them.
            if (offset + n > AudioStreamBytesLeft(stream))
                ThrowInvalidAudioFile("Invalid file contents. Could not load AIFF samples.");
            SkipAudioBytes(stream, offset);
            YMemoryBlock scratch;
            scratch.Resize(n);
            if (stream.Read(scratch.Data(), n) != n)
                ThrowInvalidAudioFile("Invalid file contents. Could not load AIFF samples.");
            ToConversionForm(scratch.Data(), n, m_sourceBits, sampleForm.bigEndian);
            ConvertInterleavedSamples(*this, scratch.Data(), n, m_sourceBits, channels, sampleForm.isFloat, 0, 0);
            return;
        }
        else
        {
            SkipAudioBytes(stream, padded);
        }
    }
}

// Reads a 60-byte little-endian header, then 32-bit integer samples stored one whole channel after
// another, not interleaved.
void YAudioBuffer::ReadYAF(YStream& stream)
{
    Free();
    uint8_t header[60];
    if (stream.Read(header, 60) != 60)
        ThrowInvalidAudioFile("Invalid file contents. No YAF header found.");
    const auto rate = static_cast<int32_t>(LittleEndian32(header + 36));
    const auto channels = static_cast<int32_t>(LittleEndian32(header + 40));
    const auto frames = static_cast<int32_t>(LittleEndian32(header + 44));
    // Fields of 2^31 or more turn negative in the casts above and are refused here along with
    // zero.
    if (!SameId(header, "YAF1") || rate <= 0 || channels <= 0 || frames <= 0)
        ThrowInvalidAudioFile("Invalid file contents. Invalid YAF header.");
    float scale;
    std::memcpy(&scale, header + 48, 4);
    // The whole sample block must be in the stream before it is allocated.
    const int64_t channelBytes = int64_t{frames} * 4;
    // Dividing the bytes left avoids a product that could overflow 64 bits, and gives the same
    // answer: with 100 bytes and 3 channels the limit is 33, so 8 frames (32 bytes) pass and 9 (36
    // bytes) fail.
    if (channelBytes > AudioStreamBytesLeft(stream) / channels)
        ThrowInvalidAudioFile("Invalid file contents. Could not load samples.");

    m_sampleRate = rate;
    m_sourceScale = scale;
    m_sourceBits = 32;
    Allocate(channels, frames);
    // The largest integer maps to the header's scale: with scale 2, a stored 1073741824 becomes
    // about 1.0.
    const double k = static_cast<double>(scale) * (1.0 / 2147483647.0);
    YMemoryBlock block;
    // At most 16384 samples are read at a time: 40000 frames arrive as 16384, 16384 and 7232.
    block.Resize(std::min<int64_t>(channelBytes, 65536));
    for (int32_t c = 0; c < channels; ++c)
    {
        float* const out = Channel(c);
        for (int32_t done = 0; done < frames;)
        {
            const int32_t count = static_cast<int32_t>(std::min<int64_t>(frames - done, block.Size() / 4));
            if (stream.Read(block.Data(), int64_t{count} * 4) != int64_t{count} * 4)
                ThrowInvalidAudioFile("Invalid file contents. Could not load samples.");
            for (int32_t i = 0; i < count; ++i)
                out[done + i] = static_cast<float>(static_cast<int32_t>(LittleEndian32(block.Data() + 4 * i)) * k);
            done += count;
        }
        // The scale from the header is not range-checked, so a NaN or infinite one would spread to
        // the samples; they are cleaned once the channel is complete.
        ZeroNonFiniteSamples(out, frames);
    }
}
