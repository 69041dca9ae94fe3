#include "editor/files/YFileListBox.h"

#include "platform/files/YVirtualDrive.h"
#include "runtime/files/YFileTypeList.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Listing a folder of 10,000 files into the file list: reading the folder, filtering by type and
// sorting the rows in natural order, with one extension in all (names shown without it) and
// with every file.

namespace
{

namespace fs = std::filesystem;

constexpr int kFiles = 10000;

/// The scratch drive with "C:/many": take 0.csv ... take 9999.csv written in a shuffled order,
/// with every tenth a text file.
const fs::path& ScratchDrive()
{
    static const fs::path root = [] {
        const fs::path folder = fs::temp_directory_path() / "brv-filelist-bench";
        fs::remove_all(folder);
        fs::create_directories(folder / "many");
        std::vector<int> order(kFiles);
        for (int i = 0; i < kFiles; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i : order)
            std::ofstream(folder / "many" / ("take " + std::to_string(i) + (i % 10 == 0 ? ".txt" : ".csv")));
        return folder;
    }();
    return root;
}

void Fill(benchmark::State& state, bool oneExtension)
{
    YStandardWindow w; // its style reads the fonts before "C:" moves to the scratch drive

    auto* const list = new YFileListBox(&w.window, YString("files"), false, false);
    YStandardWindow::Place(*list, 0, 0, 400, 300);
    w.Open(400, 300);
    YVirtualDrive::SetRoot(ScratchDrive().string());
    YFileTypeList csv;
    csv.Add(YString("CSV files"), YString("csv"));
    const YString folder("C:/many");
    for (auto _ : state)
    {
        list->Fill(folder, oneExtension ? &csv : nullptr);
        benchmark::DoNotOptimize(list->GetCount());
    }
    state.counters["rows"] = static_cast<double>(list->GetCount());
    state.SetItemsProcessed(state.iterations() * kFiles);
    YVirtualDrive::SetRoot("/");
}

void BM_FileListFillOneExtension(benchmark::State& state)
{
    Fill(state, true);
}
BENCHMARK(BM_FileListFillOneExtension)->Unit(benchmark::kMillisecond);

void BM_FileListFillEveryFile(benchmark::State& state)
{
    Fill(state, false);
}
BENCHMARK(BM_FileListFillEveryFile)->Unit(benchmark::kMillisecond);

} // namespace
