/*
 * Sets up a plug-in that runs one child plug-in per band plus an optional master child, and
 * answers size, latency and tail queries by combining the children's answers. Setup_Locked
 * configures the children first, then sizes the buffers, rebuilds the crossover and lets
 * InitMultiBandLatencyCompensation turn the children's latencies into delay line lengths. Latency,
 * tail and decay add up over the bands when the crossover is serial, and otherwise follow the
 * longest band. Setup fixes how much room the delay lines have; a band that outgrows it, or a
 * child that asks for a new setup, leads to a deferred setup request.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "foundation/core/YCatchAll.h"

#include <algorithm>
#include <cmath>

// The order of steps matters. The children have to be configured before the latency compensation
// asks them for their latencies, and the crossover is rebuilt before the splitters are fetched
// from m_spectral, so that the reset reaches the current ones.
void YAudioPluginMB::Setup_Locked()
{
    YCatchAll::Run("YAudioPluginMB::Setup_Locked", [&] {
        YAudioPlugin::Setup_Locked();
        // While this is off, SplitBand does not read the side-chain inputs in its linear-phase and
        // analog branches; it hands those buses a copy of the band's main bus.
        m_sideChainSplit = false;
        for (auto& band : m_bandPlugins)
            ConfigureChild(*band, true);
        if (m_masterPlugin)
            ConfigureChild(*m_masterPlugin, true);
        PrepareScratch();
        ReInitializeCrossover(true);
        m_bandAlignDelays.Silence();
        m_bandDryDelays.Silence();
        // The delay lines take the bands' latencies now, so that blocks find them sized.
        InitMultiBandLatencyCompensation(true);
        m_bandAlignDelays.Silence();
        m_bandDryDelays.Silence();
        m_analyzer.SetOwnerLock(&GetEventLock());
        m_analyzer.UpdateAnalyzer(m_processingRate, true);
        // The rebuild with reset left the panorama tables without pending ramps; the spectral
        // splitters start from silence.
        for (auto& splitter : m_spectral.Current().splitters)
            splitter->ResetAll();
        TakeCurrentValues();
    });
}

// Prepares for the rate in ahead, not the current m_processingRate. ReleaseSetupAside undoes the
// two steps in reverse order, the analyzer before the base class.
void YAudioPluginMB::PrepareSetupAside(const SetupAhead& ahead)
{
    YAudioPlugin::PrepareSetupAside(ahead);
    m_analyzer.PrepareUpdateAside(ahead.rate);
}

void YAudioPluginMB::ReleaseSetupAside()
{
    m_analyzer.ReleaseConfigurationAside();
    YAudioPlugin::ReleaseSetupAside();
}

// Each count is raised to at least 1, so an unset size or bus count still gives usable buffers.
// The frames are counted after oversampling: a 512-sample block at factor 2 needs 1024.
void YAudioPluginMB::PrepareScratch()
{
    const int32_t factor = std::max(m_config.oversamplingFactor, 1);
    const int32_t frames = std::max({m_hostMaxBlockSize, m_processingBlockSize, 1}) * factor;
    const int32_t channels = std::max(m_activeChannelCount, 1);
    const int32_t slots = std::max(m_busStride, channels);
    const int32_t inputs = std::max(m_inputBusCount, 1);
    const int32_t outputs = std::max(m_outputBusCount, 1);
    m_scratchFrames = frames;
    m_scratchChannels = channels;
    // Sums and band outputs of every output bus, band inputs of every input bus.
    m_work.SetCount(static_cast<int32_t>(static_cast<int64_t>(frames) * slots * (2 * outputs + inputs)));
    m_levels.SetCount(frames);
    m_dryScratch.SetCount(frames);
    m_gainReduction.SetCount(2 * frames);
}

void YAudioPluginMB::SetupGUI()
{
    YCatchAll::Run("YAudioPluginMB::SetupGUI", [&] { YAudioPlugin::SetupGUI(); });
}

// Bands reporting 64, 128 and 32 samples give 224 in series, where the signal passes through one
// after the other, and 128 otherwise, where the alignment holds the faster bands back to the
// slowest. The master counts only while enabled, and the crossover's own latency is added last.
int32_t YAudioPluginMB::GetLatency()
{
    int32_t latency = 0;
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    for (int32_t b = 0; b < active; ++b)
    {
        // Host samples of the band: an oversampling band's latency converted, so that the
        // alignment (which works in this plug-in's samples) and the report agree. A bypassed band
        // does not run, so it delays nothing, as the alignment counts it.
        const size_t i = static_cast<size_t>(b);
        if (i < m_bandBypassParameters.size() && m_bandBypassParameters[i]->IsOn())
            continue;
        const int32_t band = m_bandPlugins[i]->ComputeHostLatency();
        latency = m_crossoverType == kSerial ? latency + band : std::max(latency, band);
    }
    if (m_masterPlugin && m_masterEnabled)
        latency += m_masterPlugin->ComputeHostLatency();
    return latency + m_crossoverLatency;
}

// A negative tail from a child cannot be summed or compared, so the first one found ends the
// search with -1. Unlike GetLatency, this counts bypassed bands and a disabled master too.
int32_t YAudioPluginMB::GetTailLength()
{
    int32_t tail = 0;
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    for (int32_t b = 0; b < active; ++b)
    {
        const int32_t band = m_bandPlugins[static_cast<size_t>(b)]->GetTailLength();
        if (band < 0)
            return -1;
        tail = m_crossoverType == kSerial ? tail + band : std::max(tail, band);
    }
    if (m_masterPlugin)
    {
        const int32_t master = m_masterPlugin->GetTailLength();
        if (master < 0)
            return -1;
        tail += master;
    }
    // The split adds a tail only when at least two bands are active. The range tests rely on the
    // order of the crossover type enumerators: types between kHybrid and kSpectrum add nothing, so
    // a new type has to be placed with care.
    if (active >= 2 && m_crossoverType <= kTonalTransient)
    {
        if (m_crossoverType == kAnalog)
            tail += 4096;
        else if (m_crossoverType <= kHybrid || m_crossoverType >= kSpectrum)
            tail += 2 * m_crossoverLatency;
    }
    return tail;
}

// Combines the bands as GetTailLength does, but leaves out a disabled master, passes the argument
// on unchanged and adds the crossover latency once.
int32_t YAudioPluginMB::GetDecayLength(int32_t argument)
{
    int32_t decay = 0;
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    for (int32_t b = 0; b < active; ++b)
    {
        const int32_t band = m_bandPlugins[static_cast<size_t>(b)]->GetDecayLength(argument);
        decay = m_crossoverType == kSerial ? decay + band : std::max(decay, band);
    }
    if (m_masterPlugin && m_masterEnabled)
        decay += m_masterPlugin->GetDecayLength(argument);
    return decay + m_crossoverLatency;
}

// The block may not exceed what a child accepts, so the smallest limit wins: 1024 here, 512 for
// the master and 256 for one band give 256. The lower bound of 1 keeps a child with a zero limit
// from producing empty blocks.
void YAudioPluginMB::UpdateMaxBlockSize()
{
    YCatchAll::Run("YAudioPluginMB::UpdateMaxBlockSize", [&] {
        YAudioPlugin::UpdateMaxBlockSize();
        int32_t effective = m_processingBlockSize;
        if (m_masterPlugin)
            effective = std::min(effective, m_masterPlugin->m_hostMaxBlockSize);
        const int32_t active = std::min(m_bandCount, GetBandPluginCount());
        for (int32_t b = 0; b < active; ++b)
            effective = std::min(effective, m_bandPlugins[static_cast<size_t>(b)]->m_hostMaxBlockSize);
        m_processingBlockSize = std::max(effective, 1);
    });
}

// The detector stays active only if the children asked also keep theirs. The first one without it
// clears the flag here and ends the pass, so the children after it are not reset.
void YAudioPluginMB::ResetSilenceDetection()
{
    YAudioPlugin::ResetSilenceDetection();
    if ((m_config.processingSwitches & YPluginConfiguration::kSilenceDetectorActive) == 0)
        return;
    const auto combine = [&](YAudioPlugin& child) {
        child.ResetSilenceDetection();
        if ((child.m_config.processingSwitches & YPluginConfiguration::kSilenceDetectorActive) != 0)
            return true;
        m_config.processingSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSilenceDetectorActive);
        return false;
    };
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    for (int32_t b = 0; b < active; ++b)
        if (!combine(*m_bandPlugins[static_cast<size_t>(b)]))
            return;
    if (m_masterPlugin && m_masterEnabled)
        combine(*m_masterPlugin);
}

// The factor turns decibels into a natural exponent (ln 10 / 20), so 6 dB becomes exp(0.691),
// about 1.995. Without the input gain flag the result is exactly 1.
double YAudioPluginMB::GetInputGainFactor()
{
    if ((m_mbFlags & kHasInputGain) == 0)
        return 1.0;
    return static_cast<float>(std::exp(m_inputGainParameter.GetApplied() * 0.11512925464970228));
}

double YAudioPluginMB::GetOutputGainFactor()
{
    if ((m_mbFlags & kHasOutputGain) == 0)
        return m_outputGainFactor;
    return m_outputGainFactor * static_cast<float>(std::exp(m_outputGainParameter.GetApplied() * 0.11512925464970228));
}

void YAudioPluginMB::ResendAfterLoad()
{
    YAudioPlugin::ResendAfterLoad();
}

void YAudioPluginMB::ApplyEditorSizeAfterLoad()
{
    YAudioPlugin::ApplyEditorSizeAfterLoad();
}

// With setUp true the lines are counted and given room; with setUp false only their lengths
// change, within the room reserved earlier. If the option is off, nothing is touched.
void YAudioPluginMB::InitMultiBandLatencyCompensation(bool setUp)
{
    if ((m_mbOptions & kLatencyCompensation) == 0)
        return;
    YCatchAll::Run("YAudioPluginMB::InitMultiBandLatencyCompensation", [&] {
        const int32_t bands = std::min(m_bandCount, GetBandPluginCount());
        int32_t latency[kMaxBands] = {};
        for (int32_t b = 0; b < bands; ++b)
            latency[b] = m_bandBypassParameters[static_cast<size_t>(b)]->IsOn()
                             ? 0
                             : m_bandPlugins[static_cast<size_t>(b)]->ComputeHostLatency();
        // One line per channel and input bus, packed without gaps; SplitBand finds its line as bus
        // * channels + channel and depends on this layout.
        const int32_t lines = std::max(m_activeChannelCount, 1) * std::max(m_inputBusCount, 1);
        const bool dryWet = (m_mbFlags & kHasDryWet) != 0;
        // The bands wait for the slowest one; each dry signal waits for its own band.
        int32_t align[kMaxBands] = {};
        int32_t dry[kMaxBands] = {};
        const int32_t most = bands > 0 ? *std::max_element(latency, latency + bands) : 0;
        for (int32_t b = 0; b < bands; ++b)
        {
            // Latencies of 100, 40 and 0 give alignments of 0, 60 and 100, so each band totals
            // 100. The dry delays are the latencies themselves: 100, 40 and 0.
            align[b] = bands >= 2 ? most - latency[b] : 0;
            dry[b] = dryWet ? latency[b] : 0;
        }
        if (setUp)
        {
            m_bandDelayRoom = LatencyRoom(most, m_processingRate);
            m_bandAlignDelays.Resize(bands >= 2 ? bands : 0, lines);
            m_bandDryDelays.Resize(dryWet ? bands : 0, lines);
            for (YBandDelays* delays : {&m_bandAlignDelays, &m_bandDryDelays})
                for (int32_t b = 0; b < delays->BandCount(); ++b)
                    for (int32_t j = 0; j < delays->LineCount(b); ++j)
                        delays->Line(b, j).Reserve(m_bandDelayRoom);
        }
        const auto apply = [&](YBandDelays& delays, const int32_t* lengths) {
            bool any = false;
            for (int32_t b = 0; b < delays.BandCount() && b < bands; ++b)
            {
                // A length beyond the reserved room is cut to it for now, since only a call with
                // setUp true reserves more.
                if (lengths[b] > m_bandDelayRoom)
                    RequestDeferredSetup();
                const int32_t length = std::clamp(lengths[b], 0, m_bandDelayRoom);
                any = any || length > 0;
                for (int32_t j = 0; j < delays.LineCount(b); ++j)
                {
                    YDelayLine& line = delays.Line(b, j);
                    if (length > 0)
                        line.SetLength(length);
                    else if (line.RequestedLength() > 0 || line.Length() > 0)
                        line.Stop();
                }
            }
            return any;
        };
        apply(m_bandAlignDelays, align);
        m_bandDryDelayed = apply(m_bandDryDelays, dry);
    });
}

// Taking a child's request clears the way for passing it upward as this plug-in's own. The base
// call comes last, so that a request raised here is already pending when it runs.
void YAudioPluginMB::ForwardIdle()
{
    for (const std::unique_ptr<YAudioPlugin>& band : m_bandPlugins)
        if (band && band->TakeDeferredSetupRequest())
            RequestDeferredSetup();
    if (m_masterPlugin && m_masterPlugin->TakeDeferredSetupRequest())
        RequestDeferredSetup();
    YAudioPlugin::ForwardIdle();
}
