/*
 * Sizes, shares and releases the per-channel sample storage and copies samples out as floats. For
 * owned storage, m_storage holds the start of a channel's block, which is what gets freed, and
 * m_channels the first sample, one float later. Create and Prepare compare size and rate and then
 * go through Allocate, which gets one block per channel from AllocateChannel. Code that replaces
 * storage calls Free first, and Free picks the way of release from the view flag and m_reserve, so
 * neither may change while owned blocks are still held.
 */
#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "foundation/format/YMemoryRegion.h"
#include "generators/audio/YAudioBufferChunks.h"
#include "platform/primitives/YAlignedMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{

/// Guard samples: one before sample 0 and three after the last one.
constexpr size_t kGuardBytes = 16;

/// Bytes of one channel's storage: 4 bytes a frame whatever the sample width, plus the guards.
size_t ChannelBytes(int32_t length) noexcept
{
    // The 16 guard bytes are four floats, one before and three after, so 100 frames take 416
    // bytes. With 16-bit samples the same block is only partly filled: samples in bytes 4 to 203,
    // guards up to byte 209.
    return static_cast<size_t>(length) * sizeof(float) + kGuardBytes;
}

[[noreturn]] void ThrowOutOfMemory()
{
    throw YException("Out of memory.", YException::kGeneral);
}

} // namespace

YAudioBuffer::YAudioBuffer()
{
    m_ready.store(1, std::memory_order_seq_cst);
}

YAudioBuffer::~YAudioBuffer()
{
    Free();
}

void YAudioBuffer::Free() noexcept
{
    if (!IsView())
    {
        for (int32_t c = 0; c < m_storage.Count(); ++c)
        {
            float* const block = m_storage[c] != nullptr ? m_storage[c] : m_channels[c];
            // The reserve in force now must be the one the block was made with, because it alone
            // tells page-backed from heap memory.
            if (m_reserve > 0)
                ReleaseMemoryRegion(block, 0);
            else
                YAlignedMemory::Free(block);
        }
    }
    // m_channelCount is left alone, so after Free the count can be 2 while the channel list is
    // empty.
    m_channels.Clear();
    m_storage.Clear();
    m_length = 0;
    m_allocatedLength = 0;
    m_flags = static_cast<uint8_t>(m_flags & ~kView);
    m_userFlag = false;
    m_chunks.reset();
}

void YAudioBuffer::Allocate(int32_t channels, int32_t length)
{
    if (channels == m_channelCount && length == m_length)
        return;
    Free();
    // Negative sizes must stop here: in ChannelBytes a length of -1 would wrap around to a mere 12
    // bytes.
    if (channels < 0 || length < 0)
        throw YException("Out of memory.", YException::kGeneral);
    m_length = length;
    m_channelCount = channels;
    m_channels.SetCount(channels);
    m_storage.SetCount(channels);
    for (int32_t c = 0; c < channels; ++c)
        AllocateChannel(c, length);
    m_allocatedLength = length;
}

void YAudioBuffer::AllocateChannel(int32_t channel, int32_t length)
{
    const size_t bytes = ChannelBytes(length);
    void* block = nullptr;
    if (m_reserve > 0)
    {
        // Address space for the reserve (never less than the length asked for), pages for the length.
        block = ReserveMemoryRegion(static_cast<int64_t>(ChannelBytes(std::max(m_reserve, length))));
        if (block == nullptr)
            ThrowOutOfMemory();
        try
        {
            ResizeMemoryRegion(block, 0, static_cast<int64_t>(bytes));
        }
        catch (...)
        {
            // The block is not yet in m_storage, so Free could not find it; it has to be released
            // here before the exception goes on.
            ReleaseMemoryRegion(block, 0);
            throw;
        }
    }
    else
    {
        try
        {
            block = YAlignedMemory::Allocate(bytes);
        }
        catch (const std::bad_alloc&)
        {
            // Callers see the same YException whether heap or address space ran out, not
            // std::bad_alloc.
            ThrowOutOfMemory();
        }
    }
    auto* samples = static_cast<float*>(block);
    // The guards: one sample before sample 0 and three after the last, in the storage's width.
    std::memset(samples, 0, sizeof(float));
    // The trailing guards follow the last sample at the sample's own width. For length 4, floats
    // fill bytes 4 to 19 and guards 20 to 31; 16-bit samples fill bytes 4 to 11 and guards 12 to
    // 17.
    if (IsSixteenBit())
        std::memset(reinterpret_cast<int16_t*>(samples + 1) + length, 0, 3 * sizeof(int16_t));
    else
        std::memset(samples + 1 + length, 0, 3 * sizeof(float));
    m_storage[channel] = samples;
    m_channels[channel] = samples + 1;
}

void YAudioBuffer::Create(int32_t channels, double rate, int32_t length, bool clear)
{
    // A new rate alone also reallocates: Free sets the length to 0, so Allocate no longer sees a
    // match for a positive length, and the old samples are lost even without clear.
    if (channels != m_channelCount || length != m_length || std::fabs(rate - m_sampleRate) >= 1e-10)
    {
        Free();
        m_sampleRate = rate;
        Allocate(channels, length);
    }
    if (clear)
    {
        // The list is walked rather than m_channelCount, since it is empty when Allocate returned
        // early for length 0 with an unchanged count.
        for (int32_t c = 0; c < m_channels.Count(); ++c)
            std::memset(m_channels[c], 0, static_cast<size_t>(m_length) * (IsSixteenBit() ? sizeof(int16_t) : sizeof(float)));
    }
}

void YAudioBuffer::Prepare(int32_t channels, int32_t length, double rate)
{
    // Stricter than Create: it also compares the channel list, which may be empty although the
    // count matches, and rejects 16-bit storage.
    if (channels != m_channelCount || length != m_length || std::fabs(rate - m_sampleRate) >= 1e-10 ||
        m_channels.Count() != channels || IsSixteenBit())
    {
        Free();
        m_flags = static_cast<uint8_t>(m_flags & ~kSixteenBit); // the readers write floats
        m_sampleRate = rate;
        m_channelCount = -1; // forces Allocate even for a size that Free left behind
        Allocate(channels, length);
    }
}

// The offset counts floats and moves only m_channels; m_storage keeps the caller's pointers. The
// sample rate is not touched.
void YAudioBuffer::AttachExternal(float* const* channels, int32_t count, int32_t length, int32_t offset)
{
    Free();
    m_length = length;
    m_allocatedLength = length;
    m_flags = static_cast<uint8_t>((m_flags | kView) & ~kSixteenBit);
    m_channelCount = count;
    m_channels.SetCount(count);
    m_storage.SetCount(count);
    for (int32_t c = 0; c < count; ++c)
    {
        m_storage[c] = channels[c];
        m_channels[c] = channels[c] + offset;
    }
}

void YAudioBuffer::SetView(const YAudioBuffer& other, int32_t maxLength, int32_t offset)
{
    // Free runs before other is read, so other must be a different buffer. The view copies bare
    // pointers, so other has to keep its storage for as long as the view is used.
    Free();
    m_channelCount = other.m_channelCount;
    m_sampleRate = other.m_sampleRate;
    m_allocatedLength = other.m_allocatedLength;
    // The offset is not subtracted here: with 1000 frames in other and an offset of 900, maxLength
    // may be at most 100.
    m_length = other.m_length < maxLength ? other.m_length : maxLength;
    m_name = other.m_name;
    // The view reads the samples in the other buffer's width; offset counts samples of that width.
    m_flags = static_cast<uint8_t>((m_flags & ~kSixteenBit) | kView | (other.m_flags & kSixteenBit));
    const int32_t count = other.m_channels.Count();
    m_channels.SetCount(count);
    m_storage.SetCount(count);
    // The pointers are typed float* even for 16-bit samples, so the shift is done in bytes: an
    // offset of 10 is 20 bytes there and 40 for floats.
    const size_t offsetBytes = static_cast<size_t>(offset) * (other.IsSixteenBit() ? sizeof(int16_t) : sizeof(float));
    const auto shifted = [offsetBytes](float* p) {
        return p == nullptr ? p : reinterpret_cast<float*>(reinterpret_cast<char*>(p) + offsetBytes);
    };
    for (int32_t c = 0; c < count; ++c)
    {
        m_storage[c] = shifted(other.m_storage[c]);
        m_channels[c] = shifted(other.m_channels[c]);
    }
}

void YAudioBuffer::Detach() noexcept
{
    // Pointers are dropped without being freed, so this is for views only; an owner would lose its
    // blocks.
    m_channels.Clear();
    m_storage.Clear();
    m_length = 0;
    m_allocatedLength = 0;
    m_flags = static_cast<uint8_t>(m_flags & ~kView);
}

void YAudioBuffer::TakeStorage(YAudioBuffer& other) noexcept
{
    Free();
    m_channelCount = other.m_channelCount;
    m_sampleRate = other.m_sampleRate;
    m_length = other.m_length;
    m_allocatedLength = other.m_allocatedLength;
    // The reserve has to travel with the blocks, as it decides how Free releases them later.
    m_reserve = other.m_reserve;
    m_flags = static_cast<uint8_t>((m_flags & ~kSixteenBit) | (other.m_flags & kSixteenBit));
    m_channels = std::move(other.m_channels);
    m_storage = std::move(other.m_storage);
    // Emptying the other buffer's lists keeps its Free from releasing blocks that now belong here.
    other.m_channels.Clear();
    other.m_storage.Clear();
    other.m_length = 0;
    other.m_allocatedLength = 0;
    other.m_flags = static_cast<uint8_t>(other.m_flags & ~kView);
}

void YAudioBuffer::SetStorageLayout(int32_t reserveFrames, bool sixteenBit) noexcept
{
    const int32_t reserve = std::max(reserveFrames, 0);
    if (reserve == m_reserve && sixteenBit == IsSixteenBit())
        return;
    // Must come before m_reserve changes, or the old blocks would be released in the wrong way. A
    // view is dropped here too.
    Free();
    m_reserve = reserve;
    m_flags = static_cast<uint8_t>(sixteenBit ? (m_flags | kSixteenBit) : (m_flags & ~kSixteenBit));
}

// The range is not checked, and out must have room for count floats that do not overlap the
// channel. In 16-bit storage -32768 becomes -1.0 and 16384 becomes 0.5.
void YAudioBuffer::CopySamples(int32_t channel, int32_t first, int32_t count, float* out) const noexcept
{
    if (count <= 0)
        return;
    if (!IsSixteenBit())
    {
        std::memcpy(out, m_channels[channel] + first, static_cast<size_t>(count) * sizeof(float));
        return;
    }
    const int16_t* const in = Channel16(channel) + first;
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(in[i]) * (1.0f / 32768.0f);
}

void YAudioBuffer::SetFloatSource(bool isFloat) noexcept
{
    m_flags = static_cast<uint8_t>(isFloat ? (m_flags | kFloatSource) : (m_flags & ~kFloatSource));
}

void YAudioBuffer::SetChunks(std::unique_ptr<YAudioBufferChunks> chunks) noexcept
{
    m_chunks = std::move(chunks);
}

// The reference holds until Free or SetChunks drops the record, so fetch it after the buffer has
// been sized.
YAudioBufferChunks& YAudioBuffer::EnsureChunks()
{
    if (!m_chunks)
        m_chunks = std::make_unique<YAudioBufferChunks>();
    return *m_chunks;
}
