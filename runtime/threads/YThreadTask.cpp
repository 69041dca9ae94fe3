/*
 * Holds the base behaviour of a pool task and what its creator calls: chaining a single follow-up
 * and blocking until the atomic state reads idle again.
 */
#include "runtime/threads/YThreadTask.h"

#include "foundation/core/YException.h"
#include "foundation/core/YSpinWait.h"
#include "platform/threads/YThisThread.h"

#include <cstdint>

bool YThreadTask::IsReady()
{
    return true;
}

YString YThreadTask::GetDescription() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto address = reinterpret_cast<uintptr_t>(this);
    char16_t units[16];
    // The highest four bits come first and leading zeros stay: with i = 0 the shift is 60, with i
    // = 15 it is 0.
    for (int32_t i = 0; i < 16; ++i)
        units[i] = static_cast<char16_t>(kDigits[(address >> (4 * (15 - i))) & 0xF]);
    return YString(std::u16string_view(units, 16));
}

void YThreadTask::SetNextTask(YThreadTask* task)
{
    if (m_nextTask == task)
        return;
    // The slot holds one follow-up, so replacing a different one is refused rather than silently
    // dropping it.
    if (m_nextTask != nullptr)
        throw YException("Next task already set.", YException::kGeneral);
    m_nextTask = task;
    m_nextTaskLevel = kFollowUpLevel;
}

void YThreadTask::Wait(bool keepSpinning) const noexcept
{
    static const std::atomic<int32_t> idle{kIdle};
    const YSpinWaitPair pair{&m_state, &idle};
    while (m_state.load(std::memory_order_acquire) != kIdle)
    {
        // The spin step returns at once while the task runs; the pause keeps the loop from taking
        // a sibling hardware thread's whole time.
        SpinWaitWhileEqual(pair, keepSpinning);
        YThisThread::Pause();
    }
}
