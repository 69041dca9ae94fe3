#pragma once

#include "editor/window/YPluginEditorWindow.h"
#include "editor/window/YPluginEditorWindowFactory.h"
#include "foundation/containers/YObjectDictionary.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YColorAdjustment.h"
#include "platform/files/YVirtualDrive.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"
#include "tests/modules/product/detail/YProductHost.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

/// The editor's test bench: a scratch user folder (the global configuration lands there), the
/// headless desktop with a host's main window to embed into, an image table of pictures drawn in
/// the test, and the product with a description GUI of the test's own, opened as the host
/// adapters open it.
class YEditorBench : public ScratchUserTest
{
public:
    using W = YHeadlessWindows;

    /// The background "bg": 800 x 400 design pixels, its left half kLeft, its right half kRight,
    /// its bottom 40 rows kBand; the knob strip "strip": 40 x 40 frames of `FrameColour`.
    static constexpr uint32_t kLeft = 0xFF204060u, kRight = 0xFF608020u, kBand = 0xFFC03030u;

    static uint32_t FrameColour(int32_t i) { return YDescriptionBench::FrameColour(i); }

    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("images"));
        desktop = std::make_unique<YHeadlessDesktop>(hdpi);
        W::WNDCLASSEXW hostClass;
        hostClass.lpfnWndProc = &HostProc;
        hostClass.lpszClassName = u"HostMainWindow";
        W::RegisterClassExW(&hostClass);
        hostWindow = W::CreateWindowExW(0, u"HostMainWindow", u"Host", W::WS_VISIBLE, 100, 100, 1200, 800, nullptr,
                                        nullptr, nullptr, nullptr);
        using D = YDescriptionBench;
        AddImage("bg", D::Draw(800, 400, [](int32_t x, int32_t y) { return y >= 360 ? kBand : x < 400 ? kLeft : kRight; }));
        AddImage("strip", D::Draw(40, 400, [](int32_t, int32_t y) { return FrameColour(y / 40); }));
        AddImage("button", D::Draw(60, 60, [](int32_t, int32_t y) { return y < 30 ? 0xFF101010u : 0xFFF0F0F0u; }));
        m_previous = YPluginEditorFactory::Install(&factory);
    }
    void TearDown() override
    {
        YPluginEditorFactory::Install(m_previous);
        hosts.clear();
        desktop.reset();
        ScratchUserTest::TearDown();
    }

    static W::LRESULT HostProc(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
    {
        return W::DefWindowProcW(window, message, wParam, lParam);
    }

    void AddImage(const std::string& name, const YBitmap& bitmap)
    {
        // A path of the scratch drive.
        const std::string path = "C:/images/" + name + ".png";
        bitmap.SavePNG(YString(path.c_str()));
        auto* entry = new YNamedImage();
        entry->SetFromFile(YString(path.c_str()), YColorAdjustment());
        images.Set(YString(name.c_str()), entry);
    }

    /// A new product whose description's GUI part is the text (the root's attributes as
    /// "GUICount" and child elements such as "<GUI0 ...>...</GUI0>"; both replace the product's).
    YProductHost& MakeHost(const std::string& rootAttributes, const std::string& children)
    {
        hosts.push_back(std::make_unique<YProductHost>());
        SetGui(*hosts.back(), rootAttributes, children);
        return *hosts.back();
    }
    static void SetGui(YProductHost& host, const std::string& rootAttributes, const std::string& children)
    {
        YPluginDescription& d = host.product->GetDescription();
        YXMLNode parsed;
        const std::string text = "<plugin " + rootAttributes + ">" + children + "</plugin>";
        YMemoryStream stream;
        stream.Attach(text.data(), static_cast<int64_t>(text.size()));
        parsed.LoadXML(stream);
        d.RemoveAllSubItems();
        d.AddFrom(parsed);
    }

    /// The open road of the host adapters: create, native window embedded in the host's window
    /// (the bench's unless another parent is given), open, the stored size applied, shown.
    /// Answers the editor window (null when none).
    YPluginEditorWindow* Open(YProductHost& host, W::HWND parent = nullptr)
    {
        YAudioPlugin& plugin = *host.product;
        if (!plugin.CreateEditor())
            return nullptr;
        auto* window = dynamic_cast<YPluginEditorWindow*>(plugin.m_mainWindow);
        window->SetStyle(&style);
        plugin.CreateEditorWindow(0);
        window->SetNativeParent(parent != nullptr ? parent : hostWindow);
        plugin.SetEditorOpen(true);
        plugin.ApplyEditorSize(true);
        window->ShowNativeWindow();
        YHeadlessDesktop::Pump();
        return window;
    }

    /// Paints the editor window now and answers its back buffer.
    static const YBitmap& Paint(YPluginEditorWindow& window)
    {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        return YWin32WindowSystem::FindWindowData(&window)->backBuffer;
    }
    static uint32_t Pixel(YPluginEditorWindow& window, int32_t x, int32_t y)
    {
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&window)->backBuffer;
        return b.GetPixels()[y * b.GetWidth() + x].Value() | 0xFF000000u;
    }
    /// Writes the back buffer as name.png into BRV_TEST_PNG_DIR when that is set.
    static void SavePng(YPluginEditorWindow& window, const std::string& name)
    {
        SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name);
    }
    void Mouse(YPluginEditorWindow& window, uint32_t message, int32_t x, int32_t y)
    {
        desktop->Mouse(window, message, x, y);
    }
    void Click(YPluginEditorWindow& window, int32_t x, int32_t y)
    {
        Mouse(window, W::WM_LBUTTONDOWN, x, y);
        Mouse(window, W::WM_LBUTTONUP, x, y);
    }

    std::unique_ptr<YHeadlessDesktop> desktop;
    /// The user's "HDPI" setting for the desktop SetUp makes.
    bool hdpi = false;
    W::HWND hostWindow = nullptr;
    YStandardTestStyle style;
    YObjectDictionary<YNamedImage> images;
    YPluginEditorWindowFactory factory{&images};
    std::vector<std::unique_ptr<YProductHost>> hosts;

private:
    YPluginEditorFactory* m_previous = nullptr;
};
