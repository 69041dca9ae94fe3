#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// A mono 32-bit floating-point WAV file of the samples, written byte by byte.
inline std::string FloatWav(const std::vector<float>& samples)
{
    std::string bytes;
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const auto data = static_cast<uint32_t>(samples.size() * 4);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(3, 2); // IEEE floating point
    put(1, 2);
    put(48000, 4);
    put(48000 * 4, 4);
    put(4, 2);
    put(32, 2);
    bytes += "data";
    put(data, 4);
    for (const float x : samples)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &x, 4);
        put(bits, 4);
    }
    return bytes;
}
