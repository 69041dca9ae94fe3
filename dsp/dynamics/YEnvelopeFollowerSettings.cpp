#include "dsp/dynamics/YEnvelopeFollowerSettings.h"

#include "foundation/core/YStringSwitch.h"

namespace
{

const char* const kSpeedModeNames[8] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)",
};

const char* const kReleaseTimeModeNames[6] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto",
};

const YStringSwitch<8> kSpeedModes(kSpeedModeNames);
const YStringSwitch<6> kReleaseTimeModes(kReleaseTimeModeNames);

} // namespace

void YEnvelopeFollowerSettings::SetDefaults() noexcept
{
    Attack = 0.001;
    levelFloor = 0.0;
    Release = 0.01;
    ReleaseMin = 0.0;
    AutoReleaseSpeed = 0.1;
    Threshold = 0.3;
    RMSLength = 0.0;
    PeakHold = 0.0;
    TrueRMS = true;
    TrueHold = true;
    LimitLevel = false;
    ReleaseTimeMode = kReleaseManual;
    AttackMode = kFollowerFast;
    ReleaseMode = kFollowerFast;
}

const char* YEnvelopeFollowerSettings::SpeedModeName(int32_t mode) noexcept
{
    return mode >= 0 && mode < 8 ? kSpeedModeNames[mode] : nullptr;
}

const char* YEnvelopeFollowerSettings::ReleaseTimeModeName(int32_t mode) noexcept
{
    return mode >= 0 && mode < 6 ? kReleaseTimeModeNames[mode] : nullptr;
}

int32_t YEnvelopeFollowerSettings::FindSpeedMode(YStringRef text)
{
    return kSpeedModes.Find(text);
}

int32_t YEnvelopeFollowerSettings::FindReleaseTimeMode(YStringRef text)
{
    return kReleaseTimeModes.Find(text);
}
