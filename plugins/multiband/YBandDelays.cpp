#include "plugins/multiband/YBandDelays.h"

void YBandDelays::Clear() noexcept
{
    m_bands.clear();
    m_bands.shrink_to_fit();
}

void YBandDelays::Resize(int32_t bands, int32_t lines)
{
    m_bands.resize(static_cast<size_t>(bands < 0 ? 0 : bands));
    for (auto& band : m_bands)
    {
        band.resize(static_cast<size_t>(lines < 0 ? 0 : lines));
        for (auto& line : band)
            if (!line)
                line = std::make_unique<YDelayLine>();
    }
}

void YBandDelays::Silence() noexcept
{
    for (auto& band : m_bands)
        for (auto& line : band)
            if (line && line->Length() > 0)
                line->Clear();
}
