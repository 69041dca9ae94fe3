#include "gui/shared/meters/YHistoryMeter.h"
#include "gui/shared/meters/YTimeGraphLayers.h"

#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// History traces in a stand-in graph editor: a level source on a time graph of one sample per
// pixel, fed on a thread of its own; the trace meter reads its history on the test's thread and
// its layer paints into the editor's window.

namespace
{
constexpr uint32_t kBlack = 0x000000u;

// The stand-in graph editor: its plot rectangle inset by 10 pixels, its layers painted over black.
class GraphEditor : public YControl, public YGraphLayerOwner
{
public:
    explicit GraphEditor(YControl* parent) : YControl(parent, YString("graph")) {}
    YControl* GetGraphControl() const noexcept override { return const_cast<GraphEditor*>(this); }
    void Place(int32_t width, int32_t height)
    {
        SetGraphRect(YRect{10, 10, width - 11, height - 11});
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            GetLayer(i)->UpdateMapping(*this);
    }
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, YColor(0xFF000000u), 12);
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            if (GetLayer(i)->HasFlag(YGraphLayer::kVisible))
                GetLayer(i)->Paint(*this, drawer);
    }
};

// A plot of 50 x 40 pixels at (10, 10).
struct Bench
{
    static constexpr int32_t kWidth = 70, kHeight = 60;

    Bench()
        : source(graph.AddSource(std::make_unique<YLevelSource>("Level"))),
          meter(graph.AddListener(std::make_unique<YTraceMeter>(YString("Level"))))
    {
        graph.m_secondsPerPixel = 0.001;
        graph.SetChannels(1, 1000.0);
        meter.SetMeterSource(&source);
        meter.colour = YColor::FromRGBA(255, 255, 255, 255);
        meter.alpha = 1.0f;
        meter.fillAlpha = 0.0f;
        w.style.SetPaletteColor(1, YColor::FromRGBA(255, 255, 255, 255));
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        editor->Place(kWidth, kHeight);
        meter.AttachToGraph(*editor);
        meter.UpdateAppearance();
    }

    void Feed(const std::vector<float>& values)
    {
        std::thread audio([&] { source.InputChannel(0, values.data(), static_cast<int32_t>(values.size())); });
        audio.join();
    }

    // The painted row of the trace in a column of the plot (-1: none).
    int32_t TraceRow(int32_t x)
    {
        for (int32_t y = 10; y <= 49; ++y)
            if ((w.Pixel(x, y) & 0xFF) > 0x80)
                return y;
        return -1;
    }

    YTimeGraph graph;
    YStandardWindow w;
    GraphEditor* editor = new GraphEditor(&w.window);
    YLevelSource& source;
    YTraceMeter& meter;
};
} // namespace

TEST(YHistoryMeterTest, TheTraceDrawsTheNewestValueOfEveryPixel)
{
    Bench b;
    b.meter.Update();
    ASSERT_EQ(b.source.GetHistoryLength(), 50) << "one value per pixel of the plot";
    // 100 values in a 50-pixel history: the ring keeps the newest 50; a static ring is drawn by
    // place, so the step from 0.25 to 0.75 at value 75 shows at pixel 25.
    std::vector<float> values(100, 0.25f);
    std::fill(values.begin() + 75, values.end(), 0.75f);
    b.Feed(values);
    b.meter.Update();
    const YAlignedArray<float, 0>& drawn = b.meter.GetLayer().GetValues();
    ASSERT_EQ(drawn.Count(), 50);
    EXPECT_EQ(drawn[24], 0.25f);
    EXPECT_EQ(drawn[25], 0.75f);
    b.w.Paint();
    b.w.SavePng("history_trace");
    // y = bottom - v x (height - 1) on the plot's 40 rows: 0.25 at row 39.25, 0.75 at row 19.75.
    EXPECT_NEAR(b.TraceRow(10 + 10), 49 - 0.25 * 39, 1.5);
    EXPECT_NEAR(b.TraceRow(10 + 40), 49 - 0.75 * 39, 1.5);

    // Rolling: oldest first from the write position.
    b.graph.m_timeGraphStatic = false;
    b.Feed(std::vector<float>(10, 1.0f));
    b.meter.Update();
    EXPECT_EQ(b.meter.GetLayer().GetValues()[49], 1.0f);
    EXPECT_EQ(b.meter.GetLayer().GetValues()[39], 0.75f);
}

TEST(YHistoryMeterTest, MoreValuesThanPixelsDrawTheNewest)
{
    Bench b;
    // The source keeps 100 values for a plot of 50: the newest 50 are drawn.
    b.meter.Update(100);
    std::vector<float> values(100);
    for (int32_t i = 0; i < 100; ++i)
        values[i] = i < 90 ? 0.0f : 1.0f;
    b.Feed(values);
    b.meter.Update(100);
    b.w.Paint();
    const YDoublePointArray& points = b.meter.GetLayer().GetPoints();
    ASSERT_EQ(points.Count(), 50);
    EXPECT_DOUBLE_EQ(points[0].x, 10.0);
    EXPECT_DOUBLE_EQ(points[39].y, b.meter.GetLayer().GetYMapping().ToPixel(0.0));
    EXPECT_DOUBLE_EQ(points[40].y, b.meter.GetLayer().GetYMapping().ToPixel(1.0));

    // 25 values spread 2 pixels apart; an empty history is one point 0 at the left edge.
    b.meter.Update(25);
    b.w.Paint();
    EXPECT_EQ(b.meter.GetLayer().GetPoints().Count(), 25);
    EXPECT_DOUBLE_EQ(b.meter.GetLayer().GetPoints()[1].x, 12.0);
    b.meter.Update(0);
    b.w.Paint();
    ASSERT_EQ(b.meter.GetLayer().GetPoints().Count(), 1);
    EXPECT_DOUBLE_EQ(b.meter.GetLayer().GetPoints()[0].x, 10.0);
}

TEST(YHistoryMeterTest, TheCursorStripFadesInUpToTheWritePositionAndTheGuidesStandAtTheirValues)
{
    Bench b;
    YTimeGraphLayers layers(b.graph);
    layers.AttachTo(*b.editor);
    b.editor->Place(Bench::kWidth, Bench::kHeight);
    b.w.style.SetPaletteColor(2, YColor::FromRGBA(0, 255, 0));
    auto red = [&](int32_t x) { return int32_t((b.w.Pixel(x, 30) >> 16) & 0xFF); };

    // A cursor at 0: the strip's right edge on the plot's left edge (10), painted without a clip
    // guard over the 5 columns left of it; white at alpha 255 ends at ((255 + 1) x 120) >> 8.
    b.w.Paint();
    b.w.SavePng("time_graph_cursor");
    // Over black the blend gives 119 of the strip's 120.
    EXPECT_NEAR(red(10), 120, 1);
    EXPECT_EQ(red(5), 0);
    EXPECT_EQ(red(11), 0);
    for (int32_t x = 6; x <= 10; ++x)
        EXPECT_GT(red(x), red(x - 1)) << "fades in towards the cursor at " << x;

    // The guides start at 1.0 (0 dB), on the plot's top row, in the style's colour 2.
    for (int32_t i = 0; i < YTimeGraph::kGuideCount; ++i)
    {
        ASSERT_EQ(layers.GetGuide(i).GetValue(), &b.graph.m_guides[i]);
        EXPECT_EQ(*layers.GetGuide(i).GetValue(), 1.0);
    }
    EXPECT_GE((b.w.Pixel(30, 10) >> 8) & 0xFF, 240u);
    EXPECT_LT((b.w.Pixel(30, 10) >> 16) & 0xFF, 16u);
    YString text;
    layers.GetGuide(0).FormatValue(text, *b.editor, 1.0);
    EXPECT_TRUE(text == AmplitudeToDecibelText(1.0));

    // The cursor follows the static history's write position before a paint.
    b.meter.Update();
    b.Feed(std::vector<float>(30, 0.0f));
    layers.Update();
    EXPECT_EQ(layers.GetCursor().cursorPosition, b.graph.m_staticWritePosition);
    b.w.Paint();
    EXPECT_NEAR(red(10 + layers.GetCursor().cursorPosition), 120, 1);

    // A layer colour of alpha 1 gives a strip of alpha 0 at both ends: nothing shows.
    layers.GetCursor().SetOwnColor(YColor(0x01FFFFFFu));
    b.w.Paint();
    for (int32_t x = 5; x <= 11; ++x)
        EXPECT_EQ(red(x + layers.GetCursor().cursorPosition), 0) << x;

    // Holding stops the recording: the trace's source is no longer fed, until the hold ends.
    b.graph.m_attached = true;
    ASSERT_TRUE(b.graph.IsSourceActiveStatic(b.meter));
    layers.SetHold(true);
    EXPECT_TRUE(layers.GetCursor().hold);
    EXPECT_FALSE(b.graph.IsSourceActiveStatic(b.meter));
    layers.SetHold(false);
    EXPECT_TRUE(b.graph.IsSourceActiveStatic(b.meter));
}

TEST(YHistoryMeterTest, TheColourFollowsTheStyleAndTheSettingsAreStored)
{
    struct Case
    {
        YColor meter, style, shown;
    };
    const Case cases[] = {
        {YColor::FromRGBA(200, 0, 0), YColor::FromRGBA(60, 10, 0), YColor::FromRGBA(128, 0, 0)},
        {YColor::FromRGBA(200, 0, 0), YColor::FromRGBA(0, 200, 0), YColor::FromRGBA(200, 0, 0)},
        {YColor::FromRGBA(200, 0, 0), YColor::FromRGBA(0, 0, 255), YColor::FromRGBA(255, 0, 0)},
        {YColor::FromRGBA(0, 0, 0), YColor::FromRGBA(140, 0, 0), YColor::FromRGBA(140, 140, 140)},
        {YColor::FromRGBA(0, 0, 0), YColor::FromRGBA(100, 0, 0), YColor::FromRGBA(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Bench b;
        b.w.style.SetPaletteColor(1, c.style);
        b.meter.colour = c.meter;
        b.meter.UpdateAppearance();
        EXPECT_EQ(b.meter.GetLayer().GetOwnColor(), c.shown) << std::hex << c.meter.Value() << " " << c.style.Value();
    }

    Bench b;
    b.graph.m_enabled = false;
    b.meter.UpdateAppearance();
    EXPECT_FALSE(b.meter.GetLayer().HasFlag(YGraphLayer::kVisible)) << "a disabled graph hides the trace";

    YXMLNode node(nullptr, YString("LevelT"));
    b.meter.colour = YColor::FromRGBA(1, 2, 3, 4);
    b.meter.colourStored = false;
    b.meter.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_FALSE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Color")));
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Alpha")));
    b.meter.colourStored = true;
    node.SetAttribute(YXMLAttributeKey::FromLiteral("Color"), YVariant(YString("102030")));
    b.meter.Store(YStoreContext{0, &node});
    EXPECT_EQ(b.meter.colour, YColor::FromRGBA(0x10, 0x20, 0x30, 255));
    EXPECT_FLOAT_EQ(b.meter.alpha, 1.0f);
    node.SetAttribute(YXMLAttributeKey::FromLiteral("Color"), YVariant(YString("10203040")));
    b.meter.Store(YStoreContext{0, &node});
    EXPECT_EQ(b.meter.colour, YColor::FromRGBA(0x10, 0x20, 0x30, 0x40));
}

TEST(YHistoryMeterTest, TheGuiResizesTheHistoryWhileAudioRuns)
{
    Bench b;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> heapCalls{0}, blocks{0};
    std::thread audio([&] {
        std::vector<float> block(256, 0.5f);
        YAllocationCounter heap;
        while (!stop.load())
        {
            b.source.InputChannel(0, block.data(), 64 + static_cast<int32_t>(blocks.load() % 3) * 64);
            blocks.fetch_add(1);
        }
        heapCalls.store(heap.HeapCalls());
    });
    for (int32_t round = 0; round < 300 || blocks.load() < 3000; ++round)
    {
        b.meter.Update(1 + (round * 53) % 700);
        if (round % 10 == 0)
        {
            b.graph.m_secondsPerPixel = 0.001 * (1 + round % 4);
            b.graph.SetSampleRate(1000.0);
            b.w.Paint();
        }
        for (const float v : b.meter.GetLayer().GetValues())
            ASSERT_TRUE(v == 0.0f || v == 0.5f) << v;
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(heapCalls.load(), 0);
}
