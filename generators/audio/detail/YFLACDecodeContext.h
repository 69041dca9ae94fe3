#pragma once

#include "runtime/streams/YMemoryStream.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class YStream;

/// The state of one FLAC decode: the source, the decoded samples of each channel as 32-bit
/// integers brought to full scale, and the stream's properties from its STREAMINFO block.
struct YFLACDecodeContext
{
    YStream* source = nullptr;
    std::vector<std::unique_ptr<YMemoryStream>> channels;
    int64_t totalSamples = 0;
    int32_t sampleRate = 0;
    int32_t channelCount = 0;
    int32_t bitsPerSample = 0;
    /// Brings decoded integers of bitsPerSample bits to 32-bit full scale.
    int32_t scale = 1;
    /// Decoding stops as soon as channel 0 holds this many frames.
    int32_t frameLimit = 0;
    /// An exception the source stream threw inside a callback, raised again once libFLAC returns.
    std::exception_ptr streamError;
    bool limitReached = false;
    bool badFrame = false;

    /// Frames collected so far.
    int64_t Frames() const noexcept { return channels.empty() ? 0 : channels[0]->GetSize() / 4; }
};
