#pragma once

#include "foundation/containers/YTripleBuffer.h"
#include "foundation/core/YCatchAll.h"
#include "platform/threads/YThisThread.h"
#include "runtime/threads/YFastSemaphore.h"
#include "runtime/threads/YThread.h"

#include <atomic>
#include <cstdint>
#include <memory>

/// A crossover part (a Design) that the audio thread runs, and a worker thread of its own that
/// builds a new one when a setting moves, so that the audio thread never builds, allocates or
/// waits for it.
///
/// Two designs circulate: the current one, which only the holder of the owner's event lock touches
/// (the audio thread during a block, the set-up side in a rebuild), and the one the worker builds
/// into. The audio thread posts a Request (the latest wins) and, at a later block, takes the
/// finished design in exchange for the current one. A design is only taken when no rebuild in
/// place (`Rebuild`) came between its request and its arrival, and when the derived class finds
/// that it fits the current one (`Fits`: the running states must still match it).
///
/// The derived class builds (`Make`, on the worker) and must end the worker (`StopWorker`) in its
/// own destructor, before its members go.
template <typename Design, typename Request> class YDesignWorker
{
public:
    YDesignWorker() = default;
    virtual ~YDesignWorker() { StopWorker(); }
    YDesignWorker(const YDesignWorker&) = delete;
    YDesignWorker& operator=(const YDesignWorker&) = delete;

    /// The current design, for a rebuild in place, which makes every design requested before it
    /// stale. Holder of the event lock.
    Design& Rebuild() noexcept
    {
        ++m_generation;
        m_current->generation = m_generation;
        return m_current->design;
    }

    /// Starts the worker thread unless it runs; false when the system refuses a thread (requests
    /// then find no worker). Set-up side; allocates.
    bool StartWorker()
    {
        if (m_thread)
            return true;
        return YCatchAll::Run("YDesignWorker::StartWorker", false, [&] {
            auto thread = std::make_unique<YThread>([this] { return Run(); });
            thread->Start();
            m_thread = std::move(thread);
            return true;
        });
    }
    bool IsWorkerRunning() const noexcept { return m_thread != nullptr; }

    /// Asks the worker for a design of the request; false (nothing asked) without a worker.
    /// Audio thread; never allocates, never waits.
    bool Post(const Request& request) noexcept
    {
        if (!m_thread)
            return false;
        Stamped& slot = m_requests.Write();
        slot.request = request;
        slot.generation = m_generation;
        slot.serial = ++m_posted;
        m_postedGeneration = m_generation;
        m_requests.Publish();
        m_postedSerial.store(m_posted, std::memory_order_release);
        m_wake.Post();
        return true;
    }

    /// Takes the latest finished design in place of the current one when it belongs to the current
    /// rebuild and fits: true when the design changed. Audio thread; never allocates, never waits.
    bool TakeReady() noexcept
    {
        if (m_ready.load(std::memory_order_acquire) == nullptr)
            return false;
        Slot* slot = m_ready.exchange(nullptr, std::memory_order_acq_rel);
        if (slot == nullptr)
            return false;
        m_seenSerial = slot->serial;
        if (slot->generation != m_generation || !Fits(slot->design, m_current->design))
        {
            m_spare.store(slot, std::memory_order_release);
            return false;
        }
        m_spare.store(m_current, std::memory_order_release);
        m_current = slot;
        return true;
    }

    /// Whether a design asked for since the last rebuild in place has not arrived yet; changes made
    /// meanwhile go to the worker too, so that the arriving design does not undo them. Holder of the
    /// event lock.
    bool HasPending() const noexcept { return m_posted != m_seenSerial && m_postedGeneration == m_generation; }

    /// Waits until the worker has finished every design posted so far (it may still wait to be
    /// taken). Main thread; for callers that need the design to have arrived (tests).
    void WaitUntilDesigned() const noexcept
    {
        const uint32_t posted = m_postedSerial.load(std::memory_order_acquire);
        while (m_thread && static_cast<int32_t>(m_designedSerial.load(std::memory_order_acquire) - posted) < 0)
            YThisThread::SwitchToThread();
    }

    /// The design the audio thread runs. Holder of the event lock.
    Design& Current() noexcept { return m_current->design; }
    const Design& Current() const noexcept { return m_current->design; }

protected:
    /// Builds the request into a design; on the worker thread. A YException drops the request.
    virtual void Make(Design& design, const Request& request) = 0;
    /// Whether a finished design can replace the current one. Audio thread; never allocates.
    virtual bool Fits(const Design& next, const Design& now) const noexcept = 0;

    /// Ends the worker; it finishes the design it is making first. Owner's thread.
    void StopWorker() noexcept
    {
        if (!m_thread)
            return;
        m_stop.store(true, std::memory_order_release);
        m_thread->RequestStop();
        m_wake.Post();
        m_thread->WaitForEnd();
        m_thread.reset();
    }

private:
    /// One design with the rebuild it belongs to.
    struct Slot
    {
        Design design;
        uint32_t generation = 0;
        uint32_t serial = 0;
    };
    /// One request with the rebuild it was made in and its number.
    struct Stamped
    {
        Request request{};
        uint32_t generation = 0;
        uint32_t serial = 0;
    };

    /// The worker's loop: wait for a request, build it, hand it over.
    int32_t Run()
    {
        for (;;)
        {
            m_wake.Wait();
            if (m_stop.load(std::memory_order_acquire))
                return 0;
            if (!m_requests.Take())
                continue;
            const Stamped& stamped = m_requests.Read();
            // The other design: still ours, finished but not taken (a newer request replaces it),
            // or given back by the audio thread, which may be a few instructions from handing it
            // back.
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
            const bool made = YCatchAll::Run("YDesignWorker::Run", false, [&] {
                Make(m_working->design, stamped.request);
                return true;
            });
            if (made)
            {
                m_working->generation = stamped.generation;
                m_working->serial = stamped.serial;
                m_ready.store(m_working, std::memory_order_release);
                m_working = nullptr;
            }
            m_designedSerial.store(stamped.serial, std::memory_order_release);
        }
    }

    Slot m_slots[2];
    // The audio side's design (under the event lock) and the rebuild it belongs to.
    Slot* m_current = &m_slots[0];
    uint32_t m_generation = 0;
    uint32_t m_posted = 0;
    uint32_t m_postedGeneration = 0;
    uint32_t m_seenSerial = 0;
    // Where the other design is: being built into (the worker's), finished and waiting to be
    // taken, or given back by the audio thread. Only the audio thread empties `m_ready` and fills
    // `m_spare`; only the worker fills `m_ready` and empties `m_spare`.
    Slot* m_working = &m_slots[1];
    std::atomic<Slot*> m_ready{nullptr};
    std::atomic<Slot*> m_spare{nullptr};

    YTripleBuffer<Stamped> m_requests;
    std::atomic<uint32_t> m_postedSerial{0};
    std::atomic<uint32_t> m_designedSerial{0};
    std::atomic<bool> m_stop{false};
    YFastSemaphore m_wake;
    std::unique_ptr<YThread> m_thread;
};
