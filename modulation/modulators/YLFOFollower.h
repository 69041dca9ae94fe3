#pragma once

#include "modulation/modulators/YLFOLevelSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterFrequencyMaxText.h"
#include "parameters/classes/YParameterFrequencyMinText.h"
#include "parameters/classes/YParameterPercents.h"

#include <cstdint>
#include <memory>

/// The settings of a modulator's mode "Envelope": a level follower of the input (or side-chain)
/// signal, its detector times, the level window it maps onto the output, the detector's band-pass
/// and the mapping through the LFO shape.
class YLFOFollower
{
public:
    /// Release time modes (ReleaseTimeMode).
    static const char* const kReleaseTimeModeNames[6];
    /// Follower curves (FollowerMode).
    static const char* const kFollowerModeNames[4];

    YLFOFollower();
    YLFOFollower(const YLFOFollower&) = delete;
    YLFOFollower& operator=(const YLFOFollower&) = delete;

    /// Names, ranges and initial values of every setting.
    void Define();

    YParameterPercents m_lfoModulation;
    YTimeParameter m_attack;
    YTimeParameter m_release;
    YTimeParameter m_hold;
    YTimeParameter m_rmsLength;
    YTimeParameter m_delay;
    YPhaseParameter m_phaseShift;
    YPhaseParameter m_intervalSize;
    YParameterDouble m_levelMin;
    YParameterDouble m_levelMax;
    YVolumeParameter m_threshold;
    YParameterFrequencyMinText m_bandPassMin;
    YParameterFrequencyMaxText m_bandPassMax;
    YQParameter m_bandPassQ;
    int32_t m_releaseTimeMode = 0;
    bool m_project = false;
    bool m_maximize = false;

    /// The level display's time graph ("Meters2") and the three sources the block feeds into it.
    YTimeGraph m_meters;
    YLFOLevelSource& m_levelSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kLevelTrace, "Level"));
    YLFOLevelSource& m_thresholdSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kThresholdTrace, "Threshold"));
    YLFOLevelSource& m_detectorSource =
        m_meters.AddSource(std::make_unique<YLFOLevelSource>(YLFOLevelSource::kDetectorTrace, "Detector"));
    /// The lines of the level window ("Level Min" and "Level Max").
    YLFOLevelBound m_lowerBound;
    YLFOLevelBound m_upperBound;
    /// "Logarithmic".
    int32_t m_followerMode = 2;
};
