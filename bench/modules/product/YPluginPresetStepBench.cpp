#include "modules/product/CustomPlugin.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/system/YSystemMessageBox.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/presets/YPluginPresets.h"
#include "runtime/files/detail/YSystemPathTable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Stepping through the plug-in presets of the product, as the editor's "presetnext" button does:
// 5,000 ".preset" files in the user's preset folder (the top level and 50 sub folders of 99), each
// step listing and ordering the tree and loading the next file into the product's macro controls.
// Items processed are steps.

namespace
{

constexpr int32_t kFiles = 5000;

class BenchHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// A scratch drive whose user documents hold the preset tree; removed afterwards.
class PresetTree
{
public:
    PresetTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-plugin-presets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_root = pattern;
        const std::filesystem::path documents = m_root / "Documents";
        const std::filesystem::path folder = documents / "Ostrevane" / "Brenvatica";
        for (int32_t i = 0; i < kFiles; ++i)
        {
            const std::filesystem::path sub = i < 50 ? folder : folder / ("Bank " + std::to_string(i % 50));
            std::filesystem::create_directories(sub);
            std::ofstream(sub / ("Preset " + std::to_string(i) + ".preset"))
                << "<?xml version=\"1.0\"?>\n<preset 9=\"" << (i % 100) / 100.0 << "\" 12=\"0.25\"/>\n";
        }
        YVirtualDrive::SetRoot(m_root.string());
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        setenv("BRENVATICA_SHARED_DOCUMENTS", documents.c_str(), 1);
        YSystemPathTable::Forget();
    }
    ~PresetTree()
    {
        YVirtualDrive::SetRoot("/");
        YSystemPathTable::Forget();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::filesystem::path m_root;
};

__attribute__((noinline)) void MeasuredStepLoop(benchmark::State& state, YPluginPresets& presets)
{
    for (auto _ : state)
    {
        presets.StepPreset(1, YString());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void PluginPresetStep(benchmark::State& state)
{
    YSystemMessageBox::SetReceiver([](std::u16string_view) {});
    PresetTree tree;
    YHostInfo info;
    info.name = YString("Brenvatica");
    BenchHost host;
    host.AttachPlugin(CreatePlugin(info), YString("Bench"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.SetupPlugin(false);
    auto& product = static_cast<CustomPlugin&>(*host.GetPlugin());
    YPluginPresets& presets = product.GetPresets();
    presets.StepPreset(1, YString());
    MeasuredStepLoop(state, presets);
    YSystemMessageBox::SetReceiver(nullptr);
}

} // namespace

BENCHMARK(PluginPresetStep)->Unit(benchmark::kMillisecond);
