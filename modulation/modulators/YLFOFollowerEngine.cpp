/*
 * Keeps the filter, follower, delay and transient detector of a modulator's audio analysis set up
 * together, along with their work buffers. Setup comes first, because it stores the sample rate
 * that Prepare, SetBand and ResetSettings pass on to the filter. Prepare then takes the follower
 * settings and the delay, and SetBand can move the band afterwards. Filtered, Output and Transient
 * lend out buffers that grow on demand.
 */
#include "modulation/modulators/YLFOFollowerEngine.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kTolerance = 1e-10;
/// Blocks the work buffers hold without growing; the plug-in's modulation sub-blocks are shorter.
constexpr int32_t kReservedFrames = 4096;

/// The buffer with room for n floats; it grows only beyond its capacity.
float* Room(YAlignedBuffer<float>& buffer, int32_t n)
{
    if (buffer.Capacity() < n)
        buffer.SetCapacity(n);
    // Read after any growth, which may move the storage; a pointer from an earlier call must not
    // be kept across a larger request.
    return buffer.Data();
}

} // namespace

YLFOFollowerEngine::YLFOFollowerEngine()
{
    m_filter.Init();
    m_settings.SetDefaults();
    // With no channels and a rate of 0, the buffers stay unsized and the transient detector is not
    // set up.
    Setup(0, 0.0, 0);
}

void YLFOFollowerEngine::SizeChannels(int32_t channelCount, bool reset)
{
    const size_t n = static_cast<size_t>(std::max(channelCount, 0));
    if (m_filterChannels.size() != n)
        m_filterChannels.resize(n);
    for (YSideChainChannel& channel : m_filterChannels)
    {
        m_filter.ReserveChannel(channel);
        if (reset)
            YSideChainFilter::ResetChannel(channel);
    }
}

void YLFOFollowerEngine::Setup(int32_t channelCount, double sampleRate, int32_t maxFrames)
{
    m_sampleRate = sampleRate;
    m_follower.ResetChannel(m_followerChannel);
    m_settingsChanged = true;
    m_filter.Setup(sampleRate);
    SizeChannels(channelCount, true);
    const int32_t frames = std::max(maxFrames, kReservedFrames);
    if (channelCount > 0)
    {
        // The maximum with the present capacity keeps a repeated Setup from shrinking a buffer.
        // Two channels with maxFrames 512 give frames = 4096, so at least 8192 floats here and
        // 4096 in each of the other two.
        m_filtered.SetCapacity(std::max(m_filtered.Capacity(), frames * channelCount));
        m_output.SetCapacity(std::max(m_output.Capacity(), frames));
        m_transient.SetCapacity(std::max(m_transient.Capacity(), frames));
    }
    if (sampleRate > 0.0)
        m_transients.SetUp(sampleRate, kTransientWindow);
}

void YLFOFollowerEngine::Prepare(const YEnvelopeFollowerSettings& settings, int32_t delaySamples,
                                 int32_t channelCount)
{
    m_settings = settings;
    m_follower.Prepare(m_settings);
    m_follower.ApplyToChannel(m_followerChannel);
    m_delay.SetLength(std::max(delaySamples, 0));
    m_settingsChanged = true;
    m_filter.Update(m_sampleRate);
    SizeChannels(channelCount, false);
}

void YLFOFollowerEngine::SetBand(double minHz, double maxHz, double q) noexcept
{
    // A filter that was off counts as changed, so it is redesigned even when all values match.
    bool changed = !m_filter.m_enabled;
    m_filter.m_enabled = true;
    // Compared with the stored value, which a tiny move leaves as it is, so slow drift adds up
    // until it reaches the tolerance.
    if (std::fabs(minHz - m_filter.m_minFrequency) >= kTolerance)
    {
        m_filter.m_minFrequency = minHz;
        changed = true;
    }
    if (std::fabs(maxHz - m_filter.m_maxFrequency) >= kTolerance)
    {
        m_filter.m_maxFrequency = maxHz;
        changed = true;
    }
    if (std::fabs(q - m_filter.m_resonance) >= kTolerance || std::fabs(q - m_filter.m_maxQ) >= kTolerance)
    {
        m_filter.m_resonance = q;
        m_filter.m_maxQ = q;
        changed = true;
    }
    if (changed && m_sampleRate >= 1.0)
        m_filter.Update(m_sampleRate);
}

void YLFOFollowerEngine::ResetSettings()
{
    // The rate belongs to the set-up, not to the user's settings, so it is carried across
    // SetDefaults.
    const double rate = m_settings.sampleRate;
    m_settings.SetDefaults();
    m_settings.sampleRate = rate;
    m_filter.SetDefaults();
    m_follower.Prepare(m_settings);
    m_follower.ApplyToChannel(m_followerChannel);
    m_filter.Update(m_sampleRate);
}

float* YLFOFollowerEngine::Filtered(int32_t frames, int32_t channelCount)
{
    return Room(m_filtered, frames * std::max(channelCount, 1));
}

float* YLFOFollowerEngine::Output(int32_t frames)
{
    return Room(m_output, frames);
}

float* YLFOFollowerEngine::Transient(int32_t frames)
{
    return Room(m_transient, frames);
}
