#include "analyzers/spectrum/YMBAnalyzer.h"

#include "foundation/core/YScopedLock.h"
#include "platform/primitives/YVec.h"

#include <algorithm>

YMBAnalyzer::YMBAnalyzer() = default;

YMBAnalyzer::~YMBAnalyzer() = default;

void YMBAnalyzer::UpdateAnalyzer(double sampleRate, bool reset)
{
    if (sampleRate < 1.0)
        return;
    YScopedLock owner(m_ownerLock);
    YScopedLock feed(m_feedLock);
    const int32_t power = std::clamp(m_resolution, 4, 16);
    const int32_t size = m_fixedSize ? kFixedFftSize : (1 << power);
    const bool changed = sampleRate != m_sampleRate;
    m_sampleRate = sampleRate;
    for (YSpectrumChannel& channel : m_channels)
        if (reset || changed || channel.BlockSize() != size || !channel.IsSetUp())
            channel.Configure(size, m_overlap);
}

void YMBAnalyzer::FeedChannels(float** channels, int32_t frames, int32_t channelCount)
{
    if (!m_enabled && !m_visible)
        return;
    if (!channels || frames <= 0 || channelCount <= 0)
        return;
    YScopedLock feed(m_feedLock);
    Feed(channels, frames, channelCount, -1);
}

void YMBAnalyzer::Feed(float** signals, int32_t frames, int32_t signalCount, int32_t target)
{
    if (!signals || frames <= 0 || signalCount <= 0)
        return;
    const int32_t chosen = target == 1 ? 1 : 0;
    if (signalCount < 2)
    {
        if (signals[0])
            m_channels[chosen].Feed(signals[0], frames);
        return;
    }
    YScopedLock feed(m_feedLock);
    switch (m_channelMode)
    {
    case kLeft:
        if (signals[0])
            m_channels[chosen].Feed(signals[0], frames);
        break;
    case kRight:
        if (signals[1])
            m_channels[chosen].Feed(signals[1], frames);
        break;
    case kLeftAndRight:
        if (target == -1)
        {
            if (signals[0])
                m_channels[0].Feed(signals[0], frames);
            if (signals[1])
                m_channels[1].Feed(signals[1], frames);
            break;
        }
        FeedMix(signals, frames, signalCount, chosen);
        break;
    case kMix:
        FeedMix(signals, frames, signalCount, chosen);
        break;
    default:
        break;
    }
}

void YMBAnalyzer::FeedMix(float** signals, int32_t frames, int32_t signalCount, int32_t channel)
{
    for (int32_t i = 0; i < signalCount; ++i)
        if (!signals[i])
            return;
    // The channels analyse a stream, so the mix may be built and fed a chunk at a time.
    for (int32_t offset = 0; offset < frames; offset += kMixChunk)
    {
        const int32_t n = std::min(kMixChunk, frames - offset);
        if (signalCount == 2)
        {
            for (int32_t i = 0; i < n; ++i)
                m_mix[i] = 0.5f * signals[0][offset + i] + 0.5f * signals[1][offset + i];
        }
        else
        {
            YVec::Add(signals[0] + offset, signals[1] + offset, m_mix, n);
            for (int32_t s = 2; s < signalCount; ++s)
                YVec::Add(signals[s] + offset, m_mix, n);
            YVec::MultiplyConstant(m_mix, static_cast<float>(1.0 / signalCount), n);
        }
        m_channels[channel].Feed(m_mix, n);
    }
}

int32_t YMBAnalyzer::SourceMode(int32_t source, bool input, bool sideChain, bool output) noexcept
{
    const int32_t s = std::clamp(source, 0, 5);
    if (input && sideChain)
        return s;
    static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
    static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
    if (input)
        return kInputOnly[s];
    if (sideChain)
        return kSideChainOnly[s];
    return output ? 1 : -1;
}

void YMBAnalyzer::FeedInput(float** inputs, float** sideChain, int32_t frames, int32_t channelCount)
{
    if (!IsWanted() || !inputs || frames <= 0 || channelCount <= 0)
        return;
    YScopedLock feed(m_feedLock);
    const bool input = (m_sourceAvailability & kSourceBands) != 0;
    const bool side = (m_sourceAvailability & kSourceSideChain) != 0;
    switch (SourceMode(m_source, input, side, false))
    {
    case 0:
        Feed(inputs, frames, channelCount, -1);
        break;
    case 2:
        Feed(sideChain, frames, channelCount, -1);
        break;
    case 3:
        Feed(inputs, frames, channelCount, 0);
        break;
    case 4:
        Feed(inputs, frames, channelCount, 0);
        Feed(sideChain, frames, channelCount, 1);
        break;
    case 5:
        Feed(sideChain, frames, channelCount, 1);
        break;
    default:
        break;
    }
}

void YMBAnalyzer::FeedOutput(float** outputs, int32_t frames, int32_t channelCount)
{
    if ((!m_enabled && !m_visible) || !outputs || frames <= 0 || channelCount <= 0)
        return;
    YScopedLock feed(m_feedLock);
    const bool input = (m_sourceAvailability & kSourceBands) != 0;
    const bool side = (m_sourceAvailability & kSourceSideChain) != 0;
    switch (SourceMode(m_source, input, side, true))
    {
    case 1:
        Feed(outputs, frames, channelCount, -1);
        break;
    case 3:
        Feed(outputs, frames, channelCount, 1);
        break;
    case 5:
        Feed(outputs, frames, channelCount, 0);
        break;
    default:
        break;
    }
}
