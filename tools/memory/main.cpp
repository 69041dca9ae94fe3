// brenvatica-memory: how much a host's resident size grows when it loads the VST3 plug-in and
// activates instances of it, read from /proc/self/statm as the host would see it.
//
//   brenvatica-memory [--rate 48000] [--block 512] [--instances 4] [--parts] [bundle]
//
// Prints the resident size before the library is loaded, after each instance is made, set up,
// activated and has run a second of blocks of silence and of noise, and each instance's growth.
// With --parts it then tells the growth by part of the address space (from /proc/self/smaps): the
// plug-in library's code, its read-only data (with the data made read-only after relocation) and
// its writable data, the system libraries it brought, the heap and the anonymous mappings (large
// heap blocks, thread stacks), for the first instance and for each further one.
#include "tools/host/YVst3HostInstance.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

/// The bundle of the tool's own build: BRV_MEMORY_BUNDLE is its path relative to the program's folder.
std::string OwnBundle()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return BRV_MEMORY_BUNDLE;
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.find_last_of('/') + 1) + BRV_MEMORY_BUNDLE;
}

/// The process's resident size in MB.
double ResidentMB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0.0;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// A second of stereo blocks: half silence, half noise at about -12 dBFS.
void RunSecond(YVst3HostInstance& instance, double rate, int32_t block)
{
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].assign(static_cast<std::size_t>(block), 0.0f);
        out[c].assign(static_cast<std::size_t>(block), 0.0f);
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    uint32_t state = 12345u;
    const int32_t blocks = static_cast<int32_t>(rate / block) + 1;
    for (int32_t b = 0; b < blocks; ++b)
    {
        if (b == blocks / 2)
            for (int c = 0; c < 2; ++c)
                for (float& x : in[c])
                {
                    state = state * 1664525u + 1013904223u;
                    x = 0.25f * (static_cast<float>(state >> 8) / 16777216.0f - 0.5f);
                }
        instance.Process(block, 2, inputs, outputs);
    }
}

/// The parts of the address space whose resident sizes --parts tells.
enum Part
{
    kLibraryCode,
    kLibraryReadOnly,
    kLibraryWritable,
    kOtherLibraries,
    kHeap,
    kAnonymous,
    kPartCount
};

constexpr const char* kPartNames[kPartCount] = {"plug-in library: code", "plug-in library: read-only data",
                                                "plug-in library: writable data", "other libraries",
                                                "heap", "anonymous mappings"};

/// Resident kB of each part, read from /proc/self/smaps; the plug-in library is the mapped file
/// whose path ends in the library's name. Zeros when the file cannot be read.
struct PartSizes
{
    long kB[kPartCount] = {};

    static PartSizes Read(const std::string& library)
    {
        PartSizes sizes;
        FILE* file = std::fopen("/proc/self/smaps", "r");
        if (file == nullptr)
            return sizes;
        char line[4096];
        int part = -1;
        while (std::fgets(line, sizeof line, file) != nullptr)
        {
            unsigned long start = 0;
            unsigned long end = 0;
            char permissions[8] = {};
            int consumed = 0;
            long rss = 0;
            if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s%n", &start, &end, permissions, &consumed) == 3)
            {
                std::string path = line + consumed;
                path.erase(0, path.find_first_not_of(' '));
                path.erase(path.find_last_not_of("\n") + 1);
                part = ClassOf(path, permissions, library);
            }
            else if (part >= 0 && std::sscanf(line, "Rss: %ld kB", &rss) == 1)
            {
                sizes.kB[part] += rss;
            }
        }
        std::fclose(file);
        return sizes;
    }

    static int ClassOf(const std::string& path, const char* permissions, const std::string& library)
    {
        const bool isLibrary = !library.empty() && path.size() >= library.size() &&
                               path.compare(path.size() - library.size(), library.size(), library) == 0;
        if (isLibrary)
            return permissions[2] == 'x' ? kLibraryCode : permissions[1] == 'w' ? kLibraryWritable : kLibraryReadOnly;
        if (path.empty())
            return kAnonymous;
        if (path == "[heap]")
            return kHeap;
        if (path[0] == '/')
            return kOtherLibraries;
        return -1; // the stack, vdso and the like
    }
};

/// The name the plug-in library is mapped under: the bundle's library, or the file itself.
std::string LibraryName(const std::string& bundle)
{
    std::string name = bundle;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    const std::string bundleSuffix = ".vst3";
    if (name.size() > bundleSuffix.size() &&
        name.compare(name.size() - bundleSuffix.size(), bundleSuffix.size(), bundleSuffix) == 0)
        name = name.substr(0, name.size() - bundleSuffix.size()) + ".so";
    return "/" + name;
}

int Usage()
{
    std::fputs("usage: brenvatica-memory [--rate Hz] [--block frames] [--instances n] [--parts] [bundle]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double rate = 48000.0;
    int32_t block = 512;
    int32_t count = 4;
    bool parts = false;
    std::string bundle;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--rate") == 0 && hasValue)
            rate = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--block") == 0 && hasValue)
            block = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--instances") == 0 && hasValue)
            count = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--parts") == 0)
            parts = true;
        else if (argv[i][0] == '-' || !bundle.empty())
            return Usage();
        else
            bundle = argv[i];
    }
    if (rate < 8000.0 || block < 1 || count < 1)
        return Usage();
    if (bundle.empty())
        bundle = OwnBundle();

    const std::string library = LibraryName(bundle);
    const PartSizes partsBefore = PartSizes::Read(library);
    PartSizes partsFirst;
    const double before = ResidentMB();
    std::printf("resident before loading   %8.1f MB\n", before);
    std::vector<std::unique_ptr<YVst3HostInstance>> instances;
    double last = before;
    double first = 0.0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (instances.empty())
        {
            instances.push_back(std::make_unique<YVst3HostInstance>(bundle));
        }
        else
        {
            // Further instances come from the same factory, as a host makes them.
            void* object = nullptr;
            YVst3HostInstance& made = *instances.front();
            made.Factory()->createInstance(made.ClassId(), YVst3HostInstance::Id(YVst3::kIComponentId), &object);
            instances.push_back(std::make_unique<YVst3HostInstance>(static_cast<YVst3::FUnknown*>(object)));
        }
        YVst3HostInstance& instance = *instances.back();
        if (!instance.Error().empty())
        {
            std::fprintf(stderr, "brenvatica-memory: %s\n", instance.Error().c_str());
            return 1;
        }
        instance.Start(rate, block);
        RunSecond(instance, rate, block);
        const double now = ResidentMB();
        std::printf("instance %3d at %6.0f Hz, blocks of %5d: resident %8.1f MB, +%6.1f MB\n", i + 1, rate,
                    static_cast<int>(block), now, now - last);
        if (i == 0)
        {
            first = now - before;
            partsFirst = PartSizes::Read(library);
        }
        last = now;
    }
    std::printf("growth: %.1f MB with the first instance (library included)", first);
    if (count > 1)
        std::printf(", %.1f MB per further instance", (last - before - first) / (count - 1));
    std::printf("\n");
    if (parts)
    {
        const PartSizes partsLast = PartSizes::Read(library);
        std::printf("%-34s %12s %12s\n", "resident growth by part, MB", "first", "each further");
        for (int part = 0; part < kPartCount; ++part)
        {
            const double firstMB = static_cast<double>(partsFirst.kB[part] - partsBefore.kB[part]) / 1024.0;
            const double furtherMB =
                count > 1 ? static_cast<double>(partsLast.kB[part] - partsFirst.kB[part]) / 1024.0 / (count - 1) : 0.0;
            std::printf("%-34s %12.2f %12.2f\n", kPartNames[part], firstMB, furtherMB);
        }
    }
    return 0;
}
