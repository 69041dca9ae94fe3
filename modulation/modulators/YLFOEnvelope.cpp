/*
 * Runs one ADSR voice as a modulation envelope and sets up the parameters around it. The
 * constructor creates the parameters with provisional ranges, and Define then gives them their
 * names, working ranges and initial values. Setup must supply the sample rate before levels are
 * asked for. From then on ApplyAction starts or releases m_voice at a sample offset, and
 * ProcessLevel advances that same voice by a block, applying pending layout changes on the way.
 */
#include "modulation/modulators/YLFOEnvelope.h"

#include "modulation/modulators/detail/YModulatorDefinitions.h"

#include <algorithm>

using namespace YModulatorDefinitions;

const char* const YLFOEnvelope::kTriggerSourceNames[2] = {"MIDI", "Audio"};
// Indexed by the Action enum, so both must keep the same order.
const char* const YLFOEnvelope::kActionNames[7] = {"Start single", "Start", "Start forced", "Start legato",
                                                   "Stop single",  "Stop",  "Ignore"};

YLFOEnvelope::YLFOEnvelope()
    : m_lfoModulation(YValueReference<double>(0.0), 0.0, 1.0),
      m_phaseShift(YValueReference<double>(0.0), 0.0, 1.0),
      m_intervalSize(YValueReference<double>(0.0), 0.0, 1.0),
      m_thresholdOn(YValueReference<double>(0.0), -24.0, 24.0),
      m_thresholdOff(YValueReference<double>(0.0), -24.0, 24.0),
      m_attack(YValueReference<double>(0.0), 0.0, 1.0),
      m_release(YValueReference<double>(0.0), 0.0, 1.0),
      m_hold(YValueReference<double>(0.0), 0.0, 1.0),
      m_rmsLength(YValueReference<double>(0.0), 0.0, 1.0),
      m_bandPassMin(YValueReference<double>(20.0), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_bandPassMax(YValueReference<double>(20000.0), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_bandPassQ(YValueReference<double>(0.7071067811865476), 0.0, 1.0)
{
    m_thresholdOn.Value().SetFormat(YString::FromLiteral("{+0.2} dB"));
    m_thresholdOff.Value().SetFormat(YString::FromLiteral("{+0.2} dB"));
    Define(false);
    m_lowerBound = {YString::FromLiteral("On"), m_thresholdOn.Value().Reference().Target(), 1};
    m_upperBound = {YString::FromLiteral("Off"), m_thresholdOff.Value().Reference().Target(), 255};
}

void YLFOEnvelope::Define(bool processesAudio)
{
    DefineReal(m_lfoModulation, "LFO modulation", "LFOModulation", 0.0, 1.0, 0.0);
    DefineReal(m_phaseShift, "Phase", "PhaseShift", 0.0, 1.0, 0.75, -0.0);
    DefineReal(m_intervalSize, "Interval size", "IntervalSize", 0.0, 2.0, 0.5, -0.0);
    DefineSwitch(m_trigger, "Trigger", nullptr);
    // The initial thresholds lie 20 dB apart, on at -40 and off at -60, so a level wavering around
    // one of them does not cross the other.
    DefineReal(m_thresholdOn, "Threshold on", "ThresholdOn", -80.0, 0.0, -40.0);
    DefineReal(m_thresholdOff, "Threshold off", "ThresholdOff", -80.0, 0.0, -60.0);
    DefineReal(m_attack, "Detector Attack", "Attack", 0.0, 1.0, 0.01);
    DefineReal(m_release, "Detector Release", "Release", 0.0, 10.0, 0.01);
    DefineReal(m_hold, "Detector Hold", "Hold", 0.0, 10.0, 0.02);
    DefineReal(m_rmsLength, "RMS length", "RMSLength", 0.0, 1.0, 0.02);
    DefineReal(m_bandPassMin, "Bandpass min", "BandPassMin", 20.0, 20000.0, 20.0);
    DefineReal(m_bandPassMax, "Bandpass max", "BandPassMax", 20.0, 20000.0, 20000.0, 1.0);
    DefineReal(m_bandPassQ, "Bandpass Q", "BandPassQ", 0.05, 10.0, 0.7071067811865476);
    // Index into kTriggerSourceNames: 0 is MIDI, 1 is audio.
    m_threshold = processesAudio ? 1 : 0;
    m_actionOn = kStartSingle;
    m_actionOff = kStopSingle;
    m_midiChannel = 0;
    m_midiNoteMin = 0;
    m_midiNoteMax = 127;
    m_releaseTimeMode = 0;
    m_project = false;
}

void YLFOEnvelope::InitializeParameterBlock()
{
    m_adsrParameters.m_flags = YADSRParameters::kFullSet;
    m_adsrParameters.m_visible = 1;
    m_adsrParameters.Initialize(m_adsr, YString());
}

void YLFOEnvelope::Setup(double sampleRate, YLock* lock)
{
    m_adsr.sampleRate = sampleRate;
    m_adsr.SetLock(lock);
    m_voice.Reset();
    m_adsr.Update();
}

void YLFOEnvelope::UpdateLayout()
{
    if (m_adsr.needsUpdate || m_adsr.settingsChanged)
    {
        // A busy lock leaves both requests standing for the next block.
        const bool needed = m_adsr.needsUpdate;
        m_adsr.needsUpdate = false;
        m_adsr.settingsChanged = false;
        if (!m_adsr.TryUpdate())
        {
            m_adsr.needsUpdate = needed;
            // Raised even if only needsUpdate was pending; either flag is enough to make the next
            // call try again.
            m_adsr.settingsChanged = true;
        }
    }
}

double YLFOEnvelope::ProcessLevel(int32_t frames, double tempo)
{
    UpdateLayout();
    m_adsr.SetTempo(tempo);
    // Runs a second time so that a layout request raised by the new tempo takes effect before the
    // voice advances in this block.
    UpdateLayout();
    return std::clamp(m_adsr.Process(m_voice, frames), 0.0, 1.0);
}

void YLFOEnvelope::ApplyAction(int32_t action, int32_t offset)
{
    switch (action)
    {
    // These three starts are treated alike here: the note begins on the voice as it stands,
    // without a reset. A caller that needs single or legato behaviour has to decide before
    // calling.
    case kStartSingle:
    case kStart:
    case kStartLegato:
        m_adsr.NoteOn(m_voice, offset);
        break;
    case kStartForced:
        // The reset must come before NoteOn; it discards the voice's current state, and the other
        // way round it would wipe the new note.
        m_voice.Reset();
        m_adsr.NoteOn(m_voice, offset);
        break;
    case kStopSingle:
    case kStop:
        m_adsr.NoteOff(m_voice, offset, true);
        break;
    // Ignore and values outside the enum leave the voice untouched.
    default:
        break;
    }
}
