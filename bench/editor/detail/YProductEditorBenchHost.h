#pragma once

#include "editor/window/YPluginEditorWindow.h"
#include "editor/window/YPluginEditorWindowFactory.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWindowsModule.h"
#include "modules/product/CustomPlugin.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessWindows.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/files/detail/YSystemPathTable.h"
#include "runtime/module/YModule.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

/// The product's editor as the host adapters open it, on the headless desktop with the shipped
/// images, description and style, for the editor's benchmarks.
namespace YProductEditorBenchHost
{

using W = YHeadlessWindows;

/// The process set-up shared by the benchmarks: the GUI module's factory and the editor's, and
/// the user's folders in a scratch folder.
inline void SetUpProcess()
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

inline W::LRESULT HostProc(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    return W::DefWindowProcW(window, message, wParam, lParam);
}

/// A host that takes the plug-in's reports and drops them; with a run loop it drives the
/// interface's timer itself from its GUI thread, as VST3 hosts do.
class BenchInterface : public YAudioPluginInterface
{
public:
    explicit BenchInterface(bool runLoop) : m_runLoop(runLoop)
    {
        // As the adapters do: the interface's timer leaves the GUI thread's timers for the
        // library's timer thread, which leaves it to the run loop while the editor is open.
        if (runLoop)
            RunTimerOnOwnThread();
    }
    ~BenchInterface() override { StopOwnTimer(); }
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    bool StartHostTimer() override { return m_runLoop; }

private:
    bool m_runLoop;
};

/// The desktop with a host's main window and one product instance, attached to its host as the
/// adapters attach it.
struct Bench
{
    /// runLoop: the host lends its run loop to the interface's timer (see BenchInterface).
    explicit Bench(bool runLoop = false)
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
        host = std::make_unique<BenchInterface>(runLoop);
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
    /// marked open, sized and shown; gpu is the GPU setting its window is made with (0 software,
    /// 1 OpenGL keeping its frame in a frame buffer, 2 OpenGL without).
    YPluginEditorWindow* Open(int32_t gpu = 0)
    {
        YGPUSettings::Get().enable = gpu;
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

} // namespace YProductEditorBenchHost
