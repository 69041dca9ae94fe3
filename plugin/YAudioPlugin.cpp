#include "plugin/YAudioPlugin.h"

#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YScopedLock.h"

#include <cmath>

YAudioPlugin::YAudioPlugin(const YPluginCreationRecord& record) : YAudioPluginBase(record)
{
}

YAudioPlugin::~YAudioPlugin() = default;

void YAudioPlugin::Initialize()
{
    DefineParameters();
    CreateSections();
    if ((m_config.featureFlags1 & YPluginConfiguration::kBareModule) == 0)
    {
        const uint8_t deferred = m_setupFlags & kSetupOrderDeferred;
        m_setupFlags |= kSetupOrderDeferred;
        try
        {
            AfterSectionsCreated();
        }
        catch (...)
        {
            m_setupFlags = static_cast<uint8_t>((m_setupFlags & ~kSetupOrderDeferred) | deferred);
            throw;
        }
        m_setupFlags = static_cast<uint8_t>((m_setupFlags & ~kSetupOrderDeferred) | deferred);
    }
    UpdateMaxBlockSize();
    m_config.featureFlags2 |= YPluginConfiguration::kInitialized;
}

void YAudioPlugin::DefineParameters()
{
    if (m_kindFlags & kKindModule)
    {
        m_config.featureFlags3 |= YPluginConfiguration::kDefinedAsModule;
        m_kindFlags |= kKindModuleNamed;
    }
    if (m_config.maximumChannelCount <= 2)
        m_config.flags5 &= static_cast<uint8_t>(~YPluginConfiguration::kSurroundCapable);
    if ((m_config.hostListFlags2 & YPluginConfiguration::kOversamplingOffered) == 0)
    {
        m_config.sectionSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSectionSwitchBit3);
        m_config.hostListFlags2 &= static_cast<uint8_t>(~YPluginConfiguration::kOversamplingHostParameters);
        m_config.hostListFlags &= static_cast<uint8_t>(~YPluginConfiguration::kHostListBit5);
    }
    if (m_config.featureFlags1 & YPluginConfiguration::kBareModule)
        return;
    m_config.sectionFlags[0] |= 0x80;
    if (m_config.fourCounts[0] > 0)
        m_config.multiParameterCount = m_config.fourCounts[0];
}

void YAudioPlugin::CreateSections()
{
    if (m_config.featureFlags1 & YPluginConfiguration::kBareModule)
    {
        if ((m_kindFlags & kKindModule) && m_parent && (m_parent->m_config.sectionFlags[1] & 0x04) == 0)
            m_setupFlags &= static_cast<uint8_t>(~kSetupKeepsMIDIList);
        return;
    }
    if (m_config.multiParameterCount > 15)
        m_config.featureFlags3 |= YPluginConfiguration::kOver15MultiParameters;
    if (m_config.multiParameterCount >= 32)
        m_config.featureFlags3 |= YPluginConfiguration::kManyMultiParameters;
}

void YAudioPlugin::ResetSilenceDetection()
{
    const bool enabled = (m_config.processingSwitches & YPluginConfiguration::kSleepOnSilenceEnabled) != 0;
    if (enabled)
    {
        m_config.processingSwitches |= YPluginConfiguration::kSilenceDetectorActive;
        return;
    }
    m_config.processingSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSilenceDetectorActive);
    m_asleep = false;
    m_modeFlags |= kModeSilenceRestarted;
    m_silenceHold = 2 * static_cast<int32_t>(std::lround(m_sampleRate));
}

void YAudioPlugin::UpdateMaxBlockSize()
{
    int32_t size = m_hostMaxBlockSize > 1 ? m_hostMaxBlockSize : 1;
    const int32_t channels = m_config.maximumChannelCount;
    if (channels >= 32 && size > 128)
        size = 128;
    else if (channels >= 16 && size > 256)
        size = 256;
    else if (channels >= 8 && size > 512)
        size = 512;
    m_processingBlockSize = size;
}

void YAudioPlugin::Setup()
{
    YScopedLock processing(m_processingLock);
    YScopedLock events(m_eventLock);
    Setup_Locked();
}

void YAudioPlugin::Setup_Locked()
{
    const int32_t factor = m_config.oversamplingFactor > 0 ? m_config.oversamplingFactor : 1;
    m_processingRate = m_sampleRate * factor;
    m_channelCount = m_hostChannelCount;
    m_midiTransport.sampleRate = m_processingRate > 0.0 ? m_processingRate : 48000.0;
    SetLock(&m_eventLock);
    ResetTransport();
    Reset();
    // Meter ballistics per frame at the processing rate.
    m_meterDecay = m_processingRate > 0.0 ? std::exp(-1.0 / m_processingRate) : 0.0;
    m_meterFall = m_processingRate > 0.0 ? 40.0 / m_processingRate : 0.0;
    m_editorRampOffset = static_cast<int32_t>(0.02 * m_processingRate);
    YAudioPluginBase::Setup_Locked();
    SetupChannels();
    m_ownerFlags &= static_cast<uint8_t>(~kOwnerParametersChanged);
    UpdateParameters();
    UpdateMaxBlockSize();
}

void YAudioPlugin::ForwardToParent()
{
    if (m_parent)
        m_parent->ForwardToParent();
}

double YAudioPlugin::GetOutputCeiling()
{
    return (m_config.processingSwitches & YPluginConfiguration::kOutputCeilingEnabled) ? m_outputCeiling : -1.0;
}

void YAudioPlugin::UpdateIfChanged()
{
    if (m_ownerFlags & kOwnerParametersChanged)
    {
        m_ownerFlags &= static_cast<uint8_t>(~kOwnerParametersChanged);
        UpdateParameters();
    }
}

int32_t YAudioPlugin::ComputeHostLatency()
{
    const int32_t latency = GetLatency();
    const int32_t factor = m_config.oversamplingFactor > 0 ? m_config.oversamplingFactor : 1;
    int32_t own = 0;
    if (factor >= 2 && m_oversampler)
        own = m_oversampler->GetLatency();
    m_reportedLatency = own + latency / factor;
    return m_reportedLatency;
}

bool YAudioPlugin::SetOffline(bool offline) noexcept
{
    const bool was = IsOffline();
    if (offline)
        m_modeFlags |= kModeOffline;
    else
        m_modeFlags &= static_cast<uint8_t>(~kModeOffline);
    return was != offline;
}
