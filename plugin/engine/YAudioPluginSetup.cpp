#include "plugin/YAudioPlugin.h"

#include "dsp/delay/YDelayLine.h"
#include "dsp/gain/YAutoGain.h"
#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "plugin/YAudioPluginInterface.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Channels each mode processes itself, by mode number.
constexpr int32_t kModeChannels[] = {2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 8, 64};

} // namespace

void YAudioPlugin::SetupEngine()
{
    if (m_sampleRate < 1.0)
        return;
    const int32_t factor = m_config.oversamplingFactor > 0 ? m_config.oversamplingFactor : 1;

    // The plug-in's own timeline starts over; the previous position is unknown.
    m_transport = YTransportInfo();
    m_transport.tempo = 120.0;
    m_transport.position = 0.0;
    m_transport.barStart = 0.0;
    m_transport.samplePosition = 0;
    m_transport.flags = 0;
    m_transportGiven = false;
    ++m_transportWrites;
    m_handedTransport = 0;
    m_takenTransport = 0;
    m_lastBlockLength = 0;
    m_previousPosition = -1.0;
    m_passedByParent = false;

    SetupChannelLayout();

    // Oversampler: one channel state per (bus, processed channel), sized for the largest block.
    if (factor >= 2)
    {
        PrepareOversampler();
    }
    else
    {
        if (m_oversampler)
            m_oversampler->Setup(m_sampleRate, 1, m_oversampler->LinearPhase());
        GiveUpOversamplerChannels();
    }
    PublishOversamplerTimes();

    // Safety limiter: the level falls back with a 10 ms time constant.
    m_limiterOn = m_options.limiter != 0;
    m_limiterRelease = 0.01 * m_sampleRate < 1e-10 ? 0.0 : std::exp(-100.0 / m_sampleRate);
    m_limiter.assign(static_cast<std::size_t>(m_processedChannelCount), LimiterChannel());

    ComputeHostLatency();
    ApplyLatencyBuffers();

    // The copies the block road makes of its inputs, for the longest block the host passes. Each
    // block writes them before it reads them: storage of the right size is kept as it is.
    const std::size_t most = static_cast<std::size_t>(std::max(1, m_hostMaxBlockSize));
    m_inputCopyScratch.resize(most * static_cast<std::size_t>(m_processedChannelCount * std::max(1, m_inputBusCount)));
    m_privateCopyScratch.resize(m_processedChannelCount == 2 && m_inputBusCount >= 1 ? most * 2 * static_cast<std::size_t>(factor) : 0);
    for (std::vector<float>& block : m_valueScratch)
        block.resize(most * static_cast<std::size_t>(factor));

    if (m_maySleepAsModule || m_parent == nullptr)
        ResetSilenceDetection();
    // A plug-in that hears silence right after a set-up falls asleep as soon as it has decayed.
    m_silenceHold = kAsleepHold;
    m_holdExtended = true;
    m_blockQuiet = true;

    SetupAnalyzers(false);
}

void YAudioPlugin::SetupChannelLayout()
{
    // Surround and ambisonic layouts need a plug-in built for them; every other plug-in treats
    // them as the plain stereo mode.
    int32_t mode = m_channelModeSetting >= kLeftRight && m_channelModeSetting <= kAmbisonics ? m_channelModeSetting
                                                                                            : kLeftRight;
    if (IsSurroundMode(mode) && m_supportedChannelLevel < 3)
        mode = kLeftRight;
    m_channelMode = mode;
    m_modeChannelCount = kModeChannels[mode];
    const int32_t cap = mode == kSurround ? 8 : (mode == kAmbisonics ? 64 : 2);
    m_processedChannelCount = std::max(1, std::min(m_channelCount, cap));
    m_enabledChannels.clear();
    m_enabledChannelCount = 0;
    if (IsSurroundMode(mode))
    {
        if (m_parent)
        {
            // A module takes whatever layout its parent hands it.
            m_processedChannelCount = std::max(1, m_channelCount);
            m_modeChannelCount = m_processedChannelCount;
        }
        else
        {
            const int32_t layout = mode == kAmbisonics ? AmbisonicChannelCount() : 8;
            m_processedChannelCount = std::max(1, std::min(m_channelCount, layout));
        }
        m_enabledChannels.assign(static_cast<std::size_t>(m_processedChannelCount), 1);
        for (int32_t c = 0; c < m_processedChannelCount; ++c)
        {
            const bool enabled = c >= m_surround.GetChannelCount() || m_surround.IsChannelEnabled(c);
            m_enabledChannels[static_cast<std::size_t>(c)] = enabled ? 1 : 0;
            m_enabledChannelCount += enabled ? 1 : 0;
        }
        if (m_enabledChannelCount == 0)
        {
            m_enabledChannels[0] = 1;
            m_enabledChannelCount = 1;
        }
        m_modeChannelCount = std::min(m_modeChannelCount, m_enabledChannelCount);
    }
    if (m_parent == nullptr)
        m_busStride = std::max(2, m_channelCount);
    m_activeChannelCount = std::min(m_processedChannelCount, m_modeChannelCount);
    // Modules see only the channels the top hands them; the record tells them what they carry.
    if (m_parent == nullptr)
        GetSharedSettings().midSideMode = IsMidSideMode(m_channelMode);
}

int32_t YAudioPlugin::AmbisonicChannelCount() const noexcept
{
    // The layouts of orders 1 to 7 have (order + 1)^2 channels; any other entry is the custom one.
    const int32_t entry = m_surround.m_ambisonicsOrder;
    if (entry >= 0 && entry < 7)
        return (entry + 2) * (entry + 2);
    return std::clamp(m_surround.m_customChannels, 1, 64);
}

int32_t YAudioPlugin::LatencyRoom(int32_t latency, double rate, int32_t factor) noexcept
{
    // A tenth of a second of audio above the latency, within what a delay line keeps its storage
    // for; a latency that moves beyond it asks for the set-up that makes the room.
    const int64_t headroom = static_cast<int64_t>(std::clamp(0.1 * rate, 0.0, 1.0e7)) * std::max(factor, 1);
    const int64_t room = std::min<int64_t>(std::max(latency, 0) + headroom, YDelayLine::kShrinkStorageLength - 1);
    return static_cast<int32_t>(std::max<int64_t>(room, latency));
}

bool YAudioPlugin::RingRoomFits(int32_t capacity, int32_t latency, double rate) noexcept
{
    // At least half the room a set-up would reserve above the latency, at most twice it.
    const int32_t room = LatencyRoom(latency, rate);
    const int64_t above = static_cast<int64_t>(room) - std::max(latency, 0);
    return capacity >= room - above / 2 && static_cast<int64_t>(capacity) <= room + above;
}

void YAudioPlugin::ApplyLatencyBuffers()
{
    m_plainFlags &= static_cast<uint8_t>(~kPlainSetup);
    m_bypassAligned = false;
    const int32_t shared = std::min(m_inputBusCount, m_outputBusCount);
    const int32_t latency = m_reportedLatency.load(std::memory_order_relaxed);
    // The channel modes and the audition work at the processing rate, where the plug-in's own
    // latency counts in processing samples.
    const int32_t processingLatency = GetLatency();
    const int32_t factor = m_oversampler ? m_oversampler->Factor() : 1;

    // The output is compared with the input it came from, so the measured input waits as long.
    m_gainCompensationOn = m_options.agc != 0;
    if (m_gainCompensationOn)
    {
        if (!m_autoGain)
            m_autoGain = std::make_unique<YAutoGain>();
        m_autoGain->SetDelay(latency);
        m_autoGain->Setup(m_processedChannelCount, m_sampleRate);
    }

    // A latency that moves while audio runs (a module's look-ahead, a crossover's resolution)
    // takes new lengths in place on the audio thread: every buffer keeps room above the latency
    // of this set-up.
    const int32_t previousCapacity = m_latencyCapacity;
    const int32_t previousProcessingCapacity = m_processingLatencyCapacity;
    m_latencyCapacity = LatencyRoom(latency, m_sampleRate);
    m_processingLatencyCapacity = LatencyRoom(processingLatency, m_sampleRate, factor);

    // Every set-up starts the bypass rings over from silence. Rings of this count whose room fits
    // the latency are used as they are: silent rings made apart from the blocks come in one swap
    // (those given up are freed after the locks), rings this very set-up made already keep their
    // silence (no block ran since), and other rings keep their storage, which their first length
    // clears. Only rings of another count, or whose room does not fit, get new storage here.
    const std::size_t ringCount = shared > 0 ? static_cast<std::size_t>(shared * m_processedChannelCount) : 0;
    const auto fits = [&](int32_t capacity) { return RingRoomFits(capacity, latency, m_sampleRate); };
    const bool sameCount = m_bypassRings.size() == ringCount;
    bool ready = ringCount > 0 && sameCount && m_ringsOfThisSetup && fits(previousCapacity);
    if (ready)
        m_latencyCapacity = previousCapacity;
    else if (ringCount > 0)
        ready = m_ringsAside.Take([&](RingsAside& aside) {
            if (aside.rings.size() != ringCount || !fits(aside.capacity))
                return false;
            std::swap(m_bypassRings, aside.rings);
            m_latencyCapacity = aside.capacity;
            return true;
        });
    if (!ready)
    {
        if (ringCount > 0 && sameCount && fits(previousCapacity))
            m_latencyCapacity = previousCapacity;
        m_bypassRings.resize(ringCount);
        for (YBypassRing& ring : m_bypassRings)
            ring.Reserve(m_latencyCapacity);
    }
    m_ringsOfThisSetup = true;
    m_builtRingCount.store(static_cast<int32_t>(ringCount), std::memory_order_relaxed);
    m_builtRingLatency.store(latency, std::memory_order_relaxed);
    m_builtRingRate.store(m_sampleRate, std::memory_order_relaxed);

    const auto build = [](std::vector<std::unique_ptr<YDelayLine>>& lines, int32_t count, int32_t capacity,
                          int32_t previous) {
        if (capacity == previous && lines.size() == static_cast<std::size_t>(count))
        {
            for (const std::unique_ptr<YDelayLine>& line : lines)
                line->Stop();
            return;
        }
        lines.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            lines.push_back(std::make_unique<YDelayLine>());
            lines.back()->Reserve(capacity);
        }
    };
    // Channels beyond the processed ones bypass the processing but stay aligned with its latency.
    const int32_t extra = std::min(m_channelCount, m_busStride) - m_processedChannelCount;
    build(m_extraChannelDelays, shared > 0 && extra > 0 ? shared * extra : 0, m_latencyCapacity, previousCapacity);
    // A stereo mode passes one channel of each output bus through; the surround modes pass the
    // disabled channels of every bus that has an input, one delay per (bus, channel).
    const bool stereoMode = m_channelMode >= kLeft && m_channelMode <= kStereoZeroMono;
    const int32_t modeDelays = stereoMode ? m_outputBusCount
                               : IsSurroundMode(m_channelMode) ? shared * m_processedChannelCount
                                                               : 0;
    build(m_channelModeDelays, modeDelays, m_processingLatencyCapacity, previousProcessingCapacity);
    build(m_auditionDelays, m_options.auditionDifference ? shared * m_processedChannelCount : 0,
          m_processingLatencyCapacity, previousProcessingCapacity);
    m_auditionScratch.assign(m_auditionDelays.empty() ? 0 : static_cast<std::size_t>(std::max(1, m_hostMaxBlockSize) * factor),
                             0.0f);

    SetLatencyLengths(latency, processingLatency);
    UpdatePlainSetup();
}

void YAudioPlugin::PrepareLatencyBuffersAside(double rate)
{
    const int32_t count = m_builtRingCount.load(std::memory_order_relaxed);
    const double builtRate = m_builtRingRate.load(std::memory_order_relaxed);
    if (count <= 0 || builtRate < 1.0 || rate < 1.0)
        return;
    // The latency of the last set-up, in seconds the same at the new rate.
    const double seconds = m_builtRingLatency.load(std::memory_order_relaxed) / builtRate;
    const auto latency = static_cast<int32_t>(std::clamp(std::nearbyint(seconds * rate), 0.0, 1.0e9));
    RingsAside prepared;
    prepared.capacity = LatencyRoom(latency, rate);
    prepared.rings.resize(static_cast<std::size_t>(count));
    for (YBypassRing& ring : prepared.rings)
        ring.ReserveSilent(prepared.capacity);
    m_ringsAside.Offer(std::move(prepared));
}

void YAudioPlugin::ReleaseLatencyBuffersAside()
{
    m_ringsAside.Release();
}

bool YAudioPlugin::SetLatencyLengths(int32_t latency, int32_t processingLatency) noexcept
{
    m_bufferLatency = latency;
    m_bufferProcessingLatency = processingLatency;
    const int32_t host = std::clamp(latency, 0, m_latencyCapacity);
    const int32_t processing = std::clamp(processingLatency, 0, m_processingLatencyCapacity);
    for (YBypassRing& ring : m_bypassRings)
        ring.SetLength(host);
    m_bypassAligned = !m_bypassRings.empty() && m_bypassRings.front().length > 0;
    // Within the reserved room a delay line moves its length without allocating; 0 passes through.
    const auto apply = [](std::vector<std::unique_ptr<YDelayLine>>& lines, int32_t length) {
        for (const std::unique_ptr<YDelayLine>& line : lines)
            if (length > 0)
                line->SetLength(length);
            else
                line->Stop();
    };
    apply(m_extraChannelDelays, host);
    apply(m_channelModeDelays, processing);
    apply(m_auditionDelays, processing);
    return host == latency && processing == processingLatency;
}

void YAudioPlugin::RequestDeferredSetup() noexcept
{
    m_setupRequested.store(true, std::memory_order_release);
}

bool YAudioPlugin::RunDeferredSetup()
{
    GrowAutomationRoom();
    if (!m_setupRequested.load(std::memory_order_acquire))
        return false;
    if (m_parent == nullptr)
    {
        // The top's tick holds no lock of the tree: its set-up fades the blocks out before it
        // waits for the processing lock, as a host thread's does. Holding the lock from here
        // would keep out the blocks that come before the fade, which pass their input through dry.
        m_setupRequested.store(false, std::memory_order_release);
        UpdateLatency();
        return true;
    }
    // A module's set-up fades the top's blocks out before it holds any lock: held from the start,
    // a lock would make the blocks before the fade pass the module's input into the chain dry. It
    // then holds the top's processing lock as well as its own, so that no block of the tree (still
    // processed while silent) reads the module's fields while the set-up writes them. Its tick
    // never waits for either lock (it runs inside its parent's child-list lock, which a thread
    // holding one may wait for): it only tries them, once after each of a few block ends; locks
    // busy after those keep the set-up pending for the next tick. Setup takes its own again inside.
    constexpr int32_t kTries = 4;
    YAudioPlugin& top = *GetTopPlugin();
    const QuietScope quiet(*this);
    for (int32_t attempt = 1;; ++attempt)
    {
        {
            // The module's lock only once the top's is held: taken while a block runs, it would
            // make that block pass the module's input on before the block's output is silent.
            const YTryLock blocks(top.GetProcessingLock());
            if (blocks.Held())
            {
                const YTryLock processing(m_processingLock);
                if (processing.Held())
                {
                    m_setupRequested.store(false, std::memory_order_release);
                    UpdateLatency();
                    return true;
                }
            }
        }
        if (attempt == kTries)
            return false;
        top.AwaitBlockEnd();
    }
}

void YAudioPlugin::UpdateLatency()
{
    Setup();
    // The latency the set-up measured under its locks, with the factor and the oversampler it
    // set up; without a rate there was none, and nothing changes it meanwhile.
    ReportHostLatency(m_sampleRate < 1.0 ? ComputeHostLatency() : m_reportedLatency.load(std::memory_order_relaxed));
}

void YAudioPlugin::Panic()
{
    YCatchAll::Run("YAudioPlugin::Panic", [&] {
        int32_t latency = 0;
        {
            // The blocks fade out first: none passes its input dry while the set-up runs.
            const QuietScope quiet(*this);
            YScopedLock processing(m_processingLock);
            YScopedLock events(m_eventLock);
            Setup();
            latency = ComputeHostLatency();
            SetParametersChanged(true);
        }
        // The host hears of it outside the locks: its answer may call back into the plug-in
        // from threads of its own.
        ReportHostLatency(latency);
    });
}

void YAudioPlugin::ReportHostLatency(int32_t latency)
{
    if (m_interface)
    {
        m_interface->ReportLatency(m_options.enableLatencyReporting ? latency : 0);
        m_interface->RequestLatencyReport(YAudioPluginInterface::kLatencyCheck);
    }
    CancelLatencyCheck();
    // A module's latency is part of its parent's: the parent re-checks after its next block.
    if (m_parent)
        m_parent->m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
}

bool YAudioPlugin::ConfigureChild(YAudioPlugin& child, bool runSetup)
{
    child.m_parent = this;
    child.GetBlockUpdateMark().Follow(&GetBlockUpdateMark());
    child.m_busStride = m_busStride;
    const int32_t channels = std::max(m_activeChannelCount, child.m_config.minimumChannelCount);
    child.m_hostChannelCount = channels;
    child.m_channelCount = channels;
    child.m_processedChannelCount = channels;
    child.m_activeChannelCount = channels;
    // A module's blocks are its parent's sub-blocks, never longer than the parent's host blocks.
    child.m_hostMaxBlockSize = m_hostMaxBlockSize;
    // A module runs at its parent's oversampled rate.
    child.m_sampleRate = m_processingRate;
    child.m_processingRate = m_processingRate;
    child.SetOffline(IsOffline());
    child.UpdatePlainSetup();
    child.PublishBlockLayout();
    if (runSetup)
    {
        child.Setup();
        return true;
    }
    return child.IsOffline();
}
