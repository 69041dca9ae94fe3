/*
 * Times string copies, appends, name hashing and two text comparisons. The copy benchmarks differ
 * only in the source they hand to CopyText, and the other inputs are also built before their
 * loops, so building them is not timed.
 */
#include "foundation/text/YHashedName.h"
#include "foundation/text/YString.h"
#include "foundation/text/YTextCompare.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Each pass times the copy constructor and the destructor of the copy.
void CopyText(benchmark::State& state, const YString& source)
{
    for (auto _ : state)
    {
        YString copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void BM_YStringCopyLiteral(benchmark::State& state)
{
    CopyText(state, YString::FromLiteral("Output gain"));
}
BENCHMARK(BM_YStringCopyLiteral);

void BM_YStringCopyShort(benchmark::State& state)
{
    CopyText(state, YString(u"Output gain"));
}
BENCHMARK(BM_YStringCopyShort);

void BM_YStringCopyInlineFull(benchmark::State& state)
{
    // The parentheses matter: with braces, 59 would be taken as a character and the string would
    // hold two.
    CopyText(state, YString(std::u16string(59, u'x')));
}
BENCHMARK(BM_YStringCopyInlineFull);

void BM_YStringCopyLongShared(benchmark::State& state)
{
    CopyText(state, YString(std::u16string(1000, u'x')));
}
BENCHMARK(BM_YStringCopyLongShared);

void BM_YStringAppend(benchmark::State& state)
{
    const YString piece = YString::FromLiteral("abcdefgh");
    for (auto _ : state)
    {
        // Starts empty in each pass, so all growth is timed: 8 pieces make 64 characters, 1024
        // make 8192.
        YString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.Append(piece);
        benchmark::DoNotOptimize(s);
    }
    // Items are appended pieces, so the rates of both arguments compare as cost per append.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_YStringAppend)->Arg(8)->Arg(1024);

void BM_NameHash(benchmark::State& state)
{
    const YString name = YString::FromLiteral("cursorpos");
    for (auto _ : state)
        benchmark::DoNotOptimize(NameHash(name));
}
BENCHMARK(BM_NameHash);

void BM_NameHashWide(benchmark::State& state)
{
    const YString name(u"cursorpos");
    for (auto _ : state)
        benchmark::DoNotOptimize(NameHash(name));
}
BENCHMARK(BM_NameHashWide);

void BM_HashedNameCompareEqual(benchmark::State& state)
{
    const YHashedName a = YHashedName::FromLiteral("maxlength");
    const YHashedName b(YString(u"MaxLength"));
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Compare(b));
}
BENCHMARK(BM_HashedNameCompareEqual);

void BM_CompareNoCaseAccented(benchmark::State& state)
{
    // The accent is on the second of 19 characters; a comparison that told the letters apart could
    // stop there.
    const YString a(u"R\u00E9sonance du filtre");
    const YString b = YString::FromLiteral("RESONANCE DU FILTRE");
    for (auto _ : state)
        benchmark::DoNotOptimize(CompareNoCase(a, b));
}
BENCHMARK(BM_CompareNoCaseAccented);

} // namespace
