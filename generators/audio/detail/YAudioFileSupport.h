#pragma once

#include <cstdint>
#include <cstring>

class YStream;

// Helpers the audio-file readers share: the "Invalid file contents." errors, byte orders and the
// bound every header-sized allocation is held to.

/// Throws YException(message, code 256); every message starts "Invalid file contents. ".
[[noreturn]] void ThrowInvalidAudioFile(const char* message);

/// Bytes from the stream's position to its end; INT64_MAX when the stream cannot tell its size.
int64_t AudioStreamBytesLeft(YStream& stream);

/// Reads exactly count bytes or throws the stream-read error (code 256).
void ReadAudioField(YStream& stream, void* buffer, int64_t count);

/// Moves forward by count bytes (0 or more); the readers never seek backwards.
void SkipAudioBytes(YStream& stream, int64_t count);

/// Replaces NaN and infinite samples by 0.
void ZeroNonFiniteSamples(float* samples, int64_t count) noexcept;

inline bool SameId(const uint8_t* bytes, const char* id) noexcept
{
    return std::memcmp(bytes, id, 4) == 0;
}

inline uint32_t LittleEndian32(const uint8_t* b) noexcept
{
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

inline uint16_t LittleEndian16(const uint8_t* b) noexcept
{
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline uint32_t BigEndian32(const uint8_t* b) noexcept
{
    return uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
}

inline uint16_t BigEndian16(const uint8_t* b) noexcept
{
    return static_cast<uint16_t>(b[1] | b[0] << 8);
}
