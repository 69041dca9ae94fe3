#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// Building a window of 300 controls from its GUI description, as an editor or a dialog is built:
// a top row of 10 panels, each a four-column grid of 29 controls ("control", "display" and
// "editor" in turn) with names, minimal client sizes, layout ratios, placements, borders,
// captions and help, some spanning two columns or two rows; then the tree measured, realized
// and arranged in its window. The description is read from its text once; the build runs from
// the document tree, and once more from the text.

namespace
{

constexpr int32_t kPanels = 10;
constexpr int32_t kControlsPerPanel = 29;

std::string DescriptionText()
{
    static const char* const kTags[] = {"control", "display", "editor"};
    std::string text = "<window><top layoutspace=\"2\">";
    int32_t n = 0;
    for (int32_t p = 0; p < kPanels; ++p)
    {
        text += "<control id=\"panel" + std::to_string(p) + "\" layoutratiox=\"" + std::to_string(100 + p) +
                "\" controltype=\"panel\" help=\"Panel\"><grid columns=\"4\" layoutspace=\"1\">";
        for (int32_t c = 0; c < kControlsPerPanel; ++c, ++n)
        {
            const char* const tag = kTags[n % 3];
            text += std::string("<") + tag + " id=\"c" + std::to_string(n) + "\" minclientsizex=\"" +
                    std::to_string(20 + c % 7) + "\" minclientsizey=\"" + std::to_string(4 + c % 3) +
                    "\" layoutratiox=\"" + (c % 4 == 0 ? "0" : "100") + "\" layoutratioy=\"" +
                    std::to_string(c % 5 == 0 ? 0 : 100 + c) + "\" layoutplacement=\"" +
                    (c % 2 == 0 ? "left,center" : "center,top") + "\" layoutborderx=\"" + std::to_string(c % 3) +
                    "\" caption=\"Control " + std::to_string(n) + "\" font=\"bold\" colorize=\"ff8040\"";
            if (c % 11 == 3)
                text += " hspan=\"2\"";
            if (c % 13 == 5)
                text += " vspan=\"2\"";
            text += "/>";
        }
        text += "</grid></control>";
    }
    text += "</top></window>";
    return text;
}

void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

/// The document tree of the description, read once.
YXMLNode& Description()
{
    static YXMLNode root;
    static const bool parsed = (Parse(root, DescriptionText()), true);
    (void)parsed;
    return root;
}

std::unique_ptr<YControl> Build(YXMLNode& description)
{
    auto root = std::make_unique<YControl>();
    YGuiTypeRegistry::EnsureShared().CreateChildren(*root, description, false);
    return root;
}

void Arrange(YTestWindowSystem& system, YControl& root)
{
    root.ComputeMinimalSize();
    system.Realize(root, true);
    root.OnSystemResize(1600, 900);
}

void BM_BuildDescription300(benchmark::State& state)
{
    YXMLNode& description = Description();
    for (auto _ : state)
    {
        std::unique_ptr<YControl> root = Build(description);
        benchmark::DoNotOptimize(root->GetChildCount());
    }
    std::unique_ptr<YControl> root = Build(description);
    state.counters["controls"] = root->CountDescendants();
}
BENCHMARK(BM_BuildDescription300)->Unit(benchmark::kMicrosecond);

void BM_BuildAndArrangeDescription300(benchmark::State& state)
{
    YXMLNode& description = Description();
    for (auto _ : state)
    {
        YTestWindowSystem system;
        std::unique_ptr<YControl> root = Build(description);
        Arrange(system, *root);
        benchmark::DoNotOptimize(root->GetChild(0)->GetWidth());
    }
}
BENCHMARK(BM_BuildAndArrangeDescription300)->Unit(benchmark::kMicrosecond);

void BM_ReadBuildAndArrangeDescription300(benchmark::State& state)
{
    const std::string text = DescriptionText();
    for (auto _ : state)
    {
        YXMLNode description;
        Parse(description, text);
        YTestWindowSystem system;
        std::unique_ptr<YControl> root = Build(description);
        Arrange(system, *root);
        benchmark::DoNotOptimize(root->GetChild(0)->GetWidth());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadBuildAndArrangeDescription300)->Unit(benchmark::kMicrosecond);

void BM_ArrangeDescription300(benchmark::State& state)
{
    // The built window alone, arranged again at two sizes in turn so that every pass moves it.
    YTestWindowSystem system;
    std::unique_ptr<YControl> root = Build(Description());
    Arrange(system, *root);
    int32_t flip = 0;
    for (auto _ : state)
    {
        flip ^= 1;
        root->OnSystemResize(1600 + flip * 40, 900 + flip * 30);
        benchmark::DoNotOptimize(root->GetChild(0)->GetWidth());
    }
}
BENCHMARK(BM_ArrangeDescription300)->Unit(benchmark::kMicrosecond);

} // namespace
