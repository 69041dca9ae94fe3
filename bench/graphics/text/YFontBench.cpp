#include "graphics/text/YFont.h"

#include "graphics/text/YFontFace.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const kText = "Brenvatica compressor: -12.5 dB @ 4:1 OK"; // 40 characters

struct Library
{
    Library() { YFont::StartLibrary(); }
    ~Library() { YFont::StopLibrary(); }
};

YMemoryStream& RobotoBytes()
{
    static YMemoryStream* bytes = [] {
        auto* stream = new YMemoryStream;
        YFileStream file(YString::FromLiteral("C:/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"),
                         YFileStream::kRead);
        CopyStream(file, *stream, INT64_MAX);
        return stream;
    }();
    return *bytes;
}

// Rendering the glyph masks of a 40-character text at 12 pixels into a face that has none yet
// (auto-hinted, 8-bit coverage, each distinct character once); the face's creation is not timed.
void BM_GlyphMasksOf40Characters(benchmark::State& state)
{
    Library library;
    const YString text = YString::FromLiteral(kText);
    for (auto _ : state)
    {
        state.PauseTiming();
        YFont font;
        RobotoBytes().Seek(0, 0);
        font.LoadFromStream(RobotoBytes(), false, false, -12, 0);
        state.ResumeTiming();
        for (int32_t i = 0; i < text.Length(); ++i)
            benchmark::DoNotOptimize(font.GetFace()->GetGlyph(text[i]));
        state.PauseTiming();
        font.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * text.Length());
}
BENCHMARK(BM_GlyphMasksOf40Characters)->Unit(benchmark::kMicrosecond);

// The same 40 glyphs once cached: the look-ups a measurement or a text drawing makes.
void BM_CachedGlyphsOf40Characters(benchmark::State& state)
{
    Library library;
    const YString text = YString::FromLiteral(kText);
    YFont font;
    RobotoBytes().Seek(0, 0);
    font.LoadFromStream(RobotoBytes(), false, false, -12, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.GetTextWidth(text));
    state.SetItemsProcessed(state.iterations() * text.Length());
}
BENCHMARK(BM_CachedGlyphsOf40Characters);
} // namespace
