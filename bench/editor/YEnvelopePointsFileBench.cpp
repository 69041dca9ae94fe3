/*
 * Each run writes its point file to a scratch folder outside the timed loop, makes that folder the
 * virtual drive's root, and times repeated imports into one envelope through a "C:" path.
 */
#include "editor/graphs/YEnvelopePointsFile.h"

#include "editor/graphs/YEnvelopeGraph.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "platform/files/YVirtualDrive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Importing a CSV file of points into an envelope, 1,000 to 100,000 lines in a shuffled x order:
// reading, parsing, one sort and the swap into the envelope. The time per line stays flat.

namespace
{

namespace fs = std::filesystem;

const fs::path& ScratchDrive()
{
    // The initialiser runs on the first call only, so leftovers of an earlier process are wiped
    // once and files written later in this one stay.
    static const fs::path root = [] {
        const fs::path folder = fs::temp_directory_path() / "brv-points-bench";
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }();
    return root;
}

void WritePoints(const fs::path& file, int lines)
{
    // The fixed seed gives a line count the same points on each run, so repeated timings compare
    // like with like.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::ofstream out(file, std::ios::binary);
    char line[64];
    for (int i = 0; i < lines; ++i)
    {
        std::snprintf(line, sizeof line, "%.6f;%.6f\r\n", unit(random), unit(random));
        out << line;
    }
}

void ImportPoints(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string name = "points" + std::to_string(lines) + ".csv";
    WritePoints(ScratchDrive() / name, lines);
    YVirtualDrive::SetRoot(ScratchDrive().string());
    YEnvelopeGraph graph;
    YCriticalSection lock;
    graph.GetEnvelope()->SetLock(&lock);
    const YString path(("C:/" + name).c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(YEnvelopePointsFile::Import(graph, path, true, 1 << 30));
    state.SetItemsProcessed(state.iterations() * lines);
    // The root is shared by the whole process; without this, later benchmarks would resolve their
    // paths in the scratch folder.
    YVirtualDrive::SetRoot("/");
}

BENCHMARK(ImportPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
