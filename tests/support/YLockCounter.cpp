#include "tests/support/YLockCounter.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>

// The test programs are linked with --wrap for the system's blocking lock calls: every call that
// the project's code makes (the C++ library's mutex and shared-mutex members are inline, so their
// calls are the project's own) reaches the __wrap_ function, which counts it, tries the lock first
// and counts a wait when the try finds it taken, then calls the system's own (__real_) function.

extern "C"
{
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __real_pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* until);
int __real_pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* until);
int __real_pthread_rwlock_rdlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_wrlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const struct timespec* until);
int __real_pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const struct timespec* until);
int __real_pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* until);
int __real_pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* until);
}

namespace
{

// Constant-initialised, so reading them never runs code on a new thread.
thread_local int64_t t_blocking = 0;
thread_local int64_t t_waits = 0;

/// Counts one blocking call: a try first, and when another thread holds the lock (EBUSY) a wait
/// followed by the system's blocking call. A successful try already holds the lock (once more, for
/// a recursive mutex).
template <typename Lock, typename Try, typename Blocking> int Acquire(Lock* lock, Try attempt, Blocking wait)
{
    ++t_blocking;
    const int tried = attempt(lock);
    if (tried == 0)
        return 0;
    if (tried == EBUSY)
        ++t_waits;
    return wait(lock);
}

} // namespace

extern "C"
{
int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
{
    return Acquire(mutex, pthread_mutex_trylock, __real_pthread_mutex_lock);
}

int __wrap_pthread_mutex_timedlock(pthread_mutex_t* mutex, const struct timespec* until)
{
    return Acquire(mutex, pthread_mutex_trylock, [until](pthread_mutex_t* m) { return __real_pthread_mutex_timedlock(m, until); });
}

int __wrap_pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* until)
{
    return Acquire(mutex, pthread_mutex_trylock,
                   [=](pthread_mutex_t* m) { return __real_pthread_mutex_clocklock(m, clock, until); });
}

int __wrap_pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    return Acquire(lock, pthread_rwlock_tryrdlock, __real_pthread_rwlock_rdlock);
}

int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    return Acquire(lock, pthread_rwlock_trywrlock, __real_pthread_rwlock_wrlock);
}

int __wrap_pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const struct timespec* until)
{
    return Acquire(lock, pthread_rwlock_tryrdlock,
                   [until](pthread_rwlock_t* l) { return __real_pthread_rwlock_timedrdlock(l, until); });
}

int __wrap_pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const struct timespec* until)
{
    return Acquire(lock, pthread_rwlock_trywrlock,
                   [until](pthread_rwlock_t* l) { return __real_pthread_rwlock_timedwrlock(l, until); });
}

int __wrap_pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* until)
{
    return Acquire(lock, pthread_rwlock_tryrdlock,
                   [=](pthread_rwlock_t* l) { return __real_pthread_rwlock_clockrdlock(l, clock, until); });
}

int __wrap_pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* until)
{
    return Acquire(lock, pthread_rwlock_trywrlock,
                   [=](pthread_rwlock_t* l) { return __real_pthread_rwlock_clockwrlock(l, clock, until); });
}
}

YLockCounter::YLockCounter() noexcept : m_blocking(t_blocking), m_waits(t_waits) {}

int64_t YLockCounter::BlockingCalls() const noexcept
{
    return t_blocking - m_blocking;
}

int64_t YLockCounter::Waits() const noexcept
{
    return t_waits - m_waits;
}
