#include "gui/captions/YCaption.h"

#include "bench/gui/detail/YBenchFontDrawer.h"
#include "graphics/names/YStdNames.h"
#include "graphics/raster/YBitmap.h"
#include "gui/description/YGuiNames.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Looking names up in a table: every name of the table in turn, in the case a description
// writes it, plus one text in five that is no name; ns per lookup.
void LookUp(benchmark::State& state, const YNameTable& table)
{
    std::vector<YString> texts;
    for (int32_t i = 0; i < table.Count(); ++i)
        if (table.Name(i) != nullptr)
            texts.push_back(YString(table.Name(i)));
    const int32_t names = static_cast<int32_t>(texts.size());
    for (int32_t i = 0; i < names / 4; ++i)
        texts.push_back(YString((std::string(table.Name(i)) + "s").c_str()));
    table.Find(texts[0]); // builds the index
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.Find(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IconNameLookup(benchmark::State& state)
{
    LookUp(state, YStdNames::Icons());
}
BENCHMARK(BM_IconNameLookup);

void BM_FontNameLookup(benchmark::State& state)
{
    LookUp(state, YStdNames::Fonts());
}
BENCHMARK(BM_FontNameLookup);

void BM_CountryNameLookup(benchmark::State& state)
{
    LookUp(state, YGuiNames::Countries());
}
BENCHMARK(BM_CountryNameLookup);

// Measuring a two-line caption (a line break, wrapping allowed) in a 13-pixel font:
// its natural size, and its height for a width as a layout asks it.
void BM_MeasureTwoLineCaption(benchmark::State& state)
{
    YBenchFontLibrary library;
    YBitmap target(YSize{200, 100});
    YBenchFontDrawer style(&target, 13, 2);
    const YSharedCaption caption = MakeSharedCaption(YString("Threshold\n-24.0 dB"), 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(caption->GetSize(caption, style));
}
BENCHMARK(BM_MeasureTwoLineCaption);

void BM_HeightForWidthTwoLineCaption(benchmark::State& state)
{
    YBenchFontLibrary library;
    YBitmap target(YSize{200, 100});
    YBenchFontDrawer style(&target, 13, 2);
    const YSharedCaption caption = MakeSharedCaption(YString("Threshold\n-24.0 dB"), 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(caption->GetHeightForWidth(caption, style, 120));
}
BENCHMARK(BM_HeightForWidthTwoLineCaption);

} // namespace
