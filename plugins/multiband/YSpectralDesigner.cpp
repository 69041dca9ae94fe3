/*
 * Configures sets of spectral splitters, one per bus, and decides when a set may be kept or
 * replaced. Make, the worker's entry, goes through the same Configure as direct callers but always
 * restarts the splitters. TakesInPlace asks whether the set in force can absorb a request, and
 * Fits whether a finished set may take the place of that one.
 */
#include "plugins/multiband/YSpectralDesigner.h"

#include <algorithm>

void YSpectralDesigner::Configure(YSpectralSplitters& design, const Request& request, bool restart)
{
    design.splitters.resize(static_cast<size_t>(std::max(request.buses, 1)));
    for (auto& splitter : design.splitters)
    {
        // Splitters that exist already are configured again rather than replaced, so without
        // restart nothing here resets their running state.
        if (!splitter)
            splitter = std::make_unique<YSpectralCrossover>();
        splitter->Configure(request.settings);
        splitter->PrepareBlock(std::max(request.blockFrames, 1));
        if (restart)
            splitter->ResetAll();
    }
}

bool YSpectralDesigner::TakesInPlace(const Request& request) const noexcept
{
    const YSpectralSplitters& now = Current();
    // The bus count is clamped to 1 just as in Configure, so a request for 0 buses matches the
    // single splitter built for it.
    if (now.splitters.size() != static_cast<size_t>(std::max(request.buses, 1)))
        return false;
    // One splitter that refuses is enough to refuse the whole request, as all buses share the same
    // settings.
    for (const auto& splitter : now.splitters)
        if (!splitter || !splitter->TakesInPlace(request.settings))
            return false;
    return true;
}

void YSpectralDesigner::Make(YSpectralSplitters& design, const Request& request)
{
    Configure(design, request, true);
}

bool YSpectralDesigner::Fits(const YSpectralSplitters& next, const YSpectralSplitters& now) const noexcept
{
    // Splitters are self-contained: with none in force (another crossover type runs) any finished
    // set takes over; otherwise the layout must be the one in force (the mode may switch).
    if (now.splitters.empty())
        return !next.splitters.empty();
    if (next.splitters.size() != now.splitters.size())
        return false;
    for (size_t k = 0; k < now.splitters.size(); ++k)
    {
        const YSpectralCrossover* a = next.splitters[k].get();
        const YSpectralCrossover* b = now.splitters[k].get();
        // A missing splitter on either side refuses the set. Only bands, channels and stride are
        // compared, so a different frame size does not stand in the way.
        if (!a || !b || a->Bands() != b->Bands() || a->Channels() != b->Channels() || a->Stride() != b->Stride())
            return false;
    }
    return true;
}
