/*
 * Measures the throughput of YZlibStream on top of a YMemoryStream, compressing and decompressing
 * the same repeatable megabyte of text. Both benchmarks take the piece size as their argument, 1
 * KiB or the whole text, so the cost of many small calls shows against that of one large call.
 * Both count bytes of plain text, which makes the two rates comparable.
 */
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Settings-like text: what the state chunk and the stored documents mostly hold.
std::string DocumentText(size_t size)
{
    std::string text;
    // The id repeats after 97 records while the value keeps changing: i = 13 gives 102947 % 100003
    // = 2944. The product stays within int up to about 271,000 records, over 10 MB of text.
    for (int i = 0; text.size() < size; ++i)
        text += "<Param id=\"" + std::to_string(i % 97) + "\" value=\"" + std::to_string((i * 7919) % 100003) +
                "\" curve=\"log\"/>\n";
    // The loop stops after the first whole record that reaches the size, so this cut may end the
    // text inside an element.
    text.resize(size);
    return text;
}

std::string Compressed(const std::string& text)
{
    YMemoryStream target;
    YZlibStream zlib;
    zlib.Init(&target, true, 100);
    zlib.Write(text.data(), static_cast<int64_t>(text.size()));
    zlib.Finish();
    zlib.Terminate();
    // The bytes are copied out because target ends with this function.
    return std::string(reinterpret_cast<const char*>(target.GetData()), static_cast<size_t>(target.GetSize()));
}

// Compressing at the quality every caller uses, written in pieces of the given size.
void BM_ZlibWrite(benchmark::State& state)
{
    const std::string text = DocumentText(1 << 20);
    const int64_t piece = state.range(0);
    for (auto _ : state)
    {
        YMemoryStream target;
        YZlibStream zlib;
        zlib.Init(&target, true, 100);
        for (int64_t at = 0; at < static_cast<int64_t>(text.size()); at += piece)
            zlib.Write(text.data() + at, std::min<int64_t>(piece, static_cast<int64_t>(text.size()) - at));
        zlib.Finish();
        zlib.Terminate();
        benchmark::DoNotOptimize(target.GetData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ZlibWrite)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Decompressing, read in pieces of the given size.
void BM_ZlibRead(benchmark::State& state)
{
    const std::string text = DocumentText(1 << 20);
    const std::string compressed = Compressed(text);
    const int64_t piece = state.range(0);
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (auto _ : state)
    {
        YMemoryStream source;
        source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
        YZlibStream zlib;
        zlib.Init(&source, false, 100);
        // A short count ends the loop. The text is a whole multiple of both piece sizes, so one
        // more call follows the last full read: 1025 calls at 1 KiB, 2 at 1 MiB.
        while (zlib.Read(buffer.data(), piece) == piece)
        {
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ZlibRead)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
} // namespace
