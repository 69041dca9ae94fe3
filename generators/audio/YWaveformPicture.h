#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

class YAudioBuffer;
class YBitmap;

/// Amplitude scales of `DrawWaveform`: how a sample value becomes a display value.
enum YWaveformScale : int32_t
{
    kWaveformRaw = 0,       ///< x
    kWaveformMagnitude = 1, ///< |x|
    kWaveformSquare = 2,    ///< x^2
    kWaveformDecibels80 = 3,  ///< 20 log10|x| / 80 + 1 (-80 dB -> 0, 0 dB -> 1); 0 below 0.0001
    kWaveformDecibels120 = 4, ///< 20 log10|x| / 120 + 1; 0 below 0.000001
};

/// The display value of a sample under a scale index (any other index is the raw value).
double WaveformDisplayValue(double x, int32_t scale) noexcept;

/// Draws frames startFrame .. endFrame of every channel of the buffer into the bitmap: time from
/// left to right (or, vertical, from bottom to top), display values from valueMax at the top (or
/// left) edge down to valueMin. A range of at least one frame per pixel draws one span from the
/// minimum to the maximum per pixel (magnitude scales from the baseline); a shorter range draws
/// an antialiased line through every sample. Channels alternate between the even and odd colour;
/// each pixel is mixed half and half with what it covers. Drawing stays in the clip rectangle.
/// Throws "Bitmap is not initialized." (code 0) for an empty bitmap; an empty buffer or
/// endFrame < startFrame draws nothing. Runs on the caller's thread.
void DrawWaveform(const YAudioBuffer& buffer, YBitmap& bitmap, bool vertical, int32_t startFrame, int32_t endFrame,
                  double valueMin, double valueMax, const YColor* evenColour, const YColor* oddColour, int32_t scale);

/// Whether `DrawWaveform` draws frames startFrame .. endFrame across timePixels as spans (at least
/// one frame per pixel) rather than lines.
bool WaveformUsesSpans(int32_t startFrame, int32_t endFrame, int32_t timePixels) noexcept;
/// The spans' first step, which jobs may share out by pixels: for the time pixels firstPixel ..
/// endPixel - 1 of a span picture of timePixels, the smallest and the largest sample of the
/// pixel's frames of the channel, each held to -1..1, into low[t] and high[t]. Reads only those
/// pixels' frames.
void ReduceWaveformSpans(const YAudioBuffer& buffer, int32_t channel, int32_t startFrame, int32_t endFrame,
                         int32_t timePixels, int32_t firstPixel, int32_t endPixel, float* low, float* high) noexcept;
/// The spans' second step: the picture of `DrawWaveform` from the reduced pixels of every channel
/// (timePixels values per channel, channel after channel). Throws as `DrawWaveform`.
void DrawWaveformSpans(int32_t channelCount, const float* low, const float* high, YBitmap& bitmap, bool vertical,
                       double valueMin, double valueMax, const YColor* evenColour, const YColor* oddColour,
                       int32_t scale);
