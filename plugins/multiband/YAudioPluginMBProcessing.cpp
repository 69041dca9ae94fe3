/*
 * Runs the audio of the multiband plug-in: it splits the input into bands, lets each band plug-in
 * process its share, joins the results, applies the output gain and passes the sum through an
 * optional master. ProcessBasicPlugin cuts a block into pieces that fit the scratch memory, and
 * ProcessPiece does the work for each of them. Gains are worked out once per piece, since doing so
 * moves the stored previous values on. Bands are summed in parallel, except with the serial
 * crossover, where each one reads what the one before it wrote. While the bands run they report
 * gain reduction back, which is merged and handed to the parent at the end.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "foundation/core/YCatchAll.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugin/engine/YChannelTable.h"

#include <algorithm>
#include <cmath>

namespace
{

// This is ln(10) / 20, so exp(kDecibelToLn * dB) is the amplitude factor: 6 dB gives about 1.995.
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kTolerance = 1e-10;
constexpr int32_t kMaxSlots = YChannelTable::kMaxSlots;

using YChannelTable::Channel;

/// Copies (or, with add, adds) the channels of the first buses of one table into another.
void PutBuses(float** from, float** to, int32_t buses, int32_t channels, int32_t stride, int32_t frames, bool add) noexcept
{
    for (int32_t k = 0; k < buses; ++k)
        YChannelTable::PutBus(from, k, to, k, channels, stride, frames, add);
}

/// The ramp of a parameter over a block: previous and current, the previous taking the current
/// when they differ by the tolerance or more (otherwise both ends are the current value).
void Ramp(double& previous, double current, double& start, double& end) noexcept
{
    if (std::fabs(current - previous) < kTolerance)
    {
        // The previous value is left alone here, so a row of tiny changes adds up until it reaches
        // the tolerance.
        start = end = current;
        return;
    }
    start = previous;
    end = current;
    previous = current;
}

} // namespace

// Settles, before the audio of the block, whether anything reads the side chain: a running master,
// an enabled modulator with its side chain on, or a band in use. Without a second input bus the
// answer is no and nothing is searched.
void YAudioPluginMB::PrepareBlock()
{
    YAudioPlugin::PrepareBlock();
    InitMultiBandLatencyCompensation(false);
    bool split = false;
    if (m_inputBusCount > 1)
    {
        const bool masterRuns = m_masterPlugin && ((m_mbOptions & kMasterSwitch) == 0 || m_masterEnabled);
        if (masterRuns && m_masterPlugin->m_inputBusesInUse > 1)
            split = true;
        if (!split && m_modulatorProcessing)
            for (const auto& modulator : m_modulators)
                if (modulator && modulator->IsEnabled() && modulator->SideChain().IsOn())
                {
                    split = true;
                    break;
                }
        const int32_t active = std::min(m_bandCount, GetBandPluginCount());
        for (int32_t b = 0; b < active && !split; ++b)
            split = m_bandPlugins[static_cast<size_t>(b)]->m_inputBusesInUse > 1;
    }
    m_sideChainSplit = split;
}

// Must run once per piece: Ramp and mix move m_previous on, so a second call would find nothing
// changed and lose the ramp. frames has to be above 0 because the steps are divided by it;
// ProcessBasicPlugin turns other counts away.
YMBBlockGains YAudioPluginMB::MakeBlockGains(int32_t frames) noexcept
{
    YMBBlockGains g;
    double start = 0.0, end = 0.0;
    if (m_mbFlags & kHasInputGain)
    {
        Ramp(m_previous.inputGain, m_inputGainParameter.GetApplied(), start, end);
        g.inputGainStart = std::exp(kDecibelToLn * start);
        g.inputGainEnd = std::exp(kDecibelToLn * end);
    }
    // Starts from the fixed factor, and the gains below multiply onto it.
    g.outputGainStart = g.outputGainEnd = m_outputGainFactor;
    if (m_mbFlags & kHasOutputGain)
    {
        Ramp(m_previous.outputGain, m_outputGainParameter.GetApplied(), start, end);
        g.outputGainStart *= std::exp(kDecibelToLn * start);
        g.outputGainEnd *= std::exp(kDecibelToLn * end);
    }
    if (m_mbFlags & kHasTempGain)
    {
        Ramp(m_previous.tempGain, m_tempGainParameter.GetApplied(), start, end);
        g.inputGainStart *= std::exp(kDecibelToLn * start);
        g.inputGainEnd *= std::exp(kDecibelToLn * end);
        // The output undoes the temporary gain as far as this factor says. At a factor of 1, +6 dB
        // gives about 1.995 on the input and 0.501 on the output, and the product is 1.
        const double r = m_tempGainOutputFactor;
        g.outputGainStart *= std::exp(-r * kDecibelToLn * start);
        g.outputGainEnd *= std::exp(-r * kDecibelToLn * end);
    }
    // Gives the first value and the step per sample. Going from 0.2 to 0.6 over 512 frames yields
    // first 0.2 and step 0.00078125, so the target is met on the first sample after the piece. The
    // flags for 100 and 0 percent come first and give exact constants without a ramp.
    const auto mix = [frames](bool at100, bool at0, double& previous, double current, float& first, float& step,
                              bool& moving) {
        step = 0.0f;
        moving = false;
        if (at100)
            first = 1.0f;
        else if (at0)
            first = 0.0f;
        else if (std::fabs(current - previous) >= kTolerance)
        {
            first = static_cast<float>(previous);
            step = static_cast<float>((current - previous) / frames);
            moving = true;
            previous = current;
        }
        else
            first = static_cast<float>(current);
    };
    if (m_mbFlags & kHasDryWet)
    {
        mix(m_dryWetAt100, m_dryWetAt0, m_previous.wet, m_dryWetParameter.GetApplied(), g.wetStart, g.wetStep,
            g.wetMoving);
        // The value just past the last sample, which ApplyOutputGain uses for the end of its own
        // ramp.
        g.wetEnd = static_cast<float>(frames) * g.wetStep + g.wetStart;
    }
    if (m_mbFlags & kHasDryWet2)
        mix(m_dryWet2At100, m_dryWet2At0, m_previous.dry, m_dryWet2Parameter.GetApplied(), g.dryStart, g.dryStep,
            g.dryMoving);
    return g;
}

// Turns the level parameter v into decibels as 20 * log10(v * v), one value per sample: 1 gives 0
// dB and 0.5 gives about -12 dB. The floor of 0.0001 under the square keeps the logarithm finite,
// so 0 gives -80 dB.
void YAudioPluginMB::FillLevels(float* levels, int32_t frames) noexcept
{
    constexpr double kFactor = 8.685889638065037;
    const double floor = static_cast<double>(0.0001f);
    const double current = m_levelValueParameter.GetApplied();
    const double previous = m_previous.level;
    if (std::fabs(current - previous) < kTolerance)
    {
        const float level = static_cast<float>(kFactor * std::log(std::max(current * current, floor)));
        for (int32_t i = 0; i < frames; ++i)
            levels[i] = level;
        return;
    }
    for (int32_t i = 0; i < frames; ++i)
    {
        // The parameter itself is interpolated and the logarithm taken afterwards, so the path is
        // not a straight line in decibels. Sample 0 still has the previous value, and the current
        // one is reached with the next piece.
        const double v = static_cast<float>(previous + i * (current - previous) / frames);
        levels[i] = static_cast<float>(kFactor * std::log(std::max(v * v, floor)));
    }
    m_previous.level = current;
}

void YAudioPluginMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    YCatchAll::Run("YAudioPluginMB::ProcessBasicPlugin", [&] {
        if (!outputs || frames <= 0)
            return;
        // Without bands or scratch memory the input is passed on unchanged; without inputs the
        // outputs are cleared, so they never keep old content.
        if (!inputs || m_bandPlugins.empty() || m_scratchFrames <= 0)
        {
            if (inputs)
                CopyInputsToOutputs(inputs, outputs, frames);
            else
                ClearOutputs(outputs, frames);
            return;
        }
        // The buffers behind ProcessPiece are laid out for m_scratchFrames at most, so longer
        // blocks have to go through in parts.
        YChannelTable::RunInParts(inputs, outputs, frames, m_scratchFrames, m_inputBusCount * m_busStride,
                                  m_outputBusCount * m_busStride, [this](float** in, float** out, int32_t n) {
                                      ProcessPiece(in, out, n);
                                      return true;
                                  });
    });
}

// Everything that changes the crossover happens at the top, before any sample is split, so a whole
// piece runs with one crossover. The change flag is cleared by the last test of the condition,
// which means it stays set for a later block when the event lock is not held.
void YAudioPluginMB::ProcessPiece(float** inputs, float** outputs, int32_t frames)
{
    // A changed crossover is taken over only while this block holds the event lock (the block only
    // tried it); otherwise the change waits for the next block.
    if (m_crossoverChanged.load(std::memory_order_relaxed) && m_blockHoldsEvents && m_crossoverChanged.exchange(false))
    {
        // Back to the type in force: a switch on its way is not wanted any more.
        if (m_switchTarget >= 0 && RequestedCrossoverType() == m_crossoverType)
            CancelCrossoverSwitch();
        // The calls are tried in order until one accepts the change; the rebuild inside the block
        // is left for the case where all of them decline.
        if (!PostLinearPhaseDesign() && !PostSpectralDesign() && !PostCrossoverSwitch())
            RebuildCrossoverInBlock();
    }
    // What the workers finished for a moved setting or a switch takes over here, between two blocks.
    TakeFinishedDesigns();
    const int32_t stride = m_busStride;
    const int32_t channels = std::min(std::max(m_activeChannelCount, 1), m_scratchChannels);
    // The cap keeps every index k * stride + c inside the pointer tables of kMaxSlots entries, and
    // the inner max avoids a division by zero.
    const int32_t inputBuses = std::min(std::max(m_inputBusCount, 1), kMaxSlots / std::max(stride, 1));
    const int32_t outputBuses = std::min(std::max(m_outputBusCount, 1), kMaxSlots / std::max(stride, 1));
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());
    const bool analyze = (m_mbFlags & kBandCountFollowsPlugins) == 0 && m_analyzer.IsWanted();

    // Fed before any output is written, since a host may hand the same memory in as input and
    // output. With two input buses the second one goes in as the side chain; otherwise the main
    // input is given twice.
    if (analyze)
        m_analyzer.FeedInput(inputs, m_inputBusCount == 2 ? inputs + stride : inputs, frames, channels);

    const YMBBlockGains gains = MakeBlockGains(frames);

    // The scratch: sums, then band inputs, then band outputs, frames floats per bus and channel.
    float* sums[kMaxSlots] = {};
    float* bandInputs[kMaxSlots] = {};
    float* bandOutputs[kMaxSlots] = {};
    // Needs (2 * outputBuses + inputBuses) * channels * frames floats. For stereo with one output
    // bus and two input buses that is 8 stretches, or 4096 floats at 512 frames. Only the sums are
    // zeroed, because the bands are added onto them.
    float* piece = m_work.Data();
    for (int32_t k = 0; k < outputBuses; ++k)
        for (int32_t c = 0; c < channels; ++c, piece += frames)
        {
            sums[k * stride + c] = piece;
            YVec::Zero(piece, frames);
        }
    for (int32_t k = 0; k < inputBuses; ++k)
        for (int32_t c = 0; c < channels; ++c, piece += frames)
            bandInputs[k * stride + c] = piece;
    for (int32_t k = 0; k < outputBuses; ++k)
        for (int32_t c = 0; c < channels; ++c, piece += frames)
            bandOutputs[k * stride + c] = piece;

    const float* levels = nullptr;
    // Filled once and shared by all bands of the piece, since FillLevels also moves the previous
    // level on. For other crossover types levels stays null.
    if (m_crossoverType == kLevel)
    {
        SetupLevelCrossover();
        FillLevels(m_levels.Data(), frames);
        levels = m_levels.Data();
    }

    // Cleared before the bands run, because ReceiveChildGainReduction sets it from within their
    // processing and starts a new merge when it finds it off.
    m_gainReductionReported = false;
    float** result = outputs;
    if (active <= 1)
    {
        // A single band can write straight to the outputs. With a master the result goes to the
        // scratch instead, so that the master has an input apart from its output.
        result = m_masterPlugin ? sums : outputs;
        SplitBand(gains, 0, inputs, bandInputs, frames, levels);
        ProcessBand(gains, 0, bandInputs, result, sums, frames);
    }
    else if (m_crossoverType == kSerial)
    {
        // The side chain of every band is the plug-in's own.
        for (int32_t k = std::min(inputBuses, outputBuses); k < inputBuses; ++k)
            for (int32_t c = 0; c < channels; ++c)
                if (const float* src = Channel(inputs, k, stride, c))
                    YVec::Copy(src, Channel(bandInputs, k, stride, c), frames);
        // From the second band on, the input is the output of the band before it, so the order of
        // the bands matters. Passing outputs twice tells that there is no separate sum.
        for (int32_t b = 0; b < active; ++b)
        {
            SplitBand(gains, b, b == 0 ? inputs : outputs, bandInputs, frames, levels);
            ProcessBand(gains, b, bandInputs, outputs, outputs, frames);
        }
        result = outputs;
    }
    else
    {
        // One set of band buffers serves all bands in turn, so ProcessBand has to add a band to
        // the sums before the next one overwrites them.
        for (int32_t b = 0; b < active; ++b)
        {
            SplitBand(gains, b, inputs, bandInputs, frames, levels);
            ProcessBand(gains, b, bandInputs, bandOutputs, sums, frames);
        }
        result = sums;
    }

    // Comes before the master, which therefore works on the signal with the output gain already in
    // it.
    ApplyOutputGain(gains, result, frames);

    if (!m_masterPlugin)
    {
        if (result != outputs)
            PutBuses(result, outputs, outputBuses, channels, stride, frames, false);
    }
    else if ((m_mbOptions & kMasterSwitch) == 0 || m_masterEnabled)
    {
        // The master reads the sum and, beyond the output buses, the plug-in's side chain.
        float* masterInputs[kMaxSlots] = {};
        // Runs over the whole stride and not just the active channels, so slots without a buffer
        // are carried over as null.
        for (int32_t k = 0; k < inputBuses; ++k)
            for (int32_t c = 0; c < stride; ++c)
                masterInputs[k * stride + c] = k < outputBuses ? Channel(result, k, stride, c) : Channel(inputs, k, stride, c);
        m_masterPlugin->ProcessBlock(masterInputs, outputs, frames, GetTransport());
    }
    else
    {
        PutBuses(result, outputs, outputBuses, channels, stride, frames, false);
    }

    // Taken after the master, so the analyzer shows what leaves the plug-in.
    if (analyze)
        m_analyzer.FeedOutput(outputs, frames, channels);
    ReportGainReduction(frames);
}

// Works in place and glides linearly from the start factor to the end factor. Unity at both ends
// leaves the buffers untouched.
void YAudioPluginMB::ApplyOutputGain(const YMBBlockGains& gains, float** buffers, int32_t frames) noexcept
{
    double o0 = gains.outputGainStart;
    double o1 = gains.outputGainEnd;
    if (std::fabs(o0 - 1.0) < kTolerance && std::fabs(o1 - 1.0) < kTolerance)
        return;
    // Weighs the gain by the wet share, so that a fully dry signal keeps its level. A factor of 2
    // at a wet share of 0.25 becomes 0.75 + 2 * 0.25 = 1.25.
    if ((m_mbFlags & kHasDryWet) && m_mbDryWetAffectsOutputGain)
    {
        o0 = (1.0 - gains.wetStart) + o0 * gains.wetStart;
        o1 = (1.0 - gains.wetEnd) + o1 * gains.wetEnd;
    }
    const int32_t stride = m_busStride;
    const int32_t channels = std::min(std::max(m_activeChannelCount, 1), m_scratchChannels);
    const float step = static_cast<float>((o1 - o0) / frames);
    for (int32_t k = 0; k < m_outputBusCount; ++k)
        for (int32_t c = 0; c < channels; ++c)
        {
            float* x = Channel(buffers, k, stride, c);
            if (!x)
                continue;
            // Too small a difference for a ramp falls through to one constant factor, and a
            // constant of 1 costs nothing.
            if (std::fabs(o1 - o0) >= kTolerance && std::fabs(step) >= kTolerance)
                YKernels::MultiplyByRamp(x, x, frames, o0, step);
            else if (std::fabs(o0 - 1.0) >= kTolerance)
                YVec::MultiplyConstant(x, static_cast<float>(o0), frames);
        }
}

void YAudioPluginMB::ProcessBand(const YMBBlockGains& gains, int32_t band, float** bandInputs, float** bandOutputs,
                                 float** sums, int32_t frames)
{
    const size_t b = static_cast<size_t>(band);
    const bool bypassed = m_bandBypassParameters[b]->IsOn();
    const bool muted = m_bandMuteParameters[b]->IsOn();
    const bool serial = m_crossoverType == kSerial;
    const int32_t stride = m_busStride;
    const int32_t channels = std::min(std::max(m_activeChannelCount, 1), m_scratchChannels);
    // Bypass and dry signal need a bus that exists on both sides; further input buses, such as a
    // side chain, have no output to go to.
    const int32_t shared = std::min(m_inputBusCount, m_outputBusCount);
    const int32_t active = std::min(m_bandCount, GetBandPluginCount());

    // In a chain the next band reads these outputs, so a bypassed band has to hand its input on.
    if (bypassed && serial)
    {
        PutBuses(bandInputs, bandOutputs, shared, channels, stride, frames, false);
        return;
    }
    // A muted band is still processed, so its inner state keeps up with the signal while its
    // result is left out below.
    if (!bypassed)
        m_bandPlugins[b]->ProcessBlock(bandInputs, bandOutputs, frames, GetTransport());

    // Mixes each band's own input back in as the dry signal, so this has to happen before the band
    // joins the sum.
    if ((m_mbFlags & kHasDryWet) && !bypassed)
    {
        const bool withDry = (m_mbFlags & kHasDryWet2) != 0;
        const bool delayed = !serial && (m_mbOptions & kLatencyCompensation) && m_bandDryDelayed &&
                             band < m_bandDryDelays.BandCount();
        const bool moving = gains.wetMoving || (withDry && gains.dryMoving);
        for (int32_t k = 0; k < shared; ++k)
            for (int32_t c = 0; c < channels; ++c)
            {
                float* out = Channel(bandOutputs, k, stride, c);
                const float* dry = Channel(bandInputs, k, stride, c);
                if (!out || !dry)
                    continue;
                if (delayed)
                {
                    const int32_t line = k * channels + c;
                    if (line < m_bandDryDelays.LineCount(band))
                    {
                        // Runs for every piece, even when the dry share is 0, so the line holds
                        // recent samples once the dry signal is wanted again. The scratch holds
                        // one channel, so it must be mixed before the loop goes on.
                        m_bandDryDelays.Line(band, line).Process(dry, m_dryScratch.Data(), frames);
                        dry = m_dryScratch.Data();
                    }
                }
                // Shortcut for constant shares without a delay: at wet 1 and dry 0 the band's
                // output is not touched at all.
                if (!delayed && !moving)
                {
                    if (withDry)
                    {
                        if (std::fabs(gains.wetStart - 1.0f) >= kTolerance)
                            YVec::MultiplyConstant(out, gains.wetStart, frames);
                        if (std::fabs(gains.dryStart) >= kTolerance)
                            YKernels::AddScaled(out, dry, frames, gains.dryStart);
                    }
                    else if (std::fabs(gains.wetStart - 1.0f) >= kTolerance)
                    {
                        // One control sets both shares, which add up to 1: a wet value of 0.3
                        // keeps 0.3 of the band and takes 0.7 of the dry signal.
                        YKernels::MixInto(out, dry, frames, gains.wetStart, 1.0f - gains.wetStart);
                    }
                    continue;
                }
                if (withDry)
                {
                    if (std::fabs(gains.wetStep) >= kTolerance || std::fabs(gains.dryStep) >= kTolerance)
                        YKernels::MixRamped(out, out, dry, frames, gains.wetStart, gains.wetStep, gains.dryStart,
                                            gains.dryStep);
                    else
                        YKernels::MixInto(out, dry, frames, gains.wetStart, gains.dryStart);
                }
                else if (std::fabs(gains.wetStep) >= kTolerance)
                {
                    // The dry share moves by the opposite step, so the two add up to 1 on every
                    // sample: while wet goes from 0.2 to 0.6, dry goes from 0.8 to 0.4.
                    YKernels::MixRamped(out, out, dry, frames, gains.wetStart, gains.wetStep, 1.0 - gains.wetStart,
                                        -static_cast<double>(gains.wetStep));
                }
                else
                {
                    YKernels::Mix(out, out, dry, frames, gains.wetStart, 1.0f - gains.wetStart);
                }
            }
    }

    if (serial)
        return;
    if (active >= 2)
    {
        // A muted band adds nothing, and a band that wrote directly into the sums must not be
        // added a second time.
        if (bandOutputs == sums || muted)
            return;
        // A bypassed band did not run, so bandOutputs may still hold another band; its unprocessed
        // share of the split is added instead, which keeps the sum complete.
        PutBuses(bypassed ? bandInputs : bandOutputs, sums, bypassed ? shared : m_outputBusCount, channels, stride,
                 frames, true);
        return;
    }
    // One band: its outputs are the plug-in's outputs, or the master's input.
    if (muted)
    {
        for (int32_t k = 0; k < m_outputBusCount; ++k)
            for (int32_t c = 0; c < channels; ++c)
                if (float* out = Channel(bandOutputs, k, stride, c))
                    YVec::Zero(out, frames);
    }
    else if (bypassed)
    {
        PutBuses(bandInputs, bandOutputs, shared, channels, stride, frames, false);
    }
}

// Sends the bypassed samples of one channel in place through the all-passes of the analog
// crossover; for other crossover types or a single band they stay as they are. Filter state is
// kept per channel, so a caller must use the same channel index from block to block.
void YAudioPluginMB::ProcessBypassed(float* samples, int32_t frames, int32_t channel)
{
    YCatchAll::Run("YAudioPluginMB::ProcessBypassed", [&] {
        const int32_t active = std::min(m_bandCount, GetBandPluginCount());
        if (!samples || frames <= 0 || active < 2 || m_crossoverType != kAnalog || m_analogCrossover.Mode() < 2)
            return;
        if (channel < 0 || channel >= static_cast<int32_t>(m_analogCrossoverStates.size()))
            return;
        m_analogCrossover.ProcessAllPasses(*m_analogCrossoverStates[static_cast<size_t>(channel)], samples, frames);
    });
}

void YAudioPluginMB::ProcessUpdate()
{
    YCatchAll::Run("YAudioPluginMB::ProcessUpdate", [&] {
        // With no window or a closed editor nothing is analysed.
        if ((m_mainWindow == nullptr && m_detachedWindow == nullptr) || !IsEditorOpen())
            return;
        YAudioPlugin::ProcessUpdate();
        // The band spectra: what the blocks fed the analyzer is analysed here, on the display side,
        // and its displays repaint.
        if ((m_mbFlags & kBandCountFollowsPlugins) == 0)
            m_analyzer.UpdateDisplay();
    });
}

// Called by a band while ProcessPiece runs it. The gains of all bands are merged by taking the
// smallest factor for each sample: 0.5 from one band and 0.8 from another give 0.5, and 1.0 means
// no reduction. Callers that are not a band in use are ignored, as are pieces longer than the
// buffer.
void YAudioPluginMB::ReceiveChildGainReduction(YAudioPlugin& band, float** gains, int32_t frames, int32_t)
{
    const int32_t c = std::min(2, m_activeChannelCount);
    int32_t b = -1;
    for (int32_t i = 0; i < GetBandPluginCount(); ++i)
        if (m_bandPlugins[static_cast<size_t>(i)].get() == &band)
            b = i;
    if (b < 0 || b >= m_bandCount || c <= 0 || frames > m_scratchFrames)
        return;
    // Dropping the pointer makes a muted band count as one without reduction.
    if (m_bandMuteParameters[static_cast<size_t>(b)]->IsOn())
        gains = nullptr;
    const bool bypassed = band.m_bypass.IsOn();
    for (int32_t j = 0; j < c; ++j)
    {
        float* destination = m_gainReduction.Data() + static_cast<std::ptrdiff_t>(j) * m_scratchFrames;
        const float* source = gains && !bypassed ? gains[j] : nullptr;
        // The first report of a piece overwrites the buffer, so nothing from the previous piece
        // remains. That need not be band 0, which does not run while it is bypassed here.
        if (b == 0 || !m_gainReductionReported)
        {
            if (source)
                YVec::Copy(source, destination, frames);
            else
                std::fill(destination, destination + frames, 1.0f);
        }
        else if (source)
        {
            for (int32_t i = 0; i < frames; ++i)
                destination[i] = std::min(destination[i], source[i]);
        }
    }
    m_gainReductionReported = true;
}

// Passes the merged curve up as if this plug-in were a band of its parent; without a report or a
// parent it does nothing.
void YAudioPluginMB::ReportGainReduction(int32_t frames) noexcept
{
    if (!m_gainReductionReported || !m_parent)
        return;
    // The second channel starts at m_scratchFrames and not at frames, matching the layout written
    // by ReceiveChildGainReduction. The next piece overwrites these buffers.
    float* buffers[2] = {m_gainReduction.Data(), m_gainReduction.Data() + m_scratchFrames};
    m_parent->ReceiveChildGainReduction(*this, buffers, frames, std::min(2, m_activeChannelCount));
}
