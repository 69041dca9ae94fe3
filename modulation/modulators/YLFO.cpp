#include "modulation/modulators/YLFO.h"

#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/modulators/YModulatorPhaseSync.h"
#include "modulation/modulators/detail/YModulatorDefinitions.h"

#include <algorithm>
#include <cmath>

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
    m_mode = kNormal;
    m_parameterRangesEnabled = false;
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

void YLFO::Setup(double sampleRate)
{
    if (sampleRate > 0.0)
        m_sampleRate = sampleRate;
    m_phase = 1.0;
    m_randomFreePosition = 0.0;
    const uint64_t seed = DrawSeed();
    for (uint64_t& s : m_randomSeeds)
        s = seed;
    m_heldRandom = DrawUnit();
    m_envelope.Setup(m_sampleRate, m_plugin != nullptr ? &m_plugin->GetLinkLock() : nullptr);
}

double YLFO::ShapeAt(double x) const noexcept
{
    const double y = x * YSignalGenerator::kTableSize;
    const double whole = std::floor(y);
    const int64_t i = static_cast<int64_t>(whole) & (YSignalGenerator::kTableSize - 1);
    const float f = static_cast<float>(y - whole);
    const float* t = m_generator.Table();
    // The table's guard point t[8192] makes the last entry interpolate towards the first.
    return t[i] + f * (t[i + 1] - t[i]);
}

double YLFO::Hash(uint64_t x) noexcept
{
    const uint64_t h = x * 0x7f902c850237d73dull;
    return static_cast<double>((h ^ (h >> 19) ^ (h >> 37)) & 0xffff) / 65535.0;
}

double YLFO::Project(double u, bool project, double phaseShift, double intervalSize) const noexcept
{
    if (project)
        return ShapeAt(std::max(u * intervalSize + phaseShift, 0.0));
    return std::clamp(2.0 * u - 1.0, -1.0, 1.0);
}

void YLFO::ProcessBlock(float**, int32_t frames, int32_t)
{
    const bool perTarget = m_mode == kRandom && m_random.m_eachTargetDifferent;
    double speed = m_frequency.Value().Get() / m_sampleRate;

    if (m_phaseSyncGroup >= 1 && m_phaseSyncGroup <= kPhaseSyncGroups && !m_sync.IsOn() &&
        m_phaseSyncGroups != nullptr)
        m_phaseSyncGroups[m_phaseSyncGroup - 1].Apply(m_phase, speed, frames);
    m_sync.Apply(m_phase, speed, m_tempo, m_positionQuarters, m_playing, m_sampleRate);
    m_speed = speed;

    if (m_generator.GetChangedFlag() != 0)
        m_generator.Update();
    const double p = m_phase - std::floor(m_phase);
    const double lfo = ShapeAt(p);
    m_displayPosition = p;

    // The audio-driven modes need the plug-in's audio analysis, which this plug-in does not
    // offer: they become "Normal" for good.
    if (m_mode == kEnvelope || m_mode == kPitch)
        m_mode = kNormal;

    // The envelope of mode "MIDI Envelope" is started by notes this modulator does not follow
    // yet: the mode is inert. It leaves its targets where they are, at the bipolar centre, rather
    // than pinning them to the end of their ranges.
    if (m_mode == kMIDIEnvelope)
    {
        m_output = 0.0;
        m_phase += frames * speed;
        return;
    }

    double values[kMaxTargetValues];
    double output = lfo;
    if (m_mode == kRandom)
    {
        const int32_t count = perTarget ? std::min(GetLinkCount(), kMaxTargetValues) : 1;
        for (double& v : values)
            v = m_heldRandom;
        RandomValues(values, count, frames, m_phase);
        for (int32_t i = 0; i < count; ++i)
        {
            const double s = Project(values[i], m_random.m_project, m_random.PhaseShift(), m_random.IntervalSize());
            values[i] = s + (lfo - s) * m_random.LFOModulation();
        }
        output = values[0];
    }
    m_output = output;
    m_phase += frames * speed;

    // While the editor or a load holds the link list the targets keep their values for this block.
    const YTryLock lock(m_sectionLock);
    if (!lock.Held())
        return;
    const int32_t count = m_links.Count();
    YParameterLink* const first = count > 0 ? m_links[0] : nullptr;
    for (int32_t j = 0; j < count; ++j)
    {
        YParameterLink* link = m_links[j];
        if (link->IsParameterEnabled())
            link->ApplyModulator(perTarget ? values[j % kMaxTargetValues] : output, first);
    }
}

void YLFO::RandomValues(double* values, int32_t count, int32_t frames, double phase)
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
    const double scale = std::exp2(speed);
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
    const double whole = std::floor(q);
    const uint64_t k = whole > 0.0 ? static_cast<uint64_t>(whole) : 0;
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
    for (int32_t i = 0; i < count; ++i)
    {
        const uint64_t offset = 256 * static_cast<uint64_t>(i);
        double x = 0.0;
        if (r.m_mode == YLFORandom::kSteps)
        {
            x = Hash(a + offset);
            if (std::fabs(smoothness - 1.0) >= kTolerance)
            {
                double n = std::nearbyint(smoothness * 100.0);
                if (n < 3.0)
                    n = 2.0;
                n -= 1.0;
                x = std::nearbyint(x * n) / n;
            }
        }
        else
        {
            const double A = Hash(a + offset);
            const double B = Hash(b + offset);
            const double C = Hash(c + offset);
            const double D = Hash(d + offset);
            const double linear = B + w * (C - B);
            // The Catmull-Rom point through A, B, C, D at w between B and C.
            const double cr =
                B + w * (0.5 * (C - A) + w * (A - 2.5 * B + 2.0 * C - 0.5 * D + 0.5 * w * (3.0 * (B - C) + D - A)));
            x = std::max(linear + (cr - linear) * smoothness, 0.0);
        }
        values[i] = x;
    }
}

void YLFO::OnEnabledChanged(const YParameterEventArgs&)
{
    const bool on = m_enabled.IsOn();
    if (on == m_enabledWasOn)
        return;
    m_enabledWasOn = on;
    if (!m_restoreWhenDisabled)
        return;
    YScopedLock lock(m_sectionLock);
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
    if (m_mode == kRandom && m_random.m_mode == YLFORandom::kOnNote && note.kind == YMIDINoteEvent::kNoteOn)
        m_heldRandom = DrawUnit();
}

void YLFO::ProcessUpdate()
{
    m_generator.NotifyGUI();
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

