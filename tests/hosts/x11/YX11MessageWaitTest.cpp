#include "platform/windows/YHeadlessWindows.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// A message loop of the editor's thread waits on the X connection while a window is embedded. A
// message another thread posts (a job done, a window to show) must end that wait at once, not when
// the next X event or the wait's longest time comes.

namespace
{

using W = YHeadlessWindows;
using Clock = std::chrono::steady_clock;

W::LRESULT Painter(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    if (message == W::WM_PAINT)
    {
        W::PAINTSTRUCT paint;
        W::BeginPaint(window, &paint);
        W::EndPaint(window, &paint);
        return 0;
    }
    return W::DefWindowProcW(window, message, wParam, lParam);
}

class YX11MessageWaitTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        BRV_X11_DISPLAY_OR_SKIP(x11);
        W::Reset();
        x11.OpenWindow(40, 30, 300, 200);
        W::WNDCLASSEXW cls;
        cls.lpfnWndProc = &Painter;
        cls.lpszClassName = u"Painter";
        ASSERT_NE(W::RegisterClassExW(&cls), 0);
        // A window without timers put into the host's X window, as the editor's window is: nothing
        // but the post can end a wait.
        window = W::CreateWindowExW(0, u"Painter", u"", W::WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(window, nullptr);
        W::SetParent(window, reinterpret_cast<W::HWND>(static_cast<uintptr_t>(x11.window)));
        ASSERT_TRUE(W::IsNativeWindow(window));
        // What the embedding brings (its paint, the server's map and configure events) taken first.
        const auto end = Clock::now() + std::chrono::milliseconds(200);
        while (Clock::now() < end)
        {
            XSync(x11.GetDisplay(), False);
            W::MSG m;
            while (W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE))
                W::DispatchMessageW(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void TearDown() override { W::Reset(); }

    YX11TestHost x11;
    W::HWND window = nullptr;
};

} // namespace

TEST_F(YX11MessageWaitTest, AMessagePostedByAnotherThreadEndsTheLoopsWaitAtOnce)
{
    constexpr uint32_t kJobDone = W::WM_USER + 41;
    for (int32_t round = 0; round < 3; ++round) // and the wait after a wake-up waits again
    {
        Clock::time_point posted;
        const Clock::time_point start = Clock::now();
        std::thread job([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            posted = Clock::now();
            EXPECT_TRUE(W::PostMessageW(window, kJobDone, static_cast<W::WPARAM>(round), 0));
        });
        W::MSG m{};
        int32_t got = 0;
        while ((got = W::GetMessageW(&m, nullptr, 0, 0)) > 0 && m.message != kJobDone)
            W::DispatchMessageW(&m);
        const Clock::time_point taken = Clock::now();
        job.join();
        ASSERT_EQ(got, 1) << "the loop ended instead of waiting";
        EXPECT_EQ(m.hwnd, window);
        EXPECT_EQ(m.wParam, static_cast<W::WPARAM>(round));
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(taken - start).count();
        const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(taken - posted).count();
        EXPECT_GE(waited, 150) << "the loop waited for the post";
        // Without the wake-up, the wait runs on for most of its second.
        EXPECT_LT(late, 300) << "taken " << late << " ms after it was posted";
    }
}
