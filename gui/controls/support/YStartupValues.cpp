#include "gui/controls/support/YStartupValues.h"

#include <array>

namespace
{

/// Hue and value of each band colour: entry 2i has hue 256 - 64 (i + 1), entry 2i + 1 hue
/// 256 - 64 i - 96, both modulo 256; the last four repeat the pattern from hue 255 on.
constexpr uint8_t kHues[YStartupValues::kBandColorCount] = {192, 160, 128, 96, 64, 32, 255, 224, 192, 160};

std::array<YColor, YStartupValues::kBandColorCount> MakeBandColors() noexcept
{
    std::array<YColor, YStartupValues::kBandColorCount> colours{};
    for (int32_t i = 0; i < YStartupValues::kBandColorCount; ++i)
    {
        YColor colour = YColor::FromRGBA(0, 0, 0, 255);
        colour.FromHSV(kHues[i], 255, i % 2 == 0 ? 120 : 60);
        colours[size_t(i)] = colour;
    }
    return colours;
}

// Built once at load, before any host call.
const std::array<YColor, YStartupValues::kBandColorCount> s_bandColors = MakeBandColors();

} // namespace

YColor YStartupValues::GetBandColor(int32_t index) noexcept
{
    const int32_t wrapped = ((index % kBandColorCount) + kBandColorCount) % kBandColorCount;
    return s_bandColors[size_t(wrapped)];
}
