/*
 * Builds a preset document in memory, saves it to a fresh temporary drive and opens the management
 * window on it, then times only the window's refresh and the reading of its row count. Both
 * benchmarks share this path and differ in the search text set before the loop.
 */
#include "editor/presets/YPresetManagementWindow.h"

#include "gui/standard/YEdit.h"
#include "platform/files/YVirtualDrive.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetable.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The preset management window over 5,000 named presets of one folder: filling the list (names
// checked for uniqueness, the folder captions counted) and filling it for a two-word search.

namespace
{

constexpr int32_t kPresets = 5000;

// A minimal owner for the manager: loading reports success without reading the node.
class BenchPresetable : public YPresetable
{
public:
    int32_t GetPresetKind() const override { return 0; }
    YString GetPresetCaption() const override { return YString(); }
    bool LoadPreset(YXMLNode&) override { return true; }
};

void Fill(benchmark::State& state, const char* search)
{
    YStandardWindow w; // its style reads the fonts before "C:" moves to the scratch drive
    w.Open(400, 200);
    std::string pattern = (std::filesystem::temp_directory_path() / "brv-presetwindow-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on the string names the real folder, for the
    // drive root and for the removal at the end.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    YVirtualDrive::SetRoot(pattern);
    BenchPresetable owner;
    YPresetManager manager;
    manager.SetPresetType(&owner, YString(), YString("C:/bench.presets"));
    YXMLNode& root = manager.GetDocument();
    root.SetName(YString("Benchpresets"));
    const char* const words[] = {"warm", "bright", "dark", "soft", "punchy", "wide", "thin", "glue"};
    for (int32_t i = 0; i < kPresets; ++i)
    {
        YXMLNode* preset = new YXMLNode(&root, YString("preset"));
        preset->SetAttribute(YHashedName::FromLiteral("name"), YVariant(YString(("Preset " + std::to_string(i)).c_str())));
        // The two words run through all 64 pairs and then repeat: preset 3 gets "soft warm",
        // preset 24 "warm soft". Of the 5,000 presets, 157 hold both words.
        preset->SetAttribute(YHashedName::FromLiteral("info"),
                             YVariant(YString((std::string(words[i % 8]) + " " + words[(i / 8) % 8]).c_str())));
    }
    manager.SavePresets();
    auto* window = YPresetManagementWindow::Toggle(manager, &w.window, false);
    window->GetSearchField()->SetText(YString(search));
    for (auto _ : state)
    {
        window->Actualise();
        benchmark::DoNotOptimize(window->GetList()->GetCount());
    }
    state.counters["rows"] = window->GetList()->GetCount();
    // Closed while the manager it was opened on, a local of this function, still exists.
    YPresetManagementWindow::Close(manager);
    YVirtualDrive::SetRoot("/");
    // With an error code passed, a failed removal is reported there instead of thrown out of the
    // benchmark.
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

void BM_PresetListFill5000(benchmark::State& state)
{
    Fill(state, "");
}
BENCHMARK(BM_PresetListFill5000)->Unit(benchmark::kMillisecond);

void BM_PresetListSearch5000(benchmark::State& state)
{
    Fill(state, "warm soft");
}
BENCHMARK(BM_PresetListSearch5000)->Unit(benchmark::kMillisecond);

} // namespace
