/*
 * Computes MD5 piece by piece: Write gathers input in a 64-byte buffer and passes each full buffer
 * to Transform, which folds it into four 32-bit state words. The running bit count also tells how
 * full the buffer is, so no separate fill level is kept and the block buffer of the base stays
 * unused. Finish sends the padding and the length through the same Write, and WriteDigest then
 * serialises the state. Another message needs Reset first, because Finish leaves the count and the
 * state as they ended.
 */
#include "runtime/streams/YMD5Stream.h"

#include <cstring>

namespace
{
// T[i] = floor(|sin(i + 1)| * 2^32), the additive constants of the 64 steps.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left rotations of the four rounds, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie in 1..31, since a shift by 32 bits is undefined; kShift holds 4 to 23.
constexpr uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

constexpr int64_t kBlockSize = 64;
// The bit count goes into the last 8 bytes of the final block.
constexpr int64_t kCountOffset = 56;
} // namespace

YMD5Stream::YMD5Stream()
{
    Reset();
}

void YMD5Stream::Reset()
{
    YHashStream::Reset();
    m_bitCountLow = 0;
    m_bitCountHigh = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
}

void YMD5Stream::Transform(const uint8_t* block)
{
    uint32_t x[16];
    // Assembling the words by shifts makes the result independent of the host's byte order: bytes
    // 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t{block[4 * i]} | (uint32_t{block[4 * i + 1]} << 8) | (uint32_t{block[4 * i + 2]} << 16) |
               (uint32_t{block[4 * i + 3]} << 24);

    uint32_t a = m_state[0];
    uint32_t b = m_state[1];
    uint32_t c = m_state[2];
    uint32_t d = m_state[3];
    for (int step = 0; step < 64; ++step)
    {
        const int round = step / 16;
        uint32_t f = 0;
        int word = 0;
        switch (round)
        {
        case 0: // F(b, c, d) = (b & c) | (~b & d), words in order
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1: // G(b, c, d) = (b & d) | (c & ~d), words 1 + 5i
            f = (b & d) | (c & ~d);
            // The mask takes the index modulo 16. The step need not be counted from the start of
            // its round, because 5 * 16 is itself a multiple of 16: step 16 gives 81 & 15 = 1,
            // step 17 gives 86 & 15 = 6.
            word = (1 + 5 * step) & 15;
            break;
        case 2: // H(b, c, d) = b ^ c ^ d, words 5 + 3i
            f = b ^ c ^ d;
            word = (5 + 3 * step) & 15;
            break;
        default: // I(b, c, d) = c ^ (b | ~d), words 7i
            f = c ^ (b | ~d);
            word = (7 * step) & 15;
            break;
        }
        // Has to be computed before the four variables change places, as it uses the old a. The
        // sums wrap modulo 2^32, which the algorithm relies on.
        const uint32_t rotated = RotateLeft(a + f + x[word] + kSine[step], kShift[round][step & 3]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding to the old state instead of replacing it chains this block to the ones before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void YMD5Stream::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Taken before the count grows, or it would include the new bytes. After 70 bytes the count is
    // 560 bits, and 560 >> 3 = 70, & 63 leaves 6 waiting. The low word is enough, because 2^32
    // bits are a whole number of blocks.
    int64_t waiting = (m_bitCountLow >> 3) & (kBlockSize - 1);

    // The message length in bits, modulo 2^64.
    const uint64_t bits = ((uint64_t{m_bitCountHigh} << 32) | m_bitCountLow) + (static_cast<uint64_t>(count) << 3);
    m_bitCountLow = static_cast<uint32_t>(bits);
    m_bitCountHigh = static_cast<uint32_t>(bits >> 32);

    while (count > 0)
    {
        const int64_t piece = count < kBlockSize - waiting ? count : kBlockSize - waiting;
        std::memcpy(m_buffer + waiting, bytes, static_cast<size_t>(piece));
        bytes += piece;
        count -= piece;
        waiting += piece;
        if (waiting == kBlockSize)
        {
            Transform(m_buffer);
            waiting = 0;
        }
    }
}

void YMD5Stream::Finish()
{
    // The length is saved before padding, because the Write calls below raise the bit count
    // themselves.
    uint8_t length[8];
    for (int i = 0; i < 4; ++i)
    {
        length[i] = static_cast<uint8_t>(m_bitCountLow >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(m_bitCountHigh >> (8 * i));
    }
    const int64_t waiting = (m_bitCountLow >> 3) & (kBlockSize - 1);
    // Pads to offset 56 of a block, with at least one byte for the 0x80 mark. With 55 bytes
    // waiting the padding is 1; with 56 the length no longer fits, so it is 56 + 64 - 56 = 64 and
    // runs into another block. The pad array therefore needs a full block.
    const int64_t padding = waiting < kCountOffset ? kCountOffset - waiting : kCountOffset + kBlockSize - waiting;
    uint8_t pad[kBlockSize] = {0x80};
    Write(pad, padding);
    // These 8 bytes fill the block exactly, so Write runs the last Transform and nothing stays in
    // the buffer.
    Write(length, 8);
}

void YMD5Stream::WriteDigest(YStream& target)
{
    uint8_t digest[16];
    for (int word = 0; word < 4; ++word)
        for (int i = 0; i < 4; ++i)
            digest[4 * word + i] = static_cast<uint8_t>(m_state[word] >> (8 * i));
    target.Write(digest, sizeof(digest));
}

int64_t YMD5Stream::GetDigestSize()
{
    return 16;
}
