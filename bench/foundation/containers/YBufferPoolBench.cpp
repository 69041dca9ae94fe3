#include "foundation/containers/YBufferPool.h"

#include <benchmark/benchmark.h>

namespace
{

/// One acquire and release of a warm size class: the audio path's cost per temporary buffer.
void BM_BufferPoolAcquireRelease(benchmark::State& state)
{
    YBufferPool pool;
    const auto bytes = static_cast<int32_t>(state.range(0));
    YBufferRecord* warm = pool.Acquire(bytes);
    pool.Release(&warm);
    for (auto _ : state)
    {
        YBufferRecord* record = pool.Acquire(bytes);
        benchmark::DoNotOptimize(record->data);
        pool.Release(&record);
    }
}
BENCHMARK(BM_BufferPoolAcquireRelease)->Arg(256)->Arg(4096)->Arg(65536)->Arg(262144);

/// The same through the scope object that signal code uses, with two buffers held at once.
void BM_PooledBufferScopePair(benchmark::State& state)
{
    YBufferPool pool;
    for (auto _ : state)
    {
        YPooledBuffer left(4096, pool);
        YPooledBuffer right(4096, pool);
        benchmark::DoNotOptimize(left.Data());
        benchmark::DoNotOptimize(right.Data());
    }
}
BENCHMARK(BM_PooledBufferScopePair);

} // namespace
