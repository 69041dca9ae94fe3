#include "modules/distortion/YDistortionModule.h"

#include "dsp/dynamics/YGainCurve.h"
#include "dsp/dynamics/detail/YNonFinite.h"
#include "dsp/shapers/YHarmonicsGenerator.h"
#include "kernels/YKernels.h"
#include "modules/contract/YModuleParameters.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using YModuleParameters::TakeRamp;

namespace
{

double Factor(double decibels)
{
    return std::exp(decibels * 0.11512925464970228);
}

/// Level below which the gain-reduction signal's averages count as silence.
constexpr float kLevelFloor = 1e-8f;
/// Points the compander's curve and its mapped copy need at most (one processor, its range edge,
/// the base and the top).
constexpr int32_t kCompanderCurvePoints = 16;

/// Holds the channels to full scale (NaN as 0); the largest magnitude written.
float ClampChannels(float* const* channels, int32_t n, int32_t frames)
{
    float peak = 0.0f;
    for (int32_t c = 0; c < n; ++c)
        peak = std::max(peak, YKernels::Clamp(channels[c], channels[c], frames, -1.0f, 1.0f));
    return peak;
}

/// Whether an output block is the input block of another channel (so that writing one channel
/// before reading the others would change what they read).
bool CrossAliased(float* const* inputs, float* const* outputs, int32_t n)
{
    if (n == 2)
        return outputs[0] == inputs[1] || outputs[1] == inputs[0];
    for (int32_t c = 0; c < n; ++c)
        for (int32_t d = 0; d < n; ++d)
            if (c != d && outputs[c] == inputs[d])
                return true;
    return false;
}

} // namespace

void YDistortionModule::UpdateParameters()
{
    const int32_t shape = m_mode.Value().Get();
    m_shaperActive = shape >= 0 && shape < YWaveShaper::kDisabled;
    const double root = m_threshold.GetApplied();
    m_state.m_shaper.Setup(shape, root * root, true,
                           m_evenHarmonics.GetApplied() < 1e-5 && m_antialiasing.IsOn());
    m_companderActive = m_companderAvailable && m_compander.IsOn();
    if (m_companderActive)
        UpdateCompander();
    RequestEditorNotify();
}

void YDistortionModule::UpdateCompander()
{
    YCompressorCoreSettings& s = m_companderSettings;
    s.follower.SetDefaults();
    s.follower.sampleRate = m_processingRate;
    s.follower.Attack = m_companderAttack.GetApplied();
    s.follower.Release = m_companderRelease.GetApplied();
    const double root = m_companderThreshold.GetApplied();
    s.follower.Threshold = root * root;
    s.depth = m_companderDryWet.GetApplied();
    s.detectorGain = 1.0;
    s.makeupGain = 1.0;
    s.outputGain = Factor(m_companderOutput.GetApplied());
    // Half of the curve's reduction at full scale is given back, so the shaper sees a level
    // between the threshold and full scale.
    s.compensation = 0.5;
    s.invert = false;
    s.curveDomain = kCurveSquareRoot;
    s.useSecondCurve = false;
    s.curve.DeleteAllPoints();
    s.secondCurve.DeleteAllPoints();

    YGainCurveProcessor processor;
    processor.threshold = root * root;
    const double ratio = m_companderRatio.GetApplied();
    processor.ratio = std::fabs(ratio - YValueRatio::kInfinity) < 1e-10 ? 1.7e308 : ratio;
    processor.knee = 0.0;
    processor.range = 96.0;
    processor.compress = true;
    BuildGainCurve(&processor, 1, nullptr, s.curve, 20.0, false);
    m_detector.PrepareFollower(s);
    m_companderGeneration.fetch_add(1, std::memory_order_relaxed);
    ApplyCompander(m_state);
}

void YDistortionModule::ApplyCompander(YDistortionState& state) noexcept
{
    const uint32_t generation = m_companderGeneration.load(std::memory_order_relaxed);
    if (state.m_companderGeneration == generation)
        return;
    for (int32_t c = 0; c < state.ChannelCount(); ++c)
        m_detector.m_follower.ApplyToChannel(state.Channel(c).follower);
    state.m_companderGeneration = generation;
}

YCompressorLimits YDistortionModule::CompanderLimits() const noexcept
{
    YCompressorLimits limits;
    limits.maxBlockLength = std::max(m_processingBlockSize, 1);
    limits.sampleRate = m_processingRate;
    limits.maxCurvePoints = kCompanderCurvePoints;
    return limits;
}

void YDistortionModule::PrepareState(YDistortionState& state, bool applyNow)
{
    state.Prepare(m_detector, CompanderLimits(), std::max(m_activeChannelCount, 1));
    // Restarted records take the settings the detector holds now.
    state.m_companderGeneration = m_companderGeneration.load(std::memory_order_relaxed) - 1;
    if (applyNow)
        ApplyCompander(state);
}

void YDistortionModule::PrepareSetupAside(const SetupAhead& ahead)
{
    LevelsAside prepared;
    prepared.length = 0.1 * ahead.rate;
    const auto channels = static_cast<std::size_t>(std::max(ahead.channels, 1));
    for (auto* levels : {&prepared.inputLevels, &prepared.outputLevels})
    {
        levels->resize(channels);
        for (std::unique_ptr<YMovingAverage>& average : *levels)
        {
            // As the set-up makes them: the window's storage is its very length, from silence.
            average = std::make_unique<YMovingAverage>();
            average->Reserve(static_cast<int32_t>(prepared.length));
            average->SetLength(prepared.length);
        }
    }
    // The set-up sizes its scratch by the block size the set-up before it gave the module, which
    // is the one its host blocks give again while they stay as they were.
    prepared.scratchFrames = ProcessingBlockSizeFor(ahead.maxBlockSize, static_cast<int32_t>(channels));
    prepared.scratch.SetCount((2 * static_cast<int32_t>(channels) + 1) * prepared.scratchFrames);
    YVec::Zero(prepared.scratch.Data(), prepared.scratch.Count());
    m_levelsAside.Offer(std::move(prepared));
}

void YDistortionModule::ReleaseSetupAside()
{
    m_levelsAside.Release();
}

void YDistortionModule::SetupChannels()
{
    YAudioPlugin::SetupChannels();
    const int32_t channels = std::max(m_activeChannelCount, 1);
    const int32_t frames = std::max(m_processingBlockSize, 1);

    PrepareState(m_state);

    const double averageLength = 0.1 * m_processingRate;
    // Averages made for these channels and this length apart from the blocks come in one swap;
    // those given up are freed after the locks.
    bool scratchTaken = false;
    const bool taken = m_levelsAside.Take([&](LevelsAside& aside) {
        if (aside.length != averageLength || aside.inputLevels.size() != static_cast<std::size_t>(channels))
            return false;
        std::swap(m_inputLevels, aside.inputLevels);
        std::swap(m_outputLevels, aside.outputLevels);
        // The silent scratch of these frames comes along.
        if (aside.scratchFrames == frames)
        {
            std::swap(m_scratch, aside.scratch);
            scratchTaken = true;
        }
        return true;
    });
    if (!taken)
        for (auto* levels : {&m_inputLevels, &m_outputLevels})
        {
            levels->resize(static_cast<std::size_t>(channels));
            for (std::unique_ptr<YMovingAverage>& average : *levels)
            {
                if (!average)
                    average = std::make_unique<YMovingAverage>();
                // Reserved, so the window's storage is its very length.
                average->Reserve(static_cast<int32_t>(averageLength));
                average->SetLength(averageLength);
                average->Reset();
            }
        }

    if (!scratchTaken)
    {
        m_scratch.SetCount((2 * channels + 1) * frames);
        YVec::Zero(m_scratch.Data(), m_scratch.Count());
    }
    m_scratchFrames = frames;
    m_scratchChannels = channels;
    m_gains.SetCount(channels);
    m_levels.SetCount(channels);
    for (int32_t c = 0; c < channels; ++c)
    {
        m_gains[c] = m_scratch.Data() + static_cast<std::ptrdiff_t>(c) * frames;
        m_levels[c] = m_scratch.Data() + static_cast<std::ptrdiff_t>(channels + c) * frames;
    }
    m_pieceInputs.SetCount(channels);
    m_pieceOutputs.SetCount(channels);
    m_runRings.SetCount(2 * channels);
    m_runLevels.SetCount(channels);
    m_runSignals.SetCount(channels);
    m_runSums.SetCount(2 * channels);
}

template <typename Piece>
void YDistortionModule::RunInPieces(float** inputs, float** outputs, int32_t frames, Piece&& piece)
{
    if (frames <= m_scratchFrames)
    {
        piece(inputs, outputs, frames);
        return;
    }
    // A block longer than the set-up's goes through in pieces the scratch holds.
    const int32_t channels = std::min(m_activeChannelCount, m_scratchChannels);
    for (int32_t at = 0; at < frames; at += m_scratchFrames)
    {
        const int32_t n = std::min(m_scratchFrames, frames - at);
        for (int32_t c = 0; c < channels; ++c)
        {
            m_pieceInputs[c] = inputs[c] + at;
            m_pieceOutputs[c] = outputs[c] + at;
        }
        piece(m_pieceInputs.Data(), m_pieceOutputs.Data(), n);
    }
}

// The chain and the pieces' road are expanded here, so that a block sets up one frame for them.
[[gnu::flatten]] void YDistortionModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames <= 0 || m_scratchFrames == 0)
        return;
    // Once per processed sub-block, however often the block was updated before it (nothing to do
    // while none of its parameters is modulated).
    if (!YModuleParameters::AreUnmodulated(m_inputGain, m_dryWet, m_outputGain))
        RampFromLastBlock(m_blockValues, false);
    // A stereo input the parent names as another module's clamped output of this block holds no
    // infinite or NaN sample.
    const bool finiteInput = inputs && m_clampedInput && m_clampedInput->Matches(inputs, frames, 2);
    if (!inputs)
    {
        ClearOutputs(outputs, frames);
        inputs = outputs;
    }
    RunInPieces(inputs, outputs, frames, [this, finiteInput](float** in, float** out, int32_t n) {
        const float clamped = ProcessChain(m_state, in, out, n, ChainRoad{true, false, false, finiteInput});
        if (!YModuleParameters::RestsAtUnityGain(m_outputGain))
        {
            ApplyGainParameter(m_outputGain, out, n, 1.0);
            NoteClampedBody(nullptr);
            return;
        }
        // Held to full scale, NaN as 0, the piece is as the block's output clamp would leave it.
        YChannelPeak piece;
        piece.SetPair(out[0], out[1], n, clamped);
        NoteClampedBody(clamped >= 0.0f ? &piece : nullptr);
    });
}

int32_t YDistortionModule::ProcessVoice(double, void* record, float** inputs, float** outputs, int32_t frames, bool)
{
    if (!record || !outputs || frames <= 0 || m_scratchFrames == 0)
        return 0;
    YDistortionState& state = StateOf(*static_cast<YStateSubRecord*>(record));
    ApplyCompander(state);
    if (!inputs)
    {
        ClearOutputs(outputs, frames);
        inputs = outputs;
    }
    const ChainRoad road{false, m_inputGain.GetModulation() != nullptr, m_dryWet.GetModulation() != nullptr};
    const bool outputOutside = m_outputGain.GetModulation() != nullptr;
    const int32_t n = std::min(m_activeChannelCount, m_scratchChannels);
    RunInPieces(inputs, outputs, frames, [&](float** in, float** out, int32_t piece) {
        // The level scratch is free on this road: it keeps the unprocessed input for the mix.
        float* const* dry = m_levels.Data();
        if (road.mixOutside)
            for (int32_t c = 0; c < n; ++c)
            {
                YVec::Copy(in[c], dry[c], piece);
                YNonFinite::Silence(dry[c], piece);
            }
        float** chainInputs = in;
        if (road.gainOutside)
        {
            ApplyModulatedGain(m_inputGain, in, out, piece, 1.0, n);
            chainInputs = out;
        }
        ProcessChain(state, chainInputs, out, piece, road);
        if (outputOutside)
            ApplyModulatedGain(m_outputGain, out, out, piece, 1.0, n);
        else
            ApplyGainParameter(m_outputGain, out, piece, 1.0);
        if (road.mixOutside)
            ApplyModulatedDryWet(m_dryWet, m_levels.Data(), out, piece, false);
    });
    return 0;
}

float YDistortionModule::ProcessChain(YDistortionState& state, float** inputs, float** outputs, int32_t frames,
                                      ChainRoad road) noexcept
{
    const int32_t n = std::min({m_activeChannelCount, state.ChannelCount(), m_scratchChannels});
    if (frames <= 0 || frames > m_scratchFrames || n <= 0)
        return -1.0f;

    // Block values: the dry/wet and the input gain ramp from their values of the last block.
    const bool clipAfter = !m_clipSwitches || m_clip.IsOn();
    const bool clipAtEnd = m_clipSwitches && m_clipAtEnd.IsOn();
    // Applied around the chain, a gain or mix leaves the chain's own at 1.
    double wetStart = 1.0;
    double wetStep = 0.0;
    bool ramp = !road.mixOutside && TakeRamp(m_dryWet, frames, wetStart, wetStep);
    double gainStart = 1.0;
    double gainStep = 0.0;
    if (!road.gainOutside)
        m_inputGain.GetGainRamp(frames, gainStart, gainStep, 1.0);
    const int32_t shape = m_mode.Value().Get();
    const bool shaperActive = shape >= 0 && shape < YWaveShaper::kDisabled;
    // Without the shaper the input gain is not applied, so the levels measure the input as it is.
    const float appliedGain = shaperActive ? static_cast<float>(gainStart) : 1.0f;

    YAudioPlugin* gainReceiver = road.reports ? GainReductionReceiver() : nullptr;
    const bool display = road.reports && m_levelDisplay &&
                         (m_displays.load(std::memory_order_relaxed) > 0 || (IsEditorOpen() && m_mainWindow != nullptr));
    float* const* levels = m_levels.Data();
    // What the shaper reads: the outputs, unless it reads the inputs where they are.
    float* const* shaperInputs = outputs;
    // Level: the block's peak after the input gain.
    float peak = 0.0f;
    if (!m_companderActive && !CrossAliased(inputs, outputs, n))
    {
        // Each channel's finite copy, its input level (its magnitude after the input gain,
        // infinite and NaN samples as silence) and its peak in one pass. With no reader of the
        // level or the peak a pair takes the finite copy alone, and the shaper reads finite
        // inputs as that copy would hold them: where they are.
        const bool copyOnly = n == 2 && !gainReceiver && !display && outputs[0] != outputs[1];
        if (copyOnly && road.finiteInput && shaperActive)
            shaperInputs = inputs;
        else if (copyOnly)
            YKernels::FiniteCopyTwo(outputs[0], outputs[1], inputs[0], inputs[1], frames);
        else
            for (int32_t c = 0; c < n; ++c)
                peak = std::max(peak, YKernels::FiniteCopyMagnitudes(outputs[c], gainReceiver ? levels[c] : nullptr,
                                                                     inputs[c], frames, appliedGain));
    }
    else
    {
        if (gainReceiver)
        {
            // The input's level is taken first: the outputs may be the input blocks.
            for (int32_t c = 0; c < n; ++c)
                YKernels::MagnitudeScaledFinite(levels[c], inputs[c], frames, appliedGain);
        }

        // Compander in: output := input x G, G the detector's gain for the squared input.
        float* const* gains = m_gains.Data();
        for (int32_t c = 0; c < n; ++c)
        {
            if (m_companderActive)
            {
                float* g = gains[c];
                YVec::Square(inputs[c], g, frames);
                m_detector.ComputeChannelGain(state.Channel(c), g, frames);
                // G divides the output again; the smallest normal number keeps that finite.
                YKernels::ThresholdLower(g, g, frames, FLT_MIN);
                YVec::Multiply(inputs[c], g, outputs[c], frames);
            }
            else if (inputs[c] != outputs[c])
                YVec::Copy(inputs[c], outputs[c], frames);
            // Neither the shaper's memory nor the averages may ever hold an infinite or NaN sample.
            YNonFinite::Silence(outputs[c], frames);
        }
        if (gainReceiver || display)
            for (int32_t c = 0; c < n; ++c)
                peak = std::max(peak, YKernels::MaxAbs(outputs[c], frames));
    }
    const float level = gainReceiver || display ? appliedGain * peak : 0.0f;
    if (display)
        m_smoothedLevel.store(0.8 * level + 0.19999999999999996 * m_smoothedLevel.load(std::memory_order_relaxed),
                              std::memory_order_relaxed);

    // The outputs' largest magnitude, while their last writer clamped and measured them.
    float clamped = -1.0f;
    // Saturation: input gain, shape with even harmonics and dry/wet, then the clipper after it.
    if (shaperActive)
    {
        double evenStart = 0.0;
        double evenStep = 0.0;
        bool antialias = false;
        if (TakeRamp(m_evenHarmonics, frames, evenStart, evenStep))
            ramp = true;
        else
            antialias = evenStart < 1e-5 && m_antialiasing.IsOn();
        const double root = m_threshold.GetApplied();
        state.m_shaper.Setup(shape, root * root, true, antialias);
        // The clipper after the saturation clamps in the shaper's pass. A fully wet curve without
        // even harmonics ends at full scale by itself.
        state.m_shaper.m_clampOutput =
            !clipAtEnd && clipAfter && (evenStart > 1e-5 || std::fabs(wetStart - 1.0) >= 1e-10);
        clamped = state.m_shaper.ProcessChannels(state.ShaperStates(), shaperInputs, outputs, frames, n, ramp,
                                                 wetStart, wetStep, gainStart, gainStep, evenStart, evenStep);
    }

    if (m_harmonics.IsOn())
    {
        clamped = -1.0f;
        YHarmonicsGenerator generator;
        generator.m_gain = Factor(m_harmonicsGain.GetApplied());
        generator.m_weights[1] = 1.0;
        for (int32_t h = 0; h < 4; ++h)
            generator.m_weights[h + 2] = m_harmonicAmounts[h].GetApplied() * wetStart;
        for (int32_t c = 0; c < n; ++c)
            generator.Process(outputs[c], frames);
    }

    // Compander out: the gain before the shaper is undone.
    if (m_companderActive)
    {
        clamped = -1.0f;
        for (int32_t c = 0; c < n; ++c)
            YVec::Divide(outputs[c], m_gains[c], outputs[c], frames);
    }

    // Gain reduction: the 100 ms output level over the 100 ms input level, at most 1, and at
    // most 1 / level when the block reaches full scale.
    if (gainReceiver)
    {
        const float ceiling = level >= 1.0f ? 1.0f / level : 1.0f;
        if (AveragesInStep(n))
            GainReductionInStep(outputs, n, frames, ceiling);
        else
        {
            float* b = m_scratch.Data() + static_cast<std::ptrdiff_t>(2 * m_scratchChannels) * m_scratchFrames;
            for (int32_t c = 0; c < n; ++c)
            {
                float* a = levels[c];
                m_inputLevels[static_cast<std::size_t>(c)]->Process(a, a, frames);
                YVec::Abs(outputs[c], b, frames);
                m_outputLevels[static_cast<std::size_t>(c)]->Process(b, b, frames);
                YKernels::FlooredRatioClamp(a, b, a, frames, kLevelFloor, 0.0f, ceiling);
            }
        }
        gainReceiver->ReceiveChildGainReduction(*this, m_levels.Data(), frames, n);
    }

    if (clipAtEnd && clipAfter)
    {
        const float peak = ClampChannels(outputs, n, frames);
        if (n == 2)
            clamped = peak;
    }
    return clamped;
}

bool YDistortionModule::AveragesInStep(int32_t n) const noexcept
{
    const YMovingAverage& first = *m_inputLevels[0];
    if (first.Length() == 0)
        return false;
    for (int32_t c = 0; c < n; ++c)
        for (const auto* levels : {&m_inputLevels, &m_outputLevels})
        {
            const YMovingAverage& average = *(*levels)[static_cast<std::size_t>(c)];
            if (average.Length() != first.Length() || average.Position() != first.Position())
                return false;
        }
    return true;
}

void YDistortionModule::GainReductionInStep(float* const* outputs, int32_t n, int32_t frames, float ceiling) noexcept
{
    // Every channel's input and output average in one pass per run of their rings (one length,
    // one position): the levels' averages, the outputs' magnitudes and averages, and the ratios.
    float** ringsA = m_runRings.Data();
    float** ringsB = ringsA + n;
    float** levels = m_runLevels.Data();
    const float** signals = m_runSignals.Data();
    double* sums = m_runSums.Data();
    const float inverseLength = static_cast<float>(m_inputLevels[0]->InverseLength());
    for (int32_t i = 0, run = 0; i < frames; i += run)
    {
        for (int32_t c = 0; c < n; ++c)
        {
            YMovingAverage& in = *m_inputLevels[static_cast<std::size_t>(c)];
            YMovingAverage& out = *m_outputLevels[static_cast<std::size_t>(c)];
            ringsA[c] = in.NextRun(frames - i, run);
            ringsB[c] = out.NextRun(frames - i, run);
            sums[c] = in.Sum();
            sums[n + c] = out.Sum();
            levels[c] = m_levels[c] + i;
            signals[c] = outputs[c] + i;
        }
        YKernels::MovingMeanRatioRun(ringsA, levels, ringsB, signals, sums, n, run, inverseLength, kLevelFloor, 0.0f,
                                     ceiling);
        for (int32_t c = 0; c < n; ++c)
        {
            m_inputLevels[static_cast<std::size_t>(c)]->EndRun(run, sums[c]);
            m_outputLevels[static_cast<std::size_t>(c)]->EndRun(run, sums[n + c]);
        }
    }
    for (int32_t c = 0; c < n; ++c)
    {
        m_inputLevels[static_cast<std::size_t>(c)]->EndBlock();
        m_outputLevels[static_cast<std::size_t>(c)]->EndBlock();
    }
}
