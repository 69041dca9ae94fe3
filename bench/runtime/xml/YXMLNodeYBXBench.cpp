/*
 * Times the YBX form of a settings tree: YBXWriter::WriteDocument into a memory stream, and
 * YXMLNode::ReadYBX back from one. Building the tree stays outside the timing in both cases. Both
 * rates count the bytes of the YBX document, so writing and parsing can be compared directly.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// A settings tree of about 1 MB in YBX: modules with parameter records of mixed value types, the
// shape of a saved plug-in state.
void BuildSettings(YXMLNode& root)
{
    root.SetName(YString::FromLiteral("Brenvaticasettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{70000}));
    const YXMLAttributeKey name = YXMLAttributeKey::FromLiteral("Name");
    const YXMLAttributeKey value = YXMLAttributeKey::FromLiteral("Value");
    const YXMLAttributeKey index = YXMLAttributeKey::FromLiteral("Index");
    const YXMLAttributeKey label = YXMLAttributeKey::FromLiteral("Label");
    for (int m = 0; m < 160; ++m)
    {
        YXMLNode* module = new YXMLNode(&root, YString::FromLiteral("Module"));
        module->SetAttribute(index, YVariant(int32_t{m}));
        for (int p = 0; p < 100; ++p)
        {
            YXMLNode* parameter = new YXMLNode(module, YString::FromLiteral("Parameter"));
            // Each record mixes a text, a double and an integer: module 3, parameter 20 gets
            // "Parameter20", 0.32 and 20000.
            parameter->SetAttribute(name, YVariant(YString(("Parameter" + std::to_string(p)).c_str())));
            parameter->SetAttribute(value, YVariant(0.001 * (m * 100 + p)));
            parameter->SetAttribute(index, YVariant(int32_t{p * 1000}));
            // Every tenth record gets a fourth attribute with non-ASCII text, so records differ in
            // their number of attributes.
            if (p % 10 == 0)
                parameter->SetAttribute(label, YVariant(YString(u"Gr\u00F6\u00DFe \u0394")));
        }
    }
}

void BM_YBXWrite(benchmark::State& state)
{
    YXMLNode root;
    BuildSettings(root);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        // A new stream in each pass makes the growth of its storage part of the measured time.
        YMemoryStream stream;
        YBXWriter::WriteDocument(root, stream);
        // The size must be read before the stream ends with the pass; the reports after the loop
        // use it.
        bytes = stream.GetSize();
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_YBXWrite)->Unit(benchmark::kMillisecond);

void BM_YBXParse(benchmark::State& state)
{
    YXMLNode root;
    BuildSettings(root);
    YMemoryStream stream;
    YBXWriter::WriteDocument(root, stream);
    for (auto _ : state)
    {
        // Without the return to the start, a pass would begin where the last parse or the writing
        // left the stream.
        stream.Seek(0, YStream::kSeekStart);
        // Each pass parses into an empty node, and the end of that node's life is timed with it.
        YXMLNode back;
        back.ReadYBX(stream);
        benchmark::DoNotOptimize(back.GetChildCount());
    }
    state.SetBytesProcessed(state.iterations() * stream.GetSize());
}
BENCHMARK(BM_YBXParse)->Unit(benchmark::kMillisecond);

} // namespace
