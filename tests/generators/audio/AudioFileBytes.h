#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Builders of small audio files byte by byte, for the damaged forms no tool writes.

inline void PutLE(std::string& s, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

inline void PutBE(std::string& s, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

/// A RIFF chunk: id, little-endian size (as given), payload, pad byte when the payload is odd.
/// A size that stands for the payload's own size.
constexpr int64_t kPayloadSize = INT64_MIN;

inline std::string RiffChunk(const char* id, const std::string& payload, int64_t size = kPayloadSize)
{
    std::string s(id, 4);
    PutLE(s, static_cast<uint64_t>(size == kPayloadSize ? static_cast<int64_t>(payload.size()) : size), 4);
    s += payload;
    if (payload.size() % 2 != 0)
        s.push_back('\0');
    return s;
}

/// The 16 bytes of a "fmt " chunk body.
inline std::string WavFormat(int tag, int channels, int rate, int bits)
{
    std::string s;
    PutLE(s, static_cast<uint64_t>(tag), 2);
    PutLE(s, static_cast<uint64_t>(channels), 2);
    PutLE(s, static_cast<uint64_t>(rate), 4);
    PutLE(s, static_cast<uint64_t>(rate) * channels * (bits / 8), 4);
    PutLE(s, static_cast<uint64_t>(channels * (bits / 8)), 2);
    PutLE(s, static_cast<uint64_t>(bits), 2);
    return s;
}

inline std::string Riff(const std::string& chunks)
{
    std::string s = "RIFF";
    PutLE(s, chunks.size() + 4, 4);
    s += "WAVE";
    return s + chunks;
}

/// A whole WAV file of the given sample bytes.
inline std::string WavFile(int tag, int channels, int rate, int bits, const std::string& samples)
{
    return Riff(RiffChunk("fmt ", WavFormat(tag, channels, rate, bits)) + RiffChunk("data", samples));
}

inline std::string AiffChunk(const char* id, const std::string& payload, int64_t size = kPayloadSize)
{
    std::string s(id, 4);
    PutBE(s, static_cast<uint64_t>(size == kPayloadSize ? static_cast<int64_t>(payload.size()) : size), 4);
    s += payload;
    if (payload.size() % 2 != 0)
        s.push_back('\0');
    return s;
}

/// An AIFF "COMM" body: channels, frames, bits and the rate as an 80-bit extended float.
inline std::string AiffCommon(int channels, uint32_t frames, int bits, double rate)
{
    std::string s;
    PutBE(s, static_cast<uint64_t>(channels), 2);
    PutBE(s, frames, 4);
    PutBE(s, static_cast<uint64_t>(bits), 2);
    int exponent = 0;
    const double mantissa = std::frexp(rate, &exponent); // rate = mantissa * 2^exponent, 0.5 <= m < 1
    const auto bitsOfMantissa = static_cast<uint64_t>(std::ldexp(mantissa, 64));
    PutBE(s, static_cast<uint64_t>(16382 + exponent), 2);
    PutBE(s, bitsOfMantissa, 8);
    return s;
}

inline std::string Aiff(const char* type, const std::string& chunks)
{
    std::string s = "FORM";
    PutBE(s, chunks.size() + 4, 4);
    s += type;
    return s + chunks;
}

/// A "yaf" header for rate, channels, frames and scale (the samples follow it).
inline std::string YafHeader(int32_t rate, int32_t channels, int32_t frames, float scale)
{
    std::string s = "YAF1";
    s.append(32, '\0');
    PutLE(s, static_cast<uint32_t>(rate), 4);
    PutLE(s, static_cast<uint32_t>(channels), 4);
    PutLE(s, static_cast<uint32_t>(frames), 4);
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    PutLE(s, bits, 4);
    s.append(8, '\0');
    return s;
}
