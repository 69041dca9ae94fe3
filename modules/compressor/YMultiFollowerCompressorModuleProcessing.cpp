#include "modules/compressor/YFollowerCombiner.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "foundation/core/YTryLock.h"
#include "modules/contract/YModuleParameters.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

void YMultiFollowerCompressorModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (m_scratchLength <= 0 || m_activeChannelCount != m_channelCount)
    {
        CopyInputsToOutputs(inputs, outputs, frames);
        return;
    }
    if (frames <= 0)
        return;
    // The scratch was sized at set-up: a block it holds goes through in one piece on the host's own
    // channel tables, a longer block in pieces of that length.
    if (frames <= m_scratchLength)
        ProcessPiece(inputs, outputs, frames);
    else
        ProcessInPieces(inputs, outputs, frames);
}

void YMultiFollowerCompressorModule::ProcessInPieces(float** inputs, float** outputs, int32_t frames)
{
    const int32_t busCount = std::max(1, m_inputBusesInUse);
    float* in[2 * kMaxPieceChannels];
    float* out[kMaxPieceChannels];
    const int32_t inputCount = std::min(busCount * m_busStride, 2 * kMaxPieceChannels);
    const int32_t c = std::min(m_channelCount, kMaxPieceChannels);
    for (int32_t offset = 0; offset < frames; offset += m_scratchLength)
    {
        const int32_t n = std::min(m_scratchLength, frames - offset);
        for (int32_t i = 0; i < inputCount; ++i)
            in[i] = inputs[i] + offset;
        for (int32_t i = 0; i < c; ++i)
            out[i] = outputs[i] + offset;
        ProcessPiece(in, out, n);
    }
}

// Expanded into its only caller, the block.
[[gnu::always_inline]] inline void YMultiFollowerCompressorModule::PublishCurves(float** outputs, int32_t n, int32_t c)
{
    const int32_t m = m_engine.FilledRecordCount();
    float** curves = m_curvePointers.data();
    if (m_engine.m_keepLevel)
    {
        for (int32_t i = 0; i < c; ++i)
            curves[i] = m_engineChannels[i % m].levelBuffer.Data();
        SendDetectorSignals(curves, n, c);
    }
    for (int32_t i = 0; i < c; ++i)
        curves[i] = m_engineChannels[i % m].gainBuffer.Data();
    const auto offset = static_cast<float>(YGainRamp::DecibelsToGain(m_grOffset.GetApplied()));
    if (std::fabs(offset - 1.0f) >= 1e-10f)
        for (int32_t i = 0; i < m && i < c; ++i)
            YVec::MultiplyConstant(curves[i], offset, curves[i], n);
    {
        // The editor fills the meter slots under its lock, so they are read only while it is held; a
        // busy lock drops this block's output and reduction meter data.
        const YTryLock editor(GetGUILock());
        if (editor.Held())
            FeedMeter(kOutputMeter, outputs, n, c);
        YTimeGraphSource* reduction = editor.Held() ? m_meterSources[kGainReductionMeter] : nullptr;
        if (reduction != nullptr && reduction->m_owner != nullptr)
        {
            const YTimeGraph& graph = *reduction->m_owner;
            const bool wanted = graph.IsSourceActive(*reduction) ||
                                (reduction->m_secondGraph != nullptr && reduction->m_secondGraph->IsSourceActiveStatic(*reduction));
            if (wanted)
                reduction->Push(curves, n, std::min(c, graph.GetShownChannels()));
        }
    }
    if (m_publishGainBuffers)
        SendExtraChannelSignals(curves, n, c);
}

void YMultiFollowerCompressorModule::ProcessPiece(float** inputs, float** outputs, int32_t n)
{
    const int32_t c = m_channelCount;
    // The switches as this block takes them, each read once (the editor may move them meanwhile).
    const bool eqPre = m_eqPre.IsOn();
    const bool inputSaturator = m_saturators[0].m_enabled.IsOn();
    const bool unityGains = GainsRestAtUnity();
    // With the input gain at unity, an input saturator that comes first reads the inputs itself.
    const bool saturatorReadsInputs = unityGains && inputSaturator && !eqPre;
    if (!unityGains)
        MixGainParameter(m_gainIn, inputs, outputs, n, 1.0, false);
    else if (!saturatorReadsInputs)
        CopyInputsToOutputs(inputs, outputs, n);
    const double inputGain = YGainRamp::DecibelsToGain(m_gainIn.GetApplied());

    // The side chain is the second input bus; without one the followers read the main inputs.
    for (int32_t i = 0; i < c; ++i)
        m_sideChainPointers[static_cast<std::size_t>(i)] = m_inputBusesInUse >= 2 ? inputs[m_busStride + i] : inputs[i];
    float** sideChain = m_sideChainPointers.data();
    {
        // The meters see the raw inputs; a busy editor lock drops this block's meter data.
        const YTryLock editor(GetGUILock());
        if (editor.Held())
        {
            FeedMeter(kInputMeter, inputs, n, c);
            if (m_inputBusesInUse >= 2)
                FeedMeter(kSideChainMeter, inputs + m_busStride, n, c);
        }
    }

    if (eqPre)
        RunEqualizer(outputs, sideChain, n, c);
    // A stage that is off does nothing: it is not called.
    if (inputSaturator)
        m_saturators[0].Process(*this, m_dcBlocker, m_shaperStates[0].get(), m_dcStates[0].get(),
                                saturatorReadsInputs ? inputs : outputs, outputs, n, c, m_dryWet, false);
    const bool sameLevels = RunFollowers(outputs, sideChain, n, c, inputGain);
    // Levels that are one for all channels are read as one buffer (the first channel's, which the
    // last follower may have filled alone): the engine computes their gain once without comparing
    // them.
    const float* const* levels = m_accumulatorPointers.data();
    if (sameLevels)
        levels = m_sharedLevelPointers.data();
    // The level markers of the transfer graph read each channel's level after the block.
    for (int32_t i = 0; i < c && i < kMaxPieceChannels; ++i)
        m_channelLevels[i].store(levels[i][n - 1], std::memory_order_relaxed);
    m_levelChannels.store(std::min(c, kMaxPieceChannels), std::memory_order_relaxed);
    // The engine keeps its detector level only for a parent that reads it (PublishCurves passes
    // it on as SendDetectorSignals does).
    m_engine.m_keepLevel = m_publishDetectorLevels && m_parent != nullptr && m_reportsLevel;
    m_engine.Process(outputs, outputs, levels, n, c, m_engineChannels.get(), false);
    if (!eqPre)
        RunEqualizer(outputs, sideChain, n, c);
    if (m_saturators[1].m_enabled.IsOn())
        m_saturators[1].Process(*this, m_dcBlocker, m_shaperStates[1].get(), m_dcStates[1].get(), outputs, outputs,
                                n, c, m_dryWet, true);
    if (!unityGains)
    {
        ApplyGainParameterPow(m_postSatGain, outputs, n, 1.0, m_dryWet, m_postSatPower);
        ApplyGainParameter(m_finalGain, outputs, n, 1.0);
    }
    PublishCurves(outputs, n, c);
}

bool YMultiFollowerCompressorModule::GainsRestAtUnity() noexcept
{
    return m_unityGainsVerdict.Get(*this, [this](bool& keep) {
        using namespace YModuleParameters;
        // A gain on its way to a new value asks again at the next block.
        keep = AreCountedAt(*this, m_gainIn, m_postSatGain, m_finalGain) && IsAtRest(m_gainIn) &&
               IsAtRest(m_postSatGain) && IsAtRest(m_finalGain);
        return IsUnityDecibels(m_gainIn) && IsUnityDecibels(m_postSatGain) && IsUnityDecibels(m_finalGain);
    });
}

void YMultiFollowerCompressorModule::FeedMeter(MeterSource meter, float** channels, int32_t n, int32_t c) noexcept
{
    YTimeGraphSource* source = m_meterSources[meter];
    if (source == nullptr || source->m_owner == nullptr || !source->m_owner->IsSourceActiveStatic(*source))
        return;
    source->Push(channels, n, std::min(c, source->m_owner->GetShownChannels()));
}

void YMultiFollowerCompressorModule::RunEqualizer(float** outputs, float** sideChain, int32_t n, int32_t c)
{
    if (!m_eq.IsOn())
        return;
    // A parameter update or an edit asks for a rebuild; it happens before the next pass, or, while
    // the editor holds the equalizer, before a later one.
    m_equalizer.RebuildIfDue();
    m_equalizer.Process(outputs, sideChain, n, c);
}

// Expanded into its only caller, the block.
[[gnu::always_inline]] inline bool YMultiFollowerCompressorModule::RunFollowers(float** outputs, float** sideChain,
                                                                                int32_t n, int32_t c, double inputGain)
{
    float** accumulator = m_accumulatorPointers.data();
    float** detector = m_detectorPointers.data();
    bool first = true;
    bool sameLevels = c > 1;
    // The followers after the last enabled one are off: the update that enables them sets it.
    for (int32_t k = 0; k <= m_lastFollower; ++k)
    {
        FollowerState& state = m_followerStates[k];
        if (!state.enabled)
            continue;
        const YCompressorFollower& follower = m_followers[k];
        const bool fromSideChain = follower.m_sideChain.IsOn();
        float** source = fromSideChain ? sideChain : outputs;
        const auto scale = static_cast<float>((fromSideChain ? inputGain : 1.0) * m_detectorDrive);
        // Unfiltered and untransformed, the follower reads its source itself and takes the scale
        // with its squares.
        const bool direct = !state.transformInOn && state.sideChainFilter.CopiesOnly(true);
        if (!direct)
        {
            for (int32_t i = 0; i < c; ++i)
            {
                YVec::MultiplyConstant(source[i], scale, detector[i], n);
                state.sideChainFilter.Process(state.filterChannels[i], detector[i], detector[i], n, true);
            }
        }
        if (state.transformInOn)
        {
            state.transformInCurve.Build(state.transformIn, false, false);
            for (int32_t i = 0; i < c; ++i)
                YFollowerCombiner::MapMagnitude(state.transformInCurve, detector[i], n);
        }
        float** level = first ? accumulator : detector;
        const double link = follower.m_linkChannels.GetApplied();
        // A linked follower leaves one level in every channel; a delay line may still hold a
        // different past per channel (the lines share their length: the update sets them together).
        const bool linkedAlike = YEnvelopeFollower::LinksFully(link) && state.delays[0].RequestedLength() <= 0;
        // The last follower of a block whose levels stay one for all channels works on the first
        // channel alone: the maps, the undelayed lines (which leave a level as it is) and the
        // combination would give every other channel the same bits, and every reader takes the
        // levels as one buffer then (sameLevels).
        const bool firstChannelOnly = k == m_lastFollower && sameLevels && linkedAlike;
        const int32_t levelChannels = firstChannelOnly ? 1 : c;
        state.follower.ProcessLinked(direct ? source : detector, level, n, c, state.channels.get(), link,
                                     direct ? scale : 1.0f, !firstChannelOnly);
        sameLevels = sameLevels && linkedAlike;
        if (state.transformOn)
        {
            state.transformCurve.Build(state.transform, false, false);
            for (int32_t i = 0; i < levelChannels; ++i)
                YFollowerCombiner::Map(state.transformCurve, level[i], n);
        }
        if (follower.m_invert.IsOn())
            for (int32_t i = 0; i < levelChannels; ++i)
                YFollowerCombiner::Invert(level[i], n);
        for (int32_t i = 0; i < levelChannels; ++i)
            state.delays[i].ProcessInPlace(level[i], n);
        if (!first)
        {
            const int32_t operation = follower.m_operation.Value().Get();
            const auto depth = static_cast<float>(follower.m_depth.GetApplied());
            for (int32_t i = 0; i < levelChannels; ++i)
                YFollowerCombiner::Combine(accumulator[i], detector[i], n, operation, depth);
        }
        first = false;
    }
    if (first)
        for (int32_t i = 0; i < c; ++i)
            YVec::Zero(accumulator[i], n);
    return sameLevels;
}
