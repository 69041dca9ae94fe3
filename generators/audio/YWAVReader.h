#pragma once

#include "foundation/containers/YMemoryBlock.h"

#include <cstdint>

class YAudioBuffer;
class YStream;

/// One read of a RIFF/WAVE stream: the header walk up to the first sample, then the samples.
/// Lives on the stack of `YAudioBuffer::ReadWAV`.
class YWAVReader
{
public:
    /// Walks the chunks up to the start of the "data" chunk's samples, taking the format from the
    /// "fmt " chunk before it. Every chunk moves the stream forward. Throws "Invalid file contents.
    /// ..." (code 256) for a damaged header, and "Invalid source bitrate." (code 0) for a sample
    /// width other than 8, 16, 24, 32 or 64 bits.
    void ReadHeader(YStream& stream);
    /// Reads the samples into the buffer, which the caller has sized to ChannelCount() x Frames().
    /// Throws "Invalid file contents. Could not load WAV samples." on a short read.
    void ReadData(YAudioBuffer& buffer);

    bool IsFloat() const noexcept { return m_isFloat; }
    int32_t ChannelCount() const noexcept { return m_channels; }
    int32_t BitsPerSample() const noexcept { return m_bitsPerSample; }
    int32_t SampleRate() const noexcept { return m_sampleRate; }
    /// Bytes the "data" chunk declares.
    int32_t DataLength() const noexcept { return m_dataLength; }
    /// Whole frames of the "data" chunk.
    int32_t Frames() const noexcept;

private:
    void ReadFormat();

    bool m_isFloat = false;
    int32_t m_channels = 0;
    int32_t m_bitsPerSample = 0;
    int32_t m_sampleRate = 0;
    int32_t m_dataLength = 0;
    int32_t m_bytesToRead = 0;
    YStream* m_stream = nullptr;
    YMemoryBlock m_scratch;
};
