/*
 * Ties one plug-in instance to the AAX host's parameter object. The constructor attaches the
 * plug-in and sets it up at a provisional rate; EffectInit then takes the host's rate, publishes
 * the bypass and the plug-in's parameters, and ends in PreparePlugin, which applies the stem
 * formats and reports the latency. The editor link and the timer live beside this, and the
 * destructor ends both before the members go.
 */
#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YHostText.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAAXValueDisplay.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"

#include <memory>
#include <string>

using namespace YAax;

namespace
{

/// Room for the MIDI packets of several busy blocks, so the audio road normally never grows the
/// queue.
constexpr std::size_t kMIDIOutputReserve = 1024;
/// Longest parameter name published at initialisation.
constexpr int32_t kPublishedNameLength = 32;

} // namespace

YAudioPluginAAXAdapter::YAudioPluginAAXAdapter(YAudioPlugin* plugin)
{
    m_midiOutput.reserve(kMIDIOutputReserve);
    // A failed initialisation of the plug-in is the creation's failure (shown to the user there).
    AttachPlugin(plugin, YString::FromLiteral("AAX"));
    YCatchAll::Run("YAudioPluginAAXAdapter::YAudioPluginAAXAdapter", [&] {
        // Stays false while the first setup runs and turns true only when that setup has come
        // through without a failure.
        m_constructed = false;
        // The qualified name calls the base class's own count, past any override.
        AAX_CEffectParameters::CountChunks(&m_baseChunkCount);
        // Only makes every comparison with other hosts' names fail.
        HostText(0) = YString::FromLiteral("ProTools");
        // A starting rate, kept until EffectInit gets a usable one from the host.
        SetSampleRate(44100.0);
        SetupPlugin(false);
        m_constructed = true;
    });
    DetectHostQuirks();
    // Started last, so that ticks find the members and the attached plug-in ready.
    RunTimerOnOwnThread();
}

YAudioPluginAAXAdapter::~YAudioPluginAAXAdapter()
{
    // No tick may call the host or reach the members from here on.
    StopOwnTimer();
    // An editor the host releases after the effect must not reach this instance any more.
    SetGUILink(nullptr);
    // Swapping with an empty vector frees the reserved storage here; clear() would keep the
    // capacity.
    std::vector<MIDIPacket>().swap(m_midiOutput);
    m_chunkStream.Close();
}

void YAudioPluginAAXAdapter::SetGUILink(YAAXGUI* gui) noexcept
{
    // An editor object that is being replaced forgets this adapter first, so its destructor will
    // not close the window of its successor. Linking the same object again changes nothing, and
    // null just unlinks.
    if (m_gui && m_gui != gui)
        m_gui->ForgetAdapter(this);
    m_gui = gui;
}

Result YAudioPluginAAXAdapter::EffectInit()
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::EffectInit", kNullObject, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        float rate = 0.0f;
        // The host's rate counts only if the query succeeds and ServesSampleRate accepts it;
        // otherwise the setup from the constructor stands.
        if (Controller() && Controller()->SampleRate(&rate) == kSuccess && ServesSampleRate(rate))
        {
            SetSampleRate(static_cast<double>(rate));
            SetupPlugin(false);
        }

        auto bypass = std::make_unique<AAX_CParameter>(kBypassId, "Master Bypass", 0.0, ParameterValueType::Bool,
                                                       Taper::Binary(), std::make_unique<BinaryDisplay>("bypass", "on"),
                                                       true);
        bypass->SetNumberOfSteps(2);
        bypass->SetType(kParameterDiscrete);
        // The bypass is added before the plug-in's parameters and has an id of its own, so those
        // can be numbered from 0.
        AddParameter(std::move(bypass));

        int32_t count = 0;
        {
            // The count is read under a waiting lock, which the inner braces release before the
            // loop makes its own attempts to take it.
            YScopedLock lock(plugin.GetHostCallLock());
            count = plugin.GetHostParameterCount();
        }
        for (int32_t i = 0; i < count; ++i)
        {
            YString name;
            double value = 0.0;
            int32_t steps = 0;
            // Each read only tries the lock: a plug-in that holds it never blocks the host.
            const auto tryRead = [&](auto&& read) {
                YTryLock lock(plugin.GetHostCallLock());
                // The lock is free between reads, so the list may have changed since it was
                // counted; the index is tested against both counts and the record for null each
                // time.
                if (lock.Held() && i < plugin.GetHostParameterCount() && i < plugin.GetRecordCount() &&
                    plugin.GetParameterRecord(i).parameter)
                    read(*plugin.GetParameterRecord(i).parameter);
            };
            // Name, value and steps are read under separate locks, and a read that fails leaves
            // its default: an empty name, 0.0 or 0 steps. The parameter is published even so,
            // which keeps the later ids in step with their indexes.
            tryRead([&](YParameter& parameter) { name = parameter.GetName(false); });
            tryRead([&](YParameter& parameter) { value = parameter.GetNormalized(); });
            tryRead([&](YParameter& parameter) { steps = parameter.GetStepCount(); });
            if (name.Length() > kPublishedNameLength)
                name = name.Mid(0, kPublishedNameLength);
            // The id is the index in decimal, so parameter 12 has the id "12". The value passes
            // through float, the precision in which typed values are read back too.
            auto published = std::make_unique<AAX_CParameter>(std::to_string(i), YHostText::Latin1(name),
                                                              static_cast<double>(static_cast<float>(value)),
                                                              ParameterValueType::Float, Taper::Linear(0.0, 1.0),
                                                              std::make_unique<YAAXValueDisplay>(), true);
            // A step count of 0 leaves the parameter continuous.
            if (steps > 0)
            {
                published->SetNumberOfSteps(steps);
                published->SetType(kParameterDiscrete);
            }
            AddParameter(std::move(published));
        }
        // Binds the bypass parameter to the same field that the component description adds as its
        // data port.
        RegisterPacket(kBypassId, kFieldBypassPort);
        // The result is not passed on: initialisation succeeds even when the host refuses the
        // latency.
        PreparePlugin();
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::PreparePlugin()
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::PreparePlugin", kSuccess, [&] {
        uint32_t input = kStemFormatNone;
        uint32_t output = kStemFormatNone;
        if (Controller())
        {
            // A query that fails resets its format to none, so a value left behind by the failed
            // call is not used.
            if (Controller()->InputStemFormat(&input) != kSuccess)
                input = kStemFormatNone;
            if (Controller()->OutputStemFormat(&output) != kSuccess)
                output = kStemFormatNone;
        }
        m_inputChannels = StemChannelCount(input);
        m_outputChannels = StemChannelCount(output);
        // The channel counts must be set before SetupPlugin, and the latency is read after it so
        // that it belongs to this setup.
        SetChannelCounts(m_inputChannels, m_outputChannels);
        SetupPlugin(false);
        return Controller() ? Controller()->SetSignalLatency(GetPlugin()->GetReportedLatency()) : kNullObject;
    });
}

Result YAudioPluginAAXAdapter::OnHostNotification(uint32_t type, const void* data, uint32_t size)
{
    YCatchAll::Run("YAudioPluginAAXAdapter::OnHostNotification", [&] {
        if (type == kNotificationOfflineOn)
            SetOfflineMode(true);
        else if (type == kNotificationOfflineOff)
            SetOfflineMode(false);
        else if (type == kNotificationTrackName && data)
        {
            // The length limit is the largest int32_t, so in practice the terminating zero ends
            // the name. The comparison ignores case: going from "Bass" to "BASS" keeps the stored
            // name, while "Bass 2" replaces it.
            const YString name = YHostText::ReadLatin1(static_cast<const IText*>(data)->Get(), 0x7fffffff);
            // The product does nothing further with a changed channel name.
            if (name.Length() != m_channelName.Length() || name.CompareNoCase(0, m_channelName, 0, name.Length()) != 0)
                m_channelName = name;
        }
    });
    // The base class receives every notification, including the types handled above.
    return AAX_CEffectParameters::OnHostNotification(type, data, size);
}

YAax::IViewContainer* YAudioPluginAAXAdapter::ViewContainer() const noexcept
{
    // Null while no editor object is linked, so callers must test the result before using it.
    return m_gui ? m_gui->HostViewContainer() : nullptr;
}
