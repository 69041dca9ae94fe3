/*
 * Builds the whole signal in memory one burst at a time and hands each burst with its pause to the
 * writer, which takes its final name in the last Commit. One generator runs through all levels and
 * both channels, so left and right get different noise and no burst repeats another.
 */
#include "tools/render/YDemoSignal.h"

#include "tools/render/YSoundFileWriter.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

void YDemoSignal::Write(const std::string& path, int32_t rate)
{
    // At 48000 Hz these are 38400, 19200 and 480 frames.
    const auto burst = static_cast<int64_t>(kBurstSeconds * rate);
    const auto pause = static_cast<int64_t>(kPauseSeconds * rate);
    const auto fade = static_cast<int64_t>(kFadeSeconds * rate);
    YSoundFileWriter writer(path, 2, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<float> frames(static_cast<std::size_t>(2 * (burst + pause)));
    // A fixed 32-bit xorshift generator, so every run writes the same file.
    uint32_t state = 0x9E3779B9u;
    // A nonzero xorshift state never becomes zero, so the noise cannot stall; the result lies in
    // [-1, 1).
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
    };
    for (const double level : kLevels)
    {
        // Uniform noise in [-a, a] has the RMS a / sqrt(3).
        const double amplitude = std::pow(10.0, level / 20.0) * std::sqrt(3.0);
        for (int64_t i = 0; i < burst + pause; ++i)
        {
            double gain = 0.0;
            // The smaller ramp wins: frame 0 has gain 0 and the burst's last frame 1/fade of the
            // amplitude.
            if (i < burst)
                gain = amplitude * std::fmin(1.0, std::fmin(static_cast<double>(i) / static_cast<double>(fade),
                                                            static_cast<double>(burst - i) / static_cast<double>(fade)));
            for (int32_t c = 0; c < 2; ++c)
                frames[static_cast<std::size_t>(2 * i + c)] = static_cast<float>(gain * next());
        }
        writer.Write(frames.data(), burst + pause);
    }
    writer.Commit();
}
