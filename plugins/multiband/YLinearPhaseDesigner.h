#pragma once

#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YDesignWorker.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"

#include <cstdint>

/// What the linear-phase kernels are designed from: the effective crossover type (1 "Analog LP",
/// 2 "Linear-phase", 3 "Hybrid"), the band count (1 to 6), the analog mode (for "Analog LP"), the
/// kernel length L, the processing rate and the band-limit frequencies in Hz.
struct YLinearPhaseRequest
{
    int32_t type = 0;
    int32_t bands = 0;
    int32_t mode = 0;
    int32_t length = 0;
    double sampleRate = 0.0;
    double frequencies[YAnalogCrossover::kMaxBands - 1] = {};
};

/// The kernels of the linear-phase crossover types and the worker that designs them again when a
/// band limit, the type or the analog mode moves (see YDesignWorker). A finished design fits while
/// it has the current band count; its owner keeps the running convolution states sized for the
/// longest kernels and starts them over when the kernel size changes.
class YLinearPhaseDesigner : public YDesignWorker<YLinearPhaseCrossover, YLinearPhaseRequest>
{
public:
    using Request = YLinearPhaseRequest;

    YLinearPhaseDesigner() = default;
    ~YLinearPhaseDesigner() override { StopWorker(); }

    /// Designs the request into the current kernels at once (an "Analog LP" request through the
    /// given IIR design) and makes every design requested before it stale. Holder of the event
    /// lock; allocates.
    void Build(const Request& request, YAnalogCrossover& design);

protected:
    void Make(YLinearPhaseCrossover& crossover, const Request& request) override;
    bool Fits(const YLinearPhaseCrossover& next, const YLinearPhaseCrossover& now) const noexcept override;

private:
    static void DesignInto(YLinearPhaseCrossover& crossover, YAnalogCrossover& design, const Request& request);

    /// The worker's IIR design for "Analog LP".
    YAnalogCrossover m_workerDesign;
};
