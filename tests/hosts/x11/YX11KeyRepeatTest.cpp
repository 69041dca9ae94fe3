#include "platform/ui/YX11Windows.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// A key held down on the X server reaches a window put into the host's X window as the system's
// messages of a held key: key-downs, every one after the first with the repeat bit (bit 30, the
// key was down before), and one key-up when the key is let go.

namespace
{

using W = YHeadlessWindows;
using Clock = std::chrono::steady_clock;

struct KeyMessage
{
    uint32_t message;
    W::WPARAM key;
    W::LPARAM flags;
};

std::vector<KeyMessage> s_keys;

W::LRESULT KeyRecorder(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    if (message == W::WM_KEYDOWN || message == W::WM_KEYUP)
        s_keys.push_back({message, wParam, lParam});
    if (message == W::WM_PAINT)
    {
        W::PAINTSTRUCT paint;
        W::BeginPaint(window, &paint);
        W::EndPaint(window, &paint);
        return 0;
    }
    return W::DefWindowProcW(window, message, wParam, lParam);
}

// The server's auto-repeat made quick for the test (100 ms delay, a repeat every 25 ms), and put
// back as it was.
class QuickAutoRepeat
{
public:
    explicit QuickAutoRepeat(Display* d) : m_display(d)
    {
        m_saved = XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &m_delay, &m_interval);
        XAutoRepeatOn(d);
        XkbSetAutoRepeatRate(d, XkbUseCoreKbd, 100, 25);
        XSync(d, False);
    }
    ~QuickAutoRepeat()
    {
        if (m_saved)
            XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, m_delay, m_interval);
        XSync(m_display, False);
    }
    QuickAutoRepeat(const QuickAutoRepeat&) = delete;
    QuickAutoRepeat& operator=(const QuickAutoRepeat&) = delete;

private:
    Display* m_display;
    bool m_saved = false;
    unsigned int m_delay = 0, m_interval = 0;
};

class YX11KeyRepeatTest : public ::testing::TestWithParam<bool>
{
public:
    void SetUp() override
    {
        BRV_X11_DISPLAY_OR_SKIP(x11);
        W::Reset();
        // The parameter: the layer's connection takes the road of a server that refuses
        // detectable auto-repeat.
        YX11Windows::RefuseDetectableAutoRepeatForTesting(GetParam());
        x11.OpenWindow(40, 30, 300, 200);
        W::WNDCLASSEXW cls;
        cls.lpfnWndProc = &KeyRecorder;
        cls.lpszClassName = u"KeyRecorder";
        ASSERT_NE(W::RegisterClassExW(&cls), 0);
        window = W::CreateWindowExW(0, u"KeyRecorder", u"", W::WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(window, nullptr);
        W::SetParent(window, reinterpret_cast<W::HWND>(static_cast<uintptr_t>(x11.window)));
        ASSERT_TRUE(W::IsNativeWindow(window));
        PumpFor(200);
        // The keyboard goes to the window, on the server and among the headless windows.
        XSetInputFocus(x11.GetDisplay(), YX11Windows::NativeWindow(window), RevertToParent, CurrentTime);
        W::SetFocus(window);
        PumpFor(100);
        s_keys.clear();
    }
    void TearDown() override
    {
        W::Reset();
        YX11Windows::RefuseDetectableAutoRepeatForTesting(false);
    }

    /// Takes the server's events and the messages they become for the given time.
    void PumpFor(int32_t milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            XSync(x11.GetDisplay(), False);
            W::MSG m;
            while (W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE))
                W::DispatchMessageW(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    YX11TestHost x11;
    W::HWND window = nullptr;
};

} // namespace

TEST_P(YX11KeyRepeatTest, AHeldKeyGivesRepeatedKeyDownsAndOneKeyUp)
{
    Display* d = x11.GetDisplay();
    const QuickAutoRepeat quick(d);
    const KeyCode a = XKeysymToKeycode(d, XK_a);
    XTestFakeKeyEvent(d, a, True, CurrentTime);
    XSync(d, False);
    PumpFor(400); // about a dozen repeats
    XTestFakeKeyEvent(d, a, False, CurrentTime);
    XSync(d, False);
    PumpFor(150);

    int32_t downs = 0;
    int32_t ups = 0;
    for (size_t i = 0; i < s_keys.size(); ++i)
    {
        const KeyMessage& k = s_keys[i];
        ASSERT_EQ(k.key, static_cast<W::WPARAM>('A')) << i;
        const bool wasDown = (k.flags & (W::LPARAM{1} << 30)) != 0;
        if (k.message == W::WM_KEYDOWN)
        {
            EXPECT_EQ(wasDown, downs > 0) << "only the first key-down finds the key up: message " << i;
            ++downs;
        }
        else
        {
            EXPECT_EQ(i, s_keys.size() - 1) << "the one key-up ends the messages";
            EXPECT_TRUE(wasDown);
            ++ups;
        }
    }
    EXPECT_GE(downs, 4) << "the server repeated the held key";
    EXPECT_EQ(ups, 1);
}

INSTANTIATE_TEST_SUITE_P(DetectableOrFolded, YX11KeyRepeatTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PairsFoldedWhereTheServerRefuses" : "DetectableAutoRepeat");
                         });
