/*
 * Reads a RIFF/WAVE stream in two steps that must run in order. The header walk remembers the
 * stream, takes the format from the "fmt " chunk and stops at the first sample byte of the "data"
 * chunk. The sample read then continues from that position, so the stream must stay alive and
 * unmoved in between. Mono and stereo 32-bit floats are read without the scratch block; other
 * formats go through it and the shared sample conversion.
 */
#include "generators/audio/YWAVReader.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/YAudioSampleConversion.h"
#include "generators/audio/detail/YAudioFileSupport.h"
#include "runtime/streams/YStream.h"

#include <algorithm>

namespace
{

constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

/// The "fmt " fields every format has: tag, channels, rate, byte rate, block align, bits.
constexpr int64_t kBasicFormatSize = 16;
/// The extensible format adds extension size, valid bits, channel mask and the sub-format id.
constexpr int64_t kExtensibleFormatSize = 40;

// RIFF chunks are padded to an even length that their size field does not count: 27 bytes occupy
// 28. The 64-bit type leaves room for the added byte at the largest 32-bit size.
int64_t RoundedUp(int64_t size) noexcept
{
    return size + (size & 1);
}

} // namespace

int32_t YWAVReader::Frames() const noexcept
{
    // Before a header is read both factors are 0, and the test below avoids dividing by it. With
    // 16-bit stereo, 1003 data bytes hold 250 frames and 3 stray bytes.
    const int64_t frameBytes = int64_t{m_channels} * (m_bitsPerSample / 8);
    return frameBytes > 0 ? static_cast<int32_t>(m_dataLength / frameBytes) : 0;
}

void YWAVReader::ReadHeader(YStream& stream)
{
    // ReadFormat and ReadData take the stream from here.
    m_stream = &stream;
    uint8_t header[12];
    if (stream.Read(header, 12) != 12)
        ThrowInvalidAudioFile("Invalid file contents. No WAVe header found.");
    if (!SameId(header, "RIFF"))
        ThrowInvalidAudioFile("Invalid file contents. The stream is not a RIFF standard file.");
    if (!SameId(header + 8, "WAVE"))
        ThrowInvalidAudioFile("Invalid file contents. Note a WAVe file.");

    bool haveFormat = false;
    for (;;)
    {
        // Tested before the next identifier, so a file that ends cleanly between chunks reports
        // the missing data chunk and not a missing identifier.
        if (stream.IsEnd())
            ThrowInvalidAudioFile("Invalid file contents. No data chunk found.");
        uint8_t id[4];
        if (stream.Read(id, 4) != 4)
            ThrowInvalidAudioFile("Invalid file contents. No chunk identifier found.");
        if (SameId(id, "fmt "))
        {
            // Only the identifier has been consumed; ReadFormat reads the size itself and leaves
            // the stream behind the chunk and its padding.
            ReadFormat();
            haveFormat = true;
            continue;
        }
        uint8_t sizeBytes[4];
        if (SameId(id, "data"))
        {
            if (stream.Read(sizeBytes, 4) != 4)
                ThrowInvalidAudioFile("Invalid file contents. No data chunk length found.");
            // Read as signed, so a declared length of 2 GiB or more turns negative and is refused
            // below.
            const auto size = static_cast<int32_t>(LittleEndian32(sizeBytes));
            if (size <= 0)
                ThrowInvalidAudioFile("Invalid file contents. Invalid data chunk length.");
            if (!haveFormat)
                ThrowInvalidAudioFile("Invalid file contents. No format chunk before the data chunk.");
            m_dataLength = size;
            m_bytesToRead = size;
            // Leaves without skipping anything: the stream now stands on the first sample.
            return;
        }
        if (stream.Read(sizeBytes, 4) != 4)
            ThrowInvalidAudioFile("Invalid file contents. No unknown chunk length found.");
        const auto size = static_cast<int32_t>(LittleEndian32(sizeBytes));
        if (size <= -3)
            ThrowInvalidAudioFile("Invalid file contents. Invalid unknown chunk length.");
        if (size > 0)
            SkipAudioBytes(stream, RoundedUp(size));
    }
}

void YWAVReader::ReadFormat()
{
    // Four bytes of chunk size followed by the 16 basic bytes, so the offsets below are the field
    // offsets plus 4.
    uint8_t format[20];
    if (m_stream->Read(format, 20) != 20)
        ThrowInvalidAudioFile("Invalid file contents. No format chunk found.");
    const int64_t size = LittleEndian32(format);
    // A shorter chunk cannot hold the fields just read; skipping "size - 16" would step back.
    if (size < kBasicFormatSize)
        ThrowInvalidAudioFile("Invalid file contents. Invalid format chunk length.");
    const uint16_t tag = LittleEndian16(format + 4);
    if (tag != kTagPCM && tag != kTagFloat && tag != kTagExtensible)
        ThrowInvalidAudioFile("Invalid file contents. Invalid WAVe file format tag contents.");
    // Counts from 32768 up become negative here and fail the channel check below.
    m_channels = static_cast<int16_t>(LittleEndian16(format + 6));
    m_sampleRate = static_cast<int32_t>(LittleEndian32(format + 8));
    m_bitsPerSample = static_cast<int16_t>(LittleEndian16(format + 18));
    m_isFloat = tag == kTagFloat;
    // What is left of the chunk with its padding: 2 bytes for size 18, 24 for size 40.
    int64_t rest = RoundedUp(size) - kBasicFormatSize;
    // An extensible chunk too short for the sub-format id is taken as integer samples, because
    // m_isFloat is already false for that tag.
    if (tag == kTagExtensible && size >= kExtensibleFormatSize)
    {
        // The sub-format id starts with the tag of the plain format it stands for.
        uint8_t extension[24];
        ReadAudioField(*m_stream, extension, 24);
        rest -= 24;
        // Extension size, valid bits and channel mask take 2 + 2 + 4 bytes, which puts the id at
        // offset 8.
        const uint16_t subFormat = LittleEndian16(extension + 8);
        if (subFormat != kTagPCM && subFormat != kTagFloat)
            ThrowInvalidAudioFile("Invalid file contents. Invalid WAVe file format tag contents.");
        m_isFloat = subFormat == kTagFloat;
    }
    SkipAudioBytes(*m_stream, rest);

    if (m_channels <= 0)
        ThrowInvalidAudioFile("Invalid file contents. Invalid channel count.");
    // Widths under 8 count as a damaged file; other unsupported ones, such as 12, raise the
    // bitrate error below instead.
    if (m_bitsPerSample < 8)
        ThrowInvalidAudioFile("Invalid file contents. Invalid sample size.");
    if (m_bitsPerSample != 8 && m_bitsPerSample != 16 && m_bitsPerSample != 24 && m_bitsPerSample != 32 &&
        m_bitsPerSample != 64)
        throw YException("Invalid source bitrate.", YException::kGeneral);
    if (m_sampleRate <= 0)
        ThrowInvalidAudioFile("Invalid file contents. Invalid sample rate.");
}

void YWAVReader::ReadData(YAudioBuffer& buffer)
{
    if (m_bytesToRead <= 0 || buffer.Length() == 0)
    {
        buffer.Free();
        return;
    }
    const int32_t channels = buffer.ChannelCount();
    const int32_t frames = buffer.Length();
    const int64_t sampleBytes = m_bitsPerSample / 8;
    // Bounded by the bytes left, which also keeps n within 32 bits for the subtraction at the end.
    const int64_t n = std::min<int64_t>(int64_t{m_channels} * sampleBytes * frames, m_bytesToRead);
    YStream& stream = *m_stream;
    if (m_isFloat && m_bitsPerSample == 32 && m_channels == 1)
    {
        // With one channel the file layout equals the buffer's, so the samples go straight into
        // channel storage.
        if (stream.Read(buffer.Channel(0), n) != n)
            ThrowInvalidAudioFile("Invalid file contents. Could not load WAV samples.");
        ZeroNonFiniteSamples(buffer.Channel(0), frames);
    }
    else if (m_isFloat && m_bitsPerSample == 32 && m_channels == 2)
    {
        // Stereo is split through a 4096-byte stack block, which avoids a scratch copy of the
        // whole data.
        constexpr int32_t kBlockFrames = 512;
        float block[2 * kBlockFrames];
        float* const left = buffer.Channel(0);
        float* const right = buffer.Channel(1);
        for (int32_t done = 0; done < frames;)
        {
            const int32_t count = std::min(kBlockFrames, frames - done);
            const int64_t bytes = int64_t{count} * 8;
            if (stream.Read(block, bytes) != bytes)
                ThrowInvalidAudioFile("Invalid file contents. Could not load WAV samples.");
            for (int32_t i = 0; i < count; ++i)
            {
                left[done + i] = block[2 * i];
                right[done + i] = block[2 * i + 1];
            }
            done += count;
        }
        ZeroNonFiniteSamples(left, frames);
        ZeroNonFiniteSamples(right, frames);
    }
    else
    {
        m_scratch.Resize(n);
        if (stream.Read(m_scratch.Data(), n) != n)
            ThrowInvalidAudioFile("Invalid file contents. Could not load WAV samples.");
        // File channels beyond the buffer's are passed over in each frame. Start frame 0 makes the
        // conversion allocate the buffer again, to the frames found in n bytes.
        ConvertInterleavedSamples(buffer, m_scratch.Data(), n, m_bitsPerSample, channels, m_isFloat,
                                  m_channels - channels, 0);
        m_scratch.Clear();
    }
    m_bytesToRead -= static_cast<int32_t>(n);
}
