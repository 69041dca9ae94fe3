#pragma once

#include <cstdint>

/// One entry of a plug-in's block event array: 8 bytes, the sample offset at the processing rate
/// followed by the four message bytes (status, data 1, data 2, and a fourth byte that decoding
/// carries along; messages generated inside the plug-in set it to 1).
struct YMIDIScheduledEvent
{
    int32_t offset = 0;
    uint8_t message[4] = {0, 0, 0, 0};
};

static_assert(sizeof(YMIDIScheduledEvent) == 8, "a scheduled event is 8 bytes");
