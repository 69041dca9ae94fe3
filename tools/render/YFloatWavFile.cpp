/*
 * Writes a header whose sizes are still zero, appends sample blocks behind it, and at the end
 * seeks back to fill the sizes in. The frame count that Write keeps is the source of all three
 * numbers Finish stores, so the header is right only after Finish. A caller asks Fits before each
 * Write, because Write does not check the limit itself.
 */
#include "tools/render/YFloatWavFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace
{

constexpr uint16_t kIeeeFloatTag = 3;
/// RIFF and WAVE (12), `fmt ` with its 18 bytes (26), `fact` with its 4 (12) and the `data` head (8).
constexpr uint32_t kHeaderBytes = 58;
// The RIFF part (12), the `fmt ` chunk (26) and the `fact` chunk's tag and size (8) come first: 12
// + 26 + 8 = 46. The count, the `data` tag and 8 bytes in all later, the data size follows at 54.
// Both offsets must move with any change to the header's layout.
constexpr uint32_t kFactCountAt = 46;
constexpr uint32_t kDataSizeAt = 54;
/// What the 32-bit sizes of RIFF can count of the data: the RIFF size holds the rest of the header too.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

/// The little-endian bytes of an unsigned number of n bytes.
template <std::size_t N> std::array<unsigned char, N> LittleEndian(uint64_t value)
{
    std::array<unsigned char, N> bytes{};
    // Shifting instead of copying memory gives the same bytes on any host: 0x0102 in two bytes
    // becomes 02 01.
    for (std::size_t i = 0; i < N; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
}

template <std::size_t N> void Put(std::vector<unsigned char>& out, uint64_t value)
{
    const auto bytes = LittleEndian<N>(value);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    // Takes exactly four characters, so a shorter tag such as `fmt ` needs its trailing space.
    out.insert(out.end(), tag, tag + 4);
}

bool WriteAt(std::FILE* file, long offset, uint32_t value)
{
    const auto bytes = LittleEndian<4>(value);
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, 4, file) == 4;
}

} // namespace

YFloatWavFile::YFloatWavFile(std::FILE* file, int32_t channels, int32_t rate, bool doubleSamples)
    : m_file(file), m_channels(channels), m_bytesPerSample(doubleSamples ? 8 : 4)
{
    const auto blockAlign = static_cast<uint32_t>(channels * m_bytesPerSample);
    std::vector<unsigned char> header;
    PutTag(header, "RIFF");
    Put<4>(header, kHeaderBytes - 8);
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put<4>(header, 18);
    Put<2>(header, kIeeeFloatTag);
    Put<2>(header, static_cast<uint32_t>(channels));
    Put<4>(header, static_cast<uint32_t>(rate));
    // Bytes per second: 48000 Hz stereo with 32-bit samples gives 48000 * 8 = 384000.
    Put<4>(header, static_cast<uint64_t>(rate) * blockAlign);
    Put<2>(header, blockAlign);
    Put<2>(header, static_cast<uint32_t>(8 * m_bytesPerSample));
    Put<2>(header, 0); // no extension
    PutTag(header, "fact");
    Put<4>(header, 4);
    Put<4>(header, 0);
    PutTag(header, "data");
    Put<4>(header, 0);
    std::fwrite(header.data(), 1, header.size(), m_file);
}

bool YFloatWavFile::Fits(int64_t frames) const noexcept
{
    // For stereo 32-bit samples the limit of 4294967245 bytes admits 536870905 frames.
    return frames <= 0 || (m_frames + static_cast<uint64_t>(frames)) * FrameBytes() <= kMaxDataBytes;
}

bool YFloatWavFile::Write(const float* interleaved, int64_t frames)
{
    if (frames <= 0)
        return true;
    const uint64_t samples = static_cast<uint64_t>(frames) * static_cast<uint64_t>(m_channels);
    std::vector<unsigned char>& bytes = m_bytes;
    // The buffer keeps its capacity between calls, so blocks of equal size allocate once.
    bytes.resize(samples * static_cast<uint64_t>(m_bytesPerSample));
    for (uint64_t i = 0; i < samples; ++i)
    {
        unsigned char* at = bytes.data() + i * static_cast<uint64_t>(m_bytesPerSample);
        if (m_bytesPerSample == 8)
        {
            // Every float converts to double exactly, so the wider form changes no sample.
            const auto value = LittleEndian<8>(std::bit_cast<uint64_t>(static_cast<double>(interleaved[i])));
            std::memcpy(at, value.data(), 8);
        }
        else
        {
            const auto value = LittleEndian<4>(std::bit_cast<uint32_t>(interleaved[i]));
            std::memcpy(at, value.data(), 4);
        }
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        return false;
    // Counted after the whole block was taken, so a refused block never enters the header's sizes.
    m_frames += static_cast<uint64_t>(frames);
    return true;
}

bool YFloatWavFile::Finish()
{
    // Samples of 4 or 8 bytes keep this even, so the chunk needs no padding byte.
    const uint64_t dataBytes = m_frames * FrameBytes();
    const bool written = WriteAt(m_file, 4, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes)) &&
                         WriteAt(m_file, kFactCountAt, static_cast<uint32_t>(m_frames)) &&
                         WriteAt(m_file, kDataSizeAt, static_cast<uint32_t>(dataBytes));
    // Going back to the end lets a later Write append instead of overwriting the header, and the
    // flush brings out errors that buffering had held back.
    return written && std::fseek(m_file, 0, SEEK_END) == 0 && std::fflush(m_file) == 0;
}
