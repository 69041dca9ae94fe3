#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "generators/audio/YAudioBufferChunks.h"
#include "platform/primitives/YAlignedMemory.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{

/// Guard samples: one before sample 0 and three after the last one.
constexpr size_t kGuardBytes = 16;

size_t ChannelBytes(int32_t length) noexcept
{
    return static_cast<size_t>(length) * sizeof(float) + kGuardBytes;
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
            YAlignedMemory::Free(m_storage[c] != nullptr ? m_storage[c] : m_channels[c]);
    }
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
    try
    {
        block = YAlignedMemory::Allocate(bytes);
    }
    catch (const std::bad_alloc&)
    {
        throw YException("Out of memory.", YException::kGeneral);
    }
    auto* samples = static_cast<float*>(block);
    samples[0] = 0.0f;
    std::memset(samples + 1 + length, 0, 3 * sizeof(float));
    m_storage[channel] = samples;
    m_channels[channel] = samples + 1;
}

void YAudioBuffer::Create(int32_t channels, double rate, int32_t length, bool clear)
{
    if (channels != m_channelCount || length != m_length || std::fabs(rate - m_sampleRate) >= 1e-10)
    {
        Free();
        m_sampleRate = rate;
        Allocate(channels, length);
    }
    if (clear)
    {
        for (int32_t c = 0; c < m_channels.Count(); ++c)
            std::memset(m_channels[c], 0, static_cast<size_t>(m_length) * sizeof(float));
    }
}

void YAudioBuffer::Prepare(int32_t channels, int32_t length, double rate)
{
    if (channels != m_channelCount || length != m_length || std::fabs(rate - m_sampleRate) >= 1e-10 ||
        m_channels.Count() != channels)
    {
        Free();
        m_sampleRate = rate;
        m_channelCount = -1; // forces Allocate even for a size that Free left behind
        Allocate(channels, length);
    }
}

void YAudioBuffer::AttachExternal(float* const* channels, int32_t count, int32_t length, int32_t offset)
{
    Free();
    m_length = length;
    m_allocatedLength = length;
    m_flags = static_cast<uint8_t>(m_flags | kView);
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
    Free();
    m_channelCount = other.m_channelCount;
    m_sampleRate = other.m_sampleRate;
    m_allocatedLength = other.m_allocatedLength;
    m_length = other.m_length < maxLength ? other.m_length : maxLength;
    m_name = other.m_name;
    m_flags = static_cast<uint8_t>(m_flags | kView);
    const int32_t count = other.m_channels.Count();
    m_channels.SetCount(count);
    m_storage.SetCount(count);
    for (int32_t c = 0; c < count; ++c)
    {
        m_storage[c] = other.m_storage[c] + offset;
        m_channels[c] = other.m_channels[c] + offset;
    }
}

void YAudioBuffer::Detach() noexcept
{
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
    m_channels = std::move(other.m_channels);
    m_storage = std::move(other.m_storage);
    other.m_channels.Clear();
    other.m_storage.Clear();
    other.m_length = 0;
    other.m_allocatedLength = 0;
    other.m_flags = static_cast<uint8_t>(other.m_flags & ~kView);
}

void YAudioBuffer::SetFloatSource(bool isFloat) noexcept
{
    m_flags = static_cast<uint8_t>(isFloat ? (m_flags | kFloatSource) : (m_flags & ~kFloatSource));
}

void YAudioBuffer::SetChunks(std::unique_ptr<YAudioBufferChunks> chunks) noexcept
{
    m_chunks = std::move(chunks);
}

YAudioBufferChunks& YAudioBuffer::EnsureChunks()
{
    if (!m_chunks)
        m_chunks = std::make_unique<YAudioBufferChunks>();
    return *m_chunks;
}
