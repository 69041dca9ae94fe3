#include "modulation/modulators/YLFO.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/modulators/YModulatorPhaseSync.h"
#include "modulation/modulators/detail/YModulatorDefinitions.h"
#include "dsp/pitch/YPitchDetector.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

constexpr double kTolerance = 1e-10;

/// One draw of the library-wide generator as a number 0..1: the draw over 2^32 (the largest
/// draw gives 0).
double DrawUnit() noexcept
{
    const uint32_t u = YRandom48::Next();
    return u == 0xFFFFFFFFu ? 0.0 : u * 2.3283064370807974e-10;
}

/// One draw of the library-wide generator as a seed (the largest draw gives 0).
uint64_t DrawSeed() noexcept
{
    const uint32_t u = YRandom48::Next();
    return u == 0xFFFFFFFFu ? 0 : u;
}

/// std::floor(x), by truncation where x is above 0 and below 2^52 (every phase and position
/// the blocks meet); zero, negative, huge and NaN arguments take std::floor itself.
inline double Floor(double x) noexcept
{
    return x > 0.0 && x < 0x1p52 ? static_cast<double>(static_cast<int64_t>(x)) : std::floor(x);
}

} // namespace

const char* const YLFO::kModeNames[5] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const YLFO::kTransientModeNames[4] = {"Enhanced", "Basic", "Enhanced (attack only)",
                                                  "Basic (attack only)"};

YLFO::YLFO(YParameterLinkHost* plugin)
    : YPluginSectionBase(plugin), m_frequency(YValueReference<double>(1.0), kMinFrequency, kMaxFrequency),
      m_pitchModulation(YValueReference<double>(0.0), 0.0, 1.0),
      m_transientModulation(YValueReference<double>(0.0), 0.0, 1.0)
{
    m_enabled.ChangedEvent().AddListener(this, &YLFO::OnEnabledChanged);
    DefineValues();
    // Detector settings ask for a new detector set-up; the level window and threshold do not.
    YTimeParameter* const follower[] = {&m_follower.m_attack, &m_follower.m_release, &m_follower.m_hold,
                                        &m_follower.m_rmsLength, &m_follower.m_delay};
    for (YTimeParameter* p : follower)
        p->ChangedEvent().AddListener(this, &YLFO::OnFollowerSettingChanged);
    YTimeParameter* const envelope[] = {&m_envelope.m_attack, &m_envelope.m_release, &m_envelope.m_hold,
                                        &m_envelope.m_rmsLength};
    for (YTimeParameter* p : envelope)
        p->ChangedEvent().AddListener(this, &YLFO::OnEnvelopeSettingChanged);
}

YLFO::~YLFO() = default;

void YLFO::DefineValues()
{
    DeleteLinks();
    m_enabled.Init(nullptr, YString::FromLiteral("Enabled"), YString(), YString(), false, false);
    m_enabledWasOn = false;
    m_restoreWhenDisabled = false;
    m_phaseSyncGroup = 0;

    YModulatorDefinitions::DefineReal(m_frequency, "Frequency", nullptr, kMinFrequency, kMaxFrequency, 1.0);
    m_phase = 1.0;
    m_followerValue = 0.0;
    m_envelopeValue = 0.0;
    YModulatorDefinitions::DefineSwitch(m_sideChain, "Side-chain", "SideChain");
    m_feedbackChannel = 0;
    m_follower.Define();
    m_envelope.Define(m_plugin != nullptr && m_plugin->ProcessesAudio());
    m_random.Define();
    m_pitch.Define();
    YModulatorDefinitions::DefineReal(m_pitchModulation, "Pitch modulation", "PitchModulation", 0.0, 1.0, 0.0);
    YModulatorDefinitions::DefineReal(m_transientModulation, "Transient modulation", "TransientModulation", 0.0,
                                      1.0, 0.0);
    m_transientMode = 0;
    m_arpReset = false;

    m_sync.Init(nullptr, YString());
    m_midiResetParameter.Init(nullptr, YString::FromLiteral("MIDI reset parameter"), YString(), YString(), false,
                              false);
    m_resetParameterWasOn = false;
    ResetTrigger();
    m_mode = kNormal;
    m_parameterRangesEnabled = false;
    if (m_followerEngine && m_plugin != nullptr && m_plugin->GetSideChainMode() != 0)
        m_followerEngine->ResetSettings();
    m_followerPreparePending = false;
}

void YLFO::InitializeParameterBlocks()
{
    m_envelope.InitializeParameterBlock();
}

void YLFO::OnFollowerSettingChanged(const YParameterEventArgs&)
{
    m_followerPreparePending = true;
}

void YLFO::OnEnvelopeSettingChanged(const YParameterEventArgs&)
{
    m_envelopePreparePending = true;
}

void YLFO::Clear()
{
    DefineValues();
}

void YLFO::Setup(double sampleRate, int32_t channelCount)
{
    if (sampleRate > 0.0)
        m_sampleRate = sampleRate;
    m_channelCount = std::max(channelCount, 1);
    m_phase = 1.0;
    m_followerValue = 0.0;
    m_envelopeValue = 0.0;
    const int32_t sideChainMode = m_plugin != nullptr ? m_plugin->GetSideChainMode() : 0;
    if (sideChainMode != 0 && (m_followerEngine || (m_mode != kNormal && m_mode != kRandom)))
    {
        Engine().Setup(m_channelCount, m_sampleRate, 0);
        PrepareFollowerEngine();
    }
    if (sideChainMode != 0)
    {
        for (YTimeGraph* graph : {&m_follower.m_meters, &m_envelope.m_meters})
        {
            graph->m_lock = m_plugin != nullptr ? &m_plugin->GetLinkLock() : nullptr;
            graph->SetChannels(1, m_sampleRate);
            graph->Reset();
        }
    }

    m_envelope.Setup(m_sampleRate, m_plugin != nullptr ? &m_plugin->GetLinkLock() : nullptr);
    m_gate = 0;
    m_triggerWasOn = m_envelope.m_trigger.IsOn();
    PrepareFollowerEngine();
    m_followerPreparePending = false;
    m_envelopePreparePending = false;

    m_randomFreePosition = 0.0;
    // The drawn curve starts again from step 0, whatever step the blocks before reached.
    m_randomStep = 0;
    const uint64_t seed = DrawSeed();
    for (uint64_t& s : m_randomSeeds)
        s = seed;
    m_heldRandom = DrawUnit();

    if (sideChainMode != 0)
    {
        m_pitchSampleRate = 0.0;
        if (m_pitchDetector && m_sampleRate >= 1.0)
            DetectPitch(nullptr, 0, false);
        m_autoTuneNote = -1.0;
        m_autoTuneSpeed = -1.0;
        m_lastPitchValue = 0.0;
    }
}

double YLFO::ShapeAt(double x) const noexcept
{
    const double y = x * YSignalGenerator::kTableSize;
    const double whole = Floor(y);
    const int64_t i = static_cast<int64_t>(whole) & (YSignalGenerator::kTableSize - 1);
    const float f = static_cast<float>(y - whole);
    const float* t = m_generator.Table();
    // The table's guard point t[8192] makes the last entry interpolate towards the first.
    return t[i] + f * (t[i + 1] - t[i]);
}

double YLFO::Hash(uint64_t x) noexcept
{
    const uint64_t h = x * 0x7f902c850237d73dull;
    // Sixteen bits convert exactly through a signed 32-bit integer, in one instruction.
    return static_cast<double>(static_cast<int32_t>((h ^ (h >> 19) ^ (h >> 37)) & 0xffff)) / 65535.0;
}

// Asked once or more at every block: kept inside the block's own code.
[[gnu::always_inline]] inline double YLFO::Project(double u, bool project, double phaseShift,
                                                  double intervalSize) const noexcept
{
    if (project)
        return ShapeAt(std::max(u * intervalSize + phaseShift, 0.0));
    return std::clamp(2.0 * u - 1.0, -1.0, 1.0);
}

void YLFO::ProcessBlock(float** channels, int32_t frames, int32_t channelCount)
{
    const bool perTarget = m_mode == kRandom && m_random.m_eachTargetDifferent;
    double speed = m_frequency.Value().Get() / m_sampleRate;
    // The note the sync panel follows may have moved since the last block.
    if (m_sync.IsOn())
        m_sync.UpdateCycleLength();

    // A group number outside the plug-in's groups joins none.
    if (m_phaseSyncGroup >= 1 && m_phaseSyncGroup <= kPhaseSyncGroups && !m_sync.IsOn() &&
        m_phaseSyncGroups != nullptr)
        m_phaseSyncGroups->Apply(m_phaseSyncGroup - 1, m_phase, speed, frames);
    if (m_triggerEnabled)
    {
        // Tempo sync still sets the rate, but only the MIDI resets move the phase.
        double phase = m_phase;
        m_sync.Apply(phase, speed, m_tempo, m_positionQuarters, m_playing, m_sampleRate);
        const bool resetOn = m_midiResetParameter.IsOn();
        if (resetOn && !m_resetParameterWasOn)
            m_phase = m_triggerPhase;
        m_resetParameterWasOn = resetOn;
    }
    else
        m_sync.Apply(m_phase, speed, m_tempo, m_positionQuarters, m_playing, m_sampleRate);
    m_speed = speed;

    // While the editor or a load renders the curve, this block reads the table as it stands and
    // the next one tries again.
    if (m_generator.GetChangedFlag() != 0)
        m_generator.TryUpdate();
    const double p = IsSingleShot() ? std::clamp(m_phase, 0.0, GetSingleShotEndPhase()) : m_phase - Floor(m_phase);
    const double lfo = ShapeAt(p);
    m_displayPosition = p;

    // The analysed channels: the main input, the side chain behind it, or none. Only the
    // analysing kinds ask the plug-in.
    const bool analysing = m_mode == kEnvelope || m_mode == kMIDIEnvelope || m_mode == kPitch;
    const int32_t sideChainMode = analysing && m_plugin != nullptr ? m_plugin->GetSideChainMode() : 0;
    float* analysed[kMaxAnalysedChannels];
    int32_t analysedCount = 0;
    int32_t analysedFrames = 0;
    if (sideChainMode == 0)
    {
        if (m_mode == kEnvelope || m_mode == kPitch)
            m_mode = kNormal;
    }
    else
    {
        Engine();
        if (frames >= 1 && channels != nullptr)
        {
            const int32_t first = m_sideChain.IsOn() && sideChainMode == 2 ? m_plugin->GetMainInputChannelCount() : 0;
            analysedCount = std::clamp(channelCount, 0, kMaxAnalysedChannels);
            for (int32_t c = 0; c < analysedCount; ++c)
                analysed[c] = channels[first + c];
            analysedFrames = frames;
        }
        // A feedback channel replaces the input with what processing sent there since the last
        // block; one that received nothing is a block of silence (skipping the analysis would
        // convert the last level again at every block). A number the plug-in has no channel for
        // is ignored.
        if (frames >= 1 && m_feedbackChannel >= 1 && m_plugin->HasFeedbackChannels())
        {
            float* fed[kMaxAnalysedChannels];
            int32_t fedCount = 0;
            const int32_t fedFrames = m_plugin->TakeFeedbackBlock(m_feedbackChannel - 1, fed, kMaxAnalysedChannels, fedCount);
            if (fedFrames > 0 && fedCount > 0)
            {
                analysedFrames = fedFrames;
                analysedCount = fedCount;
                std::copy(fed, fed + fedCount, analysed);
            }
            else if (fedFrames >= 0)
            {
                analysedFrames = frames;
                analysedCount = 1;
                analysed[0] = nullptr;
            }
        }
    }

    double values[kMaxTargetValues];
    int32_t randomCount = 0;
    double output = lfo;
    switch (m_mode)
    {
    case kEnvelope:
        output = FollowerStep(analysed, analysedFrames, analysedCount, lfo);
        break;
    case kMIDIEnvelope:
        output = EnvelopeStep(analysed, analysedFrames, analysedCount, frames, lfo);
        break;
    case kRandom:
    {
        const int32_t count = perTarget ? std::min(GetLinkCount(), kMaxTargetValues) : 1;
        // RandomValues writes the first count values, the only ones the targets read; without
        // targets the output is the held value.
        values[0] = m_heldRandom;
        randomCount = count;
        RandomValues(values, count, frames, m_phase);
        for (int32_t i = 0; i < count; ++i)
        {
            const double s = Project(values[i], m_random.m_project, m_random.PhaseShift(), m_random.IntervalSize());
            values[i] = s + (lfo - s) * m_random.LFOModulation();
        }
        output = values[0];
        break;
    }
    case kPitch:
    {
        const double pitch = DetectPitch(analysed, analysedFrames, false);
        output = pitch + (lfo - pitch) * m_pitch.m_lfoModulation.Value().Get();
        break;
    }
    default:
        break;
    }
    m_output = output;
    m_phase += frames * speed;

    // While the editor or a load holds the link list the targets keep their values for this block.
    const YTryLock lock(m_sectionLock);
    if (!lock.Held())
        return;
    // The owners the targets reach (a macro control, another modulator's switch) only try their
    // locks while this thread updates.
    std::optional<YBlockUpdateMark::Scope> mark;
    if (m_plugin != nullptr)
        mark.emplace(m_plugin->GetBlockUpdateMark());
    const int32_t count = m_links.Count();
    YParameterLink* const first = count > 0 ? m_links[0] : nullptr;
    for (int32_t j = 0; j < count; ++j)
    {
        YParameterLink* link = m_links[j];
        if (!link->IsParameterEnabled())
            continue;
        // A link added since the values were drawn takes the held value.
        const int32_t slot = j % kMaxTargetValues;
        link->ApplyModulator(perTarget ? (slot < randomCount ? values[slot] : m_heldRandom) : output, first);
    }
}

double YLFO::FollowerStep(float* const* channels, int32_t frames, int32_t channelCount, double lfo)
{
    YLFOFollower& f = m_follower;
    const double s = Project(m_followerValue, f.m_project, f.m_phaseShift.Value().Get(), f.m_intervalSize.Value().Get());
    const double output = s + (lfo - s) * f.m_lfoModulation.Value().Get();
    if (m_followerPreparePending)
    {
        m_followerPreparePending = false;
        PrepareFollowerEngine();
    }
    if (frames >= 1)
    {
        AnalyzeInput(channels, frames, channelCount, f.m_followerMode == 3, f.m_bandPassMin.Value().Get(),
                     f.m_bandPassMax.Value().Get(), f.m_bandPassQ.Value().Get(), f.m_maximize);
        if (f.m_levelSource.m_active && f.m_levelSource.IsRecorded())
            f.m_levelSource.PushConstant(static_cast<float>(std::sqrt(std::max(m_followerValue, 0.0))), frames);
        FeedTraces(f.m_thresholdSource, f.m_detectorSource, channels, frames, channelCount, output);
    }
    ConvertFollowerValue();
    return output;
}

void YLFO::ConvertFollowerValue() noexcept
{
    const YLFOFollower& f = m_follower;
    const double levelMin = f.m_levelMin.Value().Get();
    const double top = std::max(levelMin + 1.0, f.m_levelMax.Value().Get());
    const double k = std::exp(levelMin * kDecibelToAmplitude);
    const double h = std::exp(top * kDecibelToAmplitude);
    const double v = m_followerValue;
    double result = 0.0;
    switch (f.m_followerMode)
    {
    case 0:
        result = (v - k) / (h - k);
        break;
    case 1:
        result = std::sqrt(std::clamp((v - k) / (h - k), 0.0, 1.0));
        break;
    case 2:
        result = (std::log(std::min(std::max(v, k), h)) * kAmplitudeToDecibel - levelMin) / (top - levelMin);
        break;
    case 3:
        result = (v + k) / (h + k);
        break;
    default:
        result = v;
        break;
    }
    m_followerValue = std::isfinite(result) ? std::clamp(result, 0.0, 1.0) : 0.0;
}

double YLFO::EnvelopeStep(float* const* channels, int32_t frames, int32_t channelCount, int32_t blockFrames,
                          double lfo)
{
    YLFOEnvelope& e = m_envelope;
    if (m_envelopePreparePending)
    {
        m_envelopePreparePending = false;
        e.m_adsr.needsUpdate = true;
        PrepareFollowerEngine();
    }
    const int32_t sideChainMode = m_plugin != nullptr ? m_plugin->GetSideChainMode() : 0;
    if (frames >= 1 && sideChainMode > 0 && e.m_threshold == 1)
        AudioGate(channels, frames, channelCount);
    else if (frames >= 1 && e.m_levelSource.m_active && e.m_levelSource.IsRecorded())
        e.m_levelSource.PushConstant(0.0f, frames);

    const bool trigger = e.m_trigger.IsOn();
    if (trigger != m_triggerWasOn)
    {
        m_triggerWasOn = trigger;
        ApplyEnvelopeAction(trigger);
    }
    // The envelope runs in time, whether or not this plug-in analyses audio.
    m_envelopeValue = e.ProcessLevel(blockFrames, m_tempo > 0.0 ? m_tempo : 120.0);
    const double s = Project(m_envelopeValue, e.m_project, e.m_phaseShift.Value().Get(), e.m_intervalSize.Value().Get());
    const double output = s + (lfo - s) * e.m_lfoModulation.Value().Get();
    if (frames >= 1)
        FeedTraces(e.m_thresholdSource, e.m_detectorSource, channels, frames, channelCount, output);
    return output;
}

void YLFO::FeedTraces(YLFOLevelSource& threshold, YLFOLevelSource& detector, float* const* channels, int32_t frames,
                      int32_t channelCount, double output) noexcept
{
    if (threshold.m_active && threshold.IsRecorded())
        threshold.PushConstant(static_cast<float>(output * 0.5 + 0.5), frames);
    if (channels != nullptr && channelCount > 0)
        detector.AddAudio(const_cast<float**>(channels), frames, std::min(channelCount, 1));
}

void YLFO::AudioGate(float* const* channels, int32_t frames, int32_t channelCount)
{
    YLFOEnvelope& e = m_envelope;
    const double on = std::exp(e.m_thresholdOn.Value().Get() * kDecibelToAmplitude);
    const double off = std::exp(e.m_thresholdOff.Value().Get() * kDecibelToAmplitude);
    float* levels = const_cast<float*>(AnalyzeInput(channels, frames, channelCount, false,
                                                     e.m_bandPassMin.Value().Get(), e.m_bandPassMax.Value().Get(),
                                                     e.m_bandPassQ.Value().Get(), false));
    if (levels == nullptr)
        return;
    const int32_t before = m_gate;
    int32_t gate = before;
    for (int32_t i = 0; i < frames; ++i)
    {
        if (gate == 0 ? levels[i] > on : levels[i] < off)
        {
            gate = gate == 0 ? 1 : 0;
            break;
        }
    }
    if (e.m_meters.m_enabled)
    {
        for (int32_t i = 0; i < frames; ++i)
            levels[i] = std::sqrt(std::max(levels[i], 0.0f));
        if (e.m_levelSource.m_active && e.m_levelSource.IsRecorded())
        {
            float* trace[1] = {levels};
            e.m_levelSource.Push(trace, frames, 1);
        }
    }
    if (gate != before)
    {
        ApplyEnvelopeAction(gate == 1);
        m_gate = gate;
    }
}

void YLFO::ApplyEnvelopeAction(bool on)
{
    m_envelope.ApplyAction(on ? m_envelope.m_actionOn : m_envelope.m_actionOff, 0);
}

void YLFO::Trigger()
{
    m_phase = m_triggerPhase;
}

[[gnu::always_inline]] inline void YLFO::RandomValues(double* values, int32_t count, int32_t frames, double phase)
{
    const YLFORandom& r = m_random;
    const double speed = r.Speed();
    const double smoothness = r.Smoothness();
    if (r.m_mode == YLFORandom::kOnNote)
    {
        values[0] = m_heldRandom;
        const uint64_t w = static_cast<uint64_t>(std::nearbyint(m_heldRandom * 2147483647.0));
        for (int32_t i = 1; i < count; ++i)
            values[i] = Hash(w + 256 * static_cast<uint64_t>(i));
        return;
    }
    // The speed is a setting: its scale is computed again only when it moved.
    if (!(speed == m_randomScaleSpeed))
    {
        m_randomScale = std::exp2(speed);
        m_randomScaleSpeed = speed;
    }
    const double scale = m_randomScale;
    double q = 0.0;
    if (r.m_syncToLFO)
        q = phase * std::exp2(speed + 1.0);
    else if (m_playing && m_positionQuarters >= 0.0)
        q = m_positionQuarters * scale;
    else
    {
        q = std::max(m_randomFreePosition, 0.0) * scale;
        // Two quarter notes per second while the host gives no position.
        m_randomFreePosition += frames / (0.5 * m_sampleRate);
    }
    const double whole = Floor(q);
    // The step counts modulo 2^64: a host position far beyond it still picks a step (fmod is
    // exact on whole numbers) and never converts out of range.
    // (Below 2^63 the signed conversion, one instruction, gives the same step.)
    uint64_t k = 0;
    if (whole > 0.0)
        k = whole < 0x1p63 ? static_cast<uint64_t>(static_cast<int64_t>(whole))
                           : static_cast<uint64_t>(whole < 0x1p64 ? whole : std::fmod(whole, 0x1p64));
    const double w = q - whole;
    uint64_t a = k;
    uint64_t b = k + 1;
    uint64_t c = k + 2;
    uint64_t d = k + 3;
    if (r.m_trueRandom)
    {
        if (k != m_randomStep)
        {
            m_randomStep = k;
            m_randomSeeds[0] = m_randomSeeds[1];
            m_randomSeeds[1] = m_randomSeeds[2];
            m_randomSeeds[2] = m_randomSeeds[3];
            m_randomSeeds[3] = DrawSeed();
        }
        a = m_randomSeeds[0];
        b = m_randomSeeds[1];
        c = m_randomSeeds[2];
        d = m_randomSeeds[3];
    }
    if (r.m_mode == YLFORandom::kSteps)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            double x = Hash(a + 256 * static_cast<uint64_t>(i));
            if (std::fabs(smoothness - 1.0) >= kTolerance)
            {
                double n = std::nearbyint(smoothness * 100.0);
                if (n < 3.0)
                    n = 2.0;
                n -= 1.0;
                x = std::nearbyint(x * n) / n;
            }
            values[i] = x;
        }
        return;
    }
    if (count <= 0)
        return;
    if (!m_randomCurve.Holds(a, b, c, d))
        m_randomCurve = RandomCurve::Through(a, b, c, d);
    values[0] = m_randomCurve.At(w, smoothness);
    for (int32_t i = 1; i < count; ++i)
    {
        const uint64_t offset = 256 * static_cast<uint64_t>(i);
        values[i] = RandomCurve::Through(a + offset, b + offset, c + offset, d + offset).At(w, smoothness);
    }
}

YLFO::RandomCurve YLFO::RandomCurve::Through(uint64_t a, uint64_t b, uint64_t c, uint64_t d) noexcept
{
    const double A = Hash(a);
    const double B = Hash(b);
    const double C = Hash(c);
    const double D = Hash(d);
    RandomCurve curve;
    curve.seeds[0] = a;
    curve.seeds[1] = b;
    curve.seeds[2] = c;
    curve.seeds[3] = d;
    curve.start = B;
    curve.rise = C - B;
    curve.slope = 0.5 * (C - A);
    curve.bend = A - 2.5 * B + 2.0 * C - 0.5 * D;
    curve.twist = 3.0 * (B - C) + D - A;
    curve.made = true;
    return curve;
}

double YLFO::RandomCurve::At(double w, double smoothness) const noexcept
{
    const double linear = start + w * rise;
    // The Catmull-Rom point through the four hashes at w between the second and the third.
    const double cr = start + w * (slope + w * (bend + 0.5 * w * twist));
    return std::max(linear + (cr - linear) * smoothness, 0.0);
}

void YLFO::OnEnabledChanged(const YParameterEventArgs&)
{
    const bool on = m_enabled.IsOn();
    if (on == m_enabledWasOn)
        return;
    m_enabledWasOn = on;
    if (!m_restoreWhenDisabled)
        return;
    // Switched on the audio thread (a host value or MIDI applied in a block, a macro control or a
    // modulator driving the switch), the restore only tries the link list: busy, the targets and
    // their backups stay as they are.
    const bool fromBlock = m_plugin != nullptr && m_plugin->GetBlockUpdateMark().IsCurrent();
    std::optional<YTryLock> tried;
    std::optional<YScopedLock> held;
    if (fromBlock)
    {
        tried.emplace(m_sectionLock);
        if (!tried->Held())
            return;
    }
    else
        held.emplace(m_sectionLock);
    for (YParameterLink* link : m_links)
    {
        if (on)
            link->SetValueBackup(link->GetTargetNormalized());
        else if (link->IsParameterEnabled() && link->GetValueBackup() >= 0.0)
            link->ApplyToTarget(link->GetValueBackup());
    }
}

void YLFO::ProcessNote(YMIDINoteEvent& note)
{
    if (!IsEnabled())
        return;
    YMIDITrigger::ProcessNote(note);
    if (m_mode == kRandom)
    {
        if (m_random.m_mode == YLFORandom::kOnNote && note.kind == YMIDINoteEvent::kNoteOn)
            m_heldRandom = DrawUnit();
        return;
    }
    YLFOEnvelope& e = m_envelope;
    // An envelope whose trigger source is the audio level has nothing to follow in a plug-in that
    // analyses no audio (the source stays as the plug-in's default there): notes start it instead.
    const bool analysesAudio = m_plugin != nullptr && m_plugin->GetSideChainMode() != 0;
    if (m_mode != kMIDIEnvelope || (e.m_threshold != 0 && analysesAudio))
        return;
    if (note.kind != YMIDINoteEvent::kNoteOn && note.kind != YMIDINoteEvent::kNoteOff)
        return;
    if (e.m_midiChannel >= 1 && e.m_midiChannel != note.channel + 1)
        return;
    if (note.note < e.m_midiNoteMin || note.note > e.m_midiNoteMax)
        return;
    const bool noteOn = note.kind == YMIDINoteEvent::kNoteOn;
    const int32_t action = noteOn ? e.m_actionOn : e.m_actionOff;
    const bool single = action == YLFOEnvelope::kStartSingle || action == YLFOEnvelope::kStopSingle;
    if (noteOn)
    {
        if (single)
        {
            if (note.channelCount > 1)
                return;
            if (m_gate++ != 0)
                return;
        }
        else if (action == YLFOEnvelope::kStartLegato)
        {
            if (note.channelCount < 2)
                return;
        }
        else
            m_gate = 0;
    }
    else if (single)
    {
        if (note.channelCount > 0)
            return;
        m_gate = std::max(m_gate, 1) - 1;
        if (m_gate != 0)
            return;
    }
    else
        m_gate = 0;
    e.ApplyAction(action, note.offset);
}

void YLFO::ProcessUpdate()
{
    YCatchAll::Run("YAudioPlugin::YLFO::ProcessUpdate", [&] {
        m_follower.m_meters.ProcessUpdate();
        m_envelope.m_meters.ProcessUpdate();
        if (YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed))
            m_generator.NotifyGUI();
    });
}

bool YLFO::IsStored()
{
    YScopedLock lock(m_sectionLock);
    for (YParameterLink* link : m_links)
    {
        if (link->IsParameterEnabled())
            return true;
    }
    return false;
}

