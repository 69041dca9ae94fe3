/*
 * Times writing a preset backup, once in parallel and once sequentially, over an identical set of
 * generated files. The files are created on first use in a temporary folder, which is mounted as
 * the virtual drive while a benchmark runs. Only the writing itself is timed.
 */
#include "platform/files/YVirtualDrive.h"
#include "presets/YPresetBackup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

// A backup of 50 MB of preset files: 40 files of 1.25 MB of text XML in four product folders,
// compressed on the thread pool and one after another.

namespace
{

constexpr int kFiles = 40;
constexpr std::size_t kFileBytes = 1250 * 1024;

const std::filesystem::path& Drive()
{
    // A static local is initialised once, so both benchmarks share one set of files and its
    // creation falls outside the timing.
    static const std::filesystem::path root = [] {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-backup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const std::filesystem::path folder = pattern;
        // The fixed seed gives the same contents on every run.
        std::mt19937 random(11);
        for (int f = 0; f < kFiles; ++f)
        {
            const std::filesystem::path product = folder / "data" / ("Product " + std::to_string(f % 4));
            std::filesystem::create_directories(product);
            std::ofstream out(product / ("Type" + std::to_string(f) + ".presets"), std::ios::binary);
            std::string text = "<Typepresets>";
            // The size is tested before each preset is added, so a file ends slightly above the
            // target.
            for (int p = 0; text.size() < kFileBytes; ++p)
                text += "<preset name=\"Preset " + std::to_string(p) + "\" gain=\"" + std::to_string(random() % 100000) +
                        "\" mix=\"" + std::to_string(random()) + "\"/>";
            text += "</Typepresets>";
            out << text;
        }
        return folder;
    }();
    return root;
}

void Backup(benchmark::State& state, bool sequential)
{
    // The root must be set before the files are collected, as the C: paths are resolved through
    // it.
    YVirtualDrive::SetRoot(Drive().string());
    const YString base("C:/data");
    const YStringArray paths = CollectPresetBackupFiles(base);
    for (auto _ : state)
        WritePresetBackup(base, paths, YString("C:/all.presetbackup"), sequential);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileBytes));
    YVirtualDrive::SetRoot("/");
}

void BM_Backup50MBParallel(benchmark::State& state)
{
    Backup(state, false);
}
// Real time is used because work on pool threads does not show in the calling thread's CPU time.
BENCHMARK(BM_Backup50MBParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Backup50MBSerial(benchmark::State& state)
{
    Backup(state, true);
}
BENCHMARK(BM_Backup50MBSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
