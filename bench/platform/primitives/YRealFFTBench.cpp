/*
 * Times the real FFT in both directions and two vector operations, multiply and sum, over a range
 * of sizes. Buffers come from a small owning wrapper around the aligned allocator and are
 * allocated and filled before the timed loop, so a pass covers just the call under test and the
 * optimisation barriers.
 */
#include "platform/primitives/YAlignedMemory.h"
#include "platform/primitives/YRealFFT.h"
#include "platform/primitives/YVec.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// An aligned block of n elements, as the DSP buffers are.
template <typename T>
class Block
{
public:
    explicit Block(int n) : m_data(static_cast<T*>(YAlignedMemory::Allocate(sizeof(T) * static_cast<size_t>(n)))) {}
    ~Block() { YAlignedMemory::Free(m_data); }
    // The destructor frees the pointer, so a copied block would free the same memory twice.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    T* Data() { return m_data; }
    T& operator[](int i) { return m_data[i]; }

private:
    T* m_data;
};

void RealForward(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    YRealFFT fft;
    fft.Init(order, YRealFFT::kDivideInverse);
    // The length and the work buffer's size in bytes are asked of the transform after Init, which
    // is what gives it its order.
    const int n = fft.Size();
    Block<float> x(n);
    Block<float> y(n);
    Block<uint8_t> work(fft.WorkBufferBytes());
    // A repeatable scatter of values from -0.5 to 0.499: i = 1 gives 919 * 0.001 - 0.5 = 0.419. It
    // repeats after 1000 elements.
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>((i * 7919) % 1000) * 0.001f - 0.5f;
    for (auto _ : state)
    {
        fft.Forward(x.Data(), y.Data(), work.Data());
        benchmark::DoNotOptimize(y.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("N=" + std::to_string(n));
}

// The input is the same scatter as in the forward case, used directly as spectrum data rather than
// being the transform of a signal.
void RealInverse(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    YRealFFT fft;
    fft.Init(order, YRealFFT::kDivideInverse);
    const int n = fft.Size();
    Block<float> x(n);
    Block<float> y(n);
    Block<uint8_t> work(fft.WorkBufferBytes());
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>((i * 7919) % 1000) * 0.001f - 0.5f;
    for (auto _ : state)
    {
        fft.Inverse(x.Data(), y.Data(), work.Data());
        benchmark::DoNotOptimize(y.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("N=" + std::to_string(n));
}

void VecMultiply(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Block<float> a(n), b(n), d(n);
    YVec::Set(0.5f, a.Data(), n);
    YVec::Set(0.25f, b.Data(), n);
    for (auto _ : state)
    {
        YVec::Multiply(a.Data(), b.Data(), d.Data(), n);
        benchmark::DoNotOptimize(d.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VecSum(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Block<float> a(n);
    YVec::Set(0.5f, a.Data(), n);
    // The sum is a returned value, so keeping that result alive is enough and no memory barrier is
    // used.
    for (auto _ : state)
        benchmark::DoNotOptimize(YVec::Sum(a.Data(), n));
    state.SetItemsProcessed(state.iterations() * n);
}
} // namespace

BENCHMARK(RealForward)->DenseRange(8, 14);
BENCHMARK(RealInverse)->DenseRange(8, 14);
BENCHMARK(VecMultiply)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(VecSum)->RangeMultiplier(4)->Range(64, 16384);
