#pragma once

#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessWindows.h"
#include "runtime/events/YEventQueue.h"

#include <string>
#include <vector>

/// A control that records the input reaching its own handling and the events posted for it, and
/// answers drags from a rule.
class YProbeControl : public YControl
{
public:
    YProbeControl(YControl* parent, const char* name) : YControl(parent, YString(name))
    {
        GetEvent(kLeftClick).AddListener(this, &YProbeControl::OnClicked);
    }

    int32_t OnEvent(YControlEvent& e) override
    {
        kinds.push_back(e.kind);
        points.push_back({e.x - GetWindowX(), e.y - GetWindowY()});
        return YControl::OnEvent(e);
    }
    bool OnDragOver(YControl&, const YString& text, YPoint) override { return Takes(text); }
    bool OnDrop(YControl& source, const YString& text, YPoint point) override
    {
        dropsFrom.push_back(&source);
        dropPoints.push_back(point);
        return Takes(text);
    }
    void OnDragFinished(YControl* target, const YString& text, YPoint point, bool accepted) override
    {
        finishedOn.push_back(target);
        finishedText = text.ToStdU16();
        finishedPoint = point;
        finishedAccepted = accepted;
    }
    void OnClicked(YControlEventArgs& args) { clicks.push_back({args.x, args.y}); }

    int32_t Count(int32_t kind) const
    {
        int32_t n = 0;
        for (int32_t k : kinds)
            n += k == kind ? 1 : 0;
        return n;
    }
    bool Takes(const YString& text) const { return !acceptPrefix.empty() && text.ToStdU16().rfind(acceptPrefix, 0) == 0; }

    std::vector<int32_t> kinds;
    std::vector<YPoint> points;
    std::vector<YPoint> clicks;
    std::u16string acceptPrefix;
    std::vector<YControl*> dropsFrom;
    std::vector<YPoint> dropPoints;
    std::vector<YControl*> finishedOn;
    std::u16string finishedText;
    YPoint finishedPoint{-1, -1};
    bool finishedAccepted = true;
};

/// The headless desktop of the window tests: two monitors side by side (the second one's work
/// area leaves 30 pixels at the bottom), the process's GUI object with the native window system
/// on the headless windows, and the user's hands: mouse and keys injected into a window and the
/// messages dispatched as the system's loop would.
class YHeadlessDesktop
{
public:
    using W = YHeadlessWindows;

    /// The user's "HDPI" setting is off unless asked: windows keep their design pixels.
    explicit YHeadlessDesktop(bool hdpi = false)
    {
        W::Reset();
        YMillisecondClock::SetTestTime(2000000);
        m_hdpi = YGPUSettings::Get().hdpi;
        YGPUSettings::Get().hdpi = hdpi;
        W::MonitorSetting first;
        first.rect = {0, 0, 1920, 1080};
        first.work = {0, 0, 1920, 1040};
        first.primary = true;
        W::MonitorSetting second;
        second.rect = {1920, 0, 3840, 1080};
        second.work = {1920, 0, 3840, 1050};
        W::SetMonitors({first, second});
        ws = new YWin32WindowSystem;
        windows.SetWindowSystem(ws);
        YWindows::SetInstance(&windows);
    }
    ~YHeadlessDesktop()
    {
        W::Reset();
        YWindows::SetInstance(nullptr);
        YMillisecondClock::UseSystemClock();
        YGPUSettings::Get().hdpi = m_hdpi;
    }

    /// A window at a screen place and size, shown non-modally; it keeps no state file unless asked.
    static void Open(YControl& window, int32_t x, int32_t y, int32_t width, int32_t height, bool stateFile = false)
    {
        YControl::InitWindow(window, nullptr, YString("Window"), true, {x, y}, {width, height}, false);
        window.SetFlag(YControlFlag::AutoSaveState, stateFile);
        // The test places its windows itself; their axes stay resizable whatever they hold.
        window.SetFlag(YControlFlag::MoveToScreenCenter, false);
        window.SetFlag(YControlFlag::AskResizeMode, false);
        window.OpenWindow();
        Pump();
    }
    /// Places a child at a position and size inside its parent (no layout involved).
    static void Place(YControl& child, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        child.SetFlag(YControlFlag::AutoSize, false);
        child.SetPosition(x, y);
        child.SetSize(width, height);
    }
    /// Arranges the window again after its children were placed.
    static void Arrange(YControl& window) { window.Relayout(); }

    W::HWND Handle(const YControl& window) const { return ws->GetSystemHandle(&window); }
    void Mouse(const YControl& window, uint32_t message, int32_t x, int32_t y)
    {
        W::InjectMouse(Handle(window), message, x, y);
        Pump();
    }
    void Key(const YControl& window, int32_t key, bool down)
    {
        W::InjectKey(Handle(window), key, down);
        Pump();
    }
    void Press(const YControl& window, int32_t key)
    {
        Key(window, key, true);
        Key(window, key, false);
    }
    /// Dispatches every waiting message, then the posted control events.
    static void Pump()
    {
        W::MSG message;
        while (W::PeekMessageW(&message, nullptr, 0, 0, W::PM_REMOVE))
        {
            W::TranslateMessage(&message);
            W::DispatchMessageW(&message);
        }
        YEventQueue::GetGlobal().Run();
    }

    YWindows windows;
    YWin32WindowSystem* ws = nullptr;

private:
    bool m_hdpi = true;
};
