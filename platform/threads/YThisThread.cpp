/*
 * Offers two waiting steps: Pause stays on the processor, SwitchToThread enters the scheduler.
 */
#include "platform/threads/YThisThread.h"

#include <emmintrin.h>
#include <sched.h>

void YThisThread::Pause() noexcept
{
    _mm_pause();
}

void YThisThread::SwitchToThread() noexcept
{
    sched_yield();
}
