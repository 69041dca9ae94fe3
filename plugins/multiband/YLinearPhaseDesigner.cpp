#include "plugins/multiband/YLinearPhaseDesigner.h"

void YLinearPhaseDesigner::DesignInto(YLinearPhaseCrossover& crossover, YAnalogCrossover& design, const Request& request)
{
    if (request.type == 1)
    {
        design.Design(request.bands, request.frequencies, request.sampleRate, request.mode);
        crossover.BuildFromAnalog(request.bands, design, request.length);
    }
    else
    {
        crossover.BuildWindowedSinc(request.bands, request.frequencies, request.sampleRate, request.length,
                                    request.type == 3);
    }
}

void YLinearPhaseDesigner::Build(const Request& request, YAnalogCrossover& design)
{
    DesignInto(Rebuild(), design, request);
}

void YLinearPhaseDesigner::Make(YLinearPhaseCrossover& crossover, const Request& request)
{
    DesignInto(crossover, m_workerDesign, request);
}

bool YLinearPhaseDesigner::Fits(const YLinearPhaseCrossover& next, const YLinearPhaseCrossover& now) const noexcept
{
    // The owner reserves the running states for the longest kernels and starts them over when the
    // kernel size changes; the band count must be the one in force.
    return next.BandCount() == now.BandCount() && next.BandCount() > 0;
}
