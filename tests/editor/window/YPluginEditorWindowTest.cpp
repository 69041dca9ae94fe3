#include "editor/window/YPluginEditorWindow.h"

#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The editor window as a host opens it: embedded in the host's window, its background scaled to
// its width, its controls at their rectangles times the display scale, its border dragged with
// the aspect kept, closed and opened again, its size kept through the plug-in's state, and its
// GUI variants switched by the "gui" command; the "panic" command sets the plug-in up again.

namespace
{

// Two variants: the first with a knob on macro control 1 at (100, 50) and the "gui" command at
// (600, 100); the second with the knob on macro control 2 at (500, 200) and the command at the
// same place. Background images are drawn at half their pixels at scale 1.
const char* const kRoot = R"(GUICount="2" ResizingBorderSize="20")";
const char* const kVariants = R"(
    <GUI0 Background="bg">
        <control target="1" pos="100,50" image="strip"/>
        <control target="gui" pos="600;100" image="button"/>
    </GUI0>
    <GUI1 Background="bg">
        <control target="2" pos="500,200" image="strip"/>
        <control target="gui" pos="600,100" image="button"/>
    </GUI1>)";

using B = YEditorBench;

/// Whether the pixel is one of the knob strip's frames.
bool IsFrame(uint32_t pixel)
{
    for (int32_t i = 0; i < 10; ++i)
        if (pixel == B::FrameColour(i))
            return true;
    return false;
}

/// The bounds of the pixels showing a knob frame (empty: none).
YRect KnobPixels(YPluginEditorWindow& window)
{
    YRect found{1, 1, 0, 0};
    for (int32_t y = 0; y < window.GetHeight(); ++y)
        for (int32_t x = 0; x < window.GetWidth(); ++x)
            if (IsFrame(B::Pixel(window, x, y)))
                found = found.IsEmpty() ? YRect{x, y, x, y}
                                        : YRect{std::min(found.left, x), std::min(found.top, y),
                                                std::max(found.right, x), std::max(found.bottom, y)};
    return found;
}

/// Whether each channel of the two colours differs by at most 3 (the half-size variant's filter).
bool Near(uint32_t a, uint32_t b)
{
    for (int32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

/// The background as the window shows it at display scale m: the left half, the right half and
/// the bottom band of the design image, scaled.
void ExpectBackground(YPluginEditorWindow& window, double m)
{
    const int32_t w = window.GetWidth();
    const int32_t band = static_cast<int32_t>(std::lround(360 * m));
    EXPECT_TRUE(Near(B::Pixel(window, 2, 2), B::kLeft));
    EXPECT_TRUE(Near(B::Pixel(window, w / 2 - 3, band / 2), B::kLeft));
    EXPECT_TRUE(Near(B::Pixel(window, w / 2 + 3, 2), B::kRight));
    EXPECT_TRUE(Near(B::Pixel(window, w - 3, band - 3), B::kRight));
    EXPECT_TRUE(Near(B::Pixel(window, 2, band + 2), B::kBand));
    EXPECT_TRUE(Near(B::Pixel(window, w - 3, window.GetHeight() - 1), B::kBand));
}

class YPluginEditorWindowTest : public YEditorBench
{
};

} // namespace

TEST_F(YPluginEditorWindowTest, OpensInTheHostsWindowWithItsControlsOnTheBackground)
{
    YProductHost& host = MakeHost(kRoot, kVariants);
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(W::GetParent(desktop->Handle(*window)), hostWindow);
    EXPECT_TRUE(host.product->IsEditorOpen());
    // The design image is 800 x 400, shown at half its pixels: 400 x 200, no smaller than half.
    EXPECT_EQ(window->GetWidth(), 400);
    EXPECT_EQ(window->GetHeight(), 200);
    EXPECT_EQ(window->GetMinimalWidth(), 200);
    EXPECT_EQ(window->GetMinimalHeight(), 100);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 0.5);
    ASSERT_EQ(window->GetPlacements().Count(), 2);
    Paint(*window);
    SavePng(*window, "editor-window-open");
    ExpectBackground(*window, 0.5);
    // The knob's 40 x 40 at (100, 50) in design pixels.
    EXPECT_EQ(KnobPixels(*window), (YRect{50, 25, 69, 44}));
    // The resizing border follows the display scale: 20 x 0.5.
    EXPECT_EQ(window->GetResizeBorder(), 10);
}

TEST_F(YPluginEditorWindowTest, ABorderDragKeepsTheAspectAndTheSizeComesBackThroughTheState)
{
    YProductHost& host = MakeHost(kRoot, kVariants);
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);
    // The bottom-right corner, grabbed 2 pixels inside, dragged to a proposed 600 x 250: a
    // landscape background takes its height from the width.
    Mouse(*window, W::WM_LBUTTONDOWN, 398, 198);
    Mouse(*window, W::WM_MOUSEMOVE, 500, 230);
    Mouse(*window, W::WM_MOUSEMOVE, 598, 248);
    Mouse(*window, W::WM_LBUTTONUP, 598, 248);
    EXPECT_EQ(window->GetWidth(), 600);
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_DOUBLE_EQ(window->GetDisplayScale(), 0.75);
    EXPECT_EQ(host.product->m_editorWidth, 600);
    EXPECT_EQ(host.product->m_editorHeight, 300);
    Paint(*window);
    SavePng(*window, "editor-window-dragged");
    ExpectBackground(*window, 0.75);
    // (100, 50) and 40 x 40 times 0.75: 37.5 is rounded to the even 38.
    EXPECT_EQ(KnobPixels(*window), (YRect{75, 38, 104, 67}));

    // Closed, only the native window goes; opened again, the same window keeps its size.
    host.product->SetEditorOpen(false);
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(host.product->m_mainWindow, window);
    EXPECT_EQ(Open(host), window);
    EXPECT_EQ(window->GetWidth(), 600);
    EXPECT_EQ(window->GetHeight(), 300);

    // Another instance loading the project's state opens at the stored size.
    const std::string chunk = host.Save();
    YProductHost& other = MakeHost(kRoot, kVariants);
    ASSERT_TRUE(other.Load(chunk));
    EXPECT_EQ(other.product->m_editorWidth, 600);
    EXPECT_EQ(other.product->m_editorHeight, 300);
    YPluginEditorWindow* reopened = Open(other);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetWidth(), 600);
    EXPECT_EQ(reopened->GetHeight(), 300);
    Paint(*reopened);
    EXPECT_EQ(KnobPixels(*reopened), (YRect{75, 38, 104, 67}));
}

TEST_F(YPluginEditorWindowTest, PortraitBackgroundsTakeTheWidthFromTheHeight)
{
    const struct
    {
        YSize proposed, design, expected;
    } cases[] = {
        {{800, 900}, {1000, 500}, {800, 400}},
        {{800, 900}, {500, 1000}, {450, 900}},
        {{800, 900}, {0, 0}, {800, 900}},
        {{333, 100}, {3, 1}, {333, 111}},
    };
    for (const auto& c : cases)
    {
        const YSize s = YPluginEditorWindow::ConstrainSize(c.proposed, c.design);
        EXPECT_EQ(s.width, c.expected.width) << c.design.width << " x " << c.design.height;
        EXPECT_EQ(s.height, c.expected.height) << c.design.width << " x " << c.design.height;
    }
}

TEST_F(YPluginEditorWindowTest, TheGuiCommandSwitchesTheVariantAfterItsClick)
{
    YProductHost& host = MakeHost(kRoot, kVariants);
    YPluginEditorWindow* window = Open(host);
    ASSERT_NE(window, nullptr);
    Paint(*window);
    ASSERT_EQ(KnobPixels(*window), (YRect{50, 25, 69, 44}));
    // The command's button: 60 x 30 at (600, 100) in design pixels. The switch runs on the event
    // queue's next turn, after the click.
    Click(*window, 310, 55);
    EXPECT_EQ(host.product->GetDescription().m_guiIndex, 0);
    YHeadlessDesktop::Pump();
    Paint(*window);
    SavePng(*window, "editor-window-second-variant");
    EXPECT_EQ(host.product->GetDescription().m_guiIndex, 1);
    EXPECT_EQ(KnobPixels(*window), (YRect{250, 100, 269, 119}));
    EXPECT_EQ(window->GetPlacements().Count(), 2);
    EXPECT_EQ(window->GetWidth(), 400) << "a rebuild keeps the window's size";
    // The stored index is shared by every instance: a new editor opens on the second variant.
    YProductHost& other = MakeHost(kRoot, kVariants);
    YPluginEditorWindow* second = Open(other);
    ASSERT_NE(second, nullptr);
    Paint(*second);
    EXPECT_EQ(KnobPixels(*second), (YRect{250, 100, 269, 119}));
    // Two variants: the next switch comes back to the first.
    Click(*window, 310, 55);
    YHeadlessDesktop::Pump();
    Paint(*window);
    EXPECT_EQ(host.product->GetDescription().m_guiIndex, 0);
    EXPECT_EQ(KnobPixels(*window), (YRect{50, 25, 69, 44}));
}

TEST_F(YPluginEditorWindowTest, ThePanicCommandStartsTheDelaysOverAndReportsTheLatency)
{
    // The product's look-ahead delays still hold a loud block when silence follows: it comes out
    // of the silent blocks, unless the "panic" button (60 x 30 at (600, 100) in design pixels)
    // was clicked between them.
    const char* const variant = R"(<GUI0 Background="bg"><control target="panic" pos="600,100" image="button"/></GUI0>)";
    for (const bool clicked : {false, true})
    {
        YProductHost& host = MakeHost(R"(GUICount="1")", variant);
        YPluginEditorWindow* window = Open(host);
        ASSERT_NE(window, nullptr);
        const int32_t latency = host.ReportedLatency();
        ASSERT_GT(latency, 0);
        host.Run(Noise(8192, 0.5), 512);
        host.adapter.Take();
        if (clicked)
            Click(*window, 310, 55);
        const std::vector<std::string> calls = host.adapter.Take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "latency " + std::to_string(latency)), clicked ? 1 : 0);
        host.Run(std::vector<float>(4096, 0.0f), 512);
        float peak = 0.0f;
        for (const std::vector<float>* channel : {&host.outLeft, &host.outRight})
            for (float sample : *channel)
                peak = std::max(peak, std::abs(sample));
        if (clicked)
            EXPECT_EQ(peak, 0.0f) << "the delays started over from silence";
        else
            EXPECT_GT(peak, 0.05f) << "the delays gave out the loud block";
    }
}

TEST_F(YPluginEditorWindowTest, ARightClickOnTheWindowAsksForTheSettingsMenu)
{
    struct MenuWindow : YPluginEditorWindow
    {
        using YPluginEditorWindow::YPluginEditorWindow;
        void ShowSettingsMenu() override { ++menus; }
        int32_t menus = 0;
    };
    YProductHost& host = MakeHost(kRoot, kVariants);
    MenuWindow window(nullptr, *host.product, &host.product->GetDescription(), &images);
    window.SetStyle(&style);
    window.BuildFromDescription();
    YHeadlessDesktop::Open(window, 100, 100, 400, 200);
    desktop->Mouse(window, W::WM_RBUTTONDOWN, 300, 150);
    desktop->Mouse(window, W::WM_RBUTTONUP, 300, 150);
    EXPECT_EQ(window.menus, 1);
    // Over the knob the right click is the knob's.
    desktop->Mouse(window, W::WM_RBUTTONDOWN, 60, 35);
    desktop->Mouse(window, W::WM_RBUTTONUP, 60, 35);
    EXPECT_EQ(window.menus, 1);
    window.SetStyle(nullptr);
}

TEST_F(YPluginEditorWindowTest, WithoutABackgroundTheEditorDoesNotOpen)
{
    YProductHost& host = MakeHost(R"(Background="missing")", R"(<control target="1" image="strip"/>)");
    EXPECT_FALSE(host.product->CreateEditor());
    EXPECT_EQ(host.product->m_mainWindow, nullptr);
}
