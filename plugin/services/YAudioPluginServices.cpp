#include "plugin/YAudioPlugin.h"

#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YScopedLock.h"
#include "platform/threads/YThisThread.h"
#include "plugin/editor/YPluginEditor.h"
#include "plugin/services/YPluginDialogs.h"

#include <algorithm>
#include <memory>

int32_t YAudioPlugin::GetReportedLatency()
{
    const int32_t latency = m_reportedLatency.load(std::memory_order_relaxed);
    return m_options.enableLatencyReporting ? latency : 0;
}

int32_t YAudioPlugin::GetTailLengthInHostSamples()
{
    const int32_t tail = GetTailLength();
    if (tail < 0)
        return -1;
    const int32_t factor = m_config.oversamplingFactor;
    if (factor < 2)
        return tail;
    return tail / factor + m_oversamplerTail.load(std::memory_order_relaxed);
}

void YAudioPlugin::PrepareOversampler()
{
    const int32_t factor = m_config.oversamplingFactor;
    if (factor <= 1)
    {
        std::atomic_ref<int32_t>(m_config.oversamplingFactor).store(1, std::memory_order_relaxed);
        m_oversamplingLatency = 0;
        return;
    }
    YScopedLock events(m_eventLock);
    if (TakeOversamplingAside(factor))
        return;
    if (!m_oversampler)
        m_oversampler = std::make_unique<YOversampler>();
    const bool redesigned = m_oversampler->Setup(m_sampleRate, factor, m_hqOversampling.GetNormalized() >= 0.5);
    m_oversamplingLatency = factor * m_oversampler->GetLatency() / 2;
    // One channel state per processed channel of every bus, sized for the largest host block. The
    // channels of an oversampler whose design stays keep their storage and start over from silence.
    const int32_t wanted = OversamplerChannelsWanted();
    if (redesigned || !m_oversamplerChannels || m_oversamplerChannelCount != wanted)
    {
        m_oversamplerChannelCount = wanted;
        m_oversamplerChannels = std::make_unique<YOversamplerChannel[]>(static_cast<std::size_t>(wanted));
    }
    for (int32_t i = 0; i < m_oversamplerChannelCount; ++i)
    {
        m_oversampler->Reserve(m_oversamplerChannels[i], std::max(1, m_hostMaxBlockSize));
        m_oversampler->ResetChannel(m_oversamplerChannels[i]);
    }
}

bool YAudioPlugin::TakeOversamplingAside(int32_t factor)
{
    OversamplingAside& aside = m_oversamplingAside;
    const int32_t channelCount = OversamplerChannelsWanted();
    if (!aside.oversampler || aside.frames != std::max(1, m_hostMaxBlockSize) || aside.channelCount != channelCount ||
        aside.oversampler->Factor() != factor || aside.oversampler->SampleRate() != m_sampleRate ||
        aside.oversampler->LinearPhase() != (m_hqOversampling.GetNormalized() >= 0.5))
        return false;
    // One swap under the set-up's locks; what the blocks used until now stays aside, to be freed
    // once the locks are let go.
    std::swap(m_oversampler, aside.oversampler);
    std::swap(m_oversamplerChannels, aside.channels);
    aside.channelCount = m_oversamplerChannelCount;
    aside.frames = 0;
    m_oversamplerChannelCount = channelCount;
    m_oversamplingLatency = factor * m_oversampler->GetLatency() / 2;
    return true;
}

void YAudioPlugin::GiveUpOversamplerChannels()
{
    if (!m_oversamplerChannels)
        return;
    YScopedLock events(m_eventLock);
    // Freed after the locks with the rest of the oversampling aside; a preparation still waiting
    // there (one that did not fit) is freed here, as it would be by the next preparation.
    OversamplingAside& aside = m_oversamplingAside;
    std::swap(aside.channels, m_oversamplerChannels);
    aside.channelCount = m_oversamplerChannelCount;
    aside.frames = 0;
    m_oversamplerChannels.reset();
    m_oversamplerChannelCount = 0;
}

void YAudioPlugin::PrepareOversamplingAside()
{
    PrepareOversamplingAside(ChosenOversamplingFactor());
}

void YAudioPlugin::PrepareOversamplingAside(int32_t factor)
{
    if (factor <= 1 || m_sampleRate < 1.0)
        return;
    int32_t channelCount = 0;
    int32_t frames = 0;
    bool linearPhase = false;
    {
        // The layout is the set-up's, which writes it under this lock.
        YScopedLock events(m_eventLock);
        channelCount = OversamplerChannelsWanted();
        frames = std::max(1, m_hostMaxBlockSize);
        linearPhase = m_hqOversampling.GetNormalized() >= 0.5;
    }
    // The filters designed and the channel states sized while the blocks go on with the set-up
    // they have.
    OversamplingAside prepared;
    prepared.oversampler = std::make_unique<YOversampler>();
    prepared.oversampler->Setup(m_sampleRate, factor, linearPhase);
    prepared.channels = std::make_unique<YOversamplerChannel[]>(static_cast<std::size_t>(channelCount));
    for (int32_t i = 0; i < channelCount; ++i)
    {
        prepared.oversampler->Reserve(prepared.channels[i], frames);
        prepared.oversampler->ResetChannel(prepared.channels[i]);
    }
    prepared.channelCount = channelCount;
    prepared.frames = frames;
    YScopedLock events(m_eventLock);
    // What was aside before (a preparation that did not fit) is freed as prepared leaves.
    std::swap(m_oversamplingAside, prepared);
}

void YAudioPlugin::PublishOversamplerTimes() noexcept
{
    const bool oversampling = m_oversampler && m_oversampler->Factor() >= 2;
    m_oversamplerLatency.store(oversampling ? m_oversampler->GetLatency() : 0, std::memory_order_relaxed);
    m_oversamplerTail.store(oversampling ? m_oversampler->GetTailLength() : 0, std::memory_order_relaxed);
}

void YAudioPlugin::ReleaseOversamplingAside()
{
    OversamplingAside released;
    {
        YScopedLock events(m_eventLock);
        std::swap(m_oversamplingAside, released);
    }
}

void YAudioPlugin::SetOversamplingFactor(int32_t factor)
{
    const int32_t choice = ChoiceOfFactor(factor);
    YValueInt& value = m_oversamplingNormal.Value();
    if (value.Get() != choice)
    {
        m_oversamplingNormal.SetNormalized(value.ToNormalized(choice));
        // Reported to the host as a change of the program; its changed event sets the factor up.
        m_oversamplingNormal.ApplyChange(true, true, true);
    }
    else
    {
        m_oversamplingNormal.NotifyGUI();
    }
}

void YAudioPlugin::OnOversamplingChanged(const YParameterEventArgs& args)
{
    // The offline choice matters only while rendering offline, the others only in real time.
    const bool offlineChoice = args.parameter == &m_oversamplingOffline;
    if (offlineChoice != IsOffline())
        return;
    // Moved by the set-up running on this thread (a host value that waited for a block): a set-up
    // begun inside it would leave the rest of it made for the factor it read before.
    if (m_setupThread.load(std::memory_order_relaxed) == YThisThread::Id())
        return;
    if (GetBlockUpdateMark().IsCurrent())
    {
        // Moved by a block (a host value, automation, MIDI or a macro control): the set-up
        // rebuilds what the block engine is walking, so the block only marks it and the
        // interface's timer runs it between blocks.
        RequestDeferredSetup();
        return;
    }
    // A load that sets up after its store takes the new factor in that one set-up (the factor
    // chosen is not the one in force then), with what it prepared aside before its locks.
    if ((m_setupFlags & kSetupAfterLoad) && ChosenOversamplingFactor() != OversamplingFactor())
        return;
    // The new oversampler is built while the blocks play on; the set-up swaps it in.
    PrepareOversamplingAside();
    {
        // One silence for the factor and the set-up for it.
        const QuietScope quiet(*this);
        {
            YScopedLock processing(m_processingLock);
            YScopedLock events(m_eventLock);
            UpdateOversamplingFactor();
        }
        UpdateLatency();
    }
    ReleaseOversamplingAside();
}

void YAudioPlugin::AddOwnHostParameters()
{
    const int32_t first = m_records.Count();
    if (m_config.hostListFlags & YPluginConfiguration::kBypassIsHostParameter)
        AddParameter(&m_bypass, YString());
    if ((m_config.hostListFlags2 & YPluginConfiguration::kOversamplingHostParameters) &&
        (m_config.featureFlags1 & YPluginConfiguration::kNoOversamplingParameters) == 0)
    {
        AddParameter(&m_oversamplingNormal, YString());
        AddParameter(&m_oversamplingOffline, YString());
        AddParameter(&m_hqOversampling, YString());
    }
    // The core's own switches sit behind the host-visible part of the list, as the modulators'
    // parameters do, which the sections add next.
    for (int32_t i = first; i < m_records.Count(); ++i)
        m_records[i].parameter->SetFlag(YParameterBase::kHostVisible, false);
    AddSectionHostParameters();
    AddMIDISectionHostParameters();
}

void YAudioPlugin::AddChildHostParameters(YAudioPlugin& child, const YString& prefix, bool hide)
{
    if ((m_config.sectionFlags[1] & 0x04) == 0)
        return;
    child.UpdateParameterOrder(true);
    if (child.m_config.sectionFlags[3] & 0x20)
    {
        // A module that publishes only its macro controls: their parameters, then its Bypass.
        Parameter* record = AddParameter(&child.m_bypass, prefix);
        record->republished = 1;
        if (hide)
            child.m_bypass.SetFlag(YParameterBase::kHostVisible, false);
        return;
    }
    for (int32_t i = 0; i < child.GetRecordCount(); ++i)
    {
        Parameter* record = RepublishParameter(child.GetParameterRecord(i), prefix);
        if (hide)
            record->parameter->SetFlag(YParameterBase::kHostVisible, false);
    }
}

void YAudioPlugin::LogParameterReplacement(bool show, const YString& text)
{
    // The log of a module tree lives in its top plug-in, which owns the editor.
    YAudioPlugin& top = *GetTopPlugin();
    if (!text.IsEmpty())
        top.AppendToReplacementLog(text);
    if (top.GetReplacementLog().IsEmpty())
        return;
    const bool editorOpen = top.m_mainWindow != nullptr && top.m_mainWindow->IsVisible();
    if (show && editorOpen && (top.m_config.processingSwitches & YPluginConfiguration::kReplacementLogShown))
        YPluginDialogs::Get().ShowMultiLineText(top.m_mainWindow, YString::FromLiteral("Parameter replacement log"),
                                                top.GetReplacementLog());
    top.ClearReplacementLog();
}
