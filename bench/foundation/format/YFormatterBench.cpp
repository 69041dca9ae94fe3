#include "foundation/format/YFormatter.h"

#include <benchmark/benchmark.h>

// A value display as the parameters build it for every change: one double with options.
static void BM_FormatOneDouble(benchmark::State& state)
{
    const YString format = YString::FromLiteral("{+0.2} dB");
    double value = -12.345;
    for (auto _ : state)
    {
        YFormatter formatter(format);
        formatter.ArgDouble(value);
        benchmark::DoNotOptimize(formatter.GetResult().Length());
        value += 0.01;
    }
}
BENCHMARK(BM_FormatOneDouble);

// The same with the default four decimals and a text around it.
static void BM_FormatOneDoubleInSentence(benchmark::State& state)
{
    const YString format = YString::FromLiteral("Frequency of the band: {0} Hz");
    double value = 1234.56789;
    for (auto _ : state)
    {
        YFormatter formatter(format);
        formatter.ArgDouble(value);
        benchmark::DoNotOptimize(formatter.GetResult().Length());
        value += 0.5;
    }
}
BENCHMARK(BM_FormatOneDoubleInSentence);

static void BM_FromDouble(benchmark::State& state)
{
    YString text;
    double value = 0.123456;
    for (auto _ : state)
    {
        text.FromDouble(value, 2);
        benchmark::DoNotOptimize(text.Length());
        value += 0.001;
    }
}
BENCHMARK(BM_FromDouble);
