#include "plugins/multiband/YLinearPhaseDesigner.h"

#include "foundation/core/YCatchAll.h"
#include "platform/threads/YThisThread.h"
#include "runtime/threads/YThread.h"

YLinearPhaseDesigner::YLinearPhaseDesigner() = default;

YLinearPhaseDesigner::~YLinearPhaseDesigner()
{
    if (!m_thread)
        return;
    m_stop.store(true, std::memory_order_release);
    m_thread->RequestStop();
    m_wake.Post();
    m_thread->WaitForEnd();
}

void YLinearPhaseDesigner::Make(YLinearPhaseCrossover& crossover, YAnalogCrossover& design, const Request& request)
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
    // Designs still on their way were asked for before this rebuild: they no longer count.
    ++m_generation;
    m_current->generation = m_generation;
    Make(m_current->crossover, design, request);
}

bool YLinearPhaseDesigner::StartWorker()
{
    if (m_thread)
        return true;
    return YCatchAll::Run("YLinearPhaseDesigner::StartWorker", false, [&] {
        auto thread = std::make_unique<YThread>([this] { return Run(); });
        thread->Start();
        m_thread = std::move(thread);
        return true;
    });
}

bool YLinearPhaseDesigner::Post(const Request& request) noexcept
{
    if (!m_thread)
        return false;
    Request& slot = m_requests.Write();
    slot = request;
    slot.generation = m_generation;
    slot.serial = ++m_posted;
    m_requests.Publish();
    m_postedSerial.store(m_posted, std::memory_order_release);
    m_wake.Post();
    return true;
}

bool YLinearPhaseDesigner::TakeReady() noexcept
{
    if (m_ready.load(std::memory_order_acquire) == nullptr)
        return false;
    Design* design = m_ready.exchange(nullptr, std::memory_order_acq_rel);
    if (design == nullptr)
        return false;
    const YLinearPhaseCrossover& now = m_current->crossover;
    const YLinearPhaseCrossover& next = design->crossover;
    const bool fits = design->generation == m_generation && next.BandCount() == now.BandCount() &&
                      next.BandCount() > 0 && next.Kernel(0).FFTSize() == now.Kernel(0).FFTSize() &&
                      next.Kernel(0).TapCount() == now.Kernel(0).TapCount();
    if (!fits)
    {
        m_spare.store(design, std::memory_order_release);
        return false;
    }
    m_spare.store(m_current, std::memory_order_release);
    m_current = design;
    return true;
}

void YLinearPhaseDesigner::WaitUntilDesigned() const noexcept
{
    const uint32_t posted = m_postedSerial.load(std::memory_order_acquire);
    while (m_thread && static_cast<int32_t>(m_designedSerial.load(std::memory_order_acquire) - posted) < 0)
        YThisThread::SwitchToThread();
}

int32_t YLinearPhaseDesigner::Run()
{
    for (;;)
    {
        m_wake.Wait();
        if (m_stop.load(std::memory_order_acquire))
            return 0;
        if (!m_requests.Take())
            continue;
        const Request& request = m_requests.Read();
        // The other crossover: still ours, finished but not taken (a newer request replaces it),
        // or given back by the audio thread, which may be a few instructions from handing it back.
        while (m_working == nullptr)
        {
            if (m_stop.load(std::memory_order_acquire))
                return 0;
            m_working = m_ready.exchange(nullptr, std::memory_order_acq_rel);
            if (m_working == nullptr)
                m_working = m_spare.exchange(nullptr, std::memory_order_acq_rel);
            if (m_working == nullptr)
                YThisThread::SwitchToThread();
        }
        const bool made = YCatchAll::Run("YLinearPhaseDesigner::Run", false, [&] {
            Make(m_working->crossover, m_workerDesign, request);
            return true;
        });
        if (made)
        {
            m_working->generation = request.generation;
            m_ready.store(m_working, std::memory_order_release);
            m_working = nullptr;
        }
        m_designedSerial.store(request.serial, std::memory_order_release);
    }
}
