#include "platform/windows/YHeadlessWindows.h"

#include "platform/time/YMillisecondClock.h"

#include <gtest/gtest.h>

#include <vector>

// A window that a host embeds in a native window of its own (a handle that is no headless window)
// goes to the native window layer: what the headless windows ask of it, and what it gives back.

using W = YHeadlessWindows;

namespace
{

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

    bool Embed(HWND window, uintptr_t host, int32_t x, int32_t y, int32_t width, int32_t height, bool visible) override
    {
        if (host != kHostWindow)
            return false;
        embedded = window;
        embeds.push_back({x, y, width, height});
        shown = visible;
        return true;
    }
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
    int32_t Pump() override
    {
        ++pumps;
        if (!clickOnPump || embedded == nullptr)
            return 0;
        clickOnPump = false;
        W::InjectMouse(embedded, W::WM_LBUTTONDOWN, 7, 8);
        return 1;
    }
    bool WarpPointer(int32_t x, int32_t y) override
    {
        warps.push_back({x, y, 0, 0});
        return !refuseWarps;
    }

    HWND embedded = nullptr;
    std::vector<::Place> embeds, places, presents, warps;
    int32_t unembeds = 0, pumps = 0;
    bool shown = false, clickOnPump = false, refuseWarps = false;
};

std::vector<W::MSG> g_seen;

W::LRESULT Recorder(W::HWND window, uint32_t message, W::WPARAM wParam, W::LPARAM lParam)
{
    if (message == W::WM_PAINT)
    {
        W::PAINTSTRUCT paint;
        W::BeginPaint(window, &paint);
        W::EndPaint(window, &paint);
    }
    W::MSG seen;
    seen.hwnd = window;
    seen.message = message;
    seen.wParam = wParam;
    seen.lParam = lParam;
    g_seen.push_back(seen);
    return W::DefWindowProcW(window, message, wParam, lParam);
}

class YHeadlessNativeLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::Reset();
        g_seen.clear();
        YMillisecondClock::SetTestTime(5000);
        W::SetNativeLayer(&layer);
        W::WNDCLASSEXW cls;
        cls.lpfnWndProc = &Recorder;
        cls.lpszClassName = u"Recorder";
        ASSERT_NE(W::RegisterClassExW(&cls), 0);
        window = W::CreateWindowExW(0, u"Recorder", u"", W::WS_VISIBLE, 10, 20, 100, 50, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        W::Reset();
        YMillisecondClock::UseSystemClock();
    }
    void Drain()
    {
        W::MSG m;
        while (W::PeekMessageW(&m, nullptr, 0, 0, W::PM_REMOVE))
            W::DispatchMessageW(&m);
    }
    int32_t Count(uint32_t message) const
    {
        int32_t n = 0;
        for (const W::MSG& m : g_seen)
            n += m.message == message ? 1 : 0;
        return n;
    }
    static W::HWND Host() { return reinterpret_cast<W::HWND>(RecordingLayer::kHostWindow); }

    RecordingLayer layer;
    W::HWND window = nullptr;
};

} // namespace

TEST_F(YHeadlessNativeLayerTest, TheLayerRealisesTheWindowAndFollowsItsChangesUntilItGoes)
{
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
    EXPECT_EQ(layer.presents.back(), (Place{0, 0, 200, 80}));
    const W::RECT part{20, 10, 40, 30};
    W::InvalidateRect(window, &part, false);
    Drain();
    EXPECT_EQ(layer.presents.back(), (Place{20, 10, 40, 30})) << "the painted rectangle only";

    // The queue pumps the native input first; the cursor warps through the layer.
    layer.clickOnPump = true;
    g_seen.clear();
    Drain();
    ASSERT_EQ(Count(W::WM_LBUTTONDOWN), 1);
    EXPECT_EQ(g_seen[0].lParam, (8 << 16) | 7);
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
    const int32_t pumps = layer.pumps;
    Drain();
    EXPECT_EQ(layer.pumps, pumps) << "no native window, no pumping";
}

TEST_F(YHeadlessNativeLayerTest, AForeignParentNoLayerTakesIsRefusedAndAHeadlessParentEndsTheEmbedding)
{
    // A handle the layer does not know, and any handle without a layer: refused, as before.
    EXPECT_EQ(W::SetParent(window, reinterpret_cast<W::HWND>(uintptr_t{0x400002})), nullptr);
    EXPECT_FALSE(W::IsNativeWindow(window));
    EXPECT_EQ(W::GetParent(window), nullptr);
    W::SetNativeLayer(nullptr);
    EXPECT_EQ(W::SetParent(window, Host()), nullptr);
    EXPECT_EQ(W::GetParent(window), nullptr);
    Drain();
    EXPECT_EQ(layer.pumps, 0);

    // Embedded, then moved into a headless window: the native window goes first.
    W::SetNativeLayer(&layer);
    ASSERT_EQ(W::SetParent(window, Host()), W::GetDesktopWindow());
    const W::HWND other = W::CreateWindowExW(0, u"Recorder", u"", W::WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                             nullptr, nullptr);
    EXPECT_EQ(W::SetParent(window, other), Host());
    EXPECT_EQ(layer.unembeds, 1);
    EXPECT_FALSE(W::IsNativeWindow(window));
    EXPECT_EQ(W::GetParent(window), other);
}
