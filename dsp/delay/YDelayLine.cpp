#include "dsp/delay/YDelayLine.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

// Longer delays are moved in whole runs; up to this length a per-sample exchange is cheaper.
constexpr int32_t kShortDelay = 15;

// Scratch pieces of the in-place path: large enough to amortise the copies, small enough for the stack.
constexpr int32_t kLargePiece = 128;
constexpr int32_t kSmallPiece = 16;

// Reserve makes room up to this length; beyond it the storage grows on demand.
constexpr int32_t kMaxReserve = 1 << 29;

float Interpolate(const float* p, int32_t i, double scale)
{
    const double x = static_cast<double>(i) * scale;
    const int32_t k = static_cast<int32_t>(x);
    const double a = p[k];
    const double b = p[k + 1];
    return static_cast<float>(a + (b - a) * (x - static_cast<double>(k)));
}

} // namespace

void ResampleArrayLinear(float* p, int32_t oldCount, int32_t newCount)
{
    if (newCount < 2 || newCount == oldCount || oldCount <= 0)
        return;
    const int32_t m = newCount - 1;
    if (oldCount == 1)
    {
        for (int32_t i = 1; i <= m; ++i)
            p[i] = p[0];
        return;
    }
    const double scale = static_cast<double>(oldCount - 1) * (1.0 / static_cast<double>(m));
    if (oldCount > newCount)
    {
        // A squeeze reads at or ahead of the index it writes, so rising order is safe in place.
        for (int32_t i = 1; i < m; ++i)
            p[i] = Interpolate(p, i, scale);
        p[m] = p[oldCount - 1];
    }
    else
    {
        // A stretch reads at or behind the index it writes, so it runs from the top down.
        p[m] = p[oldCount - 1];
        for (int32_t i = m - 1; i >= 1; --i)
            p[i] = Interpolate(p, i, scale);
    }
}

YDelayLine::~YDelayLine()
{
    Free();
}

bool YDelayLine::SetLength(int32_t samples)
{
    m_requestedLength = samples;
    const int32_t newLength = samples < 2 ? 1 : samples;
    if (newLength == m_length)
        return false;
    Linearize();
    if (newLength > m_length)
    {
        if (m_buffer.Count() < newLength)
            m_buffer.SetCount(newLength);
        // A stopped line keeps storage it no longer plays: it starts from silence.
        if (m_length == 0)
            std::memset(m_buffer.Data(), 0, sizeof(float) * static_cast<std::size_t>(newLength));
        ResampleArrayLinear(m_buffer.Data(), m_length, newLength);
    }
    else
    {
        ResampleArrayLinear(m_buffer.Data(), m_length, newLength);
        // Reserved storage stays: the line may grow back to the reserve on the audio thread.
        if (newLength >= kShrinkStorageLength && m_reservedLength == 0)
            m_buffer.SetCount(newLength);
    }
    m_length = newLength;
    return true;
}

bool YDelayLine::Reset(int32_t samples)
{
    // A released line (length 0) always starts over, so Reset(0) gives it its ring of one sample.
    if (samples == m_length && m_length > 0)
        return false;
    m_requestedLength = samples;
    const int32_t newLength = samples < 2 ? 1 : samples;
    // The ring keeps what it played up to its old length. Entries beyond it are silenced: a line that
    // was shortened keeps its storage, and what lies there stems from before the shortening. A much
    // shorter ring gives its storage back.
    const int32_t oldLength = m_length;
    m_reservedLength = 0;
    m_buffer.SetCount(newLength);
    m_buffer.SetCapacity(YFloatArray::CapacityFor(newLength));
    if (newLength > oldLength)
        std::memset(m_buffer.Data() + oldLength, 0, sizeof(float) * static_cast<std::size_t>(newLength - oldLength));
    m_length = newLength;
    m_position = 0;
    return true;
}

void YDelayLine::Free()
{
    m_buffer.Clear();
    m_reservedLength = 0;
    Stop();
}

void YDelayLine::Stop() noexcept
{
    // The requested length goes too: a line without a length passes audio through instead of
    // playing a ring it no longer has.
    m_length = 0;
    m_position = 0;
    m_requestedLength = 0;
}

void YDelayLine::Clear() noexcept
{
    if (m_length > 0)
        std::memset(m_buffer.Data(), 0, sizeof(float) * static_cast<std::size_t>(m_length));
    m_position = 0;
}

void YDelayLine::Reserve(int32_t maxLength)
{
    // Room of exactly the longest length: a ring needs no power of two.
    const int32_t length = std::clamp(maxLength, 1, kMaxReserve);
    if (m_buffer.Capacity() < length)
        m_buffer.SetCapacity(length);
    m_reservedLength = std::max(m_reservedLength, length);
}

void YDelayLine::Linearize()
{
    if (m_position <= 0)
        return;
    // In place, so a line needs no storage beyond its length.
    float* data = m_buffer.Data();
    std::rotate(data, data + m_position, data + m_length);
    m_position = 0;
}

void YDelayLine::ExchangeRun(const float* src, float* dst, int32_t n) noexcept
{
    float* ring = m_buffer.Data();
    const int32_t first = n < m_length - m_position ? n : m_length - m_position;
    const int32_t second = n - first;
    const auto from = reinterpret_cast<std::uintptr_t>(src);
    const auto to = reinterpret_cast<std::uintptr_t>(dst);
    const std::uintptr_t bytes = sizeof(float) * static_cast<std::size_t>(n);
    if (from + bytes <= to || to + bytes <= from)
    {
        // Apart, the blocks pass through the ring in one pass.
        const auto exchange = [](float* __restrict place, const float* __restrict in, float* __restrict out,
                                 int32_t count) {
            for (int32_t i = 0; i < count; ++i)
            {
                out[i] = place[i];
                place[i] = in[i];
            }
        };
        exchange(ring + m_position, src, dst, first);
        if (second > 0)
            exchange(ring, src + first, dst + first, second);
        m_position += n;
        if (m_position >= m_length)
            m_position -= m_length;
        return;
    }
    std::memcpy(dst, ring + m_position, sizeof(float) * static_cast<std::size_t>(first));
    if (second > 0)
        std::memcpy(dst + first, ring, sizeof(float) * static_cast<std::size_t>(second));
    std::memcpy(ring + m_position, src, sizeof(float) * static_cast<std::size_t>(first));
    if (second > 0)
        std::memcpy(ring, src + first, sizeof(float) * static_cast<std::size_t>(second));
    m_position += n;
    if (m_position >= m_length)
        m_position -= m_length;
}

void YDelayLine::SwapRun(float* x, int32_t n) noexcept
{
    // The ring and the block never overlap, so a plain exchange of the stretches serves. A block
    // that ends before the ring's end is one exchange, the line's last step.
    const int32_t position = m_position;
    if (n < m_length - position)
    {
        m_position = position + n;
        YKernels::Swap(m_buffer.Data() + position, x, n);
        return;
    }
    SwapRunAcross(x, n);
}

void YDelayLine::SwapRunAcross(float* x, int32_t n) noexcept
{
    float* ring = m_buffer.Data();
    const int32_t first = n < m_length - m_position ? n : m_length - m_position;
    YKernels::Swap(ring + m_position, x, first);
    if (first < n)
        YKernels::Swap(ring, x + first, n - first);
    m_position += n;
    if (m_position >= m_length)
        m_position -= m_length;
}

void YDelayLine::ExchangeSamples(const float* src, float* dst, int32_t n) noexcept
{
    float* ring = m_buffer.Data();
    int32_t position = m_position;
    for (int32_t i = 0; i < n; ++i)
    {
        // Read before write: src and dst may be the same sample.
        const float in = src[i];
        dst[i] = ring[position];
        ring[position] = in;
        if (++position == m_length)
            position = 0;
    }
    m_position = position;
}

void YDelayLine::ProcessInPlaceTimes(float* x, const float* gain, int32_t n)
{
    if (n <= 0)
        return;
    // A block that fits the ring before its end is one kernel pass; every sample of it reads a
    // ring place before the block writes it.
    const int32_t position = m_position;
    if (m_requestedLength <= 0 || n > m_length - position)
    {
        ProcessInPlaceTimesAcross(x, gain, n);
        return;
    }
    m_position = position + n >= m_length ? position + n - m_length : position + n;
    YKernels::ExchangeMultiply(m_buffer.Data() + position, x, gain, n);
}

void YDelayLine::ProcessPairInPlaceTimes(YDelayLine& first, YDelayLine& second, float* x0, float* x1,
                                         const float* gain, int32_t n)
{
    const int32_t position0 = first.m_position;
    const int32_t position1 = second.m_position;
    // Each channel's samples meet only its own ring and the gain, so both in one pass give what
    // the two passes give.
    if (n <= 0 || first.m_requestedLength <= 0 || second.m_requestedLength <= 0 || n > first.m_length - position0 ||
        n > second.m_length - position1 || x0 == x1 || &first == &second) [[unlikely]]
    {
        ProcessEachInPlaceTimes(first, second, x0, x1, gain, n);
        return;
    }
    // Each block ends at its ring's end at the latest.
    first.m_position = position0 + n == first.m_length ? 0 : position0 + n;
    second.m_position = position1 + n == second.m_length ? 0 : position1 + n;
    YKernels::ExchangeMultiplyTwo(first.m_buffer.Data() + position0, second.m_buffer.Data() + position1, x0, x1,
                                  gain, n);
}

void YDelayLine::ProcessEachInPlaceTimes(YDelayLine& first, YDelayLine& second, float* x0, float* x1,
                                         const float* gain, int32_t n)
{
    first.ProcessInPlaceTimes(x0, gain, n);
    second.ProcessInPlaceTimes(x1, gain, n);
}

void YDelayLine::ProcessInPlaceTimesAcross(float* x, const float* gain, int32_t n) noexcept
{
    if (m_requestedLength <= 0 || m_length < n)
    {
        ProcessInPlace(x, n);
        YVec::Multiply(gain, x, n);
        return;
    }
    // The block wraps at the ring's end: two passes.
    float* ring = m_buffer.Data();
    const int32_t first = m_length - m_position;
    YKernels::ExchangeMultiply(ring + m_position, x, gain, first);
    YKernels::ExchangeMultiply(ring, x + first, gain + first, n - first);
    m_position += n - m_length;
}

void YDelayLine::Process(const float* src, float* dst, int32_t n)
{
    if (src == dst)
        ProcessInPlace(dst, n);
    else
        ProcessApart(src, dst, n);
}

void YDelayLine::ProcessApart(const float* src, float* dst, int32_t n) noexcept
{
    if (n <= 0)
        return;
    if (m_requestedLength <= 0)
    {
        YVec::Copy(src, dst, n);
        return;
    }
    if (m_length >= n)
    {
        ExchangeRun(src, dst, n);
        return;
    }
    if (m_length > kShortDelay)
    {
        for (int32_t done = 0; done < n; done += m_length)
        {
            const int32_t piece = n - done < m_length ? n - done : m_length;
            ExchangeRun(src + done, dst + done, piece);
        }
        return;
    }
    ExchangeSamples(src, dst, n);
}

void YDelayLine::ProcessInPlace(float* x, int32_t n)
{
    if (m_requestedLength <= 0 || n <= 0)
        return;
    // A block no longer than the ring trades places with it in one pass, without a scratch copy.
    if (m_length >= n)
    {
        SwapRun(x, n);
        return;
    }
    ProcessInPlacePieces(x, n);
}

void YDelayLine::ProcessInPlacePieces(float* x, int32_t n) noexcept
{
    int32_t pieceLength = 0;
    if (n >= kLargePiece && m_length >= kLargePiece)
        pieceLength = kLargePiece;
    else if (n >= kSmallPiece && m_length >= kSmallPiece)
        pieceLength = kSmallPiece;
    if (pieceLength == 0)
    {
        ExchangeSamples(x, x, n);
        return;
    }
    float scratch[kLargePiece];
    for (int32_t done = 0; done < n; done += pieceLength)
    {
        const int32_t piece = n - done < pieceLength ? n - done : pieceLength;
        std::memcpy(scratch, x + done, sizeof(float) * static_cast<std::size_t>(piece));
        ExchangeRun(scratch, x + done, piece);
    }
}
