// Restores arbitrary bytes as a preset backup into a data folder that holds preset files already,
// as "Restore from backup" does: every input ends in a report or a YException, never in a crash,
// nothing is written outside the data folder, and no file it writes is larger than a preset file
// may be (the document bound), whatever sizes the backup records or its blocks unpack to.
#include "fuzz/FuzzSupport.h"
#include "foundation/core/YException.h"
#include "presets/YPresetBackup.h"
#include "presets/YPresetManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

/// The preset files the data folder holds before each restore: one whose presets have names (a
/// restore merges into it) and one whose preset has none (a restore replaces it).
constexpr const char* kNamed = "<Testpresets><preset name=\"Warm\"><mode>Warm</mode></preset></Testpresets>";
constexpr const char* kUnnamed = "<Plainpresets><preset><x/></preset></Plainpresets>";

/// The folder of this process for one input: the data folder and the input file. Made anew for
/// each input and removed after it, so that no run leaves anything behind; in the memory-backed
/// shared folder where there is one, where a run takes a twentieth of the time.
const fs::path& Scratch()
{
    static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                   ("brv-fuzz-backup-" + std::to_string(getpid()));
    return folder;
}

void WriteFile(const fs::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    BRV_FUZZ_CHECK(out.good());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& scratch = Scratch();
    const fs::path folder = scratch / "data";
    const fs::path input = scratch / "input.presetbackup";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::create_directories(folder / "PRESETBACKUP");
    WriteFile(folder / "Test.presets", kNamed, std::strlen(kNamed));
    WriteFile(folder / "Plain.presets", kUnnamed, std::strlen(kUnnamed));
    WriteFile(input, data, size);

    try
    {
        const YPresetRestoreReport report = RestorePresetBackup(YString(folder.c_str()), YString(input.c_str()));
        BRV_FUZZ_CHECK(report.processed >= 0 && report.processed <= report.names.Count());
    }
    catch (const YException&)
    {
    }

    // Nothing beside the data folder and the input; nothing in it beyond a preset file's bound.
    for (const auto& entry : fs::directory_iterator(scratch))
        BRV_FUZZ_CHECK(entry.path() == folder || entry.path() == input);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            BRV_FUZZ_CHECK(static_cast<int64_t>(entry.file_size()) <= YPresetManager::kMaxSettingsBytes);
    fs::remove_all(scratch, ignored);
    return 0;
}
