#include "modules/compressor/equalizer/YCompressorEqualizer.h"

#include "foundation/core/YCriticalSection.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <utility>

YCompressorEqualizer::YCompressorEqualizer()
    : m_dryWet(YValueReference<double>(1.0), 0.0, 1.0), m_shift(YValueReference<double>(0.0), -24.0, 24.0)
{
    m_dryWet.Value().SetDefault(1.0);
    m_shift.Value().SetDefault(0.0);
}

YCompressorEqualizer::~YCompressorEqualizer()
{
    ClearChannelStates();
}

void YCompressorEqualizer::Attach(YAudioPlugin* module, const double* dryWetFactor, YParameterOwner* group,
                                  const YString& suffix)
{
    m_module = module;
    m_moduleDryWet = dryWetFactor;
    if (module != nullptr)
        m_lock = static_cast<YCriticalSection*>(&module->GetEventLock());
    if (group == nullptr)
        return;
    m_bandCount = kBandCount;
    if (suffix.Length() > 0)
        m_bandParameters.m_prefix = suffix;
    if (m_bandParameters.Count() == 0)
        m_bandParameters.Create(*this, YString());
    CreateBands(false);
    CreateHighPass(group, suffix);
    CreateLowPass(group, suffix);
}

void YCompressorEqualizer::SetupChannels(int32_t channelCount, double sampleRate)
{
    YLevelBandDynamicsEqualizer::SetupChannels(channelCount, sampleRate);
    ResizeChannelStates(channelCount);
}

void YCompressorEqualizer::ResizeChannelStates(int32_t n)
{
    m_channelStates.Resize(n < 0 ? 0 : n, true);
    // States made for these channels at this rate apart from the blocks come in one swap (the
    // reset below then finds their room, unless the bands ask for more); those given up are freed
    // after the locks.
    m_statesAside.Take([&](StatesAside& aside) {
        if (static_cast<int32_t>(aside.states.size()) != m_channelStates.Count() || aside.rate != m_sampleRate)
            return false;
        for (int32_t i = 0; i < m_channelStates.Count(); ++i)
        {
            YBandChannelState*& slot = m_channelStates[i];
            YBandChannelState* const given = slot;
            slot = aside.states[static_cast<std::size_t>(i)].release();
            aside.states[static_cast<std::size_t>(i)].reset(given);
        }
        aside.rate = 0.0;
        return true;
    });
    for (YBandChannelState* state : m_channelStates)
        ResetState(*state);
}

void YCompressorEqualizer::PrepareChannelStatesAside(int32_t n, double rate)
{
    StatesAside prepared;
    prepared.rate = rate;
    const ChannelRoom room = LastChannelRoom();
    prepared.states.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (std::unique_ptr<YBandChannelState>& state : prepared.states)
    {
        state = std::make_unique<YBandChannelState>();
        ReserveChannelFor(*state, room, rate);
    }
    m_statesAside.Offer(std::move(prepared));
}

void YCompressorEqualizer::ReleaseChannelStatesAside()
{
    m_statesAside.Release();
}

void YCompressorEqualizer::PrepareChannelStates(int32_t n)
{
    m_channelStates.Resize(n < 0 ? 0 : n, true);
    for (YBandChannelState* state : m_channelStates)
        ApplyDetectorSettings(*state);
}

void YCompressorEqualizer::ClearChannelStates()
{
    m_channelStates.Clear(false, true);
}

void YCompressorEqualizer::Rebuild()
{
    // The lock was chosen at Attach: the editor locks through it while this runs.
    if (m_channelCount <= 0)
        return;
    const double factor = m_moduleDryWet != nullptr ? *m_moduleDryWet : 1.0;
    m_depth = static_cast<float>(factor * m_dryWet.Value().Get());
    // 2^(shift / 12), held in single precision as the module's other factors are.
    m_frequencyScale = static_cast<float>(std::exp(m_shift.Value().Get() * 0.057762265046662105));
    // The module defines no gain-curve shaping.
    m_gainShaping = 0.0f;
    YLevelBandDynamicsEqualizer::Rebuild();
    PrepareChannelStates(m_channelCount);
    // Harmonics beyond the items' room: the module's set-up, which the interface's timer runs
    // between blocks, makes more.
    if (m_roomWanted.exchange(0, std::memory_order_relaxed) != 0 && m_module != nullptr)
        m_module->RequestDeferredSetup();
}

void YCompressorEqualizer::Process(float* const* buffers, const float* const* sideChains, int32_t n,
                                   int32_t channelCount)
{
    ProcessBands(m_channelStates, buffers, sideChains, buffers, n, channelCount);
}

void YCompressorEqualizer::AddBandParameters(YAudioPluginBase& plugin)
{
    for (int32_t i = 0; i < m_bandParameters.Count(); ++i)
    {
        const YString group = m_bandParameters.GroupName(i);
        for (int32_t k = 0; k < YLevelBandParameterSet::kParameterCount; ++k)
            plugin.AddParameter(&m_bandParameters[i].At(k), group);
    }
}
