#pragma once

#include "runtime/streams/YHashStream.h"

#include <cstdint>

/// Hash stream that computes the MD5 digest of RFC 1321 of everything written to it.
class YMD5Stream : public YHashStream
{
public:
    /// A stream ready for a new digest.
    YMD5Stream();

    /// Adds count bytes to the digest.
    void Write(const void* data, int64_t count) override;

    /// Starts a new digest: bit count 0 and the initial state words.
    void Reset() override;

    /// Pads the message (0x80, zeros, the 64-bit bit count) and runs the last transforms.
    void Finish() override;

    /// Writes the 16 digest bytes: the state words A, B, C, D, each least significant byte first.
    void WriteDigest(YStream& target) override;

    /// 16.
    int64_t GetDigestSize() override;

private:
    void Transform(const uint8_t* block);

    uint32_t m_bitCountLow = 0;
    uint32_t m_bitCountHigh = 0;
    uint8_t m_buffer[64] = {};
    uint32_t m_state[4] = {};
};
