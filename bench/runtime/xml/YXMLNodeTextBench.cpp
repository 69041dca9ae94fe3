/*
 * Times the text XML side of YXMLNode on memory streams: parsing, writing, and loading a
 * compressed document through the general Load. All three work on the tree that BuildSettings
 * makes before the timing starts. The reading benchmarks write one stream up front and rewind it
 * for each pass, while the writing benchmark fills a new stream each time.
 */
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// A settings tree of modules with parameter records, some with element texts, the shape of a saved
// state or a GUI description written as text XML (about 1.5 MB indented).
void BuildSettings(YXMLNode& root)
{
    root.SetName(YString::FromLiteral("Brenvaticasettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{70000}));
    const YXMLAttributeKey name = YXMLAttributeKey::FromLiteral("Name");
    const YXMLAttributeKey value = YXMLAttributeKey::FromLiteral("Value");
    const YXMLAttributeKey index = YXMLAttributeKey::FromLiteral("Index");
    for (int m = 0; m < 160; ++m)
    {
        YXMLNode* module = new YXMLNode(&root, YString::FromLiteral("Module"));
        module->SetAttribute(index, YVariant(int32_t{m}));
        for (int p = 0; p < 100; ++p)
        {
            YXMLNode* parameter = new YXMLNode(module, YString::FromLiteral("Parameter"));
            parameter->SetAttribute(name, YVariant(YString(("Parameter" + std::to_string(p)).c_str())));
            // The value rises through the whole tree, so its digits vary from record to record:
            // module 2, parameter 5 gives 0.205.
            parameter->SetAttribute(value, YVariant(0.001 * (m * 100 + p)));
            parameter->SetAttribute(index, YVariant(int32_t{p * 1000}));
            // Ten parameters in each module carry a text, 1,600 of 16,000. It holds an ampersand,
            // angle brackets and non-ASCII letters, so escaping and character encoding are part of
            // what is measured.
            if (p % 10 == 0)
                parameter->Value() = YVariant(YString(u"Gr\u00F6\u00DFe & \u0394 of the <band> in dB"));
        }
    }
}

void BM_TextXMLParse(benchmark::State& state)
{
    YXMLNode root;
    BuildSettings(root);
    YMemoryStream stream;
    // The argument selects the layout: 0 writes the indented form, 1 the compact one.
    root.WriteXML(stream, false, state.range(0) != 0);
    for (auto _ : state)
    {
        // Writing and each parse move the stream's position, so every pass has to return to the
        // start.
        stream.Seek(0, YStream::kSeekStart);
        YXMLNode back;
        back.ReadXML(stream);
        benchmark::DoNotOptimize(back.GetChildCount());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetSize());
    state.counters["document_bytes"] = static_cast<double>(stream.GetSize());
}
BENCHMARK(BM_TextXMLParse)->ArgName("compact")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextXMLWrite(benchmark::State& state)
{
    YXMLNode root;
    BuildSettings(root);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        YMemoryStream stream;
        root.WriteXML(stream, false, false);
        // The size is kept outside the loop because the stream ends with the pass. The tree does
        // not change, so the last size holds for all passes.
        bytes = stream.GetSize();
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TextXMLWrite)->Unit(benchmark::kMillisecond);

void BM_DocumentLoadCompressedText(benchmark::State& state)
{
    // The slowest recognition: both YBX attempts fail before the compressed text is read.
    YXMLNode root;
    BuildSettings(root);
    YMemoryStream stream;
    root.WriteXML(stream, true, true);
    // The rate is to count uncompressed bytes, so the tree is written once more without
    // compression, in the same compact form, just for its size. The inner block releases that
    // stream before the timing starts.
    int64_t inflated = 0;
    {
        YMemoryStream plain;
        root.WriteXML(plain, false, true);
        inflated = plain.GetSize();
    }
    for (auto _ : state)
    {
        stream.Seek(0, YStream::kSeekStart);
        YXMLNode back;
        back.Load(stream);
        benchmark::DoNotOptimize(back.GetChildCount());
    }
    state.SetBytesProcessed(state.iterations() * inflated);
}
BENCHMARK(BM_DocumentLoadCompressedText)->Unit(benchmark::kMillisecond);

} // namespace
