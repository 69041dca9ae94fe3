/*
 * Turns a stretch of audio into envelope points in two phases: peaks per window are collected into
 * a local list, then the envelope is emptied and refilled from it under the lock. The loudest peak
 * must be known before any point can be scaled, which is why the points cannot be added while
 * measuring.
 */
#include "editor/graphs/YAudioLevelPoints.h"

#include "foundation/core/YScopedLock.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/envelopes/YEnvelope.h"
#include "kernels/YKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

/// The frame of a time, rounded and held to the buffer.
int64_t FrameAt(double seconds, double rate, int64_t frames)
{
    const double frame = std::nearbyint(seconds * rate);
    // The comparison with itself catches NaN, which clamp would let through to an undefined
    // integer conversion.
    return frame != frame ? 0 : static_cast<int64_t>(std::clamp(frame, 0.0, static_cast<double>(frames - 1)));
}

/// The largest magnitude of n samples of the first channel from frame t.
float PeakOf(const YAudioBuffer& buffer, int64_t t, int64_t n)
{
    // Float samples can be scanned in place; 16-bit ones are read one by one through Sample.
    if (!buffer.IsSixteenBit())
        return YKernels::MaxAbs(buffer.Channel(0) + t, static_cast<int32_t>(n));
    float peak = 0;
    for (int64_t i = t; i < t + n; ++i)
        peak = std::max(peak, std::fabs(buffer.Sample(0, static_cast<int32_t>(i))));
    return peak;
}

} // namespace

void FillEnvelopeFromAudioLevel(YEnvelope& envelope, YLock* lock, const YAudioBuffer& buffer, double start, double end,
                                double detail)
{
    const int64_t frames = buffer.Length();
    if (buffer.ChannelCount() < 1 || frames < 1)
        return;
    const double rate = buffer.SampleRate();
    const double window = std::nearbyint(detail * rate);
    // At least one frame, or the loop below would never advance; a NaN window also ends up as 1.
    const int64_t w = window >= 1 && window < static_cast<double>(frames) ? static_cast<int64_t>(window)
                      : window >= 1                                     ? frames
                                                                        : 1;
    const int64_t s = FrameAt(start, rate, frames), e = FrameAt(end, rate, frames);

    // The levels are measured before the lock is taken: only the swap holds the audio side off.
    std::vector<double> levels;
    double peak = 0;
    for (int64_t t = s; t < e; t += w)
    {
        // Limited by the buffer, not by e: with s = 0, e = 1000 and w = 300 the last window starts
        // at 900 and may read up to frame 1199.
        const int64_t n = std::min(w, frames - t);
        const double level = n < 1 ? 0.0 : PeakOf(buffer, t, n);
        levels.push_back(level);
        peak = std::max(peak, level);
    }

    YScopedLock hold(lock);
    envelope.DeleteAllPoints();
    envelope.BumpVersion();
    const double minX = envelope.MinX(), maxX = envelope.MaxX(), minY = envelope.MinY(), maxY = envelope.MaxY();
    // When e equals s this is infinite, but levels is then empty and the factor goes unused.
    const double toX = (maxX - minX) * (1.0 / static_cast<double>(e - s));
    // The floor avoids dividing by zero for silence, whose levels of 0 all land on MinY.
    const double toY = (maxY - minY) * (1.0 / std::max(peak, 1e-10));
    envelope.ReservePoints(static_cast<int32_t>(levels.size()));
    for (size_t k = 0; k < levels.size(); ++k)
        envelope.AddPoint(YEnvelopePoint(static_cast<double>(k * w) * toX + minX, levels[k] * toY + minY));
    envelope.SortPoints();
    envelope.Normalize();
}
