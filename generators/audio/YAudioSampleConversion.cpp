#include "generators/audio/YAudioSampleConversion.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// The value of one stored sample at p.
float ConvertSample(const uint8_t* p, int32_t bits, bool isFloat) noexcept
{
    switch (bits)
    {
    case 8:
        return static_cast<float>(static_cast<int32_t>(p[0]) - 127) * 0.0078740157f;
    case 16:
        return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) * 3.0518509e-05f;
    case 24:
    {
        // Sign-extended from the top byte.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                               static_cast<uint32_t>(p[2]) << 24) >> 8;
        return static_cast<float>(v) * 1.1920930e-07f;
    }
    case 32:
    {
        if (isFloat)
        {
            float v;
            std::memcpy(&v, p, 4);
            return std::isfinite(v) ? v : 0.0f;
        }
        int32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483647.0));
    }
    default: // 64
    {
        if (isFloat)
        {
            double v;
            std::memcpy(&v, p, 8);
            if (!std::isfinite(v))
                return 0.0f;
            return std::clamp(static_cast<float>(v), -100.0f, 100.0f);
        }
        int64_t v;
        std::memcpy(&v, p, 8);
        return static_cast<float>(static_cast<double>(v) * 0x1p-63);
    }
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
    const int64_t frames64 = bytes / frameBytes;
    if (frames64 > INT32_MAX)
        throw YException("Invalid file contents. Too many sample frames.", YException::kStreamData);
    const auto frames = static_cast<int32_t>(frames64);
    if (startFrame <= 0)
    {
        startFrame = 0;
        buffer.Allocate(channels, frames);
    }
    if (frames == 0)
        return;
    for (int32_t c = 0; c < channels; ++c)
    {
        float* const out = buffer.Channel(c) + startFrame;
        const uint8_t* in = data + c * sampleBytes;
        for (int32_t i = 0; i < frames; ++i, in += frameBytes)
            out[i] = ConvertSample(in, bits, isFloat);
    }
}
