/*
 * Runs YWin32WindowSystem on YHeadlessWindows, a simulated Win32, and checks which events reach
 * the controls and what the native windows and their pixels look like. The fixture prepares a test
 * clock, two monitors, the window system and a host window. A typical test embeds a
 * RecordingControl in the host, injects input, calls Pump to dispatch the messages and then
 * compares the list of events the control has seen. Rules that depend on time, such as double
 * clicks, taps and short waits, are tested by setting the clock, so no test sleeps. Settings,
 * clock, message-box receiver and window instance are process-wide and are set or cleared around
 * the tests.
 */
#include "gui/windows/YWin32WindowSystem.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringArray.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/styles/YCursorImage.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YMessageLoopCounter.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWindows.h"
#include "platform/system/YSystemMessageBox.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

using W = YHeadlessWindows;

namespace
{

// One event as the control received it. The field order matters, because the case table fills it
// by position: {9, 10, 20, 0, 0, 0, 0} is kind, x, y, modifiers, code, character and touch, while
// flag and other keep their defaults.
struct Seen
{
    // The tests compare plain numbers: 0, 1 and 2 are the left, right and middle press, 3 and 4
    // the left and right release, 6 the left double click, 9 a move, 10 the wheel, 13 and 14 key
    // down and up, 15 a character.
    int32_t kind;
    int32_t x, y;
    // Keys and buttons held during the event. Shift with the left button gives 0x41, and the
    // release of that button leaves 0x40, the shift alone.
    uint8_t modifiers;
    int32_t code;
    char16_t character;
    // 0 for mouse and keyboard events, otherwise the slot of the finger, counted from 1. It is not
    // the system's pointer id: pointer 7 arrives as touch 1.
    int32_t touch;
    // For activation events, 1 when the window gains the focus and 0 when it loses it; other then
    // names the window that takes it.
    int64_t flag = 0;
    YControl* other = nullptr;
};

// A top-level control that records what reaches it and paints two rectangles.
class RecordingControl : public YControl
{
public:
    // A freely sized window that the tests place themselves: realizing it or a new layout neither
    // clamps its size to its (empty) content nor centres it on the screen.
    RecordingControl() : YControl(nullptr, YString("Editor"))
    {
        SetFlag(YControlFlag::AutoSize, false);
        SetFlag(YControlFlag::AskResizeMode, false);
        SetFlag(YControlFlag::MoveToScreenCenter, false);
    }

    int32_t OnEvent(YControlEvent& e) override
    {
        // The tree itself makes the enter and leave events of the hover state, the focus events
        // and the returned activation; they are recorded only where a test asks for them.
        const bool made = e.kind == YControlEvent::kMouseEnter || e.kind == YControlEvent::kMouseLeave ||
                          e.kind == YControlEvent::kFocusGained || e.kind == YControlEvent::kFocusLost ||
                          e.kind == YControlEvent::kActivationReturned;
        if (made && !recordMadeEvents)
            return 0;
        seen.push_back(Seen{e.kind, e.x, e.y, e.modifiers, e.code, e.character, e.touch, e.flag, e.other});
        // Returning 0 makes the window system send an ordinary press after the double click, which
        // is why the double-click and tap tests count four events.
        return e.kind == YControlEvent::kLeftDoubleClick ? 0 : 1; // a double click nobody uses
    }
    bool AcceptFiles(const YStringArray& files) override
    {
        for (const YString& f : files)
            dropped.push_back(f.ToStdU16());
        return true;
    }
    void Paint(YDrawer& drawer) override
    {
        // Counted so that a test can tell a real repaint from a mere copy of the back buffer to
        // the window.
        ++paints;
        YRect all{0, 0, GetWidth() - 1, GetHeight() - 1};
        drawer.FillRectangle(all, background, 1);
        // Both ends are included: the box covers x 10 to 59 and y 20 to 49, so pixel 59, 49 is red
        // and 60, 49 is background.
        YRect box{10, 20, 59, 49};
        drawer.FillRectangle(box, YColor(0xFFFF0000), 1);
    }
    void Rescaled(double) {}

    std::vector<Seen> seen;
    bool recordMadeEvents = false;
    std::vector<std::u16string> dropped;
    int32_t paints = 0;
    YColor background = YColor(0xFF2040C0);
};

W::LRESULT HostProc(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    return W::DefWindowProcW(window, message, wParam, lParam);
}

// The receiver is a plain function with no object of its own, so the texts are gathered here. The
// list outlives a test and must be cleared before use.
std::vector<std::u16string> g_boxes;
void ReceiveBox(std::u16string_view text)
{
    g_boxes.emplace_back(text);
}

// Stands in for an application's message loop and returns when the queue is empty. Timers that
// have come due and pending paints are handled here too, so a test that moves the clock or
// invalidates a window must call it before it looks at the result.
void Pump()
{
    W::MSG message;
    while (W::PeekMessageW(&message, nullptr, 0, 0, W::PM_REMOVE))
    {
        W::TranslateMessage(&message);
        W::DispatchMessageW(&message);
    }
}

class YWin32WindowSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::Reset();
        YMillisecondClock::SetTestTime(1000000);
        YGPUSettings::Get().hdpi = true;
        YGPUSettings::Get().enablePluginKeyboardInput = false;
        W::SetProcessDpiAwareness(2);
        W::MonitorSetting first;
        // The right and bottom edges of these native rectangles are excluded, while YRect includes
        // them. The work area 0 to 1920 by 0 to 1040 is therefore expected in the tests as
        // YRect{0, 0, 1919, 1039}.
        first.rect = {0, 0, 1920, 1080};
        first.work = {0, 0, 1920, 1040};
        first.primary = true;
        W::MonitorSetting second;
        second.rect = {1920, 0, 3840, 1080};
        second.work = {1920, 0, 3840, 1050};
        // 144 / 96 gives this monitor a scale of 1.5, against 1.0 on the first.
        second.dpi = 144;
        W::SetMonitors({first, second});
        ws = new YWin32WindowSystem;
        windows.SetWindowSystem(ws);
        YWindows::SetInstance(&windows);
        W::WNDCLASSEXW hostClass;
        hostClass.lpfnWndProc = &HostProc;
        hostClass.lpszClassName = u"HostMainWindow";
        W::RegisterClassExW(&hostClass);
        // An editor embedded at the client origin appears at this window's screen position, which
        // is why the tests expect its rectangle to start at 100, 100.
        host = W::CreateWindowExW(0, u"HostMainWindow", u"Host", W::WS_VISIBLE, 100, 100, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    void TearDown() override
    {
        // The simulated system, the instance pointer, the clock and the receiver are all shared by
        // the process. The instance in particular must be cleared before the fixture's windows
        // member is destroyed.
        W::Reset();
        YWindows::SetInstance(nullptr);
        YMillisecondClock::UseSystemClock();
        YSystemMessageBox::SetReceiver(nullptr);
    }
    // The editor embedded in the host's window, shown.
    W::HWND Embed(RecordingControl& editor)
    {
        editor.SetSize(400, 300);
        editor.SetFlag(YControlFlag::AcceptsFiles, true);
        // The last argument says that the window is to be embedded. It is created first and only
        // then given its parent and shown, in the order the tests of styles and positions rely on.
        ws->CreateSystemWindow(&editor, YString("Editor"), false, YPoint{0, 0}, YSize{400, 300}, true);
        ws->SetParentWindow(&editor, host);
        ws->ShowSystemWindow(&editor);
        Pump();
        // Dispatching the first messages and then clearing the list lets a test count events from
        // zero. The paint counter is not cleared and stands at 1 after this.
        editor.seen.clear();
        return ws->GetSystemHandle(&editor);
    }

    YWindows windows;
    // Handed to windows in SetUp and not deleted by the fixture; the tests use this pointer just
    // to call it.
    YWin32WindowSystem* ws = nullptr;
    W::HWND host = nullptr;
};

} // namespace

TEST_F(YWin32WindowSystemTest, EmbeddedWindowHasTheClassStylesAndParent)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    ASSERT_NE(window, nullptr);
    char hex[32];
    // The class name ends in the window system's own address in upper-case hexadecimal, so two
    // window systems in one process register different classes.
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ws)));
    EXPECT_EQ(ws->GetClassName(), YString((std::string("YWindow") + hex).c_str()));
    EXPECT_EQ(static_cast<uint32_t>(W::GetWindowLongPtrW(window, W::GWL_STYLE)), 0x440B0000u | W::WS_VISIBLE);
    EXPECT_EQ(static_cast<uint32_t>(W::GetWindowLongPtrW(window, W::GWL_EXSTYLE)), 0x18u | 0x80u);
    EXPECT_EQ(W::GetParent(window), host);
    // The native window carries the address of its control, which links a handle back to the
    // control it belongs to.
    EXPECT_EQ(W::GetWindowLongPtrW(window, W::GWLP_USERDATA), static_cast<int64_t>(reinterpret_cast<intptr_t>(&editor)));
    YRect r;
    ws->GetSystemWindowRect(r, &editor);
    EXPECT_EQ(r, (YRect{100, 100, 499, 399}));
    // Taken out of the host's window it is a popup again.
    ws->SetParentWindow(&editor, nullptr);
    // WS_VISIBLE is missing from the expected style as well: a window taken out of its parent is
    // hidden until it is shown again.
    EXPECT_EQ(static_cast<uint32_t>(W::GetWindowLongPtrW(window, W::GWL_STYLE)), 0x840B0000u);
    EXPECT_EQ(W::GetParent(window), nullptr);
    // Both sides have to go: the native window and the data kept for the control.
    ws->DestroySystemWindow(&editor);
    EXPECT_FALSE(W::IsWindow(window));
    EXPECT_EQ(YWin32WindowSystem::FindWindowData(&editor), nullptr);
}

TEST_F(YWin32WindowSystemTest, InjectedInputReachesTheControlTree)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    struct Case
    {
        const char* what;
        std::function<void()> inject;
        Seen expected;
    };
    // The cases build on one another and must keep their order. Keys and buttons stay down until a
    // later case releases them, so the shift of the press is still there at the release. Key and
    // character events carry the last pointer position, here 51, 61 from the wheel-down case.
    const std::vector<Case> cases = {
        {"move", [&] { W::InjectMouse(window, W::WM_MOUSEMOVE, 10, 20); }, {9, 10, 20, 0, 0, 0, 0}},
        {"shift left press",
         [&] {
             W::SetKeyState(W::VK_SHIFT, true);
             W::InjectMouse(window, W::WM_LBUTTONDOWN, 30, 40);
         },
         {0, 30, 40, 0x41, 0, 0, 0}},
        {"shift left release", [&] { W::InjectMouse(window, W::WM_LBUTTONUP, 30, 40); }, {3, 30, 40, 0x40, 0, 0, 0}},
        {"ctrl right press",
         [&] {
             // Shift is let go before control is pressed; otherwise its 0x40 would show up in the
             // expected 0x14.
             W::SetKeyState(W::VK_SHIFT, false);
             W::SetKeyState(W::VK_CONTROL, true);
             W::InjectMouse(window, W::WM_RBUTTONDOWN, 5, 6);
         },
         {1, 5, 6, 0x14, 0, 0, 0}},
        {"alt middle press",
         [&] {
             // Releases the right button of the previous case first, so that the modifiers of the
             // middle press do not include it.
             W::InjectMouse(window, W::WM_RBUTTONUP, 5, 6);
             W::SetKeyState(W::VK_CONTROL, false);
             W::SetKeyState(W::VK_MENU, true);
             W::InjectMouse(window, W::WM_MBUTTONDOWN, 7, 8);
         },
         {2, 7, 8, 0x22, 0, 0, 0}},
        {"wheel up",
         [&] {
             W::SetKeyState(W::VK_MENU, false);
             W::InjectMouse(window, W::WM_MBUTTONUP, 7, 8);
             W::InjectWheel(window, 50, 60, 120);
         },
         {10, 50, 60, 0, 120, 0, 0}},
        {"wheel down", [&] { W::InjectWheel(window, 51, 61, -120); }, {10, 51, 61, 0, -120, 0, 0}},
        {"key down", [&] { W::InjectKey(window, 0x41, true); }, {13, 51, 61, 0, 0x41, 0, 0}},
        {"key up", [&] { W::InjectKey(window, 0x41, false); }, {14, 51, 61, 0, 0x41, 0, 0}},
        {"character", [&] { W::InjectChar(window, u'a'); }, {15, 51, 61, 0, 0, u'a', 0}},
        {"touch down",
         [&] { W::InjectPointer(window, W::WM_POINTERDOWN, 7, 100, 110, W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON); },
         {0, 100, 110, 0, 0, 0, 1}},
        {"touch move",
         [&] { W::InjectPointer(window, W::WM_POINTERUPDATE, 7, 104, 112, W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON); },
         {9, 104, 112, 0, 0, 0, 1}},
        {"touch up", [&] { W::InjectPointer(window, W::WM_POINTERUP, 7, 104, 112, W::POINTER_FLAG_FIRSTBUTTON); },
         {3, 104, 112, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        editor.seen.clear();
        c.inject();
        Pump();
        ASSERT_FALSE(editor.seen.empty()) << c.what;
        // Compares just the last event, because a case may first release the button of the case
        // before it, which makes an event too.
        const Seen& s = editor.seen.back();
        EXPECT_EQ(s.kind, c.expected.kind) << c.what;
        EXPECT_EQ(s.x, c.expected.x) << c.what;
        EXPECT_EQ(s.y, c.expected.y) << c.what;
        EXPECT_EQ(s.modifiers, c.expected.modifiers) << c.what;
        EXPECT_EQ(s.code, c.expected.code) << c.what;
        EXPECT_EQ(s.character, c.expected.character) << c.what;
        EXPECT_EQ(s.touch, c.expected.touch) << c.what;
    }
    // A hovering pen makes no event.
    editor.seen.clear();
    W::InjectPointer(window, W::WM_POINTERUPDATE, 9, 10, 10, 0);
    Pump();
    EXPECT_TRUE(editor.seen.empty());
}

TEST_F(YWin32WindowSystemTest, DoubleClickThatNobodyUsesBecomesAPressAtTheCursor)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 30, 40);
    W::InjectMouse(window, W::WM_LBUTTONUP, 30, 40);
    YMillisecondClock::SetTestTime(1000000 + 200);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 31, 41);
    Pump();
    // Press, release, double click, and then the press that follows because the control returned 0
    // for the double click.
    ASSERT_EQ(editor.seen.size(), 4u);
    EXPECT_EQ(editor.seen[0].kind, 0);
    EXPECT_EQ(editor.seen[1].kind, 3);
    EXPECT_EQ(editor.seen[2].kind, 6);
    EXPECT_EQ(editor.seen[3].kind, 0);
    EXPECT_EQ(editor.seen[3].x, 31);
    EXPECT_EQ(editor.seen[3].y, 41);
    // Too late for a double click: two presses.
    editor.seen.clear();
    // The release comes 200 ms after the start and the new press 1800 ms later, so the pair of
    // presses is too far apart to count as one double click.
    W::InjectMouse(window, W::WM_LBUTTONUP, 31, 41);
    YMillisecondClock::SetTestTime(1000000 + 2000);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 31, 41);
    Pump();
    ASSERT_EQ(editor.seen.size(), 2u);
    EXPECT_EQ(editor.seen[1].kind, 0);
}

TEST_F(YWin32WindowSystemTest, DroppedFilesReachTheControl)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    // The files must reach AcceptFiles in the order in which they were dropped.
    ASSERT_TRUE(W::InjectDropFiles(window, 20, 30, {u"C:/audio/kick.wav", u"C:/audio/snare.wav"}));
    Pump();
    ASSERT_EQ(editor.dropped.size(), 2u);
    EXPECT_EQ(editor.dropped[0], u"C:/audio/kick.wav");
    EXPECT_EQ(editor.dropped[1], u"C:/audio/snare.wav");
}

TEST_F(YWin32WindowSystemTest, ScaleFollowsTheMonitorOfEachWindow)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    EXPECT_DOUBLE_EQ(ws->GetSystemScale(), 1.0);
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&editor), 1.0);
    // A popup on the second monitor (144 DPI) takes that monitor's scale when realised.
    RecordingControl popup;
    popup.SetSize(200, 100);
    // x 2000 lies on the second monitor, which starts at 1920.
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{2000, 100}, YSize{200, 100}, false);
    ws->ShowSystemWindow(&popup);
    ws->RealizeWindow(&popup);
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&popup), 1.5);
    // Realizing the window multiplies the control's size by the monitor's scale: 200 x 1.5 = 300
    // and 100 x 1.5 = 150. Moving it back later divides it again, down to 200.
    EXPECT_EQ(popup.GetWidth(), 300);
    EXPECT_EQ(popup.GetHeight(), 150);
    // Moved back onto the first monitor it follows again.
    ws->SetWindowPosition(&popup, YPoint{100, 100});
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&popup), 1.0);
    EXPECT_EQ(popup.GetWidth(), 200);
    // A DPI change of the first monitor reaches the embedded window through its 200 ms timer.
    W::SetMonitorDpi(0, 192);
    YMillisecondClock::SetTestTime(1000000 + 250);
    Pump();
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&editor), 2.0);
    // 192 / 96 = 2, so the editor grows from 400 x 300 to 800 x 600. The clock was moved by 250 ms
    // to pass the 200 ms period, and the timer message is handled in Pump.
    EXPECT_EQ(editor.GetWidth(), 800);
    EXPECT_EQ(editor.GetHeight(), 600);
    // The popup, a top-level window, hears the change at once.
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&popup), 2.0);
    (void)window;
    ws->DestroySystemWindow(&popup);
}

TEST_F(YWin32WindowSystemTest, NoScaleWithoutDpiAwarenessOrHdpi)
{
    struct Case
    {
        bool hdpi;
        int32_t awareness;
    };
    W::SetMonitorDpi(0, 144); // a 144 DPI primary monitor
    // Each case takes away one of the two conditions, so either one alone must be enough to stop
    // scaling. Both monitors have 144 DPI here, and a scaled window would come out 300 wide.
    for (const Case c : {Case{true, 0}, Case{false, 2}})
    {
        YGPUSettings::Get().hdpi = c.hdpi;
        W::SetProcessDpiAwareness(c.awareness);
        YWindows other;
        // A second window system is built after the settings have changed, next to the fixture's
        // one, with a YWindows of its own.
        auto* made = new YWin32WindowSystem;
        other.SetWindowSystem(made);
        YWin32WindowSystem& system = *made;
        RecordingControl popup;
        popup.SetSize(200, 100);
        system.CreateSystemWindow(&popup, YString("Popup"), false, YPoint{2000, 100}, YSize{200, 100}, true);
        system.RealizeWindow(&popup);
        EXPECT_DOUBLE_EQ(system.GetSystemScale(), 1.0) << c.hdpi;
        EXPECT_DOUBLE_EQ(system.GetWindowScale(&popup), 1.0) << c.hdpi;
        EXPECT_EQ(popup.GetWidth(), 200) << c.hdpi;
        EXPECT_NE(system.GetClassName(), ws->GetClassName());
        // No scale timer for an embedded window: nothing waits after its period.
        YMillisecondClock::SetTestTime(1000000 + 1000);
        W::MSG message;
        // Looks for a timer message without taking it from the queue. The clock stands 1000 ms on,
        // well past the 200 ms period that a scale timer would have.
        EXPECT_FALSE(W::PeekMessageW(&message, system.GetSystemHandle(&popup), W::WM_TIMER, W::WM_TIMER, W::PM_NOREMOVE));
        system.DestroySystemWindow(&popup);
    }
    YGPUSettings::Get().hdpi = true;
}

TEST_F(YWin32WindowSystemTest, InvalidatedWindowShowsThePaintedBackBuffer)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    ASSERT_EQ(editor.paints, 1); // the first show painted the whole window
    editor.background = YColor(0xFF10A030);
    editor.MarkWholeDirty();
    // Two separate requests: MarkWholeDirty has the control paint into the back buffer, while
    // InvalidateSystemWindow has the buffer copied to the window. The steps below leave out the
    // first to show the difference.
    ws->InvalidateSystemWindow(editor, nullptr);
    Pump();
    EXPECT_EQ(editor.paints, 2);
    const uint32_t* pixels = YGdi::WindowPixels(window);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(YGdi::WindowWidth(window), 400);
    // Reads through the pointer on each call, so the same helper shows the window's current pixels
    // after every later Pump. The mask drops the alpha byte.
    const auto at = [&](int32_t x, int32_t y) { return pixels[y * 400 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), 0x10A030u);
    EXPECT_EQ(at(399, 299), 0x10A030u);
    EXPECT_EQ(at(10, 20), 0xFF0000u);
    EXPECT_EQ(at(59, 49), 0xFF0000u);
    EXPECT_EQ(at(60, 49), 0x10A030u);
    EXPECT_EQ(at(59, 50), 0x10A030u);
    // The back buffer keeps the picture: a native invalidation alone (an expose) shows it again
    // without painting the control.
    editor.background = YColor(0xFF000000);
    ws->InvalidateSystemWindow(editor, nullptr);
    Pump();
    EXPECT_EQ(editor.paints, 2);
    EXPECT_EQ(at(0, 0), 0x10A030u);
    // Only the update rectangle is copied: a change painted elsewhere stays in the back buffer.
    editor.MarkWholeDirty();
    W::RECT part{0, 0, 100, 10};
    // The native rectangle leaves out its right and bottom edges: pixel 99, 9 turns black, while
    // 100, 10 keeps the green of the earlier paint. The control itself paints its whole area
    // again, so the paint count still rises.
    ws->InvalidateSystemWindow(editor, &part);
    Pump();
    EXPECT_EQ(editor.paints, 3);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(99, 9), 0u);
    EXPECT_EQ(at(100, 10), 0x10A030u);
    EXPECT_EQ(at(0, 299), 0x10A030u);

    YBitmap shot;
    shot.SetSize(YSize{400, 300});
    // Full alpha is added to each pixel so that the saved picture is opaque.
    for (int32_t i = 0; i < 400 * 300; ++i)
        shot.GetPixels()[i] = YColor(pixels[i] | 0xFF000000u);
    // For a person to look at, where the other GUI tests put their pictures.
    const char* out = std::getenv("BRV_TEST_ARTEFACTS");
    const std::filesystem::path folder(out != nullptr ? out : "/tmp/brv-test-artefacts");
    std::filesystem::create_directories(folder);
    shot.SavePNG(YString((folder / "window-painting.png").string().c_str()));
}

TEST_F(YWin32WindowSystemTest, AnEmptyUpdateRectangleInEitherDirectionPaintsNothing)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    const int32_t before = editor.paints;
    const uint32_t first = YGdi::WindowPixels(window)[0];
    // A new colour and a dirty control make a mistake visible: any painting would raise the count
    // or change the first pixel.
    editor.background = YColor(0xFFFFFFFF);
    editor.MarkWholeDirty();
    const YGdi::HDC dc = YGdi::GetDC(window);
    // PaintWindow is called directly with a device context instead of through the queue, since the
    // rectangle itself is what is tested.
    ws->PaintWindow(&editor, W::RECT{0, 0, 0, 50}, dc);  // no width
    ws->PaintWindow(&editor, W::RECT{0, 0, 50, 0}, dc);  // no height
    ws->PaintWindow(&editor, W::RECT{9, 9, 3, 50}, dc);  // right before left
    YGdi::ReleaseDC(window, dc);
    EXPECT_EQ(editor.paints, before);
    EXPECT_EQ(YGdi::WindowPixels(window)[0], first);
}

TEST_F(YWin32WindowSystemTest, ModalLoopEndsFromTheIdleHookWithItsResult)
{
    RecordingControl dialog;
    dialog.SetSize(100, 80);
    dialog.SetFlag(YControlFlag::OpenedWindow, true);
    ws->CreateSystemWindow(&dialog, YString("Dialog"), true, YPoint{300, 300}, YSize{100, 80}, false);
    ws->ShowSystemWindow(&dialog);
    int32_t idles = 0;
    // The dialog's own messages (its first paint) run first; then the queue is empty.
    W::SetIdleHook([&] {
        // The hook runs when the queue has run empty. Ending the loop here shows that the loop
        // notices an end set while it has no message to handle.
        ++idles;
        ws->EndModalLoop(&dialog, 5);
    });
    const int32_t last = ws->RunModalLoop(&dialog);
    // The return value of the loop is not the dialog's answer; that is 5 here and is read from
    // GetModalResult.
    EXPECT_EQ(last, 1);
    EXPECT_EQ(dialog.GetModalResult(), 5);
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(dialog.paints, 1);
    // A second end changes nothing and posts nothing.
    ws->EndModalLoop(&dialog, 7);
    // The first result stands: a late end with 7 must not replace the 5, and a message posted for
    // it would stay in the queue after the loop is over.
    EXPECT_EQ(dialog.GetModalResult(), 5);
    EXPECT_EQ(W::PendingMessageCount(), 0);
    // The hook refers to idles and dialog, which are locals of this test, so it must be removed
    // before they go out of scope.
    W::SetIdleHook(nullptr);
    ws->DestroySystemWindow(&dialog);
}

TEST_F(YWin32WindowSystemTest, AWindowTheSystemCannotMakeIsShownAndThrown)
{
    YSystemMessageBox::SetReceiver(&ReceiveBox);
    g_boxes.clear();
    RecordingControl editor;
    // Makes just the next native creation fail, so the failure hits the window created below.
    W::FailNextWindowCreations(1);
    try
    {
        ws->CreateSystemWindow(&editor, YString("Editor"), false, YPoint{0, 0}, YSize{400, 300}, false);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
    }
    // The user sees the text once, in a box, and the caller gets the same text in the exception.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], u"Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
    // A failed creation must leave nothing behind: neither window data nor a handle may be found
    // for the control.
    EXPECT_EQ(YWin32WindowSystem::FindWindowData(&editor), nullptr);
    EXPECT_EQ(ws->GetSystemHandle(&editor), nullptr);
}

TEST_F(YWin32WindowSystemTest, MaximiseAndRestoreBringTheWindowBack)
{
    RecordingControl popup;
    popup.SetSize(200, 100);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{50, 60}, YSize{200, 100}, false);
    ws->MaximizeWindow(&popup);
    // The second call is deliberate. It must not store the maximised rectangle as the one to
    // return to, or the restore below would give 0, 0, 1919, 1039 instead of 50, 60, 249, 159.
    ws->MaximizeWindow(&popup);
    YRect r;
    ws->GetSystemWindowRect(r, &popup);
    EXPECT_EQ(r, (YRect{0, 0, 1919, 1039}));
    EXPECT_TRUE(ws->IsMaximized(&popup));
    ws->RestoreWindow(&popup);
    ws->GetSystemWindowRect(r, &popup);
    EXPECT_EQ(r, (YRect{50, 60, 249, 159}));
    EXPECT_FALSE(ws->IsMaximized(&popup));
    ws->DestroySystemWindow(&popup);
}

TEST_F(YWin32WindowSystemTest, CursorsAreSystemOrBuiltFromTheStyleImage)
{
    RecordingControl editor;
    Embed(editor);
    YCursorImage image;
    auto bitmap = std::make_unique<YBitmap>();
    bitmap->SetSize(YSize{4, 2});
    bitmap->Fill(YColor(0));
    bitmap->GetPixels()[1] = YColor::FromRGBA(10, 20, 30, 50); // at the threshold: opaque
    bitmap->GetPixels()[2] = YColor::FromRGBA(10, 20, 30, 49); // below: clear
    // The image takes over the bitmap, so the pixels have to be set before this line; the local
    // pointer is null afterwards.
    image.SetImage(std::move(bitmap));
    image.SetHotspot(1, 0);
    // The number decides whether the image is used at all. 3 gives the system's text cursor and 13
    // no cursor, although the image is passed both times; 16 and 20 use the image.
    ws->SetMouseCursor(&editor, image, 3);
    EXPECT_EQ(W::CursorSystemId(W::GetCursor()), W::IDC_IBEAM);
    ws->SetMouseCursor(&editor, image, 13);
    EXPECT_EQ(W::GetCursor(), nullptr);
    ws->SetMouseCursor(&editor, image, 16);
    const W::HCURSOR made = W::GetCursor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(W::CursorSystemId(made), 0);
    EXPECT_EQ(W::CursorHotspot(made).x, 1);
    const std::vector<uint32_t> pixels = W::CursorPixels(made);
    ASSERT_EQ(pixels.size(), 8u);
    // The colour 10, 20, 30 is 0A, 14, 1E in hexadecimal. The native cursor has no
    // half-transparent pixels here: alpha 50 became FF, and alpha 49 cleared the whole pixel.
    EXPECT_EQ(pixels[1], 0xFF0A141Eu);
    EXPECT_EQ(pixels[2], 0u);
    ws->SetMouseCursor(&editor, image, 20);
    EXPECT_EQ(W::GetCursor(), made); // the image keeps its native cursor
}

TEST_F(YWin32WindowSystemTest, PressesRightAfterHidingAWindowAreSwallowed)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    RecordingControl popup;
    popup.SetSize(50, 50);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{10, 10}, YSize{50, 50}, false);
    ws->ShowSystemWindow(&popup);
    // Hiding a window starts a short time in which presses are ignored, so that the click that
    // closed a popup does not also act on the window beneath. Moves still pass, hence the one
    // event of kind 9.
    ws->HideSystemWindow(&popup);
    W::InjectMouse(window, W::WM_MOUSEMOVE, 5, 5);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 5, 5);
    Pump();
    ASSERT_EQ(editor.seen.size(), 1u);
    EXPECT_EQ(editor.seen[0].kind, 9);
    // 100 ms on, presses count again. (A release alone would reach no handler: the swallowed
    // press never set the pressed state.)
    YMillisecondClock::SetTestTime(1000000 + 100);
    W::InjectMouse(window, W::WM_LBUTTONUP, 5, 5);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 20, 20); // too far from the first for a double click
    Pump();
    // The list was not cleared, so the earlier move is still its first entry and the new press its
    // second.
    ASSERT_EQ(editor.seen.size(), 2u);
    EXPECT_EQ(editor.seen[1].kind, 0);
    ws->DestroySystemWindow(&popup);
}

TEST_F(YWin32WindowSystemTest, PendingMessagesAreDispatchedInBoundedRuns)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    for (int32_t i = 0; i < 2000; ++i)
        W::PostMessageW(window, W::WM_MOUSEMOVE, 0, 0);
    // With the pump switched off the call handles nothing and leaves the 2000 messages queued for
    // the next one.
    YWindows::MessagePumpEnabled.store(0);
    EXPECT_EQ(ws->ProcessPendingMessages(), 0);
    YWindows::MessagePumpEnabled.store(1);
    // One run handles at most 1024 messages, so a flooded queue cannot hold the caller for ever;
    // 2000 - 1024 = 976 wait for a later run.
    EXPECT_EQ(ws->ProcessPendingMessages(), 1024);
    EXPECT_EQ(W::PendingMessageCount(), 2000 - 1024);
    EXPECT_EQ(editor.seen.size(), 1024u);
    // Paint and timer messages: the run stops after the eleventh in a row.
    Pump();
    for (int32_t i = 0; i < 20; ++i)
        W::PostMessageW(window, W::WM_TIMER, 99, 0);
    // Without this lower limit timer messages, which can keep arriving, would use up the whole
    // run: of the 20 posted, 11 are handled.
    EXPECT_EQ(ws->ProcessPendingMessages(), 11);
}

TEST_F(YWin32WindowSystemTest, TapsBecomeDoubleClicksAndTwoFingerTapsRightClicks)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    const uint32_t down = W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON;
    // Two taps of one finger 300 ms and 10 pixels apart: a double click.
    W::InjectPointer(window, W::WM_POINTERDOWN, 1, 50, 50, down);
    W::InjectPointer(window, W::WM_POINTERUP, 1, 50, 50, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    YMillisecondClock::SetTestTime(1000000 + 300);
    // A new touch has a new pointer id, so the taps are paired by time and place. The finger moved
    // by 6 and 8 pixels, a distance of 10, within the 16 allowed at scale 1.
    W::InjectPointer(window, W::WM_POINTERDOWN, 2, 56, 58, down);
    Pump();
    ASSERT_EQ(editor.seen.size(), 4u);
    EXPECT_EQ(editor.seen[0].kind, 0);
    EXPECT_EQ(editor.seen[1].kind, 3);
    EXPECT_EQ(editor.seen[2].kind, 6); // not used by the control: the press follows
    EXPECT_EQ(editor.seen[3].kind, 0);
    W::InjectPointer(window, W::WM_POINTERUP, 2, 56, 58, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    // A second finger 150 ms after the first, 100 pixels away, while the first is down.
    editor.seen.clear();
    // Far later than the taps above, so that the next touch starts afresh instead of joining them.
    YMillisecondClock::SetTestTime(1000000 + 5000);
    W::InjectPointer(window, W::WM_POINTERDOWN, 3, 100, 100, down);
    YMillisecondClock::SetTestTime(1000000 + 5150);
    W::InjectPointer(window, W::WM_POINTERDOWN, 4, 200, 100, down);
    W::InjectPointer(window, W::WM_POINTERUP, 3, 100, 100, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    // The first finger has already sent a left press when the second one arrives. That press is
    // ended by a release, and a right press follows at the first finger's place, x 100 and not
    // 200.
    ASSERT_EQ(editor.seen.size(), 4u);
    EXPECT_EQ(editor.seen[0].kind, 0);
    EXPECT_EQ(editor.seen[1].kind, 3);
    EXPECT_EQ(editor.seen[1].x, 100);
    EXPECT_EQ(editor.seen[2].kind, 1);
    EXPECT_EQ(editor.seen[2].x, 100);
    EXPECT_EQ(editor.seen[3].kind, 4); // the first finger's release is the right release
    // The second finger took no press of its own: its release makes no event.
    editor.seen.clear();
    W::InjectPointer(window, W::WM_POINTERUP, 4, 200, 100, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    EXPECT_TRUE(editor.seen.empty());
}

TEST_F(YWin32WindowSystemTest, CloseEndsADialogsLoopAndHidesOtherWindows)
{
    RecordingControl dialog;
    dialog.SetSize(100, 80);
    dialog.SetFlag(YControlFlag::OpenedWindow, true);
    ws->CreateSystemWindow(&dialog, YString("Dialog"), true, YPoint{300, 300}, YSize{100, 80}, false);
    ws->ShowSystemWindow(&dialog);
    // Posted before the loop starts, so the loop finds the close request in its queue and ends by
    // it.
    W::PostMessageW(ws->GetSystemHandle(&dialog), W::WM_CLOSE, 0, 0);
    EXPECT_EQ(ws->RunModalLoop(&dialog), 1);
    EXPECT_EQ(dialog.GetModalResult(), 2) << "closed is cancelled, never left without an answer";
    RecordingControl popup;
    popup.SetSize(100, 80);
    ws->CreateSystemWindow(&popup, YString("Popup"), true, YPoint{300, 300}, YSize{100, 80}, false);
    ws->ShowSystemWindow(&popup);
    // This window lacks the OpenedWindow flag and runs no modal loop, so closing it hides it: the
    // native window still exists and can be shown again.
    W::SendMessageW(ws->GetSystemHandle(&popup), W::WM_CLOSE, 0, 0);
    EXPECT_TRUE(W::IsWindow(ws->GetSystemHandle(&popup)));
    EXPECT_FALSE(ws->IsSystemWindowVisible(&popup));
}

TEST_F(YWin32WindowSystemTest, SizingAndMaximisingFollowTheLimitsAndTheWorkArea)
{
    RecordingControl popup;
    popup.SetSize(200, 100);
    popup.SetMinimalSize(120, 60);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{2000, 100}, YSize{200, 100}, false);
    W::RECT drag{0, 0, 500, 400};
    // The handler corrects the rectangle in place through the pointer in the last parameter. The
    // message is therefore sent, not posted, and drag can be read straight after the call.
    W::SendMessageW(ws->GetSystemHandle(&popup), W::WM_SIZING, 0, static_cast<W::LPARAM>(reinterpret_cast<intptr_t>(&drag)));
    // No maximal size is set yet, and the drag is brought back to the minimum of 120 x 60. The
    // edges lie one pixel further: 0 + 120 + 1 = 121 and 0 + 60 + 1 = 61.
    EXPECT_EQ(drag.right, 121);
    EXPECT_EQ(drag.bottom, 61);
    popup.SetMaximalSize(300, 250);
    drag = W::RECT{10, 10, 510, 410};
    W::SendMessageW(ws->GetSystemHandle(&popup), W::WM_SIZING, 0, static_cast<W::LPARAM>(reinterpret_cast<intptr_t>(&drag)));
    // Now the maximum limits the drag: 10 + 300 + 1 = 311 and 10 + 250 + 1 = 261.
    EXPECT_EQ(drag.right, 311);
    EXPECT_EQ(drag.bottom, 261);
    // The system's maximise fills the work area of the second monitor, which starts at x 1920.
    W::ShowWindow(ws->GetSystemHandle(&popup), W::SW_MAXIMIZE);
    YRect r;
    ws->GetSystemWindowRect(r, &popup);
    EXPECT_EQ(r, (YRect{1920, 0, 3839, 1049}));
    EXPECT_FALSE(W::IsIconic(ws->GetSystemHandle(&popup)));
}

TEST_F(YWin32WindowSystemTest, DisabledKeyboardTakesNoKeys)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    // The first argument switches the mouse and the second the keyboard. Each is turned off in
    // turn while the other stays on.
    ws->SetInputEnabled(true, false);
    EXPECT_EQ(W::SendMessageW(window, W::WM_KEYDOWN, 0x41, 1), 0);
    EXPECT_TRUE(editor.seen.empty());
    ws->SetInputEnabled(false, true);
    W::InjectMouse(window, W::WM_LBUTTONDOWN, 1, 1);
    Pump();
    EXPECT_TRUE(editor.seen.empty());
    ws->SetInputEnabled(true, true);
}

TEST_F(YWin32WindowSystemTest, WarpingMovesTheCursorOnlyWhenItMustAndMay)
{
    RecordingControl editor;
    Embed(editor);
    const int32_t before = W::SetCursorPosCount();
    EXPECT_TRUE(ws->SetMousePositionInWindow(&editor, YPoint{10, 10}));
    EXPECT_EQ(W::SetCursorPosCount(), before + 1);
    YPoint p;
    ws->GetMousePositionInWindow(p, &editor);
    EXPECT_EQ(p, (YPoint{10, 10}));
    // The cursor is already at this point, so the call reports success without moving it, and the
    // count of native moves stays the same.
    EXPECT_TRUE(ws->SetMousePositionInWindow(&editor, YPoint{10, 10}));
    EXPECT_EQ(W::SetCursorPosCount(), before + 1);
    ws->SetCursorWarpingAllowed(false);
    // While warping is not allowed the call answers false, which tells the caller that the cursor
    // stayed where it was.
    EXPECT_FALSE(ws->SetMousePositionInWindow(&editor, YPoint{20, 20}));
    ws->SetCursorWarpingAllowed(true);
}

TEST_F(YWin32WindowSystemTest, MessagesAreRefusedWhileAnotherThreadIsInsideAWindowOperation)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    // Hand-over between the threads: 1 means the other thread is inside its window operation, 2
    // lets it leave. The message is sent between the two, so the result does not depend on timing.
    std::atomic<int32_t> stage{0};
    std::thread other([&] {
        YMessageLoopCounter counter(*ws, false);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    W::SendMessageW(window, W::WM_KEYDOWN, 0x41, 1);
    EXPECT_TRUE(editor.seen.empty());
    stage = 2;
    // The join makes sure the counter is destroyed before the message is sent again; this time the
    // key arrives.
    other.join();
    W::SendMessageW(window, W::WM_KEYDOWN, 0x41, 1);
    EXPECT_EQ(editor.seen.size(), 1u);
}

TEST_F(YWin32WindowSystemTest, ScreenShotAndDragFrame)
{
    RecordingControl editor;
    Embed(editor);
    YBitmap shot;
    EXPECT_TRUE(ws->GetScreenShot(&editor, shot));
    ASSERT_EQ(shot.GetWidth(), 400);
    EXPECT_EQ(shot.GetPixels()[0].Value(), 0xFF2040C0u);
    EXPECT_EQ(shot.GetPixels()[20 * 400 + 10].Value(), 0xFFFF0000u);
    // A copy of the first monitor's pixels; a null window stands for the screen. The frame is
    // drawn over the screen itself, so the test compares before, during and after.
    const std::vector<uint32_t> screen(YGdi::WindowPixels(nullptr), YGdi::WindowPixels(nullptr) + 1920 * 1080);
    ws->DrawDragFrame(&editor, 100, 100, 50, 40, true);
    EXPECT_FALSE(std::equal(screen.begin(), screen.end(), YGdi::WindowPixels(nullptr)));
    // Called with the same rectangle as the drawing, this must bring back each pixel the frame
    // covered.
    ws->DrawDragFrame(&editor, 100, 100, 50, 40, false);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), YGdi::WindowPixels(nullptr)));
}

TEST_F(YWin32WindowSystemTest, ControlsWithoutAWindowGetEmptyAnswers)
{
    RecordingControl loose;
    // Filled with other values on purpose, to show that the call overwrites its output. The empty
    // answer is 0, 0, -1, -1 because the edges are included: the width is -1 - 0 + 1 = 0.
    YRect r{1, 2, 3, 4};
    ws->GetSystemWindowRect(r, &loose);
    EXPECT_EQ(r, (YRect{0, 0, -1, -1}));
    EXPECT_FALSE(ws->IsMaximized(&loose));
    EXPECT_FALSE(ws->IsMinimized(&loose));
    EXPECT_FALSE(ws->IsSystemWindowVisible(&loose));
    EXPECT_EQ(ws->GetWindowDrawer(loose), nullptr);
    EXPECT_EQ(ws->GetSystemHandle(&loose), nullptr);
    YPoint p{5, 5};
    ws->GetMousePositionInWindow(p, &loose);
    EXPECT_EQ(p, (YPoint{0, 0}));
    // These three calls have no result to compare; they must simply do nothing for a control that
    // has no native window.
    ws->MaximizeWindow(&loose);
    ws->ShowSystemWindow(&loose);
    ws->DestroySystemWindow(&loose);
    EXPECT_DOUBLE_EQ(ws->GetWindowScale(&loose), ws->GetSystemScale());
}

TEST_F(YWin32WindowSystemTest, ASixteenthPointerFreesEverySlotAndTakesTheFirst)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    const uint32_t down = W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON;
    // There are 15 slots, and none of these fingers is lifted. Pointers 1 to 15 get touch 1 to 15;
    // the sixteenth finds no free slot, so all are released and it becomes touch 1.
    for (uint16_t id = 1; id <= 16; ++id)
    {
        YMillisecondClock::SetTestTime(1000000 + 1000u * id); // far apart in time: no taps
        W::InjectPointer(window, W::WM_POINTERDOWN, id, 20 * id, 10, down);
        Pump();
    }
    ASSERT_EQ(editor.seen.size(), 16u);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(editor.seen[size_t(i)].touch, i + 1);
    EXPECT_EQ(editor.seen[15].touch, 1);
    // The first pointers lost their slots: their releases reach no control.
    editor.seen.clear();
    W::InjectPointer(window, W::WM_POINTERUP, 2, 40, 10, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    EXPECT_TRUE(editor.seen.empty());
    // x 320 is 20 x 16, where this finger went down. It holds slot 1 now, so its release is the
    // one that arrives.
    W::InjectPointer(window, W::WM_POINTERUP, 16, 320, 10, W::POINTER_FLAG_FIRSTBUTTON);
    Pump();
    ASSERT_EQ(editor.seen.size(), 1u);
    EXPECT_EQ(editor.seen[0].kind, 3);
    EXPECT_EQ(editor.seen[0].touch, 1);
}

TEST_F(YWin32WindowSystemTest, HiddenWindowsForTimersAndSetUps)
{
    const W::HWND hidden = YWin32WindowSystem::CreateHiddenWindow();
    ASSERT_TRUE(W::IsWindow(hidden));
    EXPECT_EQ(W::GetWindowLongPtrW(hidden, W::GWL_EXSTYLE), W::WS_EX_TOOLWINDOW);
    EXPECT_FALSE(W::IsWindowVisible(hidden));
    YWin32WindowSystem::DestroyHiddenWindow(hidden);
    EXPECT_FALSE(W::IsWindow(hidden));
    // A null handle is accepted and ignored, so a caller may clean up without checking whether it
    // ever made a window.
    YWin32WindowSystem::DestroyHiddenWindow(nullptr);
    W::FailNextWindowCreations(1);
    try
    {
        YWin32WindowSystem::CreateHiddenWindow();
        FAIL();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Could not create temporary background window.");
    }
}

TEST_F(YWin32WindowSystemTest, FocusChangesReachTheWindowsAsActivationEvents)
{
    RecordingControl editor;
    RecordingControl dialog;
    dialog.SetSize(100, 80);
    ws->CreateSystemWindow(&editor, YString("Editor"), false, YPoint{0, 0}, YSize{400, 300}, false);
    ws->CreateSystemWindow(&dialog, YString("Dialog"), true, YPoint{300, 300}, YSize{100, 80}, false);
    // The dialog has to be in this list to be named as the window that takes the focus in the
    // editor's second event.
    windows.AddWindow(dialog);
    ws->ActivateWindow(&editor);
    ASSERT_EQ(editor.seen.size(), 1u);
    EXPECT_EQ(editor.seen[0].kind, YControlEvent::kActivation);
    EXPECT_EQ(editor.seen[0].flag, 1);
    EXPECT_EQ(W::GetFocus(), ws->GetSystemHandle(&editor));
    ws->ActivateWindow(&dialog);
    ASSERT_EQ(editor.seen.size(), 2u);
    EXPECT_EQ(editor.seen[1].kind, YControlEvent::kActivation);
    EXPECT_EQ(editor.seen[1].flag, 0);
    EXPECT_EQ(editor.seen[1].other, &dialog); // the window that takes the focus, a listed one
    ASSERT_EQ(dialog.seen.size(), 1u);
    EXPECT_EQ(dialog.seen[0].flag, 1);
    // The list refers to a local control, so the entry is taken out before the control is
    // destroyed.
    windows.RemoveWindow(dialog);
}

TEST_F(YWin32WindowSystemTest, TitleOwnerMinimiseAndForeground)
{
    RecordingControl owner;
    RecordingControl popup;
    owner.SetSize(300, 200);
    popup.SetSize(100, 50);
    ws->CreateSystemWindow(&owner, YString("Owner"), true, YPoint{10, 10}, YSize{300, 200}, false);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{50, 50}, YSize{100, 50}, false);
    popup.SetCaptionText(YString("Presets"));
    ws->UpdateTitle(&popup);
    EXPECT_EQ(W::GetWindowText(ws->GetSystemHandle(&popup)), u"Presets");
    ws->AttachToOwner(&popup, &owner, false); // without attach nothing changes
    EXPECT_EQ(W::GetParent(ws->GetSystemHandle(&popup)), nullptr);
    ws->AttachToOwner(&popup, &owner, true);
    EXPECT_EQ(W::GetParent(ws->GetSystemHandle(&popup)), ws->GetSystemHandle(&owner));
    // The attached window carries the same child style as an embedded one, here without the
    // visible bit because it has not been shown.
    EXPECT_EQ(static_cast<uint32_t>(W::GetWindowLongPtrW(ws->GetSystemHandle(&popup), W::GWL_STYLE)), 0x440B0000u);
    ws->ShowSystemWindow(&owner);
    ws->MinimizeWindow(&owner);
    EXPECT_TRUE(ws->IsMinimized(&owner));
    ws->RestoreWindow(&owner);
    EXPECT_FALSE(ws->IsMinimized(&owner));
    YRect r;
    ws->GetSystemWindowRect(r, &owner);
    EXPECT_EQ(r, (YRect{10, 10, 309, 209})); // restored without moving
    ws->ActivateWindow(&owner);
    EXPECT_EQ(ws->GetForegroundControl(), &owner);
    W::SetForegroundWindow(host);
    EXPECT_EQ(ws->GetForegroundControl(), nullptr); // a window of another class
    // x 2500 selects the second monitor, whose work area is 1050 high. Without a point the primary
    // monitor's area is returned.
    YPoint there{2500, 10};
    ws->GetWorkArea(r, &there);
    EXPECT_EQ(r, (YRect{1920, 0, 3839, 1049}));
    ws->GetWorkArea(r, nullptr);
    EXPECT_EQ(r, (YRect{0, 0, 1919, 1039}));
}

TEST_F(YWin32WindowSystemTest, ShowingFromAnotherThreadPostsTheShowMessage)
{
    RecordingControl popup;
    popup.SetSize(100, 50);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{50, 50}, YSize{100, 50}, false);
    // The thread has ended before the check below, so the window is still hidden because the
    // request waits in the queue and not because the thread was slow. It is shown by Pump on the
    // thread that created it.
    std::thread([&] { ws->ShowSystemWindow(&popup); }).join();
    EXPECT_FALSE(ws->IsSystemWindowVisible(&popup));
    Pump();
    EXPECT_TRUE(ws->IsSystemWindowVisible(&popup));
}

TEST_F(YWin32WindowSystemTest, LeavingTheWindowAndLosingTheCaptureSendMouseLeave)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    editor.recordMadeEvents = true;
    W::InjectMouse(window, W::WM_MOUSEMOVE, 10, 10);
    ws->TrackMouseLeave(&editor, true);
    // The pointer leaves the editor, which covers x 0 to 399 of the host, and the tracking asked
    // for above turns that into a leave event.
    W::InjectMouse(host, W::WM_MOUSEMOVE, 600, 10); // onto the host's own area
    Pump();
    ASSERT_EQ(editor.seen.size(), 3u);
    EXPECT_EQ(editor.seen[0].kind, YControlEvent::kMouseEnter);
    EXPECT_EQ(editor.seen[1].kind, YControlEvent::kMouseMove);
    EXPECT_EQ(editor.seen[2].kind, YControlEvent::kMouseLeave);
    editor.seen.clear();
    ws->SetMouseCapture(&editor, true);
    EXPECT_EQ(W::GetCapture(), window);
    ws->SetMouseCapture(&editor, false);
    // The hover state is released, then follows the pointer again.
    ASSERT_EQ(editor.seen.size(), 2u);
    EXPECT_EQ(editor.seen[0].kind, YControlEvent::kMouseLeave);
    EXPECT_EQ(editor.seen[1].kind, YControlEvent::kMouseEnter);
    editor.recordMadeEvents = false;
    // While another window is exclusive, this one takes no message.
    RecordingControl other;
    // Set directly instead of by running a modal window. It must be cleared again at the end,
    // since other is a local.
    windows.exclusiveWindow = &other;
    editor.seen.clear();
    W::InjectMouse(window, W::WM_MOUSEMOVE, 12, 12);
    Pump();
    EXPECT_TRUE(editor.seen.empty());
    windows.exclusiveWindow = nullptr;
}

TEST_F(YWin32WindowSystemTest, APopupJustOpenedModallyIgnoresLosingTheFocus)
{
    RecordingControl popup;
    RecordingControl editor;
    popup.SetSize(100, 50);
    popup.SetFlag(YControlFlag::OpenedWindow, true);
    popup.SetFlag(YControlFlag::PopupWindow, true);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{50, 50}, YSize{100, 50}, false);
    ws->CreateSystemWindow(&editor, YString("Editor"), false, YPoint{0, 0}, YSize{400, 300}, false);
    ws->ActivateWindow(&popup);
    popup.seen.clear();
    W::SetIdleHook([&] { ws->EndModalLoop(&popup, 1); });
    ws->RunModalLoop(&popup); // the loop's start time is now
    W::SetIdleHook(nullptr);
    // No time has passed since the loop started, so losing the focus is ignored and the popup sees
    // no event. After 100 ms the same step does reach it.
    ws->ActivateWindow(&editor);
    EXPECT_TRUE(popup.seen.empty());
    ws->ActivateWindow(&popup);
    popup.seen.clear();
    YMillisecondClock::SetTestTime(1000000 + 100);
    ws->ActivateWindow(&editor);
    ASSERT_EQ(popup.seen.size(), 1u);
    EXPECT_EQ(popup.seen[0].flag, 0);
}

TEST_F(YWin32WindowSystemTest, TapDistancesFollowTheWindowsStyleScale)
{
    RecordingControl editor;
    const W::HWND window = Embed(editor);
    const uint32_t down = W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON;
    // Makes two taps 300 ms and 20 pixels apart and tells whether the third event, after the first
    // press and release, is a double click. The start times passed in are far apart, so one pair
    // cannot join the next.
    const auto twoTaps = [&](uint32_t at) {
        editor.seen.clear();
        YMillisecondClock::SetTestTime(at);
        W::InjectPointer(window, W::WM_POINTERDOWN, 1, 50, 50, down);
        W::InjectPointer(window, W::WM_POINTERUP, 1, 50, 50, W::POINTER_FLAG_FIRSTBUTTON);
        Pump();
        YMillisecondClock::SetTestTime(at + 300);
        W::InjectPointer(window, W::WM_POINTERDOWN, 2, 70, 50, down); // 20 pixels away
        W::InjectPointer(window, W::WM_POINTERUP, 2, 70, 50, W::POINTER_FLAG_FIRSTBUTTON);
        Pump();
        return editor.seen.size() > 2 && editor.seen[2].kind == YControlEvent::kLeftDoubleClick;
    };
    EXPECT_FALSE(twoTaps(2000000)); // 16 pixels at scale 1
    YTableStyle doubled(2.0);
    editor.SetStyle(&doubled);
    EXPECT_TRUE(twoTaps(3000000)); // 32 pixels at scale 2
    // The style is a local that is destroyed before the editor, so the editor must let go of it
    // first.
    editor.SetStyle(nullptr);
}

TEST_F(YWin32WindowSystemTest, WindowRectanglesReachTheControlsSize)
{
    RecordingControl editor;
    Embed(editor);
    editor.SetMinimalSize(150, 100);
    // The edges are included: 500 to 819 is 320 wide and 500 to 739 is 240 high. The position 500,
    // 500 is not used, and the window stays at the host's 100, 100.
    ws->SetWindowRect(&editor, YRect{500, 500, 819, 739}); // embedded: the size only
    YRect r;
    ws->GetSystemWindowRect(r, &editor);
    EXPECT_EQ(r, (YRect{100, 100, 419, 339}));
    EXPECT_EQ(editor.GetWidth(), 320);
    EXPECT_EQ(editor.GetHeight(), 240);
    // Asks for 100 x 50, which the minimum of 150 x 100 overrides in both directions.
    ws->SetWindowRect(&editor, YRect{0, 0, 99, 49}); // the control never goes below its minimum
    EXPECT_EQ(editor.GetWidth(), 150);
    EXPECT_EQ(editor.GetHeight(), 100);
    RecordingControl popup;
    popup.SetSize(100, 50);
    ws->CreateSystemWindow(&popup, YString("Popup"), false, YPoint{50, 50}, YSize{100, 50}, false);
    ws->SetWindowRect(&popup, YRect{200, 300, 359, 419});
    ws->GetSystemWindowRect(r, &popup);
    EXPECT_EQ(r, (YRect{200, 300, 359, 419}));
    EXPECT_EQ(popup.GetWidth(), 160);
    EXPECT_EQ(popup.GetHeight(), 120);
}

TEST_F(YWin32WindowSystemTest, TouchesReachTheDeepestControlUnderThem)
{
    // Writes its name and the event kind to a log shared by the children, so one list shows which
    // of them was reached. Returning 1 marks the event as used, and the editor then does not see
    // it.
    struct Child : YControl
    {
        Child(YControl* parent, const char* name, std::vector<std::string>& log)
            : YControl(parent, YString(name)), log(log), name(name)
        {
        }
        int32_t OnEvent(YControlEvent& e) override
        {
            log.push_back(name + ":" + std::to_string(e.kind));
            return 1;
        }
        std::vector<std::string>& log;
        std::string name;
    };
    RecordingControl editor;
    std::vector<std::string> log;
    Child panel(&editor, "panel", log);
    panel.SetPosition(100, 100);
    panel.SetSize(50, 40);
    Child knob(&panel, "knob", log);
    // Relative to the panel, so in the window the knob covers 110 to 114 in both directions. The
    // panel covers x 100 to 149 and y 100 to 139.
    knob.SetPosition(10, 10);
    knob.SetSize(5, 5);
    Child glass(&editor, "glass", log); // over everything, but transparent
    glass.SetSize(400, 300);
    glass.SetFlag(YControlFlag::Transparent, true);
    const W::HWND window = Embed(editor);
    const uint32_t down = W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON;
    const uint32_t up = W::POINTER_FLAG_FIRSTBUTTON;
    struct Case
    {
        int32_t x, y;
        const char* expected;
    };
    // The points lie on the edges: 114 is the knob's last pixel and 115 already the panel's; 149,
    // 139 is the panel's last corner and 150 is outside it. The glass covers all of them and must
    // not take any.
    const Case cases[] = {{112, 112, "knob:0"}, {114, 114, "knob:0"}, {115, 115, "panel:0"}, {149, 139, "panel:0"},
                          {150, 139, ""},       {5, 5, ""}};
    uint32_t t = 2000000;
    for (const Case& c : cases)
    {
        log.clear();
        editor.seen.clear();
        // One second between the touches keeps neighbouring points such as 112 and 114 from being
        // paired as a double tap.
        YMillisecondClock::SetTestTime(t += 1000);
        W::InjectPointer(window, W::WM_POINTERDOWN, 1, c.x, c.y, down);
        W::InjectPointer(window, W::WM_POINTERUP, 1, c.x, c.y, up);
        Pump();
        if (*c.expected == 0)
        {
            EXPECT_TRUE(log.empty()) << c.x << "," << c.y;
            ASSERT_EQ(editor.seen.size(), 2u) << c.x << "," << c.y; // the window itself took it
            EXPECT_EQ(editor.seen[0].kind, 0);
        }
        else
        {
            // The press and the release both go to the child; just the press is compared by name
            // and kind.
            ASSERT_EQ(log.size(), 2u) << c.x << "," << c.y;
            EXPECT_EQ(log[0], c.expected) << c.x << "," << c.y;
            EXPECT_TRUE(editor.seen.empty());
        }
    }
}
