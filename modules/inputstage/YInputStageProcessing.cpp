/*
 * Runs one block of the input stage and decides whether a block would leave the audio as it is.
 * The channel panoramas bring the inputs into the outputs, and every later stage works on the
 * outputs in place, so the order of the calls is the order of the sound. The DC blocker and delay
 * lines carry per-channel memory from one block to the next. Flags derived elsewhere, such as
 * those of the detectors, are only read here.
 */
#include "modules/inputstage/YInputStageModule.h"

#include "kernels/YKernels.h"
#include "modules/contract/YModuleParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{


/// A sample the stateful stages can take: not-a-number and infinities count as silence, so one
/// bad sample cannot stay in a filter's or detector's memory for good.
inline double Finite(float x) noexcept
{
    return std::isfinite(x) ? static_cast<double>(x) : 0.0;
}

} // namespace

void YInputStageModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames <= 0)
        return;
    // One transport switch and one rendering switch apply to a block, and either of them alone
    // silences it. The early return skips every stage, so delay lines and filter memories stay as
    // they were and a newly parsed expression waits for the next audible block.
    const bool playing = (GetTransport().flags & YTransportInfo::kPlaying) != 0;
    const bool silence = (playing ? m_silencePlaybackOn.IsOn() : m_silencePlaybackOff.IsOn()) ||
                         (IsOffline() ? m_silenceOffline.IsOn() : m_silenceOnline.IsOn());
    if (silence)
    {
        ClearOutputs(outputs, frames);
        return;
    }
    // The swap comes before the store, so the flag describes the expression this very block will
    // run. With the panel on but no parsed expression present, the flag is false and the stage is
    // skipped.
    m_parsed.Update();
    m_expressionActive.store(m_expression.IsOn() && m_parsed.Current() != nullptr, std::memory_order_relaxed);

    const int32_t channels = m_activeChannelCount;
    if (inputs)
        ApplyChannelPanParameters(m_panoramaLeft, m_panoramaRight, inputs, outputs, frames, false);
    ApplyGainParameter(m_volume, outputs, frames, 1.0);
    ApplyGainParameter(m_gain, outputs, frames, 1.0);
    MixGainParameterChannel(m_volumeLeft, outputs[0], outputs[0], frames, 1.0, false);
    if (channels >= 2)
    {
        MixGainParameterChannel(m_volumeRight, outputs[1], outputs[1], frames, 1.0, false);
        ApplyBalanceWidthParameters(m_panorama, m_panoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], frames,
                                    false);
    }

    const int32_t stateChannels = StateChannels();
    bool delaying = false;
    if (m_delay.IsOn() && !m_reportLatency.IsOn())
    {
        // With room for 4800 samples, a setting of 10000 runs as 4800 for now. A length of 0
        // leaves the lines untouched, and the block passes undelayed.
        int32_t length = DelayLength();
        // Beyond the room the lines have, held to it until the timer's set-up makes more (the
        // change asked for it).
        length = std::min(length, m_delayRoom.load(std::memory_order_relaxed));
        if (length >= 1)
        {
            delaying = true;
            for (int32_t c = 0; c < stateChannels; ++c)
                m_delayLines[static_cast<std::size_t>(c)]->SetLength(length);
        }
    }
    if (m_dcBlocker.IsOn())
        ProcessDCBlocker(outputs, frames);

    if (m_invertLeft.IsOn())
        YKernels::Negate(outputs[0], frames);
    if (channels >= 2)
    {
        if (m_invertRight.IsOn())
            YKernels::Negate(outputs[1], frames);
        if (m_swap.IsOn())
            YKernels::Swap(outputs[0], outputs[1], frames);
    }
    // The lengths were set above, but the audio enters the lines only here, so they hold samples
    // already filtered, inverted and swapped.
    if (delaying)
        for (int32_t c = 0; c < stateChannels; ++c)
            m_delayLines[static_cast<std::size_t>(c)]->ProcessInPlace(outputs[c], frames);

    if (m_rmsActive)
        ProcessRMS(outputs, frames);
    if (m_envelopeActive)
        ProcessEnvelope(outputs, frames);
    if (m_math.IsOn())
        ProcessMath(outputs, frames);
    if (IsExpressionActive())
        ProcessExpression(outputs, frames);
    // Coding needs exactly two channels, whereas the swap above also works on the first two of a
    // larger layout.
    if (channels == 2 && m_coder.IsOn())
        ProcessCoder(outputs, frames);
}

bool YInputStageModule::PassesAudioUnchanged() const noexcept
{
    using namespace YModuleParameters;
    // The stage flags are read afresh on each call; only the verdict on gains and panoramas is
    // kept. A running stage ends the test before that verdict is asked for.
    const bool stagesOff = StageSwitchesOff() && !m_rmsActive && !m_envelopeActive && !IsExpressionActive();
    return stagesOff && m_restVerdict.Get(*this, [this](bool& keep) {
               keep = AreCountedAt(*this, m_panoramaLeft, m_panoramaRight, m_volume, m_gain, m_volumeLeft,
                                   m_volumeRight, m_panorama, m_panoramaLaw);
               // The pan law may have any value as long as it is at rest, because the panorama
               // itself must be centred.
               return IsPannedAt(m_panoramaLeft, -1.0) && IsPannedAt(m_panoramaRight, 1.0) &&
                      IsUnitySquared(m_volume) && IsUnityDecibels(m_gain) && IsUnitySquared(m_volumeLeft) &&
                      IsUnitySquared(m_volumeRight) && IsPannedAt(m_panorama, 0.0) && IsAtRest(m_panoramaLaw);
           });
}

bool YInputStageModule::StageSwitchesOff() const noexcept
{
    // Copying the bytes reads all sixteen without breaking aliasing rules. One nonzero byte
    // anywhere makes the combined word nonzero.
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, m_stageSwitches.data(), sizeof first);
    std::memcpy(&second, m_stageSwitches.data() + sizeof first, sizeof second);
    return (first | second) == 0;
}

void YInputStageModule::ProcessDCBlocker(float** channels, int32_t frames) noexcept
{
    const double quality = m_dcQuality.GetApplied();
    // The pole sits at 0.995 (0 %) to 0.999 (100 %) whatever the sample rate.
    const double pole = 0.995 + 0.004 * quality;
    // Choice 0 runs one stage and choice 5 runs six. The clamp also keeps the stage index within
    // the fixed arrays of DCBlockerState.
    const int32_t stages = std::clamp(m_dcAttenuation.Value().Get() + 1, 1, kMaxDCStages);
    const int32_t count = StateChannels();
    for (int32_t c = 0; c < count; ++c)
    {
        DCBlockerState& state = m_dcStates[static_cast<std::size_t>(c)];
        state.stages = stages;
        state.quality = quality;
        float* x = channels[c];
        // Each stage filters the whole block in place, so the next one reads its result. From
        // cleared memory at 50 % quality (pole 0.997), a constant input of 1 leaves the first
        // stage as 1, 0.997, 0.994 and so on towards 0.
        for (int32_t s = 0; s < stages; ++s)
        {
            double previousInput = state.previousInput[s];
            double previousOutput = state.previousOutput[s];
            for (int32_t i = 0; i < frames; ++i)
            {
                // y[i] = x[i] - x[i - 1] + R y[i - 1]
                const double input = Finite(x[i]);
                previousOutput = input - previousInput + pole * previousOutput;
                previousInput = input;
                // The feedback stays in double precision; only the sample handed on is rounded to
                // float.
                x[i] = static_cast<float>(previousOutput);
            }
            state.previousInput[s] = previousInput;
            state.previousOutput[s] = previousOutput;
        }
    }
}

void YInputStageModule::ProcessCoder(float** channels, int32_t frames) noexcept
{
    float* left = channels[0];
    float* right = channels[1];
    switch (m_coderMode.Value().Get())
    {
    case 0:
        YKernels::StereoToMidSide(left, right, left, right, frames);
        break;
    case 1:
        YKernels::MidSideToStereo(left, right, left, right, frames);
        break;
    case 2:
        // The sum is complete before either channel is written, so working in place is fine: 0.8
        // and 0.2 give 0.5 on both sides here, and 0.3 in the difference mode below.
        for (int32_t i = 0; i < frames; ++i)
            left[i] = right[i] = (left[i] + right[i]) * 0.5f;
        break;
    case 3:
        for (int32_t i = 0; i < frames; ++i)
            left[i] = right[i] = (left[i] - right[i]) * 0.5f;
        break;
    case 4:
        for (int32_t i = 0; i < frames; ++i)
            right[i] = left[i];
        break;
    case 5:
        for (int32_t i = 0; i < frames; ++i)
            left[i] = right[i];
        break;
    default:
        break;
    }
}
