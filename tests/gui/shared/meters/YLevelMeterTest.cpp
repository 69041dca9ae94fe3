#include "gui/shared/meters/YLevelMeter.h"

#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/shared/meters/YTextControl.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YPanel.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// Bar meters in a window of the test style, their source fed on a thread of its own as the
// audio thread feeds it, refreshed and painted on the test's thread.

namespace
{
constexpr uint32_t kBarColour = 0x20C040u, kHotColour = 0xE02010u; // colours 1 and 2

// A control's client rectangle in its window.
YRect InWindow(const YControl& control)
{
    const YRect r = control.GetClientRect();
    const int32_t x = control.GetWindowX(), y = control.GetWindowY();
    return YRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

template <typename Source, typename Meter> struct MeterBench
{
    explicit MeterBench(int32_t rows, uint8_t flags = YTimeGraph::kValueButton)
        : source(graph.AddSource(std::make_unique<Source>("Source"))),
          meter(graph.AddDisplay(std::make_unique<Meter>(YString("Input"))))
    {
        graph.m_maxChannels = rows;
        graph.m_meterFlags = flags;
        w.style.SetPaletteColor(1, YColor(0xFF000000u | kBarColour));
        w.style.SetPaletteColor(2, YColor(0xFF000000u | kHotColour));
        for (int32_t metric : {29, 30, 31, 32, 33})
            w.style.SetMetric(metric, 0);
        w.style.SetMetric(29, 1);
        w.style.SetMetric(31, 256); // no background bar
        w.style.SetMetric(4, 0);    // no gaps between the panel's parts
        meter.SetMeterSource(&source);
        graph.SetChannels(2, 1000.0);
        panel = meter.CreateGUI(&w.window);
        YStandardWindow::Place(*panel, 0, 0, 120, 140);
        w.Open(120, 140);
    }

    // Feeds blocks of the two channels' values on another thread, one after the other.
    void Feed(const std::vector<std::pair<float, float>>& blocks, int32_t count = 100)
    {
        std::thread audio([&] {
            std::vector<float> left(count), right(count);
            for (const auto& [l, r] : blocks)
            {
                std::fill(left.begin(), left.end(), l);
                std::fill(right.begin(), right.end(), r);
                source.InputChannel(0, left.data(), count);
                source.InputChannel(1, right.data(), count);
            }
        });
        audio.join();
    }

    // The painted height of a strip's bars: rows of the strip's middle column that differ from its
    // unlit end (the top for rising bars, the bottom for hanging ones).
    int32_t LitRows(int32_t row, bool hanging = false)
    {
        const YRect r = InWindow(*meter.GetStrip(row));
        const int32_t x = (r.left + r.right) / 2;
        const uint32_t unlit = w.Pixel(x, hanging ? r.bottom : r.top);
        int32_t lit = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            lit += w.Pixel(x, y) != unlit;
        return lit;
    }

    YTimeGraph graph;
    YStandardWindow w;
    Source& source;
    Meter& meter;
    YPanel* panel = nullptr;
};

std::string Text(YButton* button)
{
    return YStandardWindow::Narrow(button->GetCaptionHandle()->GetText());
}
} // namespace

TEST(YLevelMeterTest, StripsShowTheLevelsTheAudioThreadFed)
{
    MeterBench<YLevelSource, YLevelMeter> b(2);
    b.meter.OnMenuCommand(YMeter::kMaximumItem); // from the maximum to the held peak
    ASSERT_FALSE(b.meter.displayMaximum);
    ASSERT_EQ(b.meter.GetRowCount(), 2);
    EXPECT_EQ(b.meter.GetStrip(0)->GetName(), YString("Channel0"));
    ASSERT_NE(b.meter.GetValueButton(), nullptr);
    // Half scale on the left, a quarter on the right, then the left steps down to a tenth: its
    // peak stays at half for two seconds.
    b.Feed({{0.5f, 0.25f}, {0.1f, 0.25f}});
    b.meter.Update();
    EXPECT_DOUBLE_EQ(b.meter.GetBar(0).ownEnd, static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(b.meter.GetBar(1).ownEnd, 0.25);
    EXPECT_DOUBLE_EQ(b.meter.GetTick(0).ownStart, 0.5);
    EXPECT_DOUBLE_EQ(b.meter.GetTick(0).ownEnd, 0.5 + 1e-5);
    EXPECT_DOUBLE_EQ(b.meter.GetBar(0).threshold, 8.0 / 9.0);
    EXPECT_EQ(Text(b.meter.GetValueButton()), "-6.02");

    b.w.Paint();
    b.w.SavePng("level_meter");
    const YRect client = b.meter.GetStrip(0)->GetClientRect();
    const int32_t height = client.bottom - client.top + 1;
    // The bar (0..v) and the one-pixel tick at the peak.
    EXPECT_NEAR(b.LitRows(0), 0.1 * height + 1, 1.5);
    EXPECT_NEAR(b.LitRows(1), 0.25 * height + 1, 1.5);

    // The maximum shown instead of the peak; the loud block past its hold shows the maximum only.
    b.meter.OnMenuCommand(YMeter::kMaximumItem);
    b.Feed(std::vector<std::pair<float, float>>(20, {0.01f, 0.01f}));
    b.meter.Update();
    EXPECT_DOUBLE_EQ(b.meter.GetTick(0).ownStart, static_cast<double>(0.01f));
    EXPECT_EQ(Text(b.meter.GetValueButton()), "-6.02");
    b.meter.OnMenuCommand(YMeter::kMaximumItem);
    b.meter.Update();
    EXPECT_EQ(Text(b.meter.GetValueButton()), "-40.0");
}

TEST(YLevelMeterTest, AClickOnTheValueButtonResetsTheMeters)
{
    MeterBench<YLevelSource, YLevelMeter> b(2);
    b.Feed({{0.5f, 0.5f}});
    const YRect button = InWindow(*b.meter.GetValueButton());
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.source.GetMaximum(), 0.0);
    EXPECT_EQ(b.source.GetPeak(), 0.0);

    b.Feed({{0.5f, 0.5f}});
    b.w.Wait(1000);
    b.w.Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    EXPECT_EQ(b.source.GetMaximum(), 0.0);
}

TEST(YLevelMeterTest, PerChannelTextsRowsAndLayoutShares)
{
    MeterBench<YLevelSource, YLevelMeter> b(3, YTimeGraph::kValueButton | YTimeGraph::kChannelValues |
                                                   YTimeGraph::kSilenceStyle | YTimeGraph::kHorizontalBars);
    // Per-channel buttons take the place of the overall one; rows beyond the channels are hidden.
    EXPECT_EQ(b.meter.GetValueButton(), nullptr);
    ASSERT_EQ(b.meter.GetRowCount(), 3);
    EXPECT_TRUE(b.meter.GetStrip(1)->IsVisible());
    EXPECT_FALSE(b.meter.GetStrip(2)->IsVisible());
    EXPECT_EQ(b.panel->GetLayoutRatioY(), 100);
    b.Feed({{0.5f, 0.0f}});
    b.meter.Update();
    EXPECT_EQ(Text(b.meter.GetStrip(0)->GetCaptionButton()), "-6.02 dB");
    EXPECT_EQ(Text(b.meter.GetStrip(1)->GetCaptionButton()), "silence");
    b.w.Paint();
    b.w.SavePng("level_meter_horizontal");

    b.source.SetDisplayChannels(8);
    b.meter.SetShape(3, 1000.0);
    EXPECT_EQ(b.panel->GetLayoutRatioY(), 150);
    EXPECT_TRUE(b.meter.GetStrip(2)->IsVisible());
}

TEST(YLevelMeterTest, AReductionMeterHangsFromTheTop)
{
    MeterBench<YReductionSource, YReductionMeter> b(2);
    b.Feed({{0.5f, 1.0f}});
    b.meter.Update();
    // Gain 0.5 on one decade: log10(0.5) + 1; no reduction puts the bar above the strip.
    const double position = std::log10(0.5) + 1.0;
    EXPECT_NEAR(b.meter.GetBar(0).ownStart, position, 1e-7);
    EXPECT_DOUBLE_EQ(b.meter.GetBar(0).ownEnd, 1.01);
    EXPECT_DOUBLE_EQ(b.meter.GetBar(1).ownStart, 1.01);
    EXPECT_EQ(b.meter.GetBar(0).sources[0], 2);
    EXPECT_DOUBLE_EQ(b.meter.GetBar(0).threshold, 0.5);
    b.w.Paint();
    b.w.SavePng("reduction_meter");
    const YRect client = b.meter.GetStrip(0)->GetClientRect();
    const int32_t height = client.bottom - client.top + 1;
    EXPECT_NEAR(b.LitRows(0, true), (1.0 - position) * height, 1.5);
    EXPECT_EQ(b.LitRows(1, true), 0);
}

TEST(YLevelMeterTest, ANewModelWaitsHiddenAndShowsTheMaximumWhoseStoredDefaultIsOff)
{
    YLevelMeter first(YString("Input"));
    YLevelMeter second(YString("Input"));
    EXPECT_EQ(first.channelCount, 2);
    EXPECT_FALSE(first.visible);
    EXPECT_TRUE(first.displayMaximum);
    EXPECT_FALSE(first.displayMaximumDefault);
    EXPECT_TRUE(first.showTwoColorBars);
    EXPECT_FALSE(first.showThreeColorBars);
    EXPECT_DOUBLE_EQ(first.lowerThreshold, 0.5);
    EXPECT_DOUBLE_EQ(first.upperThreshold, 8.0 / 9.0);
    EXPECT_EQ(first.GetPanel(), nullptr);
    EXPECT_EQ(first.GetRowCount(), 0);
    EXPECT_EQ(first.GetMeterSource(), nullptr);
    // The section's reduction meter is shown at once with the held peak.
    const YReductionMeter reduction(YString("GR"));
    EXPECT_TRUE(reduction.visible);
    EXPECT_FALSE(reduction.displayMaximum);
    EXPECT_DOUBLE_EQ(reduction.lowerThreshold, 0.25);
    EXPECT_DOUBLE_EQ(reduction.upperThreshold, 0.5);

    // Two models of one name are independent, events included.
    int32_t calls = 0;
    struct Counter : YEventListener
    {
        int32_t* calls;
        void On(YControlEventArgs&) { ++*calls; }
    } counter;
    counter.calls = &calls;
    first.contextEvent.AddListener(&counter, &Counter::On);
    first.OnMenuCommand(YMeter::kMaximumItem);
    EXPECT_FALSE(first.displayMaximum);
    EXPECT_TRUE(second.displayMaximum);
    EXPECT_EQ(second.contextEvent.GetHandlerCount(), 0);
    EXPECT_EQ(first.contextEvent.GetHandlerCount(), 1);
}

TEST(YLevelMeterTest, TheMaximumItemAndItsSetting)
{
    YLevelSource source("Source");
    YLevelMeter meter(YString("Input"));
    YControl root(nullptr, YString("Root"));
    YMenu menu(&root, YString("menu"));
    meter.AddMenuItems(menu);
    EXPECT_EQ(menu.GetItemCount(), 0) << "no source, no item";
    meter.SetMeterSource(&source);
    meter.AddMenuItems(menu);
    meter.OnMenuCommand(YMeter::kMaximumItem);
    meter.AddMenuItems(menu);
    ASSERT_EQ(menu.GetItemCount(), 2);
    EXPECT_EQ(menu.GetItem(0).GetName(), YString("Maximum value"));
    EXPECT_EQ(menu.GetItem(0).GetIcon(), 93);
    EXPECT_EQ(menu.GetItem(1).GetIcon(), 92);
    EXPECT_FALSE(meter.OnMenuCommand(7));

    // Off is the stored default: nothing is written for it, and a setting without the attribute
    // reads as off.
    YXMLNode cleared(nullptr, YString("InputM"));
    meter.Store(YStoreContext{YStoreContext::kSave, &cleared});
    EXPECT_EQ(cleared.GetAttributeCount(), 0);
    meter.OnMenuCommand(YMeter::kMaximumItem);
    YXMLNode node(nullptr, YString("InputM"));
    meter.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("DisplayMaximum")));
    meter.Store(YStoreContext{0, &cleared});
    EXPECT_FALSE(meter.displayMaximum);
    meter.Store(YStoreContext{0, &node});
    EXPECT_TRUE(meter.displayMaximum);
}
