/*
 * Measures a preset manager working on large preset files: loading, saving, stepping, applying,
 * listing and randomising. A scratch drive generates each file once per count and form, and most
 * benchmarks start from a manager that has already loaded the packed one. The cold loads create a
 * new manager in each iteration instead. All of them share the drive, which lasts until the
 * process ends.
 */
#include "platform/files/YVirtualDrive.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetable.h"
#include "runtime/xml/YXMLNode.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int32_t kSettings = 24;

// A preset type of 24 numeric settings, as a module panel has.
class BenchPresetable : public YPresetable
{
public:
    BenchPresetable()
    {
        // The keys are built once here and reused for every preset that is saved or loaded.
        for (int32_t i = 0; i < kSettings; ++i)
            m_keys.emplace_back(YString(("Parameter" + std::to_string(i)).c_str()));
    }
    int32_t GetPresetKind() const override { return 0; }
    YString GetPresetCaption() const override { return YString(); }
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override
    {
        YPresetable::SavePreset(element, name, info);
        // Each setting gets its own value: with m_value at 10, setting 0 stores 10 and setting 23
        // stores 15.75.
        for (int32_t i = 0; i < kSettings; ++i)
            element.SetAttribute(m_keys[static_cast<size_t>(i)], YVariant(m_value + i * 0.25));
        return true;
    }
    bool LoadPreset(YXMLNode& element) override
    {
        for (const YXMLAttributeKey& key : m_keys)
        {
            // GetAttribute takes no key and reads the attribute that HasAttribute has just found,
            // so the two calls must stay together in this order. Each hit overwrites m_value,
            // which ends with the last setting found.
            if (element.HasAttribute(key))
                m_value = element.GetAttribute().GetDouble();
        }
        return true;
    }
    std::vector<YXMLAttributeKey> m_keys;
    double m_value = 0.0;
};

// A scratch drive "C:" for the process's benchmarks, with preset files of count presets, packed
// and unpacked, in folders of 50.
class PresetFiles
{
public:
    PresetFiles()
    {
        // mkdtemp fills in the X characters of this string, which then names the new folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-presets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_root = pattern;
        YVirtualDrive::SetRoot(m_root.string());
    }
    ~PresetFiles()
    {
        // The drive is pointed away from the folder before the folder is deleted. The error code
        // overload keeps a failed removal from throwing out of the destructor.
        YVirtualDrive::SetRoot("/");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // "C:/<name>.presets" holding count presets, packed or not (written once per count).
    YString File(int32_t count, bool packed)
    {
        const std::string name =
            std::string("p").append(std::to_string(count)).append(packed ? "packed" : "plain").append(".presets");
        const YString path(("C:/" + name).c_str());
        // The check uses the real path below the root, while the returned path is the one on the
        // virtual drive; both mean the same file.
        if (!std::filesystem::exists(m_root / name))
        {
            BenchPresetable owner;
            YXMLNode document;
            document.SetName(YString("Benchpresets"));
            YXMLNode* folder = nullptr;
            for (int32_t i = 0; i < count; ++i)
            {
                // A new folder starts at every multiple of 50, so preset 120 goes into Folder 2.
                // Index 0 also qualifies, which means the folder pointer is set before the first
                // preset needs it.
                if (i % 50 == 0)
                {
                    folder = new YXMLNode(&document, YString("Directory"));
                    folder->SetAttribute(YHashedName::FromLiteral("Name"),
                                         YVariant(YString(("Folder " + std::to_string(i / 50)).c_str())));
                }
                // Makes the contents of every preset differ from those of its neighbours.
                owner.m_value = i;
                YXMLNode* preset = new YXMLNode(folder, YString("preset"));
                owner.SavePreset(*preset, YString(("Preset " + std::to_string(i)).c_str()), YString());
            }
            if (packed)
            {
                // The packed form is produced by the manager's own save, while the plain form is
                // written straight from the document. The manager needs its type and path before
                // it can save.
                YPresetManager manager;
                manager.SetPresetType(&owner, YString(), path);
                manager.GetDocument().CopyFrom(document);
                manager.SavePresets();
            }
            else
                document.SaveToFile(path, false);
        }
        return path;
    }

    // A fresh copy of the unpacked file (loading one packs it and writes it back).
    YString FreshPlainCopy(int32_t count)
    {
        // Called for its side effect: it makes sure that the plain file exists before it is
        // copied.
        File(count, false);
        const std::string from = std::string("p").append(std::to_string(count)).append("plain.presets");
        // The copy has a fixed name, so each call must replace the one that the previous load
        // changed.
        std::filesystem::copy_file(m_root / from, m_root / "copy.presets",
                                   std::filesystem::copy_options::overwrite_existing);
        return YString("C:/copy.presets");
    }

private:
    std::filesystem::path m_root;
};

PresetFiles& Files()
{
    // Created on first use, and destroyed at process exit, which removes the scratch folder.
    static PresetFiles files;
    return files;
}

void BM_ColdLoadUnpacked(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    BenchPresetable owner;
    for (auto _ : state)
    {
        // Loading rewrites the file, so every iteration needs a fresh copy. Copying and preparing
        // the manager are kept out of the timing.
        state.PauseTiming();
        const YString path = Files().FreshPlainCopy(count);
        YPresetManager manager;
        manager.SetPresetType(&owner, YString(), path);
        state.ResumeTiming();
        manager.LoadPresets();
        benchmark::DoNotOptimize(manager.GetDocument().GetChildCount());
    }
}
BENCHMARK(BM_ColdLoadUnpacked)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ColdLoadPacked(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    // The file is generated before the loop. Loading a packed file needs no new copy, so one path
    // serves all iterations.
    const YString path = Files().File(count, true);
    BenchPresetable owner;
    for (auto _ : state)
    {
        YPresetManager manager;
        manager.SetPresetType(&owner, YString(), path);
        manager.LoadPresets();
        benchmark::DoNotOptimize(manager.GetDocument().GetChildCount());
    }
}
BENCHMARK(BM_ColdLoadPacked)->Arg(5000)->Unit(benchmark::kMillisecond);

// A manager with the packed file of count presets loaded.
struct LoadedManager
{
    explicit LoadedManager(int32_t count)
    {
        manager.SetPresetType(&owner, YString(), Files().File(count, true));
        manager.LoadPresets();
    }
    // The owner is declared before the manager and is therefore destroyed after it, which matters
    // because the manager is given its address.
    BenchPresetable owner;
    YPresetManager manager;
};

void BM_WarmLoad(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    // The manager already holds these presets, so this is the cost of asking again when the file
    // has not changed.
    for (auto _ : state)
        loaded.manager.LoadPresets();
}
BENCHMARK(BM_WarmLoad)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_StepPreset(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.manager.StepPreset(1));
}
BENCHMARK(BM_StepPreset)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ApplyPackedPreset(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    std::vector<YXMLNode*> list;
    // The list holds pointers to nodes in the manager's document and is valid only while those
    // nodes exist. It is collected once, outside the timing.
    YPresetManager::CollectPresets(loaded.manager.GetDocument(), list, true);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(loaded.manager.ApplyPreset(*list[i]));
        // Steps of 7 avoid applying the same preset or its direct neighbour again. With 5000
        // entries every one is visited before any repeats, and 4998 wraps to 5. The list must not
        // be empty, as its size is the divisor.
        i = (i + 7) % list.size();
    }
}
BENCHMARK(BM_ApplyPackedPreset)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_SavePresets(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        loaded.manager.SavePresets();
}
BENCHMARK(BM_SavePresets)->Arg(5000)->Unit(benchmark::kMillisecond);

// The browsing list; its cost grows with the number of presets.
void BM_CollectPresets(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    std::vector<YXMLNode*> list;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so after the first pass the list need not grow
        // again.
        list.clear();
        YPresetManager::CollectPresets(loaded.manager.GetDocument(), list, true);
        benchmark::DoNotOptimize(list.data());
    }
    // Passes the preset count to the library as the N of its complexity fit.
    state.SetComplexityN(state.range(0));
}
// Four sizes give the fit enough points to estimate how the time grows.
BENCHMARK(BM_CollectPresets)->Arg(500)->Arg(1000)->Arg(2500)->Arg(5000)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_Randomize(benchmark::State& state)
{
    LoadedManager loaded(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.manager.Randomize());
}
BENCHMARK(BM_Randomize)->Arg(5000)->Unit(benchmark::kMicrosecond);
} // namespace
