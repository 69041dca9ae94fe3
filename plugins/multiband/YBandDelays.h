#pragma once

#include "dsp/delay/YDelayLine.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Delay lines of a multiband plug-in's bands: per band one line per channel of every input bus
/// (line bus x channels + channel). The band and line counts follow the plug-in's band and
/// channel counts; a removed line frees its storage.
class YBandDelays
{
public:
    /// Destroys every line (freeing its storage) and every band.
    void Clear() noexcept;
    /// n bands of lines lines each: bands and lines beyond are destroyed, new ones start empty
    /// (pass-through). Allocates only when a count grows.
    void Resize(int32_t bands, int32_t lines);
    /// Silences every line that holds samples. Never allocates.
    void Silence() noexcept;

    int32_t BandCount() const noexcept { return static_cast<int32_t>(m_bands.size()); }
    int32_t LineCount(int32_t band) const noexcept { return static_cast<int32_t>(m_bands[static_cast<size_t>(band)].size()); }
    bool Empty() const noexcept { return m_bands.empty(); }
    /// Line j of band b.
    YDelayLine& Line(int32_t band, int32_t line) noexcept
    {
        return *m_bands[static_cast<size_t>(band)][static_cast<size_t>(line)];
    }

private:
    std::vector<std::vector<std::unique_ptr<YDelayLine>>> m_bands;
};
