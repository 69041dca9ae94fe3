#include "gui/controls/YControl.h"

#include "gui/layouts/YSideLayout.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YPlasticControl.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

// The sizes of controls and windows as their users change them: collapsing alone and in a ring,
// realizing a window and the requests for a new layout, rescaling, the window's own size through
// the headless window system, and the plastic fit. Expected values are worked out from the sizing
// rules in the comments.

using W = YHeadlessWindows;

namespace
{

/// A box whose own minimal size can change, which counts its collapse calls and tells the window
/// how it may grow.
class Panel : public YControl
{
public:
    Panel(YControl* parent, int32_t w, int32_t h, int32_t mode = 0) : YControl(parent, YString("panel")), w(w), h(h), mode(mode)
    {
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        width = w;
        height = h;
    }
    int32_t GetResizeMode() override { return mode; }
    void OnCollapse() override { ++collapses; }

    int32_t w, h, mode;
    int32_t collapses = 0;
};

/// The table style without frames: the content is the control, and the collapsed size is the
/// base style's, the caption height of the control's caption kind (20 for kind 2).
class FramelessStyle : public YTableStyle
{
public:
    FramelessStyle() : YTableStyle(1.0) { SetMetric(4, 0); }
    void GetContentRect(YSize& out, const YControl*, YSize inner, int32_t) override { out = inner; }
    void GetClientRect(const YControl* control, YRect& outer, YRect& inner) override
    {
        outer = inner = YRect{0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
    }
};

/// A root window: a top row per panel, and a client control that lets the window grow in both
/// axes, of minimal size 60 x 10.
struct Window
{
    explicit Window(int32_t panels)
    {
        root.SetStyle(&style);
        for (int32_t i = 0; i < panels; ++i)
        {
            auto* row = new YSideLayout(root, YSideLayout::kTop);
            Panel* panel = new Panel(&root, 50, 40);
            panel->SetCaptionType(2);
            panel->SetFlag(YControlFlag::Collapsable, true);
            row->AddControl(*panel);
            this->panels.push_back(panel);
        }
        client = new Panel(&root, 60, 10, YControl::kResizeX | YControl::kResizeY);
        root.SetClientControl(client);
    }
    ~Window() { root.SetStyle(nullptr); }

    FramelessStyle style;
    YControl root;
    std::vector<Panel*> panels;
    Panel* client = nullptr;
};

YControl::CollapseRequest Collapse(bool collapsed)
{
    YControl::CollapseRequest request;
    request.collapsed = collapsed;
    return request;
}

TEST(YControlCollapseTest, ACollapsedPanelTakesTheStylesCollapsedHeightAndTheWindowKeepsItsSize)
{
    // Expanded: the row is 40 high, the client 60 x 10: the window 60 x 50. Collapsed, the row
    // takes the collapsed height 20 (caption kind 2): the minimal size is 60 x 30, the window stays
    // 60 x 50 (it did not grow on an expansion), and the client fills rows 20..49.
    Window window(1);
    Panel& panel = *window.panels[0];
    window.root.Realize();
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 50);
    panel.SetCollapsed(Collapse(true));
    EXPECT_TRUE(panel.IsCollapsed());
    EXPECT_EQ(panel.collapses, 1);
    EXPECT_EQ(panel.GetCollapsedHeight(), 20);
    EXPECT_EQ(panel.GetEffectiveHeight(), 20);
    EXPECT_EQ(window.root.GetMinimalHeight(), 30);
    EXPECT_EQ(window.root.GetHeight(), 50);
    EXPECT_EQ(window.client->GetY(), 20);
    EXPECT_EQ(window.client->GetHeight(), 30);
    // Expanding restores the row: the client is back at 40.
    panel.SetCollapsed(Collapse(false));
    EXPECT_FALSE(panel.IsCollapsed());
    EXPECT_EQ(panel.GetEffectiveHeight(), 40);
    EXPECT_EQ(window.root.GetMinimalHeight(), 50);
    EXPECT_EQ(window.client->GetY(), 40);
    EXPECT_EQ(window.client->GetHeight(), 10);
    EXPECT_FALSE(panel.HasFlag(YControlFlag::CollapseGrewHeight));
    // The same value again changes nothing.
    panel.SetCollapsed(Collapse(false));
    EXPECT_EQ(panel.collapses, 2);
}

TEST(YControlCollapseTest, CollapsingAPanelThatGrewItsWindowShrinksTheWindowBack)
{
    // Collapsed from the start the window is 60 x 30. Expanding grows it to 60 x 50 (height
    // only). Collapsing again shrinks it by 40 - 20 = 20: back to 60 x 30.
    Window window(1);
    Panel& panel = *window.panels[0];
    panel.SetCollapsed(Collapse(true));
    window.root.Realize();
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 30);
    panel.ToggleCollapsed();
    EXPECT_EQ(window.root.GetHeight(), 50);
    EXPECT_TRUE(panel.HasFlag(YControlFlag::CollapseGrewHeight));
    EXPECT_FALSE(panel.HasFlag(YControlFlag::CollapseGrewWidth));
    panel.ToggleCollapsed();
    EXPECT_TRUE(panel.IsCollapsed());
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 30);
    EXPECT_EQ(window.client->GetY(), 20);
    EXPECT_EQ(window.client->GetHeight(), 10);
}

TEST(YControlCollapseTest, TheControlsOfACollapseRingCollapseAndExpandTogether)
{
    // Two rows of 40 and the client: 60 x 90. Collapsing the first collapses the second too:
    // rows of 20 at 0 and 20, the client from 40 on (the window keeps 90).
    Window window(2);
    Panel& first = *window.panels[0];
    Panel& second = *window.panels[1];
    second.JoinCollapseRing(first);
    EXPECT_EQ(first.GetNextInCollapseRing(), &second);
    EXPECT_EQ(second.GetNextInCollapseRing(), &first);
    window.root.Realize();
    EXPECT_EQ(window.root.GetHeight(), 90);
    first.SetCollapsed(Collapse(true));
    EXPECT_TRUE(second.IsCollapsed());
    EXPECT_EQ(first.collapses, 1);
    EXPECT_EQ(second.collapses, 1);
    EXPECT_EQ(second.GetY(), 20);
    EXPECT_EQ(window.client->GetY(), 40);
    EXPECT_EQ(window.root.GetMinimalHeight(), 50);
    // Expanding the second expands the first.
    second.SetCollapsed(Collapse(false));
    EXPECT_FALSE(first.IsCollapsed());
    EXPECT_EQ(second.GetY(), 40);
    EXPECT_EQ(window.client->GetY(), 80);
    // A destroyed member leaves the ring.
    Panel* third = new Panel(&window.root, 10, 10);
    third->JoinCollapseRing(first);
    delete third;
    EXPECT_EQ(first.GetNextInCollapseRing(), &second);
}

TEST(YControlCollapseTest, ASharedCollapseStateFollowsItsOwnerUntilTheControlTakesItsOwnAgain)
{
    YControl owner;
    YControl sharer;
    YControl::CollapseRequest share;
    share.share = &owner;
    sharer.SetCollapsed(share);
    EXPECT_EQ(owner.GetNextInCollapseRing(), &sharer);
    owner.SetCollapsed(Collapse(true));
    EXPECT_TRUE(sharer.IsCollapsed());
    owner.SetCollapsed(Collapse(false));
    EXPECT_FALSE(sharer.IsCollapsed());
    // An explicit value goes into the state in force, the shared one.
    sharer.SetCollapsed(Collapse(true));
    EXPECT_TRUE(owner.IsCollapsed());
    // Not explicit: the own state again, with the value given.
    YControl::CollapseRequest own = Collapse(false);
    own.isExplicit = false;
    sharer.SetCollapsed(own);
    EXPECT_FALSE(sharer.IsCollapsed());
    EXPECT_TRUE(owner.IsCollapsed());
    EXPECT_EQ(owner.GetNextInCollapseRing(), nullptr);
    EXPECT_EQ(sharer.GetNextInCollapseRing(), nullptr);
}

TEST(YControlCollapseTest, SharersOfADestroyedControlTakeTheirOwnStatesBack)
{
    // The sharers are told when the shared state changes; when its owner goes they use their own
    // states again (which the sanitizer would see read after the owner's end otherwise).
    auto* owner = new YControl;
    Panel first(nullptr, 10, 10);
    Panel second(nullptr, 10, 10);
    YControl::CollapseRequest share;
    share.share = owner;
    first.SetCollapsed(share);
    second.SetCollapsed(share);
    owner->SetCollapsed(Collapse(true));
    EXPECT_TRUE(first.IsCollapsed());
    EXPECT_TRUE(second.IsCollapsed());
    // Told once when they began to share, once for the change.
    EXPECT_EQ(first.collapses, 2);
    EXPECT_EQ(second.collapses, 2);
    delete owner;
    EXPECT_FALSE(first.IsCollapsed());
    EXPECT_FALSE(second.IsCollapsed());
    // The two stay a ring: a value for one reaches the other.
    EXPECT_EQ(first.GetNextInCollapseRing(), &second);
    first.SetCollapsed(Collapse(true));
    EXPECT_TRUE(first.IsCollapsed());
    EXPECT_TRUE(second.IsCollapsed());
}

TEST(YControlRealizeTest, ARootIsRealizedAsAWindowWithItsMinimalSizeAndResizeAxes)
{
    // The client lets the window grow in both axes; a button-typed root becomes a window.
    Window window(1);
    window.root.SetControlType(8);
    window.root.Realize();
    EXPECT_EQ(window.root.GetControlType(), 2);
    EXPECT_TRUE(window.root.HasFlag(YControlFlag::Realized));
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::Realizing));
    EXPECT_TRUE(window.root.HasFlag(YControlFlag::MinimalSizeValid));
    EXPECT_TRUE(window.root.HasFlag(YControlFlag::ResizableX));
    EXPECT_TRUE(window.root.HasFlag(YControlFlag::ResizableY));
    // Without the client's modes the window may grow in neither axis, and keeps its minimal size.
    window.client->mode = 0;
    window.root.SetSize(200, 200);
    EXPECT_EQ(window.root.GetWidth(), 200);
    window.root.RequestLayout();
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::ResizableX));
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::ResizableY));
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 50);
}

TEST(YControlRealizeTest, AChildsRequestForALayoutMeasuresAndPlacesItAnew)
{
    // The panel grows to 80 x 60: the window's minimal size becomes 80 x 70, the window 80 x 70,
    // the client below the row at 60.
    Window window(1);
    Panel& panel = *window.panels[0];
    window.root.Realize();
    panel.w = 80;
    panel.h = 60;
    panel.RequestLayout();
    EXPECT_EQ(panel.GetWidth(), 80);
    EXPECT_EQ(panel.GetHeight(), 60);
    EXPECT_EQ(window.root.GetMinimalWidth(), 80);
    EXPECT_EQ(window.root.GetMinimalHeight(), 70);
    EXPECT_EQ(window.root.GetWidth(), 80);
    EXPECT_EQ(window.client->GetY(), 60);
    // Outside a realized window the request measures at once.
    YControl loose;
    Panel* box = new Panel(&loose, 30, 20);
    box->RequestLayout();
    EXPECT_EQ(box->GetMinimalWidth(), 30);
    EXPECT_EQ(box->GetWidth(), 30);
}

TEST(YControlRealizeTest, UpdateLayoutRealizesARootAndLaysOutAChild)
{
    Window window(1);
    window.panels[0]->UpdateLayout(); // not realized: nothing is arranged
    EXPECT_FALSE(window.panels[0]->HasFlag(YControlFlag::Arranged));
    window.root.Realize();
    window.root.StoreSize(100, 100);
    window.root.UpdateLayout();
    EXPECT_EQ(window.client->GetHeight(), 60);
    EXPECT_EQ(window.panels[0]->GetWidth(), 100);
}

TEST(YControlRealizeTest, RestoreSizeRecomputesTheSizeAndKeepsTheLargerWhenAsked)
{
    Window window(1);
    window.root.Realize();
    window.root.SetSize(200, 150);
    window.root.RestoreSize(true);
    EXPECT_EQ(window.root.GetWidth(), 200);
    EXPECT_EQ(window.root.GetHeight(), 150);
    window.root.RestoreSize(false);
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 50);
    EXPECT_TRUE(window.root.HasFlag(YControlFlag::Realized));
}

TEST(YControlRealizeTest, RescalingScalesTheSizeAndArrangesTheWindowAgain)
{
    // 60 x 50 at scale 1, then 1.5: 90 x 75, the client fills 90 x 35 below the row.
    Window window(1);
    window.root.Realize();
    window.root.Rescale(1.0, 1.5);
    EXPECT_EQ(window.root.GetWidth(), 90);
    EXPECT_EQ(window.root.GetHeight(), 75);
    EXPECT_EQ(window.client->GetWidth(), 90);
    EXPECT_EQ(window.client->GetHeight(), 35);
    // And back: the size returns exactly.
    window.root.Rescale(1.5, 1.0);
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 50);
}

TEST(YControlRealizeTest, ResetClientSizesClearsTheAutoSizesOfPlacedControls)
{
    Window window(1);
    window.root.Realize();
    window.root.ResetClientSizes();
    EXPECT_EQ(window.panels[0]->GetWidth(), 0);
    EXPECT_EQ(window.client->GetWidth(), 0);
    EXPECT_EQ(window.root.GetWidth(), 60);
}

/// A window system of the headless system's windows, with a window of a root.
class YControlWindowSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        W::Reset();
        ws = new YWin32WindowSystem;
        windows.SetWindowSystem(ws);
        YWindows::SetInstance(&windows);
    }
    void TearDown() override
    {
        W::Reset();
        YWindows::SetInstance(nullptr);
    }
    /// The native window of a root at (40, 30), realized.
    void Open(YControl& root)
    {
        ws->CreateSystemWindow(&root, YString("Window"), false, YPoint{40, 30}, YSize{root.GetWidth(), root.GetHeight()},
                               false);
        root.SetFlag(YControlFlag::MoveToScreenCenter, false);
        root.Realize();
    }
    YRect Native(YControl& root)
    {
        YRect r;
        ws->GetSystemWindowRect(r, &root);
        return r;
    }

    YWindows windows;
    YWin32WindowSystem* ws = nullptr;
};

TEST_F(YControlWindowSizeTest, AWindowLargerThanTheWorkAreaIsCutToIt)
{
    // The work area is 1920 x 1040 (the monitor less 40 rows). The window realized again at
    // 4000 x 3000 is kept on the screen: its right edge 40 + 3999 beyond the area moves it left,
    // which puts its left edge before the area's, so it starts at (0, 0) and is cut to the area.
    Window window(1);
    Open(window.root);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 99, 79}));
    window.root.SetSize(4000, 3000);
    EXPECT_EQ(window.root.GetWidth(), 1920);
    EXPECT_EQ(window.root.GetHeight(), 1040);
    EXPECT_EQ(Native(window.root), (YRect{0, 0, 1919, 1039}));
    EXPECT_EQ(window.root.GetX(), 0);
    // The window's new size arranged the tree.
    EXPECT_EQ(window.client->GetWidth(), 1920);
    EXPECT_EQ(window.client->GetHeight(), 1000);
}

TEST_F(YControlWindowSizeTest, SetWindowSizeKeepsTheMinimalSizeAndRestoresItFromZero)
{
    Window window(1);
    Open(window.root);
    window.root.SetWindowSize(300, 20);
    EXPECT_EQ(window.root.GetWidth(), 300);
    EXPECT_EQ(window.root.GetHeight(), 50);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 339, 79}));
    EXPECT_EQ(window.client->GetWidth(), 300);
    window.root.SetWindowSize(300, 50); // unchanged: nothing
    EXPECT_EQ(window.root.GetWidth(), 300);
    window.root.SetWindowSize(0, 300);
    EXPECT_EQ(window.root.GetWidth(), 60);
    EXPECT_EQ(window.root.GetHeight(), 50);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 99, 79}));
    // A collapsed window keeps its size.
    window.root.SetCollapsedState(true);
    window.root.SetWindowSize(500, 400);
    EXPECT_EQ(window.root.GetWidth(), 60);
}

TEST_F(YControlWindowSizeTest, AFixedSizeIsTheMinimalSizeAndNotResizable)
{
    Window window(1);
    Open(window.root);
    window.root.SetFixedSize(300, 200);
    EXPECT_EQ(window.root.GetMinimalWidth(), 300);
    EXPECT_EQ(window.root.GetMinimalHeight(), 200);
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::ResizableX));
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::ResizableY));
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 339, 229}));
    // Realized again it keeps the size: nothing detects another minimal size.
    window.root.SetFlag(YControlFlag::MinimalSizeValid, false);
    window.root.Realize();
    EXPECT_EQ(window.root.GetWidth(), 300);
    EXPECT_EQ(window.root.GetMinimalWidth(), 300);
    // A frame drag of the right edge 100 further keeps the fixed width, and applying it changes
    // nothing.
    window.root.SetPosition(40, 30);
    window.root.OnFrameDrag(YPoint{298, 100}, 2, false);
    window.root.ComputeFrameDragRect(YPoint{398, 100});
    const YRect drag = window.root.GetFrameDragRect();
    EXPECT_EQ(drag.right - drag.left + 1, 300);
    window.root.SetWindowSize(drag.right - drag.left + 1, drag.bottom - drag.top + 1);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 339, 229}));
}

TEST_F(YControlWindowSizeTest, ADraggedFrameIsAppliedWithinTheWindowsLimits)
{
    // The window 60 x 50 at (40, 30), maximal 200 x 400: the right edge grabbed 2 inside and
    // dragged to 300 gives 302, cut to 200; the bottom edge grabbed 1 inside dragged to 20 gives
    // 21, raised to the minimal 50.
    Window window(1);
    Open(window.root);
    window.root.SetMaximalSize(200, 400);
    window.root.SetPosition(40, 30);
    window.root.OnFrameDrag(YPoint{58, 49}, 2 | 8, false);
    window.root.ComputeFrameDragRect(YPoint{300, 20});
    const YRect drag = window.root.GetFrameDragRect();
    EXPECT_EQ(drag, (YRect{40, 30, 239, 79}));
    window.root.SetWindowSize(drag.right - drag.left + 1, drag.bottom - drag.top + 1);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 239, 79}));
    EXPECT_EQ(window.client->GetWidth(), 200);
}

TEST_F(YControlWindowSizeTest, TheFirstRealizationCentresTheWindowOnThePrimaryWorkArea)
{
    // 60 x 50 on the work area (0, 0)..(1919, 1039): (959 - 30, 519 - 25) = (929, 494).
    Window window(1);
    ws->CreateSystemWindow(&window.root, YString("Window"), false, YPoint{40, 30}, YSize{60, 50}, false);
    window.root.Realize();
    EXPECT_EQ(Native(window.root), (YRect{929, 494, 988, 543}));
    EXPECT_EQ(window.root.GetX(), 929);
    EXPECT_FALSE(window.root.HasFlag(YControlFlag::MoveToScreenCenter));
    // Once only.
    ws->SetWindowPosition(&window.root, YPoint{5, 6});
    window.root.SetFlag(YControlFlag::MinimalSizeValid, false);
    window.root.Realize();
    EXPECT_EQ(Native(window.root).left, 5);
}

TEST_F(YControlWindowSizeTest, AMaximizedWindowWithoutAMaximizeButtonIsRestored)
{
    Window window(1);
    Open(window.root);
    ws->MaximizeWindow(&window.root);
    ASSERT_TRUE(ws->IsMaximized(&window.root));
    window.root.Realize(); // may stay maximized: the button is there and it is resizable
    EXPECT_TRUE(ws->IsMaximized(&window.root));
    window.root.SetFrameFlags(static_cast<uint8_t>(window.root.GetFrameFlags() & ~0x02));
    window.root.Realize();
    EXPECT_FALSE(ws->IsMaximized(&window.root));
}

TEST_F(YControlWindowSizeTest, APlasticWindowFindsTheSizeOfTheSearch)
{
    // Area 120000, own minimal width 100, on the 1920 x 1040 work area: r = 1040 x 1 / 1040 = 1.
    // A = (100, P0(100) = 1200); B: s = 1040, hB = P0(1040) = 116, wB = P1(116) = 1035.
    // 1: hM = P0(round(1200 + 116) / 2 = 658) = 183, wM = P1(183) = 656; q'(A) = 12 > q'(B) =
    //    1035 / 116 = 8.92: A = (656, 183).
    // 2: hM = P0(299 / 2 = 149) = 806, wM = P1(806) = 149; q'(A) = 656 / 183 = 3.58 <= 8.92:
    //    B = (149, 806).
    // 3: hM = P0(989 / 2 = 494) = 243, wM = P1(243) = 494; q'(A) = 3.58 <= q'(B) = 806 / 149 =
    //    5.41: B = (494, 243).
    // 4: the fourth midpoint is not taken, since q'(B) = 494 / 243 = 2.03 < 3.58: the result is B.
    YPlasticControl root(nullptr, 120000, 100, 0);
    root.SetFlag(YControlFlag::PlasticAdaptSize, true);
    ws->CreateSystemWindow(&root, YString("Plastic"), false, YPoint{0, 0}, YSize{10, 10}, false);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 494);
    EXPECT_EQ(root.GetMinimalHeight(), 243);
    EXPECT_FALSE(root.HasFlag(YControlFlag::Plastic));
    // One search asks 1 for A, 2 for B and 2 per midpoint, of which there are four.
    root.answers = 0;
    int32_t w = 0, h = 0;
    root.FitPlasticSize(w, h);
    EXPECT_EQ(w, 494);
    EXPECT_EQ(h, 243);
    EXPECT_EQ(root.answers, 1 + 2 + 4 * 2);
}

TEST_F(YControlWindowSizeTest, TheScreenSizeIsTheWorkAreaInGuiUnits)
{
    // A window on a 144 DPI primary monitor of a DPI-aware process: 1920 / 1.5 = 1280 and
    // 1040 / 1.5 = 693.3, rounded to 693. Without a window the primary monitor's at scale 1.
    W::SetProcessDpiAwareness(2);
    W::SetMonitorDpi(0, 144);
    YWindows other;
    auto* system = new YWin32WindowSystem;
    other.SetWindowSystem(system);
    YWindows::SetInstance(&other);
    const bool hdpi = YGPUSettings::Get().hdpi;
    YGPUSettings::Get().hdpi = true;
    YControl root;
    root.SetSize(100, 100);
    system->CreateSystemWindow(&root, YString("Window"), false, YPoint{10, 10}, YSize{100, 100}, false);
    system->RealizeWindow(&root);
    ASSERT_DOUBLE_EQ(system->GetWindowScale(&root), 1.5);
    EXPECT_EQ(root.GetScreenSize().width, 1280);
    EXPECT_EQ(root.GetScreenSize().height, 693);
    system->DestroySystemWindow(&root);
    YGPUSettings::Get().hdpi = hdpi;
    YWindows::SetInstance(&windows);
}

TEST_F(YControlWindowSizeTest, RealizingKeepsTheWindowOnTheScreenInSizeSteps)
{
    // With a size step of 8 the realized 60 x 50 window is placed in steps: w = 59 + 8 - (67 mod 8)
    // = 64, h = 49 + 8 - (57 mod 8) = 56; the client fills what the 40 rows of the panel leave.
    windows.sizeStep = 8;
    Window window(1);
    Open(window.root);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 103, 85}));
    EXPECT_EQ(window.root.GetWidth(), 64);
    EXPECT_EQ(window.root.GetHeight(), 56);
    EXPECT_EQ(window.client->GetWidth(), 64);
    EXPECT_EQ(window.client->GetHeight(), 16);
    // A panel grown to 75 wide: realized again, the window is 75 rounded up to 80 wide.
    window.panels[0]->w = 75;
    window.panels[0]->RequestLayout();
    EXPECT_EQ(window.root.GetWidth(), 80);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 119, 85}));
    // With the keep-on-screen switch off a size beyond the work area stays (3000 is a multiple
    // of 8).
    windows.keepOnScreen = false;
    window.root.SetSize(3000, 56);
    EXPECT_EQ(window.root.GetWidth(), 3000);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 40 + 2999, 85}));
}

/// A panel whose minimal size follows its caption: 10 per character wide, 10 + 10 per caption
/// kind high.
class Labelled : public YControl
{
public:
    explicit Labelled(YControl* parent) : YControl(parent, YString("label")) {}
    void GetMinimalSize(int32_t& width, int32_t& height) override
    {
        width = 10 * GetCaptionText().Length();
        height = 10 + 10 * GetCaptionType();
    }
};

/// The frameless style with a window frame of 7 x 5 around a root's content.
class FramedStyle : public FramelessStyle
{
public:
    void GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t) override
    {
        out = control->IsRoot() ? YSize{inner.width + 14, inner.height + 10} : inner;
    }
};

TEST_F(YControlWindowSizeTest, ACaptionChangeMeasuresAndPlacesTheWindowAnew)
{
    // A label row over the 60 x 10 client: "abc" is 30 x 10, so the window is 60 x 20.
    FramelessStyle style;
    YControl root;
    root.SetStyle(&style);
    auto* row = new YSideLayout(root, YSideLayout::kTop);
    auto* label = new Labelled(&root);
    label->SetCaption(YString("abc"), 0);
    row->AddControl(*label);
    root.SetClientControl(new Panel(&root, 60, 10, YControl::kResizeX | YControl::kResizeY));
    Open(root);
    EXPECT_EQ(Native(root), (YRect{40, 30, 99, 49}));
    // Ten characters are 100 wide: the window follows at once.
    label->SetCaption(YString("abcdefghij"), 0);
    EXPECT_EQ(root.GetMinimalWidth(), 100);
    EXPECT_EQ(Native(root), (YRect{40, 30, 139, 49}));
    EXPECT_EQ(root.GetClientControl()->GetWidth(), 100);
    // A caption kind 2 makes the label 30 high: the client moves down to row 30.
    label->SetCaptionType(2);
    EXPECT_EQ(Native(root), (YRect{40, 30, 139, 69}));
    EXPECT_EQ(root.GetClientControl()->GetY(), 30);
    // The root's caption is its window's title.
    root.SetCaption(YString("Compressor"), 0);
    EXPECT_EQ(W::GetWindowText(ws->GetSystemHandle(&root)), u"Compressor");
    ws->DestroySystemWindow(&root);
    root.SetStyle(nullptr);
}

TEST_F(YControlWindowSizeTest, AStyleChangeMeasuresTheWindowWithTheNewFrame)
{
    // Frameless the window is its 60 x 50 content; the framed style adds 2 x 7 and 2 x 5.
    Window window(1);
    Open(window.root);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 99, 79}));
    FramedStyle framed;
    window.root.SetStyle(&framed);
    EXPECT_EQ(window.root.GetMinimalWidth(), 74);
    EXPECT_EQ(window.root.GetMinimalHeight(), 60);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 113, 89}));
    window.root.SetStyle(&window.style);
    EXPECT_EQ(Native(window.root), (YRect{40, 30, 99, 79}));
}

/// The frameless style that records the controls it prepares and gives every control a
/// smallest size of 30 x 25.
class PreparingStyle : public FramelessStyle
{
public:
    void CreateWindowFrame(YControl* control) override { prepared.push_back(control); }
    void GetBorderOverhang(YSize& out, const YControl*) override { out = YSize{30, 25}; }
    std::vector<YControl*> prepared;
};

TEST(YControlStyleTest, TheStylePreparesEachControlAndGivesItsSmallestSize)
{
    PreparingStyle style;
    YControl root;
    root.SetStyle(&style);
    Panel* client = new Panel(&root, 10, 10);
    root.SetClientControl(client);
    style.prepared.clear();
    // Measured: the root first, then its child; the 10 x 10 panel is raised to 30 x 25.
    root.ComputeMinimalSize();
    EXPECT_EQ(style.prepared, (std::vector<YControl*>{&root, client}));
    EXPECT_EQ(client->GetMinimalWidth(), 30);
    EXPECT_EQ(client->GetMinimalHeight(), 25);
    EXPECT_EQ(root.GetMinimalWidth(), 30);
    EXPECT_EQ(root.GetMinimalHeight(), 25);
    // Arranged: each control again, parent first.
    root.SetFlag(YControlFlag::MinimalSizeValid, true);
    root.Realize();
    EXPECT_EQ(style.prepared, (std::vector<YControl*>{&root, client, &root, client}));
    EXPECT_EQ(client->GetWidth(), 30);
    root.SetStyle(nullptr);
}

TEST(YControlMeasureTest, TheLayoutWidthIsTheMinimalOrEffectiveWidthWithTheBorder)
{
    YControl control;
    control.SetMinimalSize(40, 10);
    control.StoreSize(60, 10);
    control.SetLayoutBorder(3, 0);
    control.UpdateBorder();
    EXPECT_EQ(control.MeasureLayoutWidth(), 66);
    control.SetFlag(YControlFlag::Plastic, true);
    EXPECT_EQ(control.MeasureLayoutWidth(), 46);
    EXPECT_FALSE(control.ShowsCollapseButton());
    control.SetFlag(YControlFlag::Collapsable, true);
    EXPECT_TRUE(control.ShowsCollapseButton());
    control.SetFrameFlags(static_cast<uint8_t>(control.GetFrameFlags() & ~0x10));
    EXPECT_FALSE(control.ShowsCollapseButton());
}

TEST(YControlPlacementTest, PlacementSixteenFillsTheCellWhateverTheRatios)
{
    YControl control;
    control.StoreSize(10, 10);
    control.SetLayoutRatio(0, 0);
    control.SetLayoutBorder(2, 1);
    control.UpdateBorder();
    control.SetLayoutPlacement(16);
    control.PlaceInRect({10, 20, 59, 49});
    EXPECT_EQ(control.GetX(), 12);
    EXPECT_EQ(control.GetY(), 21);
    EXPECT_EQ(control.GetWidth(), 46);
    EXPECT_EQ(control.GetHeight(), 28);
}

TEST(YControlPlacementTest, TheLargestMaximalWidthNeverLimitsTheMinimalWidth)
{
    YControl root;
    new Panel(&root, 5000, 10);
    root.SetClientControl(root.GetChild(0));
    root.SetMaximalSize(2147483647, 8);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 5000);
    EXPECT_EQ(root.GetMinimalHeight(), 8);
}

TEST(YControlPlasticTest, WithoutAScreenThePlasticFitIsTheFirstPoint)
{
    // No window system: the search has no proportions and keeps A = (100, 120000 / 100).
    YPlasticControl control(nullptr, 120000, 100, 0);
    int32_t w = 0, h = 0;
    control.FitPlasticSize(w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 1200);
    // A larger given size stays.
    w = 2000;
    h = 5000;
    control.FitPlasticSize(w, h);
    EXPECT_EQ(w, 2000);
    EXPECT_EQ(h, 5000);
}

} // namespace

namespace
{

TEST(YControlBorderTest, TheEffectiveBorderIsTheLargerOfTheLayoutBorderAndTheStyles)
{
    // The table style gives buttons (type 8) the layout border (3, 2).
    YTableStyle style(1.0);
    YControl root;
    root.SetStyle(&style);
    YControl* button = new YControl(&root, YString("button"));
    button->SetControlType(8);
    button->SetLayoutBorder(5, 1);
    button->UpdateBorder();
    EXPECT_EQ(button->GetEffectiveBorderX(), 5);
    EXPECT_EQ(button->GetEffectiveBorderY(), 2);
    // Without a style only the layout border counts.
    root.SetStyle(nullptr);
    button->UpdateBorder();
    EXPECT_EQ(button->GetEffectiveBorderY(), 1);
}

TEST(YControlBorderTest, AClientResizableInBothAxesMakesTheControlResizableWhateverItsLayouts)
{
    YControl root;
    auto* row = new YSideLayout(root, YSideLayout::kTop);
    row->AddControl(*new Panel(&root, 10, 10, YControl::kResizeX | YControl::kResizeY));
    EXPECT_EQ(root.GetResizeMode(), 1);
    Panel* client = new Panel(&root, 10, 10, YControl::kResizeY);
    root.SetClientControl(client);
    // A client with only one axis does not count: the layouts' answer stays.
    EXPECT_EQ(root.GetResizeMode(), 1);
    client->mode = YControl::kResizeX | YControl::kResizeY;
    EXPECT_EQ(root.GetResizeMode(), 3);
    client->SetVisible(false);
    EXPECT_EQ(root.GetResizeMode(), 1);
}

} // namespace
