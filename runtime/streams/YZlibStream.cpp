/*
 * Puts zlib's block calls behind a stream: Write deflates into an inner stream and Read inflates
 * out of it, through 4096-byte buffers in the object. One State record serves either direction,
 * and its presence marks work that is still open. Init creates it; Finish frees it for a
 * compression and Terminate for a decompression, so a compression has to pass Finish before
 * Terminate or a new Init. The scrambler, when on, works on the compressed bytes.
 */
#include "runtime/streams/YZlibStream.h"

#include "kernels/YKernels.h"

#include "foundation/core/YException.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

struct YZlibStream::State : z_stream
{
};

namespace
{
// zlib counts in 32-bit units; larger requests go through in pieces of this size.
constexpr int64_t kLargestPiece = int64_t{1} << 30;

[[noreturn]] void ThrowInvalidContent(int32_t code)
{
    throw YException("Source compressed stream has invalid content.", code);
}

[[noreturn]] void ThrowBeyondLimit()
{
    throw YException("Source compressed stream unpacks to more than its limit.", YException::kStreamData);
}
} // namespace

YZlibStream::YZlibStream() = default;

YZlibStream::~YZlibStream()
{
    FreeState();
}

void YZlibStream::FreeState()
{
    if (m_state == nullptr)
        return;
    // m_compress must still describe the state being freed, which is why Init terminates the old
    // set-up before it stores the new direction.
    if (m_compress)
        deflateEnd(m_state);
    else
        inflateEnd(m_state);
    delete m_state;
    m_state = nullptr;
}

void YZlibStream::Init(YStream* inner, bool compress, int quality)
{
    Terminate();
    m_compress = compress;
    m_inner = inner;
    m_total = 0;
    m_end = false;
    m_limit = std::numeric_limits<int64_t>::max();
    m_limitReached = false;
    m_scramble = false;
    m_scrambleKey = kScrambleStartKey;
    if (inner == nullptr)
        return;

    // The braces zero the record: zlib reads its allocator fields at initialisation, null meaning
    // its own defaults, and avail_in 0 makes the first Read fetch input.
    auto* state = new State{};
    int result = Z_OK;
    if (compress)
    {
        // Quality 55 gives level 5 and quality 100 level 9; 10 or less gives level 0, which stores
        // without compressing.
        const int level = std::clamp((quality - 1) / 10, 0, 9);
        // The zlib format (RFC 1950): 15 window bits, memory level 8, default strategy.
        result = deflateInit2(state, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    }
    else
    {
        result = inflateInit2(state, 15);
    }
    if (result != Z_OK)
    {
        delete state;
        m_inner = nullptr;
        throw YException(compress ? "Could not initialize deflating." : "Could not initialize inflating.",
                         YException::kStreamOpen);
    }
    m_state = state;
}

void YZlibStream::Terminate()
{
    if (m_inner == nullptr)
        return;
    if (m_compress && m_state != nullptr)
        throw YException("ZLIB stream has not been terminated.", YException::kStreamData);
    FreeState();
    m_inner = nullptr;
}

YStream* YZlibStream::GetSubStream()
{
    return m_inner;
}

void YZlibStream::WriteOutput(int32_t count)
{
    if (count <= 0)
        return;
    // The running key carries on from block to block, so the output must come through here once
    // and in order.
    if (m_scramble)
        YKernels::ScrambleBytes(m_output, count, &m_scrambleKey);
    m_inner->Write(m_output, count);
}

void YZlibStream::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    if (m_state == nullptr || !m_compress)
    {
        // Only a compression that is set up and not yet finished takes data.
        YStream::Write(data, count);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int64_t done = 0; done < count;)
    {
        const int64_t piece = std::min(count - done, kLargestPiece);
        m_state->next_in = const_cast<Bytef*>(bytes + done);
        m_state->avail_in = static_cast<uInt>(piece);
        // A full buffer means deflate may hold more, so it is called until it leaves room: 10000
        // bytes of output come out as 4096, 4096 and 1808. Only then may next_in move on to the
        // next piece.
        do
        {
            m_state->next_out = m_output;
            m_state->avail_out = kBufferSize;
            deflate(m_state, Z_NO_FLUSH);
            WriteOutput(kBufferSize - static_cast<int32_t>(m_state->avail_out));
        } while (m_state->avail_out == 0);
        done += piece;
    }
    m_total += count;
}

void YZlibStream::Finish()
{
    if (m_state == nullptr || !m_compress)
        return;
    m_state->next_in = nullptr;
    m_state->avail_in = 0;
    // Output that ends exactly on a full buffer costs one more round, which yields 0 bytes and is
    // ignored by WriteOutput.
    do
    {
        m_state->next_out = m_output;
        m_state->avail_out = kBufferSize;
        deflate(m_state, Z_FINISH);
        WriteOutput(kBufferSize - static_cast<int32_t>(m_state->avail_out));
    } while (m_state->avail_out == 0);
    FreeState();
}

int64_t YZlibStream::Read(void* buffer, int64_t maximum)
{
    if (maximum <= 0 || m_end)
        return 0;
    if (m_state == nullptr || m_compress)
    {
        // Only a decompression that is set up gives data.
        return YStream::Read(buffer, maximum);
    }
    // One byte past the limit is enough to tell that the data goes beyond it: no more is inflated.
    if (maximum > m_limit - m_total)
        maximum = m_limit - m_total + 1;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int64_t produced = 0;
    while (produced < maximum)
    {
        const int64_t piece = std::min(maximum - produced, kLargestPiece);
        m_state->next_out = bytes + produced;
        m_state->avail_out = static_cast<uInt>(piece);
        for (;;)
        {
            bool sourceEnded = false;
            // Input left over from the last call is used first. A fetch takes up to 4096 bytes, so
            // the inner stream may be read past the end of the compressed data.
            if (m_state->avail_in == 0)
            {
                const int64_t got = m_inner->Read(m_input, kBufferSize);
                if (got > 0)
                {
                    if (m_scramble)
                        YKernels::ScrambleBytes(m_input, static_cast<int32_t>(got), &m_scrambleKey);
                    m_state->next_in = m_input;
                    m_state->avail_in = static_cast<uInt>(got);
                }
                else
                {
                    sourceEnded = true;
                }
            }
            // inflate may still hold output of input it has already taken, so an ended source is
            // only a failure once that output is used up and more input is needed.
            const int result = inflate(m_state, Z_SYNC_FLUSH);
            // avail_out is set once per piece, so this counts the output of the whole piece so
            // far, not of the last inflate call; it is added to produced only on leaving the loop.
            const int64_t inPiece = piece - static_cast<int64_t>(m_state->avail_out);
            if (result == Z_STREAM_END)
            {
                produced += inPiece;
                m_total += produced;
                m_end = true;
                if (m_total > m_limit)
                {
                    m_limitReached = true;
                    ThrowBeyondLimit();
                }
                return produced;
            }
            // Z_BUF_ERROR is not listed: it only means that no progress was possible, and the loop
            // then fetches more input or stops at the sourceEnded test.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                ThrowInvalidContent(YException::kStreamData);
            // Tested before sourceEnded, so a Read that got all it asked for succeeds even when
            // the source has run out.
            if (m_state->avail_out == 0)
            {
                produced += inPiece;
                break;
            }
            if (sourceEnded)
                ThrowInvalidContent(YException::kGeneral);
        }
    }
    m_total += produced;
    // With limit 100, total 90 and a request for 50, maximum was cut to 11; an eleventh byte makes
    // the total 101 and throws.
    if (m_total > m_limit)
    {
        m_limitReached = true;
        ThrowBeyondLimit();
    }
    return produced;
}

int64_t YZlibStream::GetPosition()
{
    return m_total;
}

void YZlibStream::Flush()
{
    if (m_inner != nullptr)
        m_inner->Flush();
}

bool YZlibStream::IsEnd()
{
    return m_end;
}
