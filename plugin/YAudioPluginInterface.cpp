#include "plugin/YAudioPluginInterface.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YPowerOfTwo.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "platform/time/YMillisecondClock.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YInterfaceTimerThread.h"
#include "foundation/core/YTryLock.h"
#include "runtime/module/YModule.h"

#include <cmath>
#include <cstring>
#include <optional>

std::atomic<bool> YAudioPluginInterface::s_bitwig{false};

namespace
{

/// Distance of two 32-bit millisecond stamps, either way round, across the clock's wrap.
uint32_t StampDistance(uint32_t a, uint32_t b) noexcept
{
    const uint32_t forward = a - b;
    const uint32_t backward = b - a;
    return forward < backward ? forward : backward;
}

} // namespace

YAudioPluginInterface::YAudioPluginInterface()
{
    m_touches.SetCapacity(16);
    Start(kTimerPeriod);
}

YAudioPluginInterface::~YAudioPluginInterface()
{
    StopOwnTimer();
    YCatchAll::Run("YAudioPluginInterface::~YAudioPluginInterface", [&] {
        if (m_plugin)
            m_plugin->Release();
    });
    delete m_plugin;
    m_plugin = nullptr;
    // The plug-in is gone before its module may go with the last reference.
    YModule* const module = m_module;
    m_module = nullptr;
    YCatchAll::Run("YAudioPluginInterface::~YAudioPluginInterface", [module] { YModuleDecRef(module); });
}

void YAudioPluginInterface::TouchAutomation(int32_t index, int32_t kind)
{
    // Hosts know only the parameters they list: a gesture on any other index is not theirs.
    if (m_plugin == nullptr || index < 0 || index >= m_plugin->GetHostParameterCount())
        return;
    if (kind == kTouchBegin)
        BeginTouch(index);
    else if (kind == kTouchEnd)
        EndTouch(index);
}

void YAudioPluginInterface::ReportLatency(int32_t latency)
{
    m_reportedLatency = latency;
    if (latency != 0)
        m_latencySet = true;
}

void YAudioPluginInterface::AttachPlugin(YAudioPlugin* plugin, const YString& hostName)
{
    if (YModule* const module = plugin->GetModule(); module && m_module == nullptr)
    {
        module->AddRef();
        m_module = module;
    }
    m_plugin = plugin;
    plugin->SetInterface(this);
    m_hostName = hostName;
    plugin->m_hostName = &m_hostName;
    try
    {
        plugin->Initialize();
    }
    catch (const YException& e)
    {
        // The user learns why; and a plug-in without its chain must not reach the host, so the
        // host entry turns the same failure into its error value.
        YFormatter text(YString::FromLiteral("Could not create plugin {0}.\n\nError: {1}"));
        text.Arg(plugin->GetName().Ref()).Arg(e.Message().Ref());
        const YString message = text.GetResult();
        ShowErrorMessage(message);
        throw YException(YString::FromLiteral("YAudioPluginInterface::AttachPlugin"), message, e.Code());
    }
    const int32_t channels = plugin->m_config.maximumChannelCount;
    m_inputChannelCount = channels;
    m_outputChannelCount = channels;
    plugin->m_hostChannelCount = channels;
}

void YAudioPluginInterface::DetectHostQuirks()
{
    // A name shorter than the six letters (the empty name among them) is not that host's name.
    if (m_hostTexts[0].Length() >= 6 && m_hostTexts[0].CompareNoCase(0, YString::FromLiteral("Bitwig").Ref(), 0, 6) == 0)
        s_bitwig.store(true, std::memory_order_relaxed);
}

bool YAudioPluginInterface::SetSampleRate(double rate)
{
    if (!m_plugin || std::fabs(rate - m_plugin->m_sampleRate) < 1e-10)
        return false;
    m_plugin->m_sampleRate = rate;
    return true;
}

bool YAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs)
{
    const bool changed = inputs != m_inputChannelCount || outputs != m_outputChannelCount;
    m_inputChannelCount = inputs;
    m_outputChannelCount = outputs;
    return changed;
}

bool YAudioPluginInterface::UpdateOfflineFlag(bool offline)
{
    return m_plugin && m_plugin->SetOffline(offline);
}

bool YAudioPluginInterface::SetMaximumBlockSize(int32_t frames)
{
    if (!m_plugin)
        return false;
    const int32_t size = frames > 1 ? frames : 1;
    const bool changed = size != m_plugin->m_hostMaxBlockSize;
    m_plugin->m_hostMaxBlockSize = size;
    return changed;
}

void YAudioPluginInterface::SetOfflineMode(bool offline)
{
    if (UpdateOfflineFlag(offline))
        SetupPlugin(false);
}

int32_t YAudioPluginInterface::LatencyToReport()
{
    return m_plugin->GetReportedLatency();
}

void YAudioPluginInterface::SetupPlugin(bool onlyWhenChanged)
{
    if (!m_plugin)
        return;
    YScopedLock timer(m_timerLock);
    int32_t n = m_inputChannelCount > m_outputChannelCount ? m_inputChannelCount : m_outputChannelCount;
    n = m_plugin->AdjustChannelCount(n);
    if (onlyWhenChanged && n == m_plugin->m_hostChannelCount)
        return;
    // A new layout silences the blocks before the lock their layout check meets and until the
    // set-up for it is in force: a block that met the lock held would pass its input through dry.
    // The same layout takes no lock, and the set-up fades the blocks only once it has prepared
    // what it can apart from them.
    std::optional<YAudioPlugin::QuietScope> quiet;
    if (n != m_plugin->m_hostChannelCount)
    {
        quiet.emplace(*m_plugin);
        // The blocks compare the fields with the layout they came in under this lock.
        YScopedLock processing(m_plugin->GetProcessingLock());
        m_plugin->m_hostChannelCount = n;
    }
    m_plugin->Setup();
    quiet.reset();
    // The blocks to come find their scratch blocks grown already: the audio thread never allocates.
    const int32_t most = m_plugin->m_hostMaxBlockSize > 1 ? m_plugin->m_hostMaxBlockSize : 1;
    ScratchFor(true, most);
    ScratchFor(false, most);
    ReportLatency(LatencyToReport());
    m_plugin->CancelLatencyCheck();
    RequestLatencyReport(kLatencyCheck);
}

float* YAudioPluginInterface::ScratchFor(bool input, int32_t frames)
{
    YArray<float>& scratch = input ? m_inputScratch : m_outputScratch;
    if (scratch.Count() < frames)
    {
        const int32_t capacity = frames > 2 ? std::max(4, PowerOfTwoAtLeast(frames)) : frames;
        // Growing zero-fills what the block gains, so the input scratch reads as silence.
        scratch.SetCount(capacity);
    }
    return scratch.Data();
}

void YAudioPluginInterface::CompleteChannelPointers(float** pointers, int32_t supplied, int32_t buses, bool input,
                                                    int32_t frames, const YBlockLayout& layout)
{
    const int32_t n = layout.hostChannels;
    const int32_t stride = layout.busStride;
    if (supplied <= 0 && !input)
        return;
    // The scratch stands in for missing channels; a host that hands every channel needs none.
    float* scratch = nullptr;
    const auto silence = [&] { return scratch ? scratch : (scratch = ScratchFor(input, frames)); };
    for (int32_t b = 0; b < buses; ++b)
    {
        float** const bus = pointers + static_cast<std::ptrdiff_t>(b) * stride;
        if (supplied <= 0 || bus[0] == nullptr)
        {
            // A bus without its first channel (or an input the host does not feed at all) reads
            // as silence on every channel.
            float* const none = silence();
            for (int32_t c = 0; c < n; ++c)
                bus[c] = none;
            continue;
        }
        const int32_t known = supplied < n ? supplied : n;
        for (int32_t c = 1; c < known; ++c)
            if (bus[c] == nullptr)
                bus[c] = bus[c - 1];
        if (supplied < n)
        {
            // A mono input feeds both channels of a stereo plug-in.
            if (input && supplied == 1 && n == 2)
            {
                bus[1] = bus[0];
                continue;
            }
            float* const none = silence();
            for (int32_t c = supplied; c < n; ++c)
                bus[c] = none;
        }
    }
    // Anything written into the input scratch by an earlier block is cleared again.
    if (input && scratch)
        std::memset(scratch, 0, sizeof(float) * static_cast<std::size_t>(frames));
}

void YAudioPluginInterface::BeginTouch(int32_t index)
{
    const int64_t now = YMillisecondClock::Now();
    bool opened = false;
    {
        YScopedLock guard(m_touchLock);
        for (TouchEntry& entry : m_touches)
        {
            if (entry.index == index)
            {
                entry.time = now;
                return;
            }
        }
        m_touches.Add({index, now});
        opened = true;
    }
    if (opened)
        BeginParameterEdit(index);
}

void YAudioPluginInterface::EndTouch(int32_t index)
{
    YScopedLock guard(m_touchLock);
    for (int32_t i = 0; i < m_touches.Count(); ++i)
    {
        if (m_touches[i].index == index)
        {
            EndParameterEdit(index);
            m_touches.RemoveAt(i);
            return;
        }
    }
}

int32_t YAudioPluginInterface::GetTouchCount()
{
    YScopedLock guard(m_touchLock);
    return m_touches.Count();
}

void YAudioPluginInterface::RunTimerOnOwnThread()
{
    if (m_ownTimer)
        return;
    Stop();
    YInterfaceTimerThread::Add(this);
    m_ownTimer = true;
}

void YAudioPluginInterface::StopOwnTimer() noexcept
{
    if (!m_ownTimer)
        return;
    YInterfaceTimerThread::Remove(this);
    m_ownTimer = false;
}

void YAudioPluginInterface::RunOwnTimerTick()
{
    if (!IsTimerWithHost())
        OnTimer();
}

void YAudioPluginInterface::HandTimerToHost(bool editorOpen) noexcept
{
    YCatchAll::Run("YAudioPluginInterface::HandTimerToHost", [&] {
        if (editorOpen == IsTimerWithHost())
            return;
        if (!editorOpen)
        {
            m_timerWithHost.store(false, std::memory_order_release);
            StopHostTimer();
            return;
        }
        if (!StartHostTimer())
            return;
        m_hostTicked = false;
        m_timerWithHost.store(true, std::memory_order_release);
    });
}

void YAudioPluginInterface::RunHostTimerTick()
{
    if (!IsTimerWithHost())
        return;
    // Hosts call their run loops at rates of their own (VST2 hosts idle an editor every 30 to
    // 50 ms): the timer keeps its period.
    const uint32_t now = YMillisecondClock::Now();
    if (m_hostTicked && StampDistance(now, m_lastHostTick) < kTimerPeriod)
        return;
    m_hostTicked = true;
    m_lastHostTick = now;
    OnTimer();
}

void YAudioPluginInterface::OnTimer()
{
    // One tick at a time, whichever drives it; a host call holding the lock delays it.
    const YTryLock timer(m_timerLock);
    if (!timer.Held())
        return;
    YCatchAll::Run("YAudioPluginInterface::OnTimer", [&] {
        {
            // The list is read under its lock only: gestures open on whichever thread reports
            // a change.
            const uint32_t now = YMillisecondClock::Now();
            YScopedLock guard(m_touchLock);
            for (int32_t i = 0; i < m_touches.Count();)
            {
                if (StampDistance(now, static_cast<uint32_t>(m_touches[i].time)) >= kGestureTimeout)
                {
                    EndParameterEdit(m_touches[i].index);
                    m_touches.RemoveAt(i);
                }
                else
                {
                    ++i;
                }
            }
        }
        // What moved on the audio thread (MIDI, scheduled steps) reaches the host and the undo
        // history from here.
        if (m_plugin)
            m_plugin->ReportPostedChanges();
        // The meters the audio thread moved post their GUI updates from here: the macro
        // controls' through the idle call, the modules' from the host list.
        if (m_plugin)
        {
            m_plugin->ForwardIdle();
            m_plugin->PostMeterUpdates();
        }
        if (!m_plugin)
            return;
        // Taken before the latency is read: a change the block marks meanwhile stays pending.
        const uint8_t flag = m_latencyFlag.exchange(kLatencyIdle, std::memory_order_acq_rel);
        if (flag == kLatencyIdle)
            return;
        const int32_t latency = LatencyToReport();
        if (flag == kLatencyCheck && latency == m_timerLatency)
            return;
        m_timerLatency = latency;
        ReportLatency(latency);
        // The plug-in's latency re-check is left armed: the tick runs beside the blocks, and a
        // re-check a block armed meanwhile (a look-ahead moved again) must not be lost; a re-check
        // that finds this latency again reports nothing.
    });
}
