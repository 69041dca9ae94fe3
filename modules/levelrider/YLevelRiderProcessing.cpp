#include "modules/levelrider/YLevelRiderModule.h"

#include "dsp/dynamics/detail/YNonFinite.h"
#include "kernels/YKernels.h"
#include "kernels/math/YFastMath.h"
#include "modules/contract/YModuleParameters.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

/// The target level without a side chain, in decibels.
constexpr float kTargetLevel = -20.0f;
/// The lowest side-chain level the target follows, in decibels.
constexpr float kBackgroundFloor = -40.0f;
/// Mean squares below this count as this (-150 dB) before the logarithm.
constexpr float kPowerFloor = 1e-15f;
/// 10 / ln 10: natural logarithm of a power to decibels.
constexpr float kPowerToDecibels = 4.342944819032518f;
/// ln 10 / 20: decibels of a gain to its natural logarithm.
constexpr float kDecibelsToLn = 0.11512925464970228f;

} // namespace

void YLevelRiderModule::PrepareSetupAside(const SetupAhead& ahead)
{
    const double rate = ahead.rate > 0.0 ? ahead.rate : 48000.0;
    // The set-up's parameters start from their values: its windows are those of the values.
    const Timing room = RoomFor(rate);
    const Timing timing = TimingOf(rate, m_speedMode.Value().Get(), m_speed.Value().Get(),
                                   m_backgroundFast.Value().Get(), m_lookAhead.Value().Get());
    AveragesAside prepared;
    prepared.gainRoom = room.window;
    prepared.backgroundRoom = room.backgroundWindow;
    prepared.gainWindow = std::min(timing.window, room.window);
    prepared.backgroundWindow = std::min(timing.backgroundWindow, room.backgroundWindow);
    // Reserved, so a window moves within the room as the set-up's would; a new length starts
    // from silence.
    prepared.gain = std::make_unique<YMovingAverage>();
    prepared.gain->Reserve(prepared.gainRoom);
    prepared.gain->SetLength(prepared.gainWindow);
    prepared.background = std::make_unique<YMovingAverage>();
    prepared.background->Reserve(prepared.backgroundRoom);
    prepared.background->SetLength(prepared.backgroundWindow);
    m_averagesAside.Offer(std::move(prepared));

    // The lines and the window as SetupChannels reserves and stops them and UpdateParameters then
    // starts them from silence at the look-ahead (a line of one sample without it).
    LookAheadAside lookAhead;
    lookAhead.room = room.window;
    lookAhead.length = std::clamp(timing.lookAhead, 1, room.window);
    lookAhead.delayLines.resize(static_cast<std::size_t>(std::max(ahead.channels, 1)));
    for (std::unique_ptr<YDelayLine>& line : lookAhead.delayLines)
    {
        line = std::make_unique<YDelayLine>();
        line->Reserve(lookAhead.room);
        line->SetLength(lookAhead.length);
    }
    lookAhead.holdWindow.Reserve(lookAhead.room);
    lookAhead.holdWindow.SetLength(lookAhead.length, true);
    m_lookAheadAside.Offer(std::move(lookAhead));
}

void YLevelRiderModule::ReleaseSetupAside()
{
    m_averagesAside.Release();
    m_lookAheadAside.Release();
}

void YLevelRiderModule::SetupChannels()
{
    YAudioPlugin::SetupChannels();
    const int32_t channels = std::max(m_activeChannelCount, 1);
    const double rate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 48000.0;
    // Room for the longest windows the Speed mode in force gives (every Speed, Fast and
    // Look-ahead), not for those of every mode: another mode that needs more asks for a set-up.
    m_room = RoomFor(rate);

    YLoudnessWeighting::Design(m_weighting, rate);
    // The pair made from the new coefficients; the states start from silence just below.
    m_weightingPair = m_weighting[0].GetPairLayout(m_weighting[1], nullptr, nullptr);
    m_mainStates.assign(static_cast<std::size_t>(channels), DetectorState{});
    m_sideStates.assign(static_cast<std::size_t>(channels), DetectorState{});
    m_highPassOn = false;
    m_lowPassOn = false;

    m_timing = ComputeTiming(rate);
    const int32_t gainWindow = std::min(m_timing.window, m_room.window);
    const int32_t backgroundWindow = std::min(m_timing.backgroundWindow, m_room.backgroundWindow);
    // Averages made for this room and these windows apart from the blocks come in one swap; those
    // given up are freed after the locks.
    const bool taken = m_averagesAside.Take([&](AveragesAside& aside) {
        if (aside.gainRoom != m_room.window || aside.backgroundRoom != m_room.backgroundWindow ||
            aside.gainWindow != gainWindow || aside.backgroundWindow != backgroundWindow)
            return false;
        std::swap(m_gainAverage, aside.gain);
        std::swap(m_backgroundAverage, aside.background);
        return true;
    });
    if (!taken)
    {
        m_gainAverage->Reserve(m_room.window);
        m_backgroundAverage->Reserve(m_room.backgroundWindow);
        m_gainAverage->SetLength(gainWindow);
        m_gainAverage->Reset();
        m_backgroundAverage->SetLength(backgroundWindow);
        m_backgroundAverage->Reset();
    }
    m_heldGain = 0.0f;
    m_lookAheadActive = false;
    m_backgroundGain.SetRampStart(m_backgroundGain.GetApplied());

    // Lines and a window made for this room, look-ahead and channel count apart from the blocks
    // come in one swap, already silent at the length UpdateParameters gives them; those given up
    // are freed after the locks.
    const int32_t lookAheadLength = std::clamp(m_timing.lookAhead, 1, m_room.window);
    const bool lookAheadTaken = m_lookAheadAside.Take([&](LookAheadAside& aside) {
        if (aside.room != m_room.window || aside.length != lookAheadLength ||
            aside.delayLines.size() != static_cast<std::size_t>(channels))
            return false;
        std::swap(m_delayLines, aside.delayLines);
        std::swap(m_holdWindow, aside.holdWindow);
        return true;
    });
    if (lookAheadTaken)
        return;
    m_holdWindow.Reserve(m_room.window);
    m_holdWindow.SetLength(lookAheadLength, true);
    m_delayLines.resize(static_cast<std::size_t>(channels));
    for (std::unique_ptr<YDelayLine>& line : m_delayLines)
    {
        if (!line)
            line = std::make_unique<YDelayLine>();
        line->Reserve(m_room.window);
        line->Stop();
    }
}

void YLevelRiderModule::UpdateParameters()
{
    if (m_mainStates.empty())
        return;
    const double rate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 48000.0;
    m_timing = ComputeTiming(rate);
    // A Speed mode whose windows outgrow the room asks the interface's timer for the set-up that
    // makes it; until then the windows are held to the room.
    const Timing room = RoomFor(rate);
    if (room.window > m_room.window || room.backgroundWindow > m_room.backgroundWindow)
        RequestDeferredSetup();
    const int32_t lookAhead = std::min(m_timing.lookAhead, m_room.window);
    // The histories are decibel levels and gains: they stretch with their signs.
    m_gainAverage->ResizeKeepingContent(std::min(m_timing.window, m_room.window), true);
    m_backgroundAverage->ResizeKeepingContent(std::min(m_timing.backgroundWindow, m_room.backgroundWindow), true);
    if (lookAhead > 0)
    {
        for (std::unique_ptr<YDelayLine>& line : m_delayLines)
            line->SetLength(lookAhead);
        m_holdWindow.SetLength(lookAhead, false);
        m_lookAheadActive = true;
    }
    else
    {
        for (std::unique_ptr<YDelayLine>& line : m_delayLines)
        {
            line->SetLength(1);
            line->Clear();
        }
        m_lookAheadActive = false;
    }

    const double highPass = m_highPass.GetApplied();
    const bool highPassOn = highPass - 1e-10 > 20.0 && highPass <= 0.499 * rate;
    if (highPassOn)
        m_highPassFilter.Set(YBiquadFilter::kHighPass, 0.0, highPass, rate, m_highPassQ.GetApplied());
    const double lowPass = m_lowPass.GetApplied();
    const bool lowPassOn = lowPass < 19999.9999999999 && lowPass <= 0.499 * rate;
    if (lowPassOn)
        m_lowPassFilter.Set(YBiquadFilter::kLowPass, 0.0, lowPass, rate, m_lowPassQ.GetApplied());
    // A filter that comes back on starts from silence, not from the memory it had when it went off.
    for (std::vector<DetectorState>* states : {&m_mainStates, &m_sideStates})
        for (DetectorState& state : *states)
        {
            if (highPassOn && !m_highPassOn)
                state.highPass = YBiquadState{};
            if (lowPassOn && !m_lowPassOn)
                state.lowPass = YBiquadState{};
        }
    m_highPassOn = highPassOn;
    m_lowPassOn = lowPassOn;
}

void YLevelRiderModule::FilterDetector(DetectorState& state, float* x, int32_t frames) noexcept
{
    if (m_highPassOn)
        YKernels::ProcessBiquadFloat(&m_highPassFilter, &state.highPass, x, x, frames);
    if (m_lowPassOn)
        YKernels::ProcessBiquadFloat(&m_lowPassFilter, &state.lowPass, x, x, frames);
}

// Expanded in the chunk's pass, so that the measurement keeps no frame of its own.
[[gnu::always_inline]] inline void YLevelRiderModule::MeasureLevel(float* const* channels, int32_t offset, DetectorState* states, float* level,
                                     float* scratch, int32_t frames, int32_t count) noexcept
{
    const int32_t n = count;
    int32_t c = 0;
    if (channels && n >= 2)
    {
        // A channel pair goes through the weighting at once, each channel as on its own.
        float* second = scratch + frames;
        static_assert(YLoudnessWeighting::kSections == 2, "the weighting is one pair");
        YKernels::ProcessPairCascadeStereo(m_weighting, m_weightingPair, states[0].weighting, states[1].weighting,
                                           channels[0] + offset, channels[1] + offset, scratch, second, frames);
        FilterDetector(states[0], scratch, frames);
        FilterDetector(states[1], second, frames);
        if (n == 2)
        {
            // The pair's mean square and its floor in one pass (the mean squares are finite, so
            // the values are the floor's).
            YKernels::SumOfSquaresFloored(level, scratch, second, frames, 0.5f, kPowerFloor);
            YFastMath::LnBlock(level, level, frames);
            return;
        }
        else
        {
            YVec::Square(scratch, level, frames);
            YVec::AddProduct(second, second, level, frames);
        }
        c = 2;
    }
    for (; c < n; ++c)
    {
        if (channels)
            YKernels::ProcessBiquadCascade(m_weighting, states[c].weighting, YLoudnessWeighting::kSections,
                                           channels[c] + offset, scratch, frames, 1);
        else
            YVec::Zero(scratch, frames);
        FilterDetector(states[c], scratch, frames);
        if (c == 0)
            YVec::Square(scratch, level, frames);
        else
            YVec::AddProduct(scratch, scratch, level, frames);
    }
    if (n > 2 || (n == 2 && !channels))
        YVec::MultiplyConstant(level, static_cast<float>(1.0 / n), frames);
    // The floor as a clamp without a top (the mean squares are finite).
    YKernels::Clamp(level, level, frames, kPowerFloor, std::numeric_limits<float>::infinity());
    YFastMath::LnBlock(level, level, frames);
}

void YLevelRiderModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames <= 0)
        return;
    const int32_t channels =
        static_cast<int32_t>(std::min(m_mainStates.size(), static_cast<std::size_t>(m_activeChannelCount)));
    const bool sideChainActive = m_sideChain.IsOn() || m_listenSideChain.IsOn();
    m_inputBusesInUse = sideChainActive ? 2 : 1;
    if (sideChainActive)
    {
        double start = 0.0;
        double step = 0.0;
        YModuleParameters::TakeRamp(m_backgroundGain, frames, start, step);
        m_backgroundGainStart = static_cast<float>(start);
        m_backgroundGainStep = static_cast<float>(step);
    }

    if (inputs && InputGainIsUnity())
    {
        // The copy a resting unity gain makes, with the non-finite samples silenced on the way (a
        // pair of channels apart from each other at once).
        int32_t c = 0;
        if (m_activeChannelCount >= 2 && inputs[0] && inputs[1] && inputs[0] != outputs[0] &&
            inputs[1] != outputs[1] && inputs[0] != outputs[1] && inputs[1] != outputs[0] && outputs[0] != outputs[1])
        {
            // A stereo input the parent names as another module's clamped output of this block
            // holds no infinite or NaN sample: the finite copy would copy it as it is.
            if (m_clampedInput && m_clampedInput->Matches(inputs, frames, 2))
                YKernels::CopyTwo(outputs[0], outputs[1], inputs[0], inputs[1], frames);
            else
                YKernels::FiniteCopyTwo(outputs[0], outputs[1], inputs[0], inputs[1], frames);
            c = 2;
        }
        for (; c < m_activeChannelCount; ++c)
        {
            if (inputs[c] && inputs[c] != outputs[c])
                YKernels::FiniteCopy(outputs[c], inputs[c], frames);
            else
                YNonFinite::Silence(outputs[c], frames);
        }
    }
    else
    {
        if (inputs)
            MixGainParameter(m_inputGain, inputs, outputs, frames, 1.0, false);
        else
            ClearOutputs(outputs, frames);
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            YNonFinite::Silence(outputs[c], frames);
    }
    if (channels == 0)
        return;

    if (m_listen.IsOn())
    {
        for (int32_t c = 0; c < channels; ++c)
            FilterDetector(m_mainStates[static_cast<std::size_t>(c)], outputs[c], frames);
        return;
    }
    float* const* sideChain = inputs && m_inputBusCount >= 2 ? inputs + m_busStride : nullptr;
    if (m_listenSideChain.IsOn())
    {
        for (int32_t c = 0; c < channels; ++c)
        {
            if (sideChain)
                YVec::Move(sideChain[c], outputs[c], frames);
            else
                YVec::Zero(outputs[c], frames);
            YNonFinite::Silence(outputs[c], frames);
            FilterDetector(m_sideStates[static_cast<std::size_t>(c)], outputs[c], frames);
        }
        return;
    }

    for (int32_t offset = 0; offset < frames; offset += kChunkFrames)
        RideChunk(sideChain, outputs, offset, std::min(kChunkFrames, frames - offset), channels, m_sideChain.IsOn());
    if (!OutputGainIsUnity())
        ApplyGainParameter(m_outputGain, outputs, frames, 1.0);
}

bool YLevelRiderModule::InputGainIsUnity() noexcept
{
    return m_inputUnityVerdict.Get(*this, [this](bool& keep) {
        using namespace YModuleParameters;
        // A gain on its way to a new value asks again at the next block.
        keep = AreCountedAt(*this, m_inputGain) && IsAtRest(m_inputGain);
        return IsUnityDecibels(m_inputGain);
    });
}

bool YLevelRiderModule::OutputGainIsUnity() noexcept
{
    return m_outputUnityVerdict.Get(*this, [this](bool& keep) {
        using namespace YModuleParameters;
        keep = AreCountedAt(*this, m_outputGain) && IsAtRest(m_outputGain);
        return RestsAtUnityGain(m_outputGain);
    });
}

void YLevelRiderModule::RideChunk(float* const* sideChain, float** outputs, int32_t offset, int32_t frames,
                                  int32_t channels, bool sideChainActive) noexcept
{
    float gain[kChunkFrames];
    float target[kChunkFrames];
    float scratch[2 * kChunkFrames];
    const bool ducking = sideChainActive && m_ducking.IsOn();

    // The main level in decibels, per sample.
    if (!ducking)
        MeasureLevel(outputs, offset, m_mainStates.data(), gain, scratch, frames, channels);

    float u = m_heldGain;
    bool targetIsConstant = true;
    if (sideChainActive)
    {
        MeasureLevel(sideChain, offset, m_sideStates.data(), target, scratch, frames, channels);
        YVec::MultiplyConstant(target, kPowerToDecibels, frames);
        if (m_backgroundGainStep != 0.0f)
        {
            YKernels::FillRamp(scratch, frames, m_backgroundGainStart + static_cast<double>(m_backgroundGainStep) * offset,
                               m_backgroundGainStep);
            YVec::Add(scratch, target, frames);
        }
        else
            YVec::AddConstant(target, m_backgroundGainStart, frames);
        const float sensitivity = static_cast<float>(m_backgroundSensitivity.GetApplied());
        if (ducking)
        {
            // The louder the side chain (from the quiet end up to -20 dB), the deeper the cut.
            const float quiet = -40.0f - 40.0f * sensitivity;
            YKernels::Clamp(target, target, frames, quiet, kTargetLevel);
            m_backgroundAverage->ProcessSigned(target, target, frames);
            YKernels::SubtractFromConstant(gain, target, frames, quiet);
            u = gain[frames - 1];
        }
        else
        {
            YKernels::ThresholdLower(target, target, frames, kBackgroundFloor);
            m_backgroundAverage->ProcessSigned(target, target, frames);
            // A target of -20 dB + sensitivity x (background + 20 dB).
            if (std::fabs(sensitivity - 1.0f) >= 1e-10f)
                YKernels::ScaleOffset(target, target, frames, sensitivity, 20.0f * sensitivity - 20.0f);
            targetIsConstant = false;
        }
    }

    if (!ducking)
    {
        // The gain toward the target while the level is above the noise floor; below it the
        // gate mode decides what the held gain does.
        u = YKernels::GainTowardTarget(gain, gain, targetIsConstant ? nullptr : target, frames, kPowerToDecibels,
                                       kTargetLevel, static_cast<float>(m_noiseFloor.GetApplied()),
                                       static_cast<float>(m_timing.gateRate), m_noiseGate.Value().Get(), u);
    }
    m_heldGain = u;

    const float range = static_cast<float>(m_range.GetApplied());
    // The gain scaled and held to the range, its moving mean and the mean from decibels to the
    // natural logarithm, in one pass per run of the window's ring.
    const float sensitivity = static_cast<float>(m_sensitivity.GetApplied());
    const float inverseLength = static_cast<float>(m_gainAverage->InverseLength());
    if (m_gainAverage->Length() == 0)
        YVec::Zero(gain, frames);
    for (int32_t i = 0, run = 0; i < frames && m_gainAverage->Length() > 0; i += run)
    {
        float* ring = m_gainAverage->NextRun(frames - i, run);
        const double sum = YKernels::ClampedMovingMeanRun(ring, gain + i, gain + i, run, m_gainAverage->Sum(), inverseLength,
                                                          0.0f, sensitivity, -range, range, kDecibelsToLn);
        m_gainAverage->EndRun(run, sum);
    }
    m_gainAverage->EndBlock();
    YFastMath::ExpBlock(gain, gain, frames);

    if (m_lookAheadActive)
    {
        if (m_hold.IsOn())
            for (int32_t i = 0; i < frames; ++i)
                gain[i] = -m_holdWindow.Push(-gain[i]);
        // The delayed audio times the gain, in one pass per channel (a pair at once).
        int32_t c = 0;
        if (channels >= 2)
        {
            YDelayLine::ProcessPairInPlaceTimes(*m_delayLines[0], *m_delayLines[1], outputs[0] + offset,
                                                outputs[1] + offset, gain, frames);
            c = 2;
        }
        for (; c < channels; ++c)
            m_delayLines[static_cast<std::size_t>(c)]->ProcessInPlaceTimes(outputs[c] + offset, gain, frames);
    }
    else
        for (int32_t c = 0; c < channels; ++c)
            YVec::Multiply(gain, outputs[c] + offset, frames);

    // Every channel's gain is the one curve.
    if (channels <= 2)
    {
        float* pair[2] = {gain, gain};
        SendExtraChannelSignals(pair, frames, channels);
        return;
    }
    float* signals[kMeterChannels];
    const int32_t meterChannels = std::min(channels, kMeterChannels);
    for (int32_t c = 0; c < meterChannels; ++c)
        signals[c] = gain;
    SendExtraChannelSignals(signals, frames, meterChannels);
}
