#include "platform/threads/YThisThread.h"

#include <emmintrin.h>
#include <pthread.h>
#include <sched.h>

uint64_t YThisThread::Id() noexcept
{
    // The thread's own descriptor, read from the thread register: no system call (lock paths ask
    // often) and no thread-local data of this library, which a library loaded at run time would
    // have to allocate on each new thread's first call.
    return static_cast<uint64_t>(pthread_self());
}

void YThisThread::Pause() noexcept
{
    _mm_pause();
}

void YThisThread::SwitchToThread() noexcept
{
    sched_yield();
}
