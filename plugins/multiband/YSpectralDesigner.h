#pragma once

#include "dsp/spectral/YSpectralCrossover.h"
#include "dsp/spectral/YSpectralCrossoverSettings.h"
#include "plugins/multiband/YDesignWorker.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The spectral splitters of the "Spectrum" and "Tonal/Transient" crossovers: one per input bus.
struct YSpectralSplitters
{
    std::vector<std::unique_ptr<YSpectralCrossover>> splitters;
};

/// What the splitters are configured from: the settings, the input bus count and the longest
/// block they serve.
struct YSpectralRequest
{
    YSpectralCrossoverSettings settings;
    int32_t buses = 1;
    int32_t blockFrames = 1;
};

/// The spectral splitters and the worker that configures new ones when a setting moves that changes
/// their frame size (see YDesignWorker): such a change restarts the splitters from silence in any
/// case, so splitters configured on the worker and started from silence take over alike. A
/// finished set fits while it has the current bus count, band count and channel layout, or when no
/// splitters are in force (a switch from another crossover type).
class YSpectralDesigner : public YDesignWorker<YSpectralSplitters, YSpectralRequest>
{
public:
    using Request = YSpectralRequest;

    YSpectralDesigner() = default;
    ~YSpectralDesigner() override { StopWorker(); }

    /// Configures splitters for the request: one per bus (new ones created), each configured,
    /// sized for the block and, with restart, started from silence. Allocates.
    static void Configure(YSpectralSplitters& design, const Request& request, bool restart);
    /// Whether the splitters in force take the settings in place, without new storage: the same
    /// frame size and layout.
    bool TakesInPlace(const Request& request) const noexcept;

protected:
    void Make(YSpectralSplitters& design, const Request& request) override;
    bool Fits(const YSpectralSplitters& next, const YSpectralSplitters& now) const noexcept override;
};
