#include "plugin/YAudioPlugin.h"

#include "dsp/delay/YDelayLine.h"
#include "dsp/gain/YAutoGain.h"
#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "platform/threads/YThisThread.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/YParameterOrderDeferral.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Names an oversampling choice: positions 0 to 14 of the factor table.
void InitOversamplingChoice(YAudioPlugin* owner, YParameterInt& parameter, const char* name)
{
    parameter.SetNames(owner, YString(name), YString(), YString());
    YValueInt& value = parameter.Value();
    value.SetName(YString::FromLiteral("value"));
    value.SetMinMax(0, 14);
}

/// Names the calling thread as the one setting the plug-in up, for a scope; a nested scope
/// keeps the outer one's name.
class SetupThreadScope
{
public:
    explicit SetupThreadScope(std::atomic<uint64_t>& thread) noexcept
        : m_thread(thread), m_previous(thread.exchange(YThisThread::Id(), std::memory_order_relaxed))
    {
    }
    ~SetupThreadScope() { m_thread.store(m_previous, std::memory_order_relaxed); }
    SetupThreadScope(const SetupThreadScope&) = delete;
    SetupThreadScope& operator=(const SetupThreadScope&) = delete;

private:
    std::atomic<uint64_t>& m_thread;
    uint64_t m_previous;
};

} // namespace

YAudioPlugin::YAudioPlugin(const YPluginCreationRecord& record) : YAudioPluginBase(record)
{
    YConfigurationFiles::EnsurePluginConfiguration();
    InitOversamplingChoice(this, m_oversamplingNormal, "Oversampling (normal)");
    InitOversamplingChoice(this, m_oversamplingOffline, "Oversampling (offline)");
    m_hqOversampling.Init(this, YString("HQ oversampling"), YString(), YString(), false, true);
    m_bypass.Init(this, YString("Bypass"), YString(), YString(), false, 0, 0);
    // The global options store these four under their own keys ("Upsampling", "UpsamplingOffline",
    // "HQUpsampling", "Bypass"), and never in presets: the parameter pass leaves them alone.
    for (YParameter* core : {static_cast<YParameter*>(&m_oversamplingNormal), static_cast<YParameter*>(&m_oversamplingOffline),
                             static_cast<YParameter*>(&m_hqOversampling), static_cast<YParameter*>(&m_bypass)})
        core->SetFlag(YParameterBase::kStored, false);
    m_latencyEvent.AddListener(this, &YAudioPlugin::OnLatencyChanged);
    m_oversamplingNormal.ChangedEvent().AddListener(this, &YAudioPlugin::OnOversamplingChanged);
    m_oversamplingOffline.ChangedEvent().AddListener(this, &YAudioPlugin::OnOversamplingChanged);
    m_hqOversampling.ChangedEvent().AddListener(this, &YAudioPlugin::OnOversamplingChanged);
    m_blockSizeEvent.AddListener(this, &YAudioPlugin::OnBlockSizeChanged);
}

void YAudioPlugin::OnLatencyChanged(const YPluginEventArgs& args)
{
    // A delayed check waits a quarter of a second of audio; otherwise it runs after the next block.
    m_latencyCountdown.store(args.value != 0 ? static_cast<int32_t>(std::lround(m_sampleRate * 0.25)) : 0,
                             std::memory_order_relaxed);
    // The check runs in the module's own blocks.
    CountValueWrite();
}

void YAudioPlugin::Release()
{
    ResetArpeggiator();
    ClearParameters();
    DestroyPluginWindow();
    if (m_parent)
        m_parent->RemoveChild(this);
}

YAudioPlugin::~YAudioPlugin() = default;

void YAudioPlugin::Initialize()
{
    DefineParameters();
    CreateSections();
    if ((m_config.featureFlags1 & YPluginConfiguration::kBareModule) == 0)
    {
        // The list is built once, in its final order, when the outermost deferral ends.
        YParameterOrderDeferral deferral(this);
        UpdateParameterOrder(true);
        if (m_interface && !(m_kindFlags & kKindModule))
            m_parameterNamesDigest = ComputeParameterNamesDigest();
        AfterSectionsCreated();
    }
    UpdateMaxBlockSize();
    if (m_parent == nullptr)
        m_pendingUpdate.store(0);
    // Children never record steps of their own: their parent records the changes they report.
    if (m_parent == nullptr)
        SetUndoRecording(true);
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
    // The Bypass parameter's bit 4 (host-visible) is cleared: where it is published is the
    // configuration's choice.
    m_bypass.SetFlag(YParameterBase::kHostVisible, false);
    if (m_config.featureFlags1 & YPluginConfiguration::kBareModule)
        return;
    m_config.sectionFlags[0] |= 0x80;
    if (m_config.fourCounts[0] > 0)
        m_config.multiParameterCount = m_config.fourCounts[0];
}

void YAudioPlugin::DefineHostParameters()
{
    AddPluginParameters();
    AddOwnHostParameters();
}

void YAudioPlugin::AddPluginParameters()
{
    YPointerArray<YParameter> own;
    for (YParameter* parameter : m_parameters)
    {
        // The HQ switch would otherwise act as a group marker and rename what follows it.
        if (parameter != &m_oversamplingNormal && parameter != &m_oversamplingOffline && parameter != &m_hqOversampling &&
            parameter != &m_bypass)
            own.Add(parameter);
    }
    AddParameterList(own, YString());
}

void YAudioPlugin::SetBypass(bool on)
{
    m_bypass.SetNormalized(on ? 1.0 : 0.0);
}

YStatusCaption YAudioPlugin::GetStatusCaption()
{
    const uint32_t flags = kListCaption | (m_bypass.IsOn() ? kSecondStyle : 0u);
    return YStatusCaption{GetName(), flags};
}

bool YAudioPlugin::ToggleBypass()
{
    SetBypass(!m_bypass.IsOn());
    return true;
}

int32_t YAudioPlugin::ChosenOversamplingFactor()
{
    return FactorOfChoice(m_oversamplingNormal.Value().Get());
}

int32_t YAudioPlugin::OversamplingFactorChosenFor(int32_t normalFactor)
{
    return FactorOfChoice(ChoiceOfFactor(normalFactor));
}

int32_t YAudioPlugin::ChoiceOfFactor(int32_t factor) noexcept
{
    int32_t choice = 0;
    if (factor >= 2 && factor <= kOversamplingFactors[14])
        while (kOversamplingFactors[choice] < factor)
            ++choice;
    return choice;
}

int32_t YAudioPlugin::FactorOfChoice(int32_t choice)
{
    if (IsOffline())
    {
        const int32_t offline = m_oversamplingOffline.Value().Get();
        choice = offline > choice ? offline : choice;
    }
    choice = choice < 0 ? 0 : (choice > 14 ? 14 : choice);
    return kOversamplingFactors[choice];
}

void YAudioPlugin::UpdateOversamplingFactor()
{
    // Read by the host's threads as they measure the latency (OversamplingFactor).
    std::atomic_ref<int32_t>(m_config.oversamplingFactor).store(ChosenOversamplingFactor(), std::memory_order_relaxed);
}

void YAudioPlugin::ResetSilenceDetection()
{
    // The blocks read the switches before they hold the processing lock.
    std::atomic_ref<uint8_t> switches(m_config.processingSwitches);
    const bool enabled = (switches.load(std::memory_order_relaxed) & YPluginConfiguration::kSleepOnSilenceEnabled) != 0;
    if (enabled)
    {
        switches.fetch_or(YPluginConfiguration::kSilenceDetectorActive, std::memory_order_relaxed);
        return;
    }
    switches.fetch_and(static_cast<uint8_t>(~YPluginConfiguration::kSilenceDetectorActive), std::memory_order_relaxed);
    m_asleep.store(false, std::memory_order_relaxed);
    m_modeFlags.fetch_or(kModeSilenceRestarted, std::memory_order_relaxed);
    m_silenceHold = WakeHold();
}

void YAudioPlugin::UpdateMaxBlockSize()
{
    m_processingBlockSize = ProcessingBlockSizeFor(m_hostMaxBlockSize, m_activeChannelCount);
}

int32_t YAudioPlugin::ProcessingBlockSizeFor(int32_t hostMaxBlockSize, int32_t channels) noexcept
{
    int32_t size = hostMaxBlockSize > 1 ? hostMaxBlockSize : 1;
    // The channels the effect works on decide: every buffer of the block road is sized by the
    // host maximum, which no cap exceeds.
    if (channels >= 32 && size > 128)
        size = 128;
    else if (channels >= 16 && size > 256)
        size = 256;
    else if (channels >= 8 && size > 512)
        size = 512;
    return size;
}

void YAudioPlugin::Setup()
{
    // Without a rate nothing can be derived: the plug-in keeps its previous state.
    if (m_sampleRate < 1.0)
        return;
    // While blocks play, a top plug-in's modules build what their set-up allocates apart from
    // them, so the locks that the blocks meet are held for less; without audio nothing meets them.
    // What fails to be prepared is built under the locks as ever.
    const bool aside = m_parent == nullptr && !IsAudioIdle() && IsAudioFlowing();
    if (aside)
        YCatchAll::Run("YAudioPlugin::PrepareSetupAside", [&] {
            SetupAhead ahead;
            double ownRate = 0.0;
            {
                // The layout is the set-up's, which writes it under this lock.
                YScopedLock events(m_eventLock);
                ownRate = m_sampleRate;
                ahead.rate = m_sampleRate * std::max(1, ChosenOversamplingFactor());
                ahead.channels = m_activeChannelCount;
                ahead.maxBlockSize = m_hostMaxBlockSize;
            }
            PrepareSetupAside(ahead);
            PrepareLatencyBuffersAside(ownRate);
        });
    YCatchAll::Run("YAudioPlugin::Setup", [&] {
        // The blocks fade out first, and in again once the delays the set-up clears hold the
        // new signal: none passes its input dry meanwhile.
        QuietScope quiet(*this);
        YScopedLock processing(m_processingLock);
        YScopedLock events(m_eventLock);
        {
            // The host values that waited for a block, which the set-up applies, may move the
            // oversampling choices after the factor was read: the set-up goes on for the factor it
            // read, and a choice that gives another one is set up at the interface's next tick.
            const SetupThreadScope running(m_setupThread);
            Setup_Locked();
        }
        if (ChosenOversamplingFactor() != OversamplingFactor())
            RequestDeferredSetup();
        // Measured once the whole set-up (the plug-in class's part included) is in place: what
        // the hosts are told from here on.
        const int32_t latency = ComputeHostLatency();
        if (m_parent == nullptr)
            quiet.HoldFrames(latency);
    });
    if (aside)
        YCatchAll::Run("YAudioPlugin::ReleaseSetupAside", [&] {
            ReleaseSetupAside();
            ReleaseLatencyBuffersAside();
        });
}

void YAudioPlugin::Setup_Locked()
{
    // Until the end of the set-up, every block takes the full road.
    m_plainFlags &= static_cast<uint8_t>(~kPlainSetup);
    m_ringsOfThisSetup = false;
    // The choices decide the factor: going offline switches to the offline choice here.
    UpdateOversamplingFactor();
    const int32_t factor = m_config.oversamplingFactor > 0 ? m_config.oversamplingFactor : 1;
    m_processingRate = m_sampleRate * factor;
    m_channelCount = m_hostChannelCount;
    m_midiTransport.sampleRate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 48000.0;
    SetLock(&m_eventLock);
    ResetTransport();
    m_lastNoteOnChannel = -1;
    m_heldNoteCount = 0;
    Reset();
    // Meter ballistics per frame at the processing rate.
    m_meterDecay = m_processingRate > 0.0 ? std::exp(-1.0 / m_processingRate) : 0.0;
    m_meterFall = m_processingRate > 0.0 ? 40.0 / m_processingRate : 0.0;
    // 20 ms of host samples: the offset conversion below takes it to the processing rate like any
    // host offset, so an editor change takes 20 ms at every oversampling factor.
    m_editorRampOffset = static_cast<int32_t>(0.02 * m_sampleRate);
    YAudioPluginBase::Setup_Locked();
    SetupSections();
    SetupEngine();
    // Host offsets of MIDI events and automation count host samples; the processing runs at the
    // oversampled rate behind the oversampler's up-sampling half of its latency.
    SetOffsetConversion(factor, factor >= 2 && m_oversampler ? m_oversamplingLatency : 0);
    SetupChannels();
    SetParametersChanged(false);
    UpdateParameters();
    // A latency the parameter update brings into force (a look-ahead) holds from the first block:
    // the latency-long buffers (the bypass rings among them) take it now, not at the next set-up.
    if (ComputeHostLatency() != m_bufferLatency || GetLatency() != m_bufferProcessingLatency)
        ApplyLatencyBuffers();
    UpdateMaxBlockSize();
    // The auxiliary buffers and the modulations' blocks are sized for the longest sub-block here,
    // off the audio thread.
    const int32_t longest = std::max(m_processingBlockSize, m_hostMaxBlockSize) * factor;
    if (m_producesAuxOutputs)
        PrepareAuxBuffers(longest);
    SetupModulation(longest, m_processingRate);
    UpdatePlainSetup();
    // The blocks to come read their tables in the new layout.
    PublishBlockLayout();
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
    if (AreParametersChanged())
    {
        SetParametersChanged(false);
        UpdateParameters();
    }
}

int32_t YAudioPlugin::ComputeHostLatency()
{
    const int32_t factor = std::max(1, OversamplingFactor());
    int32_t own = 0;
    if (factor >= 2)
        own = m_oversamplerLatency.load(std::memory_order_relaxed);
    const int32_t latency = own + GetLatency() / factor;
    m_reportedLatency.store(latency, std::memory_order_relaxed);
    return latency;
}

bool YAudioPlugin::SetOffline(bool offline) noexcept
{
    // The audio thread (a VST2 block) and the host's other threads both switch it.
    const uint8_t was = offline ? m_modeFlags.fetch_or(kModeOffline, std::memory_order_relaxed)
                                : m_modeFlags.fetch_and(static_cast<uint8_t>(~kModeOffline), std::memory_order_relaxed);
    return ((was & kModeOffline) != 0) != offline;
}
