#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YStoreContext;

/// Smoothing laws of the follower's attack and release (stored by name).
enum YFollowerSpeedMode : int32_t
{
    kFollowerSlowest = 0,
    kFollowerSlow = 1,
    kFollowerMedium = 2,
    kFollowerFast = 3,
    kFollowerFastest = 4,
    kFollowerExtreme = 5,
    kFollowerCustom = 6,
    kFollowerCustomLog = 7,
};

/// Release-time laws of the follower (stored by name).
enum YReleaseTimeMode : int32_t
{
    kReleaseManual = 0,
    kReleaseAutomatic = 1,
    kReleaseAutomaticFast = 2,
    kReleaseLinear1 = 3,
    kReleaseLinear2 = 4,
    kReleaseOpto = 5,
};

/// The user's settings of a level follower: times in seconds, levels linear.
/// A plain record; owners fill it from their parameters and pass it to YEnvelopeFollower::Prepare.
class YEnvelopeFollowerSettings
{
public:
    /// Settings at their defaults (sampleRate 0).
    YEnvelopeFollowerSettings() { SetDefaults(); }

    /// Puts every setting but the sample rate to its default.
    void SetDefaults() noexcept;

    /// Stores the settings as attributes of the context's node, or loads them from it. Saving
    /// writes only what differs from the defaults (modes by name); loading gives absent attributes
    /// their defaults, except "TrueHold", which is off when absent since only "on" is written.
    /// Names not in a mode list load as that mode's default.
    void Serialize(const YStoreContext& context);

    /// The stored name of a speed mode, or null outside 0..7.
    static const char* SpeedModeName(int32_t mode) noexcept;
    /// The stored name of a release-time mode, or null outside 0..5.
    static const char* ReleaseTimeModeName(int32_t mode) noexcept;
    /// Index of a speed-mode name, matched without regard to case and accents; -1 when it is not a name.
    static int32_t FindSpeedMode(YStringRef text);
    /// Index of a release-time-mode name, matched without regard to case and accents; -1 when it is not a name.
    static int32_t FindReleaseTimeMode(YStringRef text);

    /// Sample rate in Hz; the owner sets it before Prepare.
    double sampleRate = 0.0;
    double Attack = 0.001;
    /// Lower bound of the envelope (the compressor sets it to its threshold for its fastest attack).
    double levelFloor = 0.0;
    /// Release time; the longest release of the level-dependent laws.
    double Release = 0.01;
    /// Shortest release of the level-dependent laws.
    double ReleaseMin = 0.0;
    /// Rate at which the automatic laws move the release time.
    double AutoReleaseSpeed = 0.1;
    /// Level above which the release-time laws count the signal as loud.
    double Threshold = 0.3;
    /// RMS window; 0 means peak detection.
    double RMSLength = 0.0;
    /// Hold time of the peak hold.
    double PeakHold = 0.0;
    /// RMS as a moving average over RMSLength (else a one-pole of that time constant).
    bool TrueRMS = true;
    /// Hold as a sliding-window maximum over PeakHold (else an exponential decay).
    bool TrueHold = true;
    /// Clamp the envelope at 1.0.
    bool LimitLevel = false;
    int32_t ReleaseTimeMode = kReleaseManual;
    int32_t AttackMode = kFollowerFast;
    int32_t ReleaseMode = kFollowerFast;
};
