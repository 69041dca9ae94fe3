#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

/// Floating-point samples written as a WAV file in the form the WAVE format gives for them: a
/// `fmt ` chunk of the IEEE float tag with its extension size (18 bytes, no extension), a `fact`
/// chunk with the frame count and the `data` chunk. Readers that check the form for samples other
/// than integers (sox among them) take it without a warning, which the 16-byte `fmt ` chunk of
/// the integer form does not give.
class YFloatWavFile
{
public:
    /// Writes the header into file (open for writing, at its start) for frames of channels at rate,
    /// 32-bit samples or, with doubleSamples, 64-bit ones. The file stays the caller's.
    YFloatWavFile(std::FILE* file, int32_t channels, int32_t rate, bool doubleSamples);

    /// Whether frames more frames fit the 4 GiB of data that a WAV file's sizes can count.
    bool Fits(int64_t frames) const noexcept;
    /// Appends frames interleaved frames (they must fit). False when the file refused them.
    bool Write(const float* interleaved, int64_t frames);
    /// Writes the chunk sizes and the frame count into the header. False when the file refused it.
    bool Finish();

private:
    /// The bytes of one frame.
    uint64_t FrameBytes() const noexcept
    {
        return static_cast<uint64_t>(m_channels) * static_cast<uint64_t>(m_bytesPerSample);
    }

    std::FILE* m_file;
    int32_t m_channels;
    int32_t m_bytesPerSample;
    uint64_t m_frames = 0;
    /// The bytes of the block being written, kept for the next block.
    std::vector<unsigned char> m_bytes;
};
