#include "gui/shared/meters/YMeterGroup.h"

#include "gui/menus/YMenu.h"
#include "gui/shared/meters/YHistoryMeter.h"
#include "gui/shared/meters/YLevelMeter.h"
#include "gui/shared/meters/YTextControl.h"
#include "gui/standard/YPanel.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// A gain-reduction meter group as a module's display builds it: made, handed to a time graph,
// fed through the group from another thread, and its bar meter's menu opened by a right click.

namespace
{
using W = YHeadlessWindows;

struct GroupBench
{
    GroupBench() { group.CreateReductionMeters(YString("Reduction"), YString("History")); }
    // Into the graph, which then gives its participants their shape as at activation.
    void Add()
    {
        group.AddTo(graph);
        graph.SetChannels(2, 1000.0);
    }
    // Whatever the group forwards, fed on a thread of its own.
    template <typename F> void OnAudioThread(F feed)
    {
        std::thread audio(feed);
        audio.join();
    }
    double Peak(int32_t channel) { return group.GetSource()->GetChannelPeak(channel); }

    YTimeGraph graph;
    YMeterGroup group;
};
} // namespace

TEST(YMeterGroupTest, TheGroupMakesTheReductionSetAndHandsItToTheGraph)
{
    GroupBench b;
    ASSERT_NE(dynamic_cast<YReductionSource*>(b.group.GetSource()), nullptr);
    ASSERT_NE(dynamic_cast<YReductionMeter*>(b.group.GetBarMeter()), nullptr);
    EXPECT_EQ(b.group.GetBarMeter()->GetMeterSource(), b.group.GetSource());
    EXPECT_EQ(b.group.GetHistoryMeter()->GetMeterSource(), b.group.GetSource());
    EXPECT_FLOAT_EQ(b.group.GetHistoryMeter()->fillAlpha, 0.5f);
    EXPECT_EQ(b.group.GetHistoryMeter()->lineWidth, 1);

    // Until the three are in a graph the settings wait.
    b.group.SetVisible(false);
    b.group.SetFirstText(YString("early"));
    EXPECT_TRUE(b.group.GetBarMeter()->visible);
    EXPECT_TRUE(b.group.GetBarMeter()->firstText.IsEmpty());

    b.Add();
    EXPECT_EQ(b.group.GetSource()->m_owner, &b.graph);
    EXPECT_EQ(b.group.GetBarMeter()->m_owner, &b.graph);
    EXPECT_EQ(b.group.GetHistoryMeter()->m_owner, &b.graph);
    b.group.SetVisible(false);
    b.group.SetColor(YColor::FromRGBA(1, 2, 3));
    b.group.SetFirstText(YString("In"));
    EXPECT_FALSE(b.group.GetBarMeter()->visible);
    EXPECT_FALSE(b.group.GetHistoryMeter()->visibleDefault);
    EXPECT_EQ(b.group.GetHistoryMeter()->colourDefault, YColor::FromRGBA(1, 2, 3));
    EXPECT_TRUE(b.group.GetHistoryMeter()->firstText == YString("In"));
    // The graph owns them now: forgetting leaves them to it (ASan would see a double delete).
    b.group.Forget();
    EXPECT_EQ(b.group.GetSource(), nullptr);
}

TEST(YMeterGroupTest, AudioReachesTheSourceOnlyWhileAMeterIsActiveAndWithoutHeapCalls)
{
    GroupBench b;
    b.Add();
    // The last channel runs the source's block.
    std::vector<float> block(64, 0.5f);
    auto both = [&] {
        b.group.InputChannel(0, block.data(), 64);
        b.group.InputChannel(1, block.data(), 64);
    };
    b.OnAudioThread(both);
    EXPECT_FLOAT_EQ(b.Peak(0), 1.0f) << "a graph without its display records nothing";

    b.graph.m_attached = true;
    int64_t heapCalls = -1;
    b.OnAudioThread([&] {
        YAllocationCounter heap;
        // 150 samples of one value go in as pieces of at most 64, each running a block.
        b.group.InputChannel(0, block.data(), 64);
        b.group.InputConstant(1, 0.25f, 150);
        heapCalls = heap.HeapCalls();
    });
    EXPECT_EQ(heapCalls, 0);
    EXPECT_FLOAT_EQ(b.Peak(0), 0.5f);
    EXPECT_FLOAT_EQ(b.Peak(1), 0.25f);

    // Disabled meters: the history no longer records in static mode.
    ASSERT_TRUE(b.graph.IsSourceActiveStatic(*b.group.GetHistoryMeter()));
    b.group.SetEnabled(false);
    EXPECT_FALSE(b.graph.IsSourceActiveStatic(*b.group.GetHistoryMeter()));
    EXPECT_FALSE(b.group.GetBarMeter()->m_enabled);
}

TEST(YMeterGroupTest, ARightClickOnTheBarMeterOpensItsMenuAndTheChoiceReachesTheMeter)
{
    GroupBench b;
    b.Add();
    YStandardWindow w;
    YPanel* panel = b.group.GetBarMeter()->CreateGUI(&w.window);
    YStandardWindow::Place(*panel, 0, 0, 120, 140);
    w.Open(120, 140);
    const YTextControl& strip = *b.group.GetBarMeter()->GetStrip(0);
    w.RightClick(strip.GetWindowX() + 2, strip.GetWindowY() + 2);
    YMenu* const menu = b.group.GetMenu();
    ASSERT_NE(menu, nullptr) << "the strip's right click opens the group's menu";
    YHeadlessDesktop::Pump();
    ASSERT_EQ(menu->GetItemCount(), 1) << "\"Maximum value\"";
    const YRect r = menu->GetItemRect(0);
    const W::HWND handle = w.desktop.Handle(*menu);
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    W::InjectMouse(handle, W::WM_MOUSEMOVE, x, y);
    W::InjectMouse(handle, W::WM_LBUTTONDOWN, x, y);
    W::InjectMouse(handle, W::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    EXPECT_TRUE(b.group.GetBarMeter()->displayMaximum);
}
