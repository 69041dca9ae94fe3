#pragma once

#include <cstdint>
#include <string>

/// The render tool's own demo signal: stereo bursts of white noise at levels stepped by 6 dB,
/// each with short fades and followed by a pause, written as a 32-bit float WAV file.
class YDemoSignal
{
public:
    /// RMS levels of the bursts in dBFS, quietest first.
    static constexpr double kLevels[] = {-36.0, -30.0, -24.0, -18.0, -12.0, -6.0};
    static constexpr double kBurstSeconds = 0.8;
    static constexpr double kPauseSeconds = 0.4;
    static constexpr double kFadeSeconds = 0.01;

    /// Writes the signal at rate to path (temporary name first); throws a YException on failure.
    static void Write(const std::string& path, int32_t rate = 48000);
};
