#include "platform/threads/YThisThread.h"

#include <emmintrin.h>
#include <sched.h>
#include <unistd.h>

uint64_t YThisThread::Id() noexcept
{
    // The kernel id is cached per thread: gettid is a system call and lock paths ask for it often.
    thread_local const uint64_t id = static_cast<uint64_t>(gettid());
    return id;
}

void YThisThread::Pause() noexcept
{
    _mm_pause();
}

void YThisThread::SwitchToThread() noexcept
{
    sched_yield();
}
