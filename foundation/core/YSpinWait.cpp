#include "foundation/core/YSpinWait.h"

#include "platform/threads/YThisThread.h"

namespace
{

bool StillEqual(const YSpinWaitPair& pair) noexcept
{
    return pair.watched->load(std::memory_order_acquire) == pair.reference->load(std::memory_order_acquire);
}

/// Up to count comparisons, each after pauses processor pauses; false as soon as the values differ.
bool SpinStage(const YSpinWaitPair& pair, int32_t count, int32_t pauses) noexcept
{
    for (int32_t i = 0; i < count; ++i)
    {
        for (int32_t p = 0; p < pauses; ++p)
            YThisThread::Pause();
        if (!StillEqual(pair))
            return false;
    }
    return true;
}

} // namespace

void SpinWaitWhileEqual(const YSpinWaitPair& pair, bool keepSpinning) noexcept
{
    if (!SpinStage(pair, 64, 0) || !SpinStage(pair, 256, 1) || !SpinStage(pair, 256, 4))
        return;
    if (keepSpinning)
        SpinStage(pair, 256, 16);
    else
        YThisThread::SwitchToThread();
}
