#pragma once

#include "editor/window/YPluginEditorWindow.h"
#include "tests/support/YTestPng.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "plugin/YAudioPlugin.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/hosts/detail/YVst3FrameAndLoop.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "runtime/files/detail/YSystemPathTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The host's frame of an editor view: it records the view's resize requests and answers them as
/// hosts do (onSize inside the call), and lends its run loop, whose timers the test fires.
class YTestPlugFrame : public YVst3FrameAndLoop
{
public:
    YVst3::tresult resizeView(YVst3::IPlugView* view, YVst3::ViewRect* size) override
    {
        resizes.push_back(*size);
        return answerWithOnSize ? view->onSize(size) : YVst3::kResultOk;
    }
    YVst3::tresult registerEventHandler(YVst3::IEventHandler*, int) override { return YVst3::kNotImplemented; }
    YVst3::tresult unregisterEventHandler(YVst3::IEventHandler*) override { return YVst3::kNotImplemented; }
    YVst3::tresult registerTimer(YVst3::ITimerHandler* handler, uint64_t) override
    {
        timer = handler;
        return YVst3::kResultOk;
    }
    YVst3::tresult unregisterTimer(YVst3::ITimerHandler* handler) override
    {
        if (timer == handler)
            timer = nullptr;
        return YVst3::kResultOk;
    }

    std::vector<YVst3::ViewRect> resizes;
    bool answerWithOnSize = true;
    YVst3::ITimerHandler* timer = nullptr;
};

/// The product's VST3 instance made inside the test program on the headless desktop, with the
/// host's main window to embed its editor into: the editor is the shipped one (the product's
/// images, description and style), reached through the view as a host reaches it and driven by
/// the mouse and keys injected into its window. The user's folders are scratch folders; the
/// file system stays whole, so the style finds the system's fonts.
class YProductEditorTestBench : public testing::Test
{
public:
    using W = YHeadlessWindows;

    static constexpr const char* kSettings[] = {"HOME", "XDG_DATA_HOME", "BRENVATICA_SHARED_DATA", "TMPDIR"};

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brv-editor-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* name : kSettings)
        {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
        std::filesystem::create_directories(m_root / "home");
        std::filesystem::create_directories(m_root / "tmp");
        setenv("HOME", (m_root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "home/data").c_str(), 1);
        setenv("BRENVATICA_SHARED_DATA", (m_root / "shared/Ostrevane").c_str(), 1);
        setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        YSystemPathTable::Forget();
        desktop = std::make_unique<YHeadlessDesktop>();
        // The desktop's GUI object outlives the product's module, which would delete its last user's.
        desktop->windows.userCount.fetch_add(1);
        W::WNDCLASSEXW hostClass;
        hostClass.lpfnWndProc = &HostProc;
        hostClass.lpszClassName = u"HostMainWindow";
        W::RegisterClassExW(&hostClass);
        hostWindow = W::CreateWindowExW(0, u"HostMainWindow", u"Host", W::WS_VISIBLE, 100, 100, 1200, 800, nullptr,
                                        nullptr, nullptr, nullptr);
    }
    /// The product's VST3 instance and its host.
    void MakeVst3()
    {
        YVst3::IAudioProcessor* processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
        ASSERT_NE(processor, nullptr);
        adapter = static_cast<YAudioPluginVST3Adapter*>(processor);
        plugin = adapter->GetPlugin();
        host = std::make_unique<YVst3TestHost>(processor);
        ASSERT_NE(host->controller, nullptr);
    }
    void TearDown() override
    {
        host.reset();
        ReleaseInstances();
        desktop.reset();
        for (std::size_t i = 0; i < m_saved.size(); ++i)
        {
            if (m_saved[i].first)
                setenv(kSettings[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kSettings[i]);
        }
        YSystemPathTable::Forget();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    /// Releases what a derived bench made before the desktop goes.
    virtual void ReleaseInstances() {}

    static W::LRESULT HostProc(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
    {
        return W::DefWindowProcW(window, message, wParam, lParam);
    }

    /// A view made, framed and attached to the host's window as hosts do; null when refused.
    YVst3::IPlugView* OpenView()
    {
        YVst3::IPlugView* view = host->controller->createView("editor");
        if (view == nullptr)
            return nullptr;
        EXPECT_EQ(view->isPlatformTypeSupported(YVst3::kPlatformTypeX11EmbedWindowID), YVst3::kResultTrue);
        view->setFrame(&frame);
        EXPECT_EQ(view->attached(hostWindow, YVst3::kPlatformTypeX11EmbedWindowID), YVst3::kResultOk);
        YHeadlessDesktop::Pump();
        return view;
    }
    static void CloseView(YVst3::IPlugView* view)
    {
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }

    YPluginEditorWindow& Window() { return *dynamic_cast<YPluginEditorWindow*>(plugin->m_mainWindow); }

    /// Whether a host title names the macro control name (titles lead with the control's group).
    static bool Names(const std::u16string& title, const std::u16string& name)
    {
        return title == name || (title.size() > name.size() && title.ends_with(name) &&
                                 title[title.size() - name.size() - 1] == u' ');
    }
    /// The host id of the published parameter whose title names name, or -1.
    int32_t IdOf(const std::u16string& name)
    {
        for (int32_t i = 0; i < host->controller->getParameterCount(); ++i)
        {
            YVst3::ParameterInfo info{};
            host->controller->getParameterInfo(i, info);
            if (Names(info.title, name))
                return static_cast<int32_t>(info.id);
        }
        return -1;
    }

    /// A design-image point of the product's background ("plugin", shown at half its pixels at
    /// 100 %) as a point of the editor window.
    YPoint At(int32_t designX, int32_t designY)
    {
        const double m = Window().GetDisplayScale();
        return {static_cast<int32_t>(designX * m), static_cast<int32_t>(designY * m)};
    }
    void Mouse(uint32_t message, YPoint at) { desktop->Mouse(Window(), message, at.x, at.y); }
    void Click(YPoint at)
    {
        Mouse(W::WM_LBUTTONDOWN, at);
        Mouse(W::WM_LBUTTONUP, at);
    }
    /// A press, moves up by dy in steps of 5 pixels, and the release.
    void DragUp(YPoint at, int32_t dy)
    {
        Mouse(W::WM_LBUTTONDOWN, at);
        for (int32_t d = 5; d <= dy; d += 5)
            Mouse(W::WM_MOUSEMOVE, {at.x, at.y - d});
        Mouse(W::WM_LBUTTONUP, {at.x, at.y - dy});
    }

    /// Paints the editor window now and answers its back buffer.
    const YBitmap& Paint()
    {
        Window().RepaintNow();
        YHeadlessDesktop::Pump();
        return YWin32WindowSystem::FindWindowData(&Window())->backBuffer;
    }
    /// Writes the back buffer as name.png into BRV_TEST_PNG_DIR when that is set.
    void SavePng(const std::string& name)
    {
        SaveTestPng(YWin32WindowSystem::FindWindowData(&Window())->backBuffer, name);
    }
    /// A checksum of the back buffer's pixels inside a window rectangle (inclusive).
    uint64_t Sum(YRect r)
    {
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&Window())->backBuffer;
        uint64_t sum = 0;
        for (int32_t y = std::max(0, r.top); y <= r.bottom && y < b.GetHeight(); ++y)
            for (int32_t x = std::max(0, r.left); x <= r.right && x < b.GetWidth(); ++x)
                sum = sum * 1099511628211ull + (b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu);
        return sum;
    }

    std::unique_ptr<YHeadlessDesktop> desktop;
    W::HWND hostWindow = nullptr;
    YAudioPluginVST3Adapter* adapter = nullptr;
    YAudioPlugin* plugin = nullptr;
    std::unique_ptr<YVst3TestHost> host;
    YTestPlugFrame frame;

protected:
    /// The scratch folder that holds the test's home and temporary folders.
    std::filesystem::path m_root;

private:
    std::vector<std::pair<bool, std::string>> m_saved;
};
