/*
 * Turns raw interleaved sample bytes into the separate float channels of an audio buffer. The
 * entry function checks width and channel counts, derives the frame count, allocates the buffer
 * when writing from the start, and then picks one converter by width and float flag. That
 * converter is a template argument of the shared loop, so the choice is made before the loop and
 * not inside it.
 */
#include "generators/audio/YAudioSampleConversion.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

float Unsigned8(const uint8_t* p) noexcept
{
    // Unsigned 8-bit samples are offset binary about 128: 128 is silence, 0 is -1 and 255 is
    // 127/128, as the signed readings v / 128 of the other integer widths scale by their top value.
    return static_cast<float>(static_cast<int32_t>(p[0]) - 128) * 0.0078125f;
}

float Signed16(const uint8_t* p) noexcept
{
    // Bytes 00 80 give -32768 and so about -1.00003; only the positive peak 32767 lands on 1.
    return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) * 3.0518509e-05f;
}

float Signed24(const uint8_t* p) noexcept
{
    // Sign-extended from the top byte.
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                           static_cast<uint32_t>(p[2]) << 24) >> 8;
    // The shift back down by 8 copies the sign: bytes FF FF FF become 0xFFFFFF00, then -1.
    return static_cast<float>(v) * 1.1920930e-07f;
}

float Float32(const uint8_t* p) noexcept
{
    float v;
    std::memcpy(&v, p, 4);
    return std::isfinite(v) ? v : 0.0f;
}

float Signed32(const uint8_t* p) noexcept
{
    int32_t v;
    // Copied because p may sit at an address not aligned for the type.
    std::memcpy(&v, p, 4);
    // The product is formed in double, as a float holds only 24 significant bits; rounding happens
    // once, at the end.
    return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483647.0));
}

float Float64(const uint8_t* p) noexcept
{
    double v;
    std::memcpy(&v, p, 8);
    // Tested before the clamp, which would let NaN through.
    if (!std::isfinite(v))
        return 0.0f;
    return std::clamp(static_cast<float>(v), -100.0f, 100.0f);
}

float Signed64(const uint8_t* p) noexcept
{
    int64_t v;
    std::memcpy(&v, p, 8);
    return static_cast<float>(static_cast<double>(v) * 0x1p-63);
}

/// The conversion loop for one sample form, chosen once per call rather than per sample.
template <float (*Convert)(const uint8_t*) noexcept>
void ConvertFrames(YAudioBuffer& buffer, const uint8_t* data, int32_t frames, int32_t channels, int64_t frameBytes,
                   int64_t sampleBytes, int32_t startFrame) noexcept
{
    for (int32_t c = 0; c < channels; ++c)
    {
        float* const out = buffer.Channel(c) + startFrame;
        // With two 16-bit channels and one skipped, a frame is 6 bytes and channel 1 reads offsets
        // 2, 8, 14.
        const uint8_t* in = data + c * sampleBytes;
        for (int32_t i = 0; i < frames; ++i, in += frameBytes)
            out[i] = Convert(in);
    }
}

} // namespace

void ConvertInterleavedSamples(YAudioBuffer& buffer, const uint8_t* data, int64_t bytes, int32_t bits,
                               int32_t channels, bool isFloat, int32_t skipChannels, int32_t startFrame)
{
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        throw YException("Invalid source bitrate.", YException::kGeneral);
    const int64_t sampleBytes = bits / 8;
    const int64_t frameBytes = (static_cast<int64_t>(channels) + skipChannels) * sampleBytes;
    if (channels <= 0 || skipChannels < 0 || frameBytes <= 0)
        throw YException("Invalid file contents. Invalid channel count.", YException::kStreamData);
    // The division drops an incomplete last frame: 10 bytes of 4-byte frames give 2.
    const int64_t frames64 = bytes / frameBytes;
    if (frames64 > INT32_MAX)
        throw YException("Invalid file contents. Too many sample frames.", YException::kStreamData);
    const auto frames = static_cast<int32_t>(frames64);
    if (startFrame <= 0)
    {
        startFrame = 0;
        buffer.Allocate(channels, frames);
    }
    // Comes after the allocation, so empty input still gives the buffer its channels and zero
    // length.
    if (frames == 0)
        return;
    switch (bits)
    {
    case 8:
        return ConvertFrames<Unsigned8>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame);
    case 16:
        return ConvertFrames<Signed16>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame);
    case 24:
        return ConvertFrames<Signed24>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame);
    case 32:
        return isFloat ? ConvertFrames<Float32>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame)
                       : ConvertFrames<Signed32>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame);
    // Only 64 bits can arrive here, since other widths were refused at the top.
    default:
        return isFloat ? ConvertFrames<Float64>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame)
                       : ConvertFrames<Signed64>(buffer, data, frames, channels, frameBytes, sampleBytes, startFrame);
    }
}
