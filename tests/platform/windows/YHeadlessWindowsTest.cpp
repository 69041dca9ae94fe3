/*
 * Drives a window system that needs no screen and checks its message order, input, child windows,
 * monitors, file drops and maximizing. The fixture resets the shared state, freezes the clock and
 * creates one visible window whose procedure, Recorder, logs messages in g_seen; tests inject or
 * post something, call Drain and compare the log. The second half attaches a RecordingLayer and
 * checks which calls reach it when a window is embedded in a foreign one, and how its input and
 * refusals come back.
 */
#include "platform/windows/YHeadlessWindows.h"

#include "platform/time/YMillisecondClock.h"

#include <gtest/gtest.h>

#include <vector>

using W = YHeadlessWindows;

namespace
{

// Shared by the windows of the test class. Tests clear it just before the step they check, so that
// earlier messages do not enter the comparison.
std::vector<uint32_t> g_seen;

W::LRESULT Recorder(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    // In the Windows model a paint message stays due until the window is validated, which
    // BeginPaint does. Without this pair Drain could go on receiving WM_PAINT.
    if (message == W::WM_PAINT)
    {
        W::PAINTSTRUCT paint;
        W::BeginPaint(window, &paint);
        W::EndPaint(window, &paint);
    }
    // Creation and destruction are left out, so the expected lists name only what a test itself
    // caused.
    if (message != W::WM_CREATE && message != W::WM_DESTROY)
        g_seen.push_back(message);
    return W::DefWindowProcW(window, message, wParam, lParam);
}

class YHeadlessWindowsTest : public ::testing::Test
{
protected:
    // The window functions are static and keep their state between tests, so Reset comes first.
    // The clock stands at 5000 until a test moves it, which keeps timers from firing by
    // themselves, and the class must be registered before a window can name it.
    void SetUp() override
    {
        W::Reset();
        g_seen.clear();
        YMillisecondClock::SetTestTime(5000);
        W::WNDCLASSEXW cls;
        cls.style = W::CS_DBLCLKS;
        cls.lpfnWndProc = &Recorder;
        cls.lpszClassName = u"Recorder";
        ASSERT_NE(W::RegisterClassExW(&cls), 0);
        window = W::CreateWindowExW(0, u"Recorder", u"", W::WS_VISIBLE, 10, 20, 100, 50, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(window, nullptr);
    }
    // Gives the real clock back, since the test time would otherwise carry over into later tests
    // in the same process.
    void TearDown() override
    {
        W::Reset();
        YMillisecondClock::UseSystemClock();
    }
    // Delivers messages for all windows until none is due, including those that handling a message
    // brings about. Unlike a GetMessageW loop it ends on an empty queue without calling for
    // WM_QUIT.
    void Drain()
    {
        W::MSG m;
        while (W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE))
            W::DispatchMessageW(&m);
    }
    W::HWND window = nullptr;
};

} // namespace

TEST_F(YHeadlessWindowsTest, PostedMessagesComeInOrderThenPaintThenTimers)
{
    // Set at 5000 with a period of 100, the timer is due exactly at 5100. It was set before the
    // two posts and still comes last, after the paint that is due since the visible window was
    // created.
    W::SetTimer(window, 3, 100, nullptr);
    YMillisecondClock::SetTestTime(5100);
    W::PostMessageW(window, W::WM_USER + 7, 0, 0);
    W::PostMessageW(window, W::WM_USER + 8, 0, 0);
    Drain();
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{W::WM_USER + 7, W::WM_USER + 8, W::WM_PAINT, W::WM_TIMER}));
}

TEST_F(YHeadlessWindowsTest, SentMessagesRunAtOnce)
{
    // Takes the first paint out of the way, so the log holds only the sent message.
    Drain();
    g_seen.clear();
    // Nothing is drained afterwards: the procedure has already run when the call returns, and the
    // result is its own return value.
    EXPECT_EQ(W::SendMessageW(window, W::WM_NCHITTEST, 0, 0), W::HTCLIENT);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{W::WM_NCHITTEST}));
}

TEST_F(YHeadlessWindowsTest, AnEmptyQueueCallsTheIdleHookAndNeverBlocks)
{
    Drain();
    int32_t idles = 0;
    // The first call finds the queue empty, runs the hook and returns the message the hook posted.
    // On the second call the hook posts nothing, so WM_QUIT and a result of 0 come back in place
    // of waiting.
    W::SetIdleHook([&] {
        if (++idles == 1)
            W::PostMessageW(window, W::WM_USER, 1, 2);
    });
    W::MSG m;
    EXPECT_EQ(W::GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, W::WM_USER);
    EXPECT_EQ(W::GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, W::WM_QUIT);
    EXPECT_EQ(idles, 2);
    // The hook refers to a local variable of this test, so it must be gone before the test
    // returns.
    W::SetIdleHook(nullptr);
}

TEST_F(YHeadlessWindowsTest, MouseMessagesPackPositionAndKeys)
{
    Drain();
    W::SetKeyState(W::VK_CONTROL, true);
    // The position is relative to the window at (10, 20), so the cursor ends at (-3 + 10, 7 + 20)
    // = (7, 27).
    W::InjectMouse(window, W::WM_LBUTTONDOWN, -3, 7);
    W::MSG m;
    ASSERT_TRUE(W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE));
    EXPECT_EQ(m.message, W::WM_LBUTTONDOWN);
    // The pressed button counts among its own key flags, next to the control key that was set
    // before.
    EXPECT_EQ(m.wParam, W::MK_LBUTTON | W::MK_CONTROL);
    // The coordinates are signed 16-bit halves. Without the cast, -3 would read as 65533.
    EXPECT_EQ(static_cast<int16_t>(m.lParam & 0xFFFF), -3);
    EXPECT_EQ(static_cast<int16_t>((m.lParam >> 16) & 0xFFFF), 7);
    W::POINT p;
    W::GetCursorPos(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 27);
    // The high bit means that the key is down now; injecting the click also set the button's
    // state.
    EXPECT_NE(W::GetAsyncKeyState(W::VK_LBUTTON) & 0x8000, 0);
    // A wheel message carries its distance in the high half of wParam, here two steps of -120.
    // Unlike a click it gives the screen position, so window point 0 becomes 10.
    W::InjectWheel(window, 0, 0, -240);
    ASSERT_TRUE(W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE));
    EXPECT_EQ(static_cast<int16_t>(m.wParam >> 16), -240);
    EXPECT_EQ(static_cast<int16_t>(m.lParam & 0xFFFF), 10); // the screen position
}

TEST_F(YHeadlessWindowsTest, ChildWindowsTakeTheirPositionInTheParent)
{
    // Created without a parent at (5, 6). SetParent keeps these numbers but reads them from the
    // parent's corner, which gives 10 + 5 = 15 and 20 + 6 = 26 on the screen.
    const W::HWND child = W::CreateWindowExW(0, u"Recorder", u"", W::WS_VISIBLE, 5, 6, 20, 10, nullptr, nullptr,
                                             nullptr, nullptr);
    EXPECT_EQ(W::SetParent(child, window), W::GetDesktopWindow());
    W::RECT r;
    W::GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(W::GetAncestor(child, W::GA_PARENT), window);
    // Destroying the parent takes the child with it, so the child's handle is no longer valid.
    W::DestroyWindow(window);
    EXPECT_FALSE(W::IsWindow(child));
}

TEST_F(YHeadlessWindowsTest, MonitorsAnswerWorkAreasAndDpi)
{
    W::MonitorSetting a;
    a.rect = {0, 0, 1000, 800};
    a.work = {0, 0, 1000, 760};
    W::MonitorSetting b;
    b.rect = {1000, 0, 2000, 800};
    b.work = {1000, 0, 2000, 780};
    b.dpi = 120;
    W::SetMonitors({a, b});
    W::MONITORINFO info;
    // The point lies outside both monitors, and the nearest one ends at x = 2000. Its flags are 0
    // because it is not the primary monitor.
    ASSERT_TRUE(W::GetMonitorInfoW(W::MonitorFromPoint(W::POINT{5000, 10}, W::MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcWork.bottom, 780);
    EXPECT_EQ(info.dwFlags, 0u);
    W::RECT work;
    // This query names no monitor and answers for the primary one, the first in the list.
    ASSERT_TRUE(W::SystemParametersInfoW(W::SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 760);
    void* shcore = W::GetModuleHandleA("SHCore.dll");
    // The function is looked up by name at run time, as programs do that must also run where it is
    // absent. SetDpiFunctions(false, false, false) below imitates such a system, and both lookups
    // then give null.
    auto dpi = reinterpret_cast<W::GetDpiForMonitorProc>(W::GetProcAddress(shcore, "GetDpiForMonitor"));
    ASSERT_NE(dpi, nullptr);
    uint32_t x = 0, y = 0;
    EXPECT_EQ(dpi(W::MonitorFromPoint(W::POINT{1500, 10}, 2), W::MDT_EFFECTIVE_DPI, &x, &y), 0);
    EXPECT_EQ(x, 120u);
    W::SetDpiFunctions(false, false, false);
    EXPECT_EQ(W::GetModuleHandleA("SHCore.dll"), nullptr);
    EXPECT_EQ(W::GetProcAddress(W::GetModuleHandleA("user32.dll"), "GetDpiForWindow"), nullptr);
}

TEST_F(YHeadlessWindowsTest, DroppedNamesAreReadBack)
{
    // A window takes no drops until DragAcceptFiles has been called for it.
    EXPECT_FALSE(W::InjectDropFiles(window, 1, 1, {u"C:/a.wav"}));
    W::DragAcceptFiles(window, true);
    ASSERT_TRUE(W::InjectDropFiles(window, 1, 1, {u"C:/a.wav", u"C:/bb.wav"}));
    W::MSG m;
    // The range holds a single message, so the paint still due for the new window does not come in
    // its place.
    ASSERT_TRUE(W::PeekMessageW(&m, nullptr, W::WM_DROPFILES, W::WM_DROPFILES, W::PM_REMOVE));
    auto drop = reinterpret_cast<W::HDROP>(m.wParam);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(W::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char16_t buffer[4];
    // Four units hold three characters and the terminating zero, so "C:/bb.wav" is cut to "C:/".
    EXPECT_EQ(W::DragQueryFileW(drop, 1, buffer, 4), 3u); // cut to the buffer
    EXPECT_EQ(std::u16string(buffer), u"C:/");
    // Two files have the indices 0 and 1, so index 2 copies nothing and returns 0.
    EXPECT_EQ(W::DragQueryFileW(drop, 2, buffer, 4), 0u);
    W::DragFinish(drop);
}

TEST_F(YHeadlessWindowsTest, MaximizingMovesTheWindowOntoTheWorkAreaAndRestoringPutsItBack)
{
    // The primary monitor's work area by default: the window at (10, 20) moves and takes its size.
    W::RECT work;
    W::SystemParametersInfoW(W::SPI_GETWORKAREA, 0, &work, 0);
    g_seen.clear();
    W::ShowWindow(window, W::SW_MAXIMIZE);
    // Nothing is drained here, so both messages were sent directly during ShowWindow, the move
    // before the size.
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{W::WM_MOVE, W::WM_SIZE}));
    W::RECT r;
    W::GetWindowRect(window, &r);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    g_seen.clear();
    W::ShowWindow(window, W::SW_RESTORE);
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{W::WM_MOVE, W::WM_SIZE}));
    W::GetWindowRect(window, &r);
    // The old place comes back in full: 10 + 100 = 110 on the right and 20 + 50 = 70 at the
    // bottom.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 70);
    // Restored already: showing it again moves nothing.
    g_seen.clear();
    W::ShowWindow(window, W::SW_SHOWNORMAL);
    EXPECT_TRUE(g_seen.empty());
}

// A window that a host embeds in a native window of its own (a handle that is no headless window)
// goes to the native window layer: what the headless windows ask of it, and what it gives back.

namespace
{

// Four numbers whose meaning depends on the list: position and size for embeds and places, left,
// top, right and bottom for presents, and a point followed by two zeros for warps. The equality
// operator lets whole lists be compared.
struct Place
{
    int32_t x, y, width, height;
    bool operator==(const Place&) const = default;
};

/// A native layer that takes one host window id, records what it is asked and, when pumped,
/// gives a click at (7, 8) of the window it embedded.
class RecordingLayer : public YNativeWindowLayer
{
public:
    static constexpr uintptr_t kHostWindow = 0x400001;

    // Returning false refuses the host and records nothing, so a refused window leaves no trace in
    // the lists.
    bool Embed(HWND window, uintptr_t host, int32_t x, int32_t y, int32_t width, int32_t height, bool visible) override
    {
        if (host != kHostWindow)
            return false;
        embedded = window;
        embeds.push_back({x, y, width, height});
        shown = visible;
        return true;
    }
    // Counts each call but forgets the window only if it is the one embedded.
    void Unembed(HWND window) override
    {
        if (window == embedded)
            embedded = nullptr;
        ++unembeds;
    }
    void Place(HWND, int32_t x, int32_t y, int32_t width, int32_t height) override { places.push_back({x, y, width, height}); }
    void Show(HWND, bool visible) override { shown = visible; }
    void Present(HWND, int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        presents.push_back({left, top, right, bottom});
    }
    // Counts the call even when there is nothing to give, so a test can tell whether the queue
    // asked at all. The click is given once: its flag is cleared before the injection, and the
    // result is 1 for that call and 0 otherwise.
    int32_t Pump() override
    {
        ++pumps;
        if (!clickOnPump || embedded == nullptr)
            return 0;
        clickOnPump = false;
        W::InjectMouse(embedded, W::WM_LBUTTONDOWN, 7, 8);
        return 1;
    }
    // The request is recorded even when it is refused.
    bool WarpPointer(int32_t x, int32_t y) override
    {
        warps.push_back({x, y, 0, 0});
        return !refuseWarps;
    }

    HWND embedded = nullptr;
    // The :: is needed because the member function Place hides the struct of the same name inside
    // this class.
    std::vector<::Place> embeds, places, presents, warps;
    int32_t unembeds = 0, pumps = 0;
    bool shown = false, clickOnPump = false, refuseWarps = false;
};

// Adds a layer to the fixture above and shares its window, log and Drain. The inherited TearDown
// resets the window system while the layer member still exists.
class YHeadlessNativeLayerTest : public YHeadlessWindowsTest
{
protected:
    void SetUp() override
    {
        // Must run first: it resets the window system, and the layer is attached to the fresh
        // state.
        YHeadlessWindowsTest::SetUp();
        W::SetNativeLayer(&layer);
    }
    static W::HWND Host() { return reinterpret_cast<W::HWND>(RecordingLayer::kHostWindow); }

    RecordingLayer layer;
};

} // namespace

TEST_F(YHeadlessNativeLayerTest, TheLayerRealisesTheWindowAndFollowsItsChangesUntilItGoes)
{
    // A successful call returns the previous parent, which for a top-level window is the desktop.
    // Null would mean a refusal.
    EXPECT_EQ(W::SetParent(window, Host()), W::GetDesktopWindow());
    ASSERT_TRUE(W::IsNativeWindow(window));
    EXPECT_EQ(W::GetParent(window), Host());
    EXPECT_EQ(layer.embeds, (std::vector<Place>{{10, 20, 100, 50}}));
    EXPECT_TRUE(layer.shown);
    EXPECT_TRUE(W::IsWindowVisible(window)) << "a host's window counts as shown";

    // Screen points follow the native window's place on the screen.
    W::SetNativeOrigin(window, 300, 400);
    W::POINT p{5, 6};
    W::ClientToScreen(window, &p);
    // 300 + 5 and 400 + 6: the origin reported for the native window replaces the window's own
    // (10, 20).
    EXPECT_EQ(p.x, 305);
    EXPECT_EQ(p.y, 406);

    // The first paint shows the whole window; a move and size, hiding and showing reach the layer.
    Drain();
    EXPECT_EQ(layer.presents, (std::vector<Place>{{0, 0, 100, 50}}));
    W::SetWindowPos(window, nullptr, 0, 0, 200, 80, W::SWP_NOZORDER);
    EXPECT_EQ(layer.places, (std::vector<Place>{{0, 0, 200, 80}}));
    W::ShowWindow(window, W::SW_HIDE);
    EXPECT_FALSE(layer.shown);
    W::ShowWindow(window, W::SW_SHOW);
    EXPECT_TRUE(layer.shown);
    Drain();
    // Showing the window again makes all of it due for painting, now at the new size.
    EXPECT_EQ(layer.presents.back(), (Place{0, 0, 200, 80}));
    const W::RECT part{20, 10, 40, 30};
    W::InvalidateRect(window, &part, false);
    Drain();
    EXPECT_EQ(layer.presents.back(), (Place{20, 10, 40, 30})) << "the painted rectangle only";

    // The queue pumps the native input first; the cursor warps through the layer.
    layer.clickOnPump = true;
    // Empties the log, so the click that the layer gives while Drain runs is the only entry
    // expected.
    g_seen.clear();
    Drain();
    EXPECT_EQ(g_seen, (std::vector<uint32_t>{W::WM_LBUTTONDOWN}));
    W::POINT at;
    W::GetCursorPos(&at);
    // The click passes through the native origin as well: 300 + 7 = 307 and 400 + 8 = 408.
    EXPECT_EQ(at.x, 307) << "the click at (7, 8) of the window";
    EXPECT_EQ(at.y, 408);
    EXPECT_TRUE(W::SetCursorPos(310, 420));
    layer.refuseWarps = true;
    EXPECT_FALSE(W::SetCursorPos(1, 2));
    W::POINT cursor;
    W::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 310) << "a refused warp leaves the cursor";
    EXPECT_EQ(layer.warps, (std::vector<Place>{{310, 420, 0, 0}, {1, 2, 0, 0}}));

    EXPECT_TRUE(W::DestroyWindow(window));
    EXPECT_EQ(layer.unembeds, 1);
    EXPECT_EQ(layer.embedded, nullptr);
    // Taken after the window is destroyed, so an increase could come only from the Drain that
    // follows.
    const int32_t pumps = layer.pumps;
    Drain();
    EXPECT_EQ(layer.pumps, pumps) << "no native window, no pumping";
}

TEST_F(YHeadlessNativeLayerTest, AForeignParentNoLayerTakesIsRefusedAndAHeadlessParentEndsTheEmbedding)
{
    // A handle the layer does not know, and any handle without a layer: refused, as before.
    EXPECT_EQ(W::SetParent(window, reinterpret_cast<W::HWND>(uintptr_t{0x400002})), nullptr);
    // A refusal leaves the window as it was, a top-level window without a parent.
    EXPECT_FALSE(W::IsNativeWindow(window));
    EXPECT_EQ(W::GetParent(window), nullptr);
    W::SetNativeLayer(nullptr);
    // The same host that the layer accepts is refused once no layer is attached.
    EXPECT_EQ(W::SetParent(window, Host()), nullptr);
    EXPECT_EQ(W::GetParent(window), nullptr);
    Drain();
    // The layer was never asked for input, since no window was embedded at any time so far.
    EXPECT_EQ(layer.pumps, 0);

    // Embedded, then moved into a headless window: the native window goes first.
    W::SetNativeLayer(&layer);
    ASSERT_EQ(W::SetParent(window, Host()), W::GetDesktopWindow());
    const W::HWND other = W::CreateWindowExW(0, u"Recorder", u"", W::WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                             nullptr, nullptr);
    // The previous parent is the host, which shows that the embedding was in force until this
    // call.
    EXPECT_EQ(W::SetParent(window, other), Host());
    // The layer lets go of the window exactly once, and the window lives on as a child of the
    // other one.
    EXPECT_EQ(layer.unembeds, 1);
    EXPECT_FALSE(W::IsNativeWindow(window));
    EXPECT_EQ(W::GetParent(window), other);
}
