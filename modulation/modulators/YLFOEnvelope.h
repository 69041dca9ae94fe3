#pragma once

#include "generators/adsr/YADSR.h"
#include "generators/adsr/YADSRVoice.h"
#include "modulation/modulators/YADSRParameters.h"
#include "modulation/modulators/YLFOLevelSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterFrequencyMaxText.h"
#include "parameters/classes/YParameterFrequencyMinText.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>
#include <memory>

class YLock;

/// The settings of a modulator's mode "MIDI Envelope": an ADSR envelope with its voice and host
/// parameters, started and released by MIDI notes or by the input level crossing two thresholds, and
/// the audio trigger's detector.
class YLFOEnvelope
{
public:
    /// Trigger sources (Threshold).
    static const char* const kTriggerSourceNames[2];
    /// What a gate change does (ActionOn, ActionOff).
    static const char* const kActionNames[7];
    enum Action : int32_t
    {
        kStartSingle = 0,
        kStart = 1,
        kStartForced = 2,
        kStartLegato = 3,
        kStopSingle = 4,
        kStop = 5,
        kIgnore = 6
    };

    YLFOEnvelope();
    YLFOEnvelope(const YLFOEnvelope&) = delete;
    YLFOEnvelope& operator=(const YLFOEnvelope&) = delete;

    /// Names, ranges and initial values of every setting; processesAudio picks the trigger source
    /// ("Audio" for a plug-in that processes audio, else "MIDI").
    void Define(bool processesAudio);
    /// Binds the ADSR's parameter block (full set with tremolo, visible, empty name).
    void InitializeParameterBlock();

    /// Set-up for a sample rate: the envelope takes the rate and the owner's lock (its tremolo shape
    /// and drawn shapes too), the voice restarts from scratch and the stages are laid out.
    void Setup(double sampleRate, YLock* lock);
    /// The envelope's level for one block of frames samples at the host tempo: a pending load or
    /// parameter change lays the stages out again (kept as they were while the owner's lock is busy),
    /// the tempo is passed on, the voice advances by the block; the level is held to 0..1.
    /// Audio thread; never allocates, never waits.
    double ProcessLevel(int32_t frames, double tempo);
    /// A gate action at a sample offset of the block: the starts restart the voice ("Start forced"
    /// from scratch), the stops release it at once, "Ignore" does nothing.
    /// Audio thread; never allocates, never waits.
    void ApplyAction(int32_t action, int32_t offset);

    YParameterPercents m_lfoModulation;
    YADSR m_adsr;
    YADSRParameters m_adsrParameters;
    YADSRVoice m_voice;
    YPhaseParameter m_phaseShift;
    YPhaseParameter m_intervalSize;
    YParameterSwitch m_trigger;
    YParameterDouble m_thresholdOn;
    YParameterDouble m_thresholdOff;
    YTimeParameter m_attack;
    YTimeParameter m_release;
    YTimeParameter m_hold;
    YTimeParameter m_rmsLength;
    YParameterFrequencyMinText m_bandPassMin;
    YParameterFrequencyMaxText m_bandPassMax;
    YQParameter m_bandPassQ;
    int32_t m_threshold = 0;
    int32_t m_actionOn = kStartSingle;
    int32_t m_actionOff = kStopSingle;
    int32_t m_midiChannel = 0;
    int32_t m_midiNoteMin = 0;
    int32_t m_midiNoteMax = 127;
    int32_t m_releaseTimeMode = 0;
    bool m_project = false;

    /// The level display's time graph ("Meters2") and the three sources the block feeds into it.
    YTimeGraph m_meters;
    YLFOLevelSource& m_levelSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kLevelTrace, "Level"));
    YLFOLevelSource& m_thresholdSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kThresholdTrace, "Threshold"));
    YLFOLevelSource& m_detectorSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kDetectorTrace, "Detector"));
    /// The lines of the level window ("On" and "Off").
    YLFOLevelBound m_lowerBound;
    YLFOLevelBound m_upperBound;

private:
    void UpdateLayout();
};
