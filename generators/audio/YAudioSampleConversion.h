#pragma once

#include <cstdint>

class YAudioBuffer;

/// Converts interleaved frames of channels + skipChannels samples (8-bit unsigned, 16/24/32/64-bit
/// little-endian signed integers, 32/64-bit IEEE floats) into the buffer's float channels: the
/// first `channels` samples of each frame go to channels 0 .. channels - 1, the rest are passed
/// over. frames = bytes / (frame width). With startFrame <= 0 the buffer is first allocated to
/// channels x frames; otherwise the frames are written from startFrame on into the existing
/// storage, which the caller has made large enough. Integers map full scale to +-1 (8 bits:
/// (v - 128) / 128, so 128 is silence); doubles are limited to [-100, 100]; NaN and infinities become 0.
/// Throws "Invalid source bitrate." (code 0) for another width.
void ConvertInterleavedSamples(YAudioBuffer& buffer, const uint8_t* data, int64_t bytes, int32_t bits,
                               int32_t channels, bool isFloat, int32_t skipChannels, int32_t startFrame);
