#pragma once

#include "parameters/classes/YParameterBool.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterGroup.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/classes/YParameterTimeMs.h"
#include "parameters/classes/YParameterTimeMsMinText.h"

#include <cstdint>

class YEnvelopeFollowerSettings;
class YParameterOwner;

/// The parameters of one level follower of the multi-follower compressor, in list order: the
/// panel's on/off switch, the follower's times and modes, its delay, and how its level combines
/// with the level of the followers before it. The group of follower 1 heads the tab set of the
/// four followers ("Followers", id "FollowerTab", which stores the selected tab).
class YCompressorFollower : public YParameterGroup
{
public:
    YCompressorFollower();
    ~YCompressorFollower() override;
    YCompressorFollower(const YCompressorFollower&) = delete;
    YCompressorFollower& operator=(const YCompressorFollower&) = delete;

    /// Gives the fourteen parameters their ids (base id followed by number), names, ranges and
    /// defaults and registers them with the owner; follower 1 starts on, the others off.
    void Define(YParameterOwner* owner, int32_t number);

    /// Fills the follower's settings from its parameters: the times, the release-time mode, the
    /// threshold and the super-fast attack floor (levelFloor) as given.
    void FillSettings(YEnvelopeFollowerSettings& settings, double sampleRate, double threshold,
                      double superFastFloor) const;

    YParameterSwitch m_enabled;
    YParameterTimeMs m_attack;
    YParameterTimeMs m_releaseMin;
    YParameterTimeMs m_release;
    YParameterChoice m_releaseMode;
    YParameterTimeMs m_autoSpeed;
    YParameterTimeMs m_peakHold;
    YParameterTimeMsMinText m_rmsLength;
    /// The longest detector delay, in seconds.
    static constexpr double kMaxDelay = 10.0;
    YParameterTimeMs m_delay;
    YParameterPercents m_linkChannels;
    YParameterChoice m_operation;
    YParameterPercents m_depth;
    YParameterBool m_sideChain;
    YParameterBool m_invert;
};
