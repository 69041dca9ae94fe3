#pragma once

#include "graphics/raster/YBitmap.h"
#include "tests/support/YTestPng.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

/// Counts a control's events (connected to its change event, a button's click event, ...).
struct YEventCounter : YEventListener
{
    int32_t count = 0;
    void On(YControlEventArgs&) { ++count; }
};

/// A window of the standard-control tests on the headless desktop, painted by the test style:
/// children placed by hand, opened at (100, 100), driven by injected mouse, wheel and keys, and
/// its back buffer read back (and written as a PNG for a look when BRV_TEST_PNG_DIR is set).
class YStandardWindow
{
public:
    using W = YHeadlessWindows;
    /// Virtual-key codes of the injected keys.
    static constexpr int32_t kEnter = 13, kShiftKey = 0x10, kControlKey = 0x11, kAltKey = 0x12, kPageUp = 33,
                             kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

    /// A window painted by the test style at a scale.
    explicit YStandardWindow(double scale = 1.0) : style(scale) { window.SetStyle(&style); }
    ~YStandardWindow() { window.SetStyle(nullptr); }

    /// Opens the window at a client size with its children placed.
    void Open(int32_t width, int32_t height) { YHeadlessDesktop::Open(window, 100, 100, width, height); }
    static void Place(YControl& child, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        YHeadlessDesktop::Place(child, x, y, width, height);
    }

    void Down(int32_t x, int32_t y) { desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y); }
    void Up(int32_t x, int32_t y) { desktop.Mouse(window, W::WM_LBUTTONUP, x, y); }
    void Move(int32_t x, int32_t y) { desktop.Mouse(window, W::WM_MOUSEMOVE, x, y); }
    void Click(int32_t x, int32_t y)
    {
        Down(x, y);
        Up(x, y);
    }
    /// Lets time pass on the test clock, so that the next press is no double click.
    void Wait(uint32_t milliseconds)
    {
        m_now += milliseconds;
        YMillisecondClock::SetTestTime(m_now);
    }
    void RightClick(int32_t x, int32_t y)
    {
        desktop.Mouse(window, W::WM_RBUTTONDOWN, x, y);
        desktop.Mouse(window, W::WM_RBUTTONUP, x, y);
    }
    void Wheel(int32_t x, int32_t y, int32_t delta)
    {
        W::InjectWheel(desktop.Handle(window), x, y, delta);
        YHeadlessDesktop::Pump();
    }
    void Key(int32_t key, bool down) { desktop.Key(window, key, down); }
    void Press(int32_t key) { desktop.Press(window, key); }
    /// Reads a description's text into root.
    static void Parse(YXMLNode& root, const std::string& text)
    {
        YMemoryStream stream;
        stream.Attach(text.data(), static_cast<int64_t>(text.size()));
        root.LoadXML(stream);
    }
    /// An ASCII text as a narrow string.
    static std::string Narrow(const YString& text)
    {
        const std::u16string wide = text.ToStdU16();
        return std::string(wide.begin(), wide.end());
    }
    /// Holds (or lets go of) a modifier key without a message.
    static void Hold(int32_t key, bool down) { W::SetKeyState(key, down); }

    /// Paints the whole window now and answers its back buffer.
    const YBitmap& Paint()
    {
        window.RepaintNow();
        YHeadlessDesktop::Pump();
        return YWin32WindowSystem::FindWindowData(&window)->backBuffer;
    }
    /// The colour at a client pixel of the last paint (alpha dropped).
    uint32_t Pixel(int32_t x, int32_t y)
    {
        const YBitmap& b = YWin32WindowSystem::FindWindowData(&window)->backBuffer;
        return b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu;
    }
    /// The bounds of the pixels of the last paint in rect that differ from colour (empty: none).
    YRect Differing(const YRect& rect, uint32_t colour)
    {
        YRect found{1, 1, 0, 0};
        for (int32_t y = rect.top; y <= rect.bottom; ++y)
            for (int32_t x = rect.left; x <= rect.right; ++x)
                if (Pixel(x, y) != (colour & 0xFFFFFFu))
                    found = found.IsEmpty() ? YRect{x, y, x, y}
                                            : YRect{std::min(found.left, x), std::min(found.top, y),
                                                    std::max(found.right, x), std::max(found.bottom, y)};
        return found;
    }
    /// Writes the back buffer as name.png into BRV_TEST_PNG_DIR when that is set.
    void SavePng(const std::string& name)
    {
        SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, name);
    }

    YHeadlessDesktop desktop;
    YStandardTestStyle style;
    YControl window{nullptr, YString("Standard")};

private:
    uint32_t m_now = 2000000;
};
