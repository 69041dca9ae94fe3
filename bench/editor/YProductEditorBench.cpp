#include "editor/window/YPluginEditorWindow.h"
#include "editor/window/YPluginEditorWindowFactory.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindowsModule.h"
#include "modules/product/CustomPlugin.h"
#include "platform/windows/YHeadlessWindows.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/files/detail/YSystemPathTable.h"
#include "runtime/module/YModule.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

// The product's editor as the host adapters open it, on the headless desktop with the shipped
// images, description and style: from the host's open to the first painted frame, and one full
// software repaint of the whole window at 100 % (800 x 320) and 200 % (1600 x 640).

namespace
{

using W = YHeadlessWindows;

/// The process set-up shared by the benchmarks: the GUI module's factory and the editor's, and
/// the user's folders in a scratch folder.
void SetUpProcess()
{
    static const bool done = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "brv-editor-bench";
        std::filesystem::create_directories(root / "home");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "home/data").c_str(), 1);
        setenv("BRENVATICA_SHARED_DATA", (root / "shared").c_str(), 1);
        YSystemPathTable::Forget();
        YWindowsModule::Install();
        YPluginEditorWindowFactory::Install();
        return true;
    }();
    (void)done;
}

W::LRESULT HostProc(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    return W::DefWindowProcW(window, message, wParam, lParam);
}

/// A host that takes the plug-in's reports and drops them.
class BenchInterface : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// The desktop with a host's main window and one product instance, attached to its host as the
/// adapters attach it.
struct Bench
{
    Bench()
    {
        desktop.windows.userCount.fetch_add(1);
        W::WNDCLASSEXW hostClass;
        hostClass.lpfnWndProc = &HostProc;
        hostClass.lpszClassName = u"HostMainWindow";
        W::RegisterClassExW(&hostClass);
        hostWindow = W::CreateWindowExW(0, u"HostMainWindow", u"Host", W::WS_VISIBLE, 0, 0, 1800, 900, nullptr,
                                        nullptr, nullptr, nullptr);
        SetUpProcess();
        module = YModuleGet(YString("Brenvatica"), true);
        YHostInfo info;
        info.module = module;
        info.name = YString("Brenvatica");
        host = std::make_unique<BenchInterface>();
        host->AttachPlugin(CreatePlugin(info), YString("Bench"));
        plugin = host->GetPlugin();
    }
    /// The instance, then the module with its GUI, before the desktop.
    ~Bench()
    {
        host.reset();
        YModuleDecRef(module);
    }

    /// The host adapters' open: the editor made (once), its native window inside the host's,
    /// marked open, sized and shown.
    YPluginEditorWindow* Open()
    {
        if (!plugin->CreateEditor())
            return nullptr;
        plugin->CreateEditorWindow(0);
        plugin->m_mainWindow->SetNativeParent(hostWindow);
        plugin->SetEditorOpen(true);
        plugin->ApplyEditorSize(true);
        plugin->m_mainWindow->ShowNativeWindow();
        return dynamic_cast<YPluginEditorWindow*>(plugin->m_mainWindow);
    }

    YHeadlessDesktop desktop;
    W::HWND hostWindow = nullptr;
    YModule* module = nullptr;
    std::unique_ptr<BenchInterface> host;
    YAudioPlugin* plugin = nullptr;
};

/// From the host's open of a new instance's editor to its first painted frame; the instance is
/// made and released outside the timing.
void BM_ProductEditorOpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>();
        state.ResumeTiming();
        YPluginEditorWindow* window = bench->Open();
        if (window == nullptr)
        {
            state.SkipWithError("the editor did not open");
            break;
        }
        window->RepaintNow();
        YHeadlessDesktop::Pump();
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductEditorOpenToFirstFrame)->Unit(benchmark::kMillisecond);

/// One full software repaint of the open editor at a scale of 100 % or 200 %.
void BM_ProductEditorRepaint(benchmark::State& state)
{
    Bench bench;
    YPluginEditorWindow* window = bench.Open();
    if (window == nullptr)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    const int32_t percent = static_cast<int32_t>(state.range(0));
    window->SetSize(8 * percent, 32 * percent / 10);
    window->RepaintNow();
    YHeadlessDesktop::Pump();
    for (auto _ : state)
    {
        window->Invalidate();
        window->RepaintNow();
    }
    const YBitmap& picture = YWin32WindowSystem::FindWindowData(window)->backBuffer;
    state.counters["width"] = picture.GetWidth();
    state.counters["height"] = picture.GetHeight();
}
BENCHMARK(BM_ProductEditorRepaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
