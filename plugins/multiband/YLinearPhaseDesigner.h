#pragma once

#include "foundation/containers/YTripleBuffer.h"
#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"
#include "runtime/threads/YFastSemaphore.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YThread;

/// The kernels of the linear-phase crossover types ("Analog LP", "Linear-phase", "Hybrid") and the
/// worker thread that designs them again when a band limit moves, so that the audio thread never
/// designs, allocates or waits for a kernel.
///
/// Two crossovers circulate: the current one, which the band split runs and which only the holder
/// of the plug-in's event lock touches (the audio thread during a block, the set-up side in a
/// rebuild), and the one the worker designs into. The audio thread posts a request (the latest
/// wins) and, at a later block, takes the finished design in exchange for the current one. A
/// design is only taken when no rebuild of the holder (`Build`) came between its request and its
/// arrival, and when it has the current band count and kernel length, so the running convolution
/// states always fit the kernels.
class YLinearPhaseDesigner
{
public:
    /// What to design: the effective crossover type (1 "Analog LP", 2 "Linear-phase", 3 "Hybrid"),
    /// the band count (1 to 6), the analog mode (for "Analog LP"), the kernel length L, the
    /// processing rate and the band-limit frequencies in Hz.
    struct Request
    {
        int32_t type = 0;
        int32_t bands = 0;
        int32_t mode = 0;
        int32_t length = 0;
        double sampleRate = 0.0;
        double frequencies[YAnalogCrossover::kMaxBands - 1] = {};
        /// Set by the designer: the rebuild the request belongs to, and its number.
        uint32_t generation = 0;
        uint32_t serial = 0;
    };

    YLinearPhaseDesigner();
    /// Ends the worker (it finishes the design it is making) before the crossovers go.
    ~YLinearPhaseDesigner();
    YLinearPhaseDesigner(const YLinearPhaseDesigner&) = delete;
    YLinearPhaseDesigner& operator=(const YLinearPhaseDesigner&) = delete;

    /// Designs the request into the current crossover at once (an "Analog LP" request through the
    /// given IIR design) and makes every design requested before it stale. Holder of the event
    /// lock; allocates.
    void Build(const Request& request, YAnalogCrossover& design);

    /// Starts the worker thread unless it runs; false when the system refuses a thread (requests
    /// then find no worker). Set-up side; allocates.
    bool StartWorker();
    bool IsWorkerRunning() const noexcept { return m_thread != nullptr; }

    /// Asks the worker for a design of the request; false (nothing asked) without a worker.
    /// Audio thread; never allocates, never waits.
    bool Post(const Request& request) noexcept;
    /// Takes the latest finished design in place of the current crossover when it belongs to the
    /// current rebuild: true when the crossover changed. Audio thread; never allocates, never waits.
    bool TakeReady() noexcept;

    /// Waits until the worker has finished every design posted so far (it may still wait to be
    /// taken). Main thread; for callers that need the design to have arrived (tests, offline work).
    void WaitUntilDesigned() const noexcept;

    /// The crossover the band split runs. Holder of the event lock.
    YLinearPhaseCrossover& Current() noexcept { return m_current->crossover; }
    const YLinearPhaseCrossover& Current() const noexcept { return m_current->crossover; }

private:
    /// One crossover with the request it was designed for.
    struct Design
    {
        YLinearPhaseCrossover crossover;
        uint32_t generation = 0;
    };

    /// The worker's loop: wait for a request, design it, hand it over.
    int32_t Run();
    /// Designs a request into a crossover with the design of its own.
    static void Make(YLinearPhaseCrossover& crossover, YAnalogCrossover& design, const Request& request);

    Design m_designs[2];
    // The audio side's crossover (under the event lock) and the rebuild it belongs to.
    Design* m_current = &m_designs[0];
    uint32_t m_generation = 0;
    uint32_t m_posted = 0;
    // Where the other crossover is: being designed into (the worker's), finished and waiting to
    // be taken, or given back by the audio thread. Only the audio thread empties `m_ready` and
    // fills `m_spare`; only the worker fills `m_ready` and empties `m_spare`.
    Design* m_working = &m_designs[1];
    std::atomic<Design*> m_ready{nullptr};
    std::atomic<Design*> m_spare{nullptr};
    YAnalogCrossover m_workerDesign;

    YTripleBuffer<Request> m_requests;
    std::atomic<uint32_t> m_postedSerial{0};
    std::atomic<uint32_t> m_designedSerial{0};
    std::atomic<bool> m_stop{false};
    YFastSemaphore m_wake;
    std::unique_ptr<YThread> m_thread;
};
