#include "runtime/streams/YBzip2Stream.h"

#include "foundation/core/YException.h"

#include <bzlib.h>

#include <algorithm>

struct YBzip2Stream::State : bz_stream
{
};

namespace
{
// bzip2 counts in 32-bit units; larger requests go through in pieces of this size.
constexpr int64_t kLargestPiece = int64_t{1} << 30;
// bzip2's default effort before it falls back to its slower sorting on repetitive data.
constexpr int kWorkFactor = 30;

[[noreturn]] void ThrowInvalidContent(int32_t code)
{
    throw YException("Source compressed stream has invalid content.", code);
}
} // namespace

YBzip2Stream::YBzip2Stream() = default;

YBzip2Stream::~YBzip2Stream()
{
    FreeState();
}

void YBzip2Stream::FreeState()
{
    if (m_state == nullptr)
        return;
    if (m_compress)
        BZ2_bzCompressEnd(m_state);
    else
        BZ2_bzDecompressEnd(m_state);
    delete m_state;
    m_state = nullptr;
}

void YBzip2Stream::Init(YStream* inner, bool compress, int quality)
{
    Terminate();
    m_compress = compress;
    m_inner = inner;
    m_total = 0;
    m_end = false;
    if (inner == nullptr)
        return;

    auto* state = new State{};
    int result = BZ_OK;
    if (compress)
    {
        // bzip2 takes block sizes of 1 to 9 (times 100 k); qualities of 10 or less get the smallest.
        const int blockSize = std::clamp((quality - 1) / 10, 1, 9);
        result = BZ2_bzCompressInit(state, blockSize, 0, kWorkFactor);
    }
    else
    {
        result = BZ2_bzDecompressInit(state, 0, 0);
    }
    if (result != BZ_OK)
    {
        delete state;
        m_inner = nullptr;
        throw YException(compress ? "Could not initialize deflating." : "Could not initialize inflating.",
                         YException::kStreamOpen);
    }
    m_state = state;
}

void YBzip2Stream::Terminate()
{
    if (m_inner == nullptr)
        return;
    if (m_compress && m_state != nullptr)
        throw YException("BZIP2 stream has not been terminated.", YException::kStreamData);
    FreeState();
    m_inner = nullptr;
}

YStream* YBzip2Stream::GetSubStream()
{
    return m_inner;
}

void YBzip2Stream::WriteOutput()
{
    const int count = kOutputSize - static_cast<int>(m_state->avail_out);
    if (count > 0)
        m_inner->Write(m_output, count);
}

void YBzip2Stream::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    if (m_state == nullptr || !m_compress)
    {
        // Only a compression that is set up and not yet finished takes data.
        YStream::Write(data, count);
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    for (int64_t done = 0; done < count;)
    {
        const int64_t piece = std::min(count - done, kLargestPiece);
        m_state->next_in = const_cast<char*>(bytes + done);
        m_state->avail_in = static_cast<unsigned int>(piece);
        do
        {
            m_state->next_out = m_output;
            m_state->avail_out = kOutputSize;
            if (BZ2_bzCompress(m_state, BZ_RUN) < 0)
                throw YException("Data could not be compressed.", YException::kStreamData);
            WriteOutput();
        } while (m_state->avail_in > 0 || m_state->avail_out == 0);
        done += piece;
    }
    m_total += count;
}

void YBzip2Stream::Finish()
{
    if (m_state == nullptr || !m_compress)
        return;
    m_state->next_in = nullptr;
    m_state->avail_in = 0;
    // bzip2 signals the end of its output itself; a call that leaves room is not yet the end.
    for (;;)
    {
        m_state->next_out = m_output;
        m_state->avail_out = kOutputSize;
        const int result = BZ2_bzCompress(m_state, BZ_FINISH);
        if (result < 0)
            throw YException("Data could not be compressed.", YException::kGeneral);
        WriteOutput();
        if (result == BZ_STREAM_END)
            break;
    }
    FreeState();
}

int64_t YBzip2Stream::Read(void* buffer, int64_t maximum)
{
    if (maximum <= 0 || m_end)
        return 0;
    if (m_state == nullptr || m_compress)
    {
        // Only a decompression that is set up gives data.
        return YStream::Read(buffer, maximum);
    }
    auto* bytes = static_cast<char*>(buffer);
    int64_t produced = 0;
    while (produced < maximum)
    {
        const int64_t piece = std::min(maximum - produced, kLargestPiece);
        m_state->next_out = bytes + produced;
        m_state->avail_out = static_cast<unsigned int>(piece);
        for (;;)
        {
            bool sourceEnded = false;
            if (m_state->avail_in == 0)
            {
                const int64_t got = m_inner->Read(m_input, kInputSize);
                if (got > 0)
                {
                    m_state->next_in = m_input;
                    m_state->avail_in = static_cast<unsigned int>(got);
                }
                else
                {
                    sourceEnded = true;
                }
            }
            // The decompressor may still hold output of input it has already taken, so an ended
            // source is only a failure once that output is used up and more input is needed.
            const int result = BZ2_bzDecompress(m_state);
            const int64_t inPiece = piece - static_cast<int64_t>(m_state->avail_out);
            if (result == BZ_STREAM_END)
            {
                produced += inPiece;
                m_total += produced;
                m_end = true;
                return produced;
            }
            if (result < 0)
                ThrowInvalidContent(YException::kStreamData);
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
    return produced;
}

int64_t YBzip2Stream::GetPosition()
{
    return m_total;
}

void YBzip2Stream::Flush()
{
    if (m_inner != nullptr)
        m_inner->Flush();
}

bool YBzip2Stream::IsEnd()
{
    return m_end;
}
