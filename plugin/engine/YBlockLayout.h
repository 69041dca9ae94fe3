#pragma once

#include <algorithm>
#include <cstdint>

/// The channel layout a block is read in before it holds the processing lock: the bus stride,
/// the host and processed channel counts and the bus counts. The set-up publishes it in one step
/// (eight bytes, one atomic word) once the plug-in's fields are in place; the adapters and the
/// block road read it once per host block and lay their pointer tables out by it, so a set-up
/// running beside a busy block never hands it half of a new layout. Aligned as the word it is,
/// so every compiler reads and writes it with one instruction, never through a library call.
struct alignas(8) YBlockLayout
{
    int16_t busStride = 2;
    int16_t hostChannels = 2;
    int16_t processedChannels = 2;
    uint8_t inputBuses = 1;
    uint8_t outputBuses = 1;

    /// The layout of the given counts, each held to what the word can carry.
    static YBlockLayout Of(int32_t stride, int32_t host, int32_t processed, int32_t inputs, int32_t outputs) noexcept
    {
        const auto narrow16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 0x7fff)); };
        const auto narrow8 = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 0xff)); };
        return YBlockLayout{narrow16(stride), narrow16(host), narrow16(processed), narrow8(inputs), narrow8(outputs)};
    }

    bool operator==(const YBlockLayout&) const = default;
};
static_assert(sizeof(YBlockLayout) == 8, "one atomic word");
