/*
 * Times one acquire and release of the critical section, the read/write lock and the global lock,
 * with every pass leaving the lock free again. Apart from the one benchmark registered with four
 * threads, each runs on a single thread, so its figure is the cost without contention.
 */
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YGlobalLock.h"
#include "foundation/core/YReadWriteLock.h"
#include "foundation/core/YScopedLock.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_CriticalSectionLockUnlock(benchmark::State& state)
{
    YCriticalSection section;
    for (auto _ : state)
    {
        section.Lock(true, YLock::kExclusive, false);
        section.Unlock(YLock::kExclusive);
    }
}
BENCHMARK(BM_CriticalSectionLockUnlock);

/// The audio thread's try-lock through the scoped guard.
void BM_CriticalSectionScopedTry(benchmark::State& state)
{
    YCriticalSection section;
    for (auto _ : state)
    {
        // The guard ends with each pass, so the time covers its constructor and its destructor.
        YScopedLock hold(section, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CriticalSectionScopedTry);

void BM_ReadWriteLockShared(benchmark::State& state)
{
    YReadWriteLock lock;
    for (auto _ : state)
    {
        lock.Lock(true, YLock::kShared, false);
        lock.Unlock(YLock::kShared);
    }
}
BENCHMARK(BM_ReadWriteLockShared);

void BM_ReadWriteLockExclusive(benchmark::State& state)
{
    YReadWriteLock lock;
    for (auto _ : state)
    {
        lock.Lock(true, YLock::kExclusive, false);
        lock.Unlock(YLock::kExclusive);
    }
}
BENCHMARK(BM_ReadWriteLockExclusive);

/// Shared holds from several threads at once: the guard is the only point of contention.
void BM_ReadWriteLockSharedContended(benchmark::State& state)
{
    // Static so that the four threads share one lock; a local would give each thread its own and
    // nothing would contend.
    static YReadWriteLock lock;
    for (auto _ : state)
    {
        lock.Lock(true, YLock::kShared, false);
        lock.Unlock(YLock::kShared);
    }
}
BENCHMARK(BM_ReadWriteLockSharedContended)->Threads(4);

void BM_GlobalLockActive(benchmark::State& state)
{
    // The setting outlives this function, so it is switched off after the loop for the benchmarks
    // that run later in the process.
    SetGlobalLockActive(true);
    for (auto _ : state)
    {
        YGlobalLock hold;
        benchmark::ClobberMemory();
    }
    SetGlobalLockActive(false);
}
BENCHMARK(BM_GlobalLockActive);

} // namespace
