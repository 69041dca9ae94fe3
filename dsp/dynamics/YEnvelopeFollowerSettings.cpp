#include "dsp/dynamics/YEnvelopeFollowerSettings.h"

namespace
{

const char* const kSpeedModeNames[] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)",
};

const char* const kReleaseTimeModeNames[] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto",
};

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The names are plain ASCII, so folding A-Z is the whole of the case rule they need.
int32_t FindName(const char* const* names, int32_t count, const char16_t* text, int32_t length)
{
    if (text == nullptr || length < 0)
        return -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const char* name = names[i];
        int32_t k = 0;
        while (k < length && name[k] != '\0' && Lower(text[k]) == Lower(static_cast<char16_t>(name[k])))
            ++k;
        if (k == length && name[k] == '\0')
            return i;
    }
    return -1;
}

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

int32_t YEnvelopeFollowerSettings::FindSpeedMode(const char16_t* text, int32_t length) noexcept
{
    return FindName(kSpeedModeNames, 8, text, length);
}

int32_t YEnvelopeFollowerSettings::FindReleaseTimeMode(const char16_t* text, int32_t length) noexcept
{
    return FindName(kReleaseTimeModeNames, 6, text, length);
}
