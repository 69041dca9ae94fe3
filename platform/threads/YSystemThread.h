#pragma once

#include <cstdint>
#include <memory>

/// One system thread that is created suspended and runs a procedure once resumed: the part of the
/// system's thread service that the framework's thread objects need.
///
/// The procedure's result is the thread's exit code. Priorities follow the system's scale of
/// seven steps (idle -15, lowest -2, below normal -1, normal 0, above normal 1, highest 2,
/// time-critical 15) and are applied as the thread's scheduling niceness, best effort: lacking the
/// right to raise a thread's priority is not an error.
class YSystemThread
{
public:
    /// The procedure the thread runs; context is handed through unchanged.
    using Procedure = int32_t (*)(void* context);

    /// Creates the thread, suspended; null when the system refuses to create it.
    static std::unique_ptr<YSystemThread> CreateSuspended(Procedure procedure, void* context);

    /// Waits for the thread to end unless that has been done already.
    ~YSystemThread();
    YSystemThread(const YSystemThread&) = delete;
    YSystemThread& operator=(const YSystemThread&) = delete;

    /// Lets a suspended thread run its procedure; does nothing afterwards.
    void Resume() noexcept;

    /// Waits without time limit until the thread has ended (resuming it first when it is still
    /// suspended) and returns its exit code; later calls return the same code at once.
    int32_t Join() noexcept;

    /// Sets the system priority (one of the seven steps above). False only when the system refuses
    /// for another reason than missing rights.
    bool SetPriority(int32_t systemPriority) noexcept;

private:
    struct State;
    static void* Begin(void* state);
    explicit YSystemThread(std::unique_ptr<State> state) noexcept;
    std::unique_ptr<State> m_state;
};
