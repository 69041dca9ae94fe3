#include "editor/displays/YCompressorGraphs.h"

#include "editor/graphs/YGraphEditor.h"
#include "tests/editor/detail/YLayerPixels.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The compressor module's graphs in a graph editor, fed by blocks through the host's road: the
// transfer curve follows the processors' values, the level markers the channels' levels.

namespace
{

struct Bench
{
    YCompressorModuleHost host;
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("Transfer"));
    std::unique_ptr<YCompressorGraphs> graphs;

    Bench()
    {
        YStandardWindow::Place(*editor, 0, 0, 420, 420);
        w.Open(420, 420);
        editor->Arrange();
        graphs = std::make_unique<YCompressorGraphs>(host.Module());
        graphs->Attach(*editor);
        host.SetValue("Follower 1 - Link channels", host.Module().m_followers[0].m_linkChannels, 0.0);
    }
    // Blocks of a square wave of amplitude a on the left and b on the right: the follower settles
    // at the amplitudes.
    void Play(int32_t blocks, float a, float b)
    {
        for (int32_t k = 0; k < blocks; ++k)
        {
            for (int32_t i = 0; i < host.blockFrames; ++i)
            {
                const float sign = (i / 32) % 2 == 0 ? 1.0f : -1.0f;
                host.in[0][static_cast<std::size_t>(i)] = sign * a;
                host.in[1][static_cast<std::size_t>(i)] = sign * b;
            }
            host.Run();
        }
    }
    // The window pixels of graph coordinates (both axes 0..1).
    double PixelX(double x) const { return editor->GetWindowX() + editor->MapToPixelX(x); }
    double PixelY(double y) const { return editor->GetWindowY() + editor->MapToPixelY(y); }
    YRect Plot() const { return YLayerPixels::Plot(*editor); }
    // Per plot column, the mean row of the pixels the layer paints (NaN where it paints none).
    std::vector<double> LayerRows(YGraphLayer& layer)
    {
        std::vector<double> rows;
        for (const YLayerPixels::Column& c : YLayerPixels::Columns(w, *editor, layer))
            rows.push_back(c.mean);
        return rows;
    }
};

// The hard-knee curve as the graph shows it: identity up to the threshold t (square root of its
// amplitude), then a straight segment to the output at 0 dB input, T + (0 - T) / R dB.
double HardKneeCurve(double x, double thresholdDb, double ratio)
{
    const double t = std::sqrt(FromDb(thresholdDb));
    const double top = std::sqrt(FromDb(thresholdDb - thresholdDb / ratio));
    return x <= t ? x : t + (x - t) / (1.0 - t) * (top - t);
}

} // namespace

// Thresholds, ratios and knees set by the host move the curve: every column of the plot shows it at
// the row the curve's formula gives; a knee rounds the corner below the hard one and leaves the
// curve alone away from the threshold.
TEST(YCompressorGraphs, TransferCurveFollowsTheProcessors)
{
    struct Case
    {
        double thresholdDb, ratio, knee;
    };
    const Case cases[] = {{-24, 4, 0}, {-12, 2, 0}, {-36, 10, 0}, {-24, 4, 0.5}, {-24, 4, 1.0}};
    Bench b;
    YMultiFollowerCompressorModule& m = b.host.Module();
    double previousCorner = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.thresholdDb << " dB " << c.ratio << ":1 knee " << c.knee);
        b.host.SetValue("Processor 1 - Threshold", m.m_processors[0].m_threshold, std::sqrt(FromDb(c.thresholdDb)));
        b.host.SetValue("Processor 1 - Ratio", m.m_processors[0].m_ratio, c.ratio);
        b.host.SetValue("Processor 1 - Knee size", m.m_processors[0].m_knee, c.knee);
        b.Play(1, 0.0f, 0.0f);
        const std::vector<double> rows = b.LayerRows(b.graphs->GetTransferGraph());
        const YRect p = b.Plot();
        const double t = std::sqrt(FromDb(c.thresholdDb));
        int32_t checked = 0;
        for (int32_t x = p.left + 1; x < p.right; ++x)
        {
            const double gx = (x - b.PixelX(0)) / (b.PixelX(1) - b.PixelX(0));
            if (c.knee > 0 && gx > 0.5 * t && gx < 2 * t)
                continue;
            const double expected = b.PixelY(HardKneeCurve(gx, c.thresholdDb, c.ratio));
            const double drawn = rows[static_cast<std::size_t>(x - p.left)];
            ASSERT_FALSE(std::isnan(drawn)) << "column " << x;
            EXPECT_NEAR(drawn, expected, 1.5) << "column " << x << " at " << gx;
            ++checked;
        }
        EXPECT_GT(checked, (p.right - p.left) / 2);
        if (c.knee > 0)
        {
            const int32_t corner = static_cast<int32_t>(std::lround(b.PixelX(t)));
            const double drawn = rows[static_cast<std::size_t>(corner - p.left)];
            EXPECT_GT(drawn, b.PixelY(t) + 2) << "the knee lies below the hard corner";
            EXPECT_GT(drawn, previousCorner) << "a wider knee rounds more";
            previousCorner = drawn;
        }
        b.w.SavePng("compressor-transfer-" + std::to_string(static_cast<int32_t>(-c.thresholdDb)) + "dB-" +
                    std::to_string(static_cast<int32_t>(c.ratio)) + "-knee" +
                    std::to_string(static_cast<int32_t>(c.knee * 10)));
    }
}

// The level markers stand at each channel's level (the square root of the amplitude it settled
// at); two equal levels share one column, a silent module and levels off the view draw none.
TEST(YCompressorGraphs, LevelMarkersStandAtTheChannelsLevels)
{
    struct Case
    {
        float left, right;
    };
    const Case cases[] = {{0.6f, 0.3f}, {0.2f, 0.2f}, {0.09f, 0.81f}};
    Bench b;
    b.host.SetOn("Processor 1 - Processor 1", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << " / " << c.right);
        b.Play(40, c.left, c.right);
        const std::vector<double> rows = b.LayerRows(b.graphs->GetLevelMarkers());
        const YRect p = b.Plot();
        // A line between two columns shades both: each run of touched columns is one marker.
        std::vector<double> columns;
        for (int32_t x = p.left; x <= p.right; ++x)
        {
            if (std::isnan(rows[static_cast<std::size_t>(x - p.left)]))
                continue;
            int32_t end = x;
            while (end + 1 <= p.right && !std::isnan(rows[static_cast<std::size_t>(end + 1 - p.left)]))
                ++end;
            columns.push_back(0.5 * (x + end));
            x = end;
        }
        std::vector<double> expected = {b.PixelX(std::sqrt(c.left)), b.PixelX(std::sqrt(c.right))};
        if (c.left == c.right)
            expected.pop_back();
        ASSERT_EQ(columns.size(), expected.size());
        std::sort(expected.begin(), expected.end());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(columns[i], expected[i], 1.0);
        if (c.left == 0.6f)
            b.w.SavePng("compressor-level-markers");
    }
    // The view zoomed onto the left half: a marker at 0.9 is off it.
    b.editor->SetXZoom(0.0, 0.5);
    b.editor->Arrange();
    b.Play(40, 0.81f, 0.81f);
    const std::vector<double> rows = b.LayerRows(b.graphs->GetLevelMarkers());
    for (double r : rows)
        EXPECT_TRUE(std::isnan(r));
}

// The processor graph holds its value to 0.01..1 both ways; a drag of the threshold marker edits
// the processor's threshold as the user's.
TEST(YCompressorGraphs, ProcessorGraphClampsAndDragsTheThreshold)
{
    for (double v : {0.005, 0.01, 0.5, 1.0, 2.0})
    {
        const double expected = v < 0.01 ? 0.01 : v > 1 ? 1 : v;
        YCompressorProcessorGraph graph;
        EXPECT_DOUBLE_EQ(graph.ValueToAxis(v), expected);
        EXPECT_DOUBLE_EQ(graph.AxisToValue(v), expected);
    }
    Bench b;
    YMultiFollowerCompressorModule& m = b.host.Module();
    b.host.SetValue("Processor 1 - Threshold", m.m_processors[0].m_threshold, std::sqrt(FromDb(-24.0)));
    b.Play(1, 0.0f, 0.0f);
    b.w.Paint();
    const int32_t x = static_cast<int32_t>(std::lround(b.PixelX(std::sqrt(FromDb(-24.0)))));
    const int32_t y = static_cast<int32_t>(std::lround(b.PixelY(0.5)));
    const int32_t to = static_cast<int32_t>(std::lround(b.PixelX(0.5)));
    b.w.Down(x, y);
    b.w.Move(to, y);
    b.w.Up(to, y);
    EXPECT_NEAR(m.m_processors[0].m_threshold.Value().Get(), 0.5, 0.01);
    b.Play(1, 0.0f, 0.0f);
    EXPECT_NEAR(ToDb(m.m_processors[0].m_threshold.GetApplied() * m.m_processors[0].m_threshold.GetApplied()),
                ToDb(0.25), 0.2);
}

namespace
{

// The host chunk with follower 1's output transformation switched on and set to the line from
// (0, 0) to (1, top), written back as a host hands it in.
std::string ChunkWithTransformation(YCompressorModuleHost& host, double top)
{
    const std::string chunk = SaveChunk(host.adapter);
    YMemoryStream in;
    in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    YXMLNode root;
    root.Load(in);
    if (!root.HasSubItemRecursive(YString("Follower1")))
        return {};
    YXMLNode& module = *root.GetSubItem()->GetParent();
    YXMLNode* transform = module.GetOrAddSubItem(YString("Transformation1"));
    transform->SetAttribute(YXMLAttributeKey::FromLiteral("Enabled"), YVariant(static_cast<int8_t>(1)));
    transform->RemoveSubItems(YString("Point"));
    YEnvelope line;
    line.Reset(0.0, top);
    line.Store(YStoreContext{YStoreContext::kSave, transform}, false);
    YMemoryStream out;
    root.Save(out, true);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

} // namespace

// Follower 1's output transformation from the host's state shows in its graph on the stored line,
// and a drag of its end point edits the module's own curve: the next blocks compress by the new
// level (a steady 0.8 halved to 0.4 before the drag, 0.8 after it, on the logarithmic shape with
// processor 1 at its 0.25 threshold and 4 : 1).
TEST(YCompressorGraphs, TransformationGraphShowsAndEditsTheFollowersCurve)
{
    YCompressorModuleHost source;
    const std::string chunk = ChunkWithTransformation(source, 0.5);
    Bench b;
    ASSERT_TRUE(LoadChunk(b.host.adapter, chunk));
    YMultiFollowerCompressorModule& m = b.host.Module();
    b.host.Choose("General parameters - Mode", m.m_shapeMode, "Logarithmic");
    // The chain was built anew by the load: the graphs of the loaded module.
    YGraphEditor* editor = new YGraphEditor(&b.w.window, YString("Transformation"));
    YStandardWindow::Place(*editor, 0, 0, 420, 420);
    editor->Arrange();
    b.editor->SetVisible(false);
    YCompressorGraphs graphs(m);
    graphs.AttachTransformation(*editor, 0, false);
    YEnvelopeGraph& graph = graphs.GetTransformationGraph(0, false);
    EXPECT_EQ(graph.GetName(), YString("Transformation"));
    EXPECT_EQ(graphs.GetTransformationGraph(2, true).GetName(), YString("TransformationIn"));

    const auto pixelY = [&](double y) { return editor->GetWindowY() + editor->MapToPixelY(y); };
    const auto pixelX = [&](double x) { return editor->GetWindowX() + editor->MapToPixelX(x); };
    const std::vector<YLayerPixels::Column> columns = YLayerPixels::Columns(b.w, *editor, graph);
    const YRect plot = YLayerPixels::Plot(*editor);
    int32_t checked = 0;
    for (std::size_t i = 8; i + 8 < columns.size(); i += 16)
    {
        const double x = editor->ToViewX(plot.left + static_cast<int32_t>(i) - editor->GetWindowX());
        if (std::fabs(x - 0.5) < 0.05)
            continue; // the curvature handle
        ASSERT_TRUE(columns[i].Painted()) << i;
        EXPECT_NEAR(columns[i].first, pixelY(0.5 * x), 2.5) << "x " << x;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    b.w.SavePng("compressor-transformation-loaded");

    const std::vector<float> before = b.host.Play(100, [](int64_t) { return 0.8f; });
    EXPECT_NEAR(before.back(), 0.8 * CompressorGain(0.4, ToDb(0.25), 4.0), 2e-4);

    // The end point (1, 0.5) dragged to (1, 1).
    const auto x = static_cast<int32_t>(std::lround(pixelX(1.0)));
    b.w.Down(x, static_cast<int32_t>(std::lround(pixelY(0.5))));
    b.w.Move(x, static_cast<int32_t>(std::lround(pixelY(0.75))));
    b.w.Move(x, static_cast<int32_t>(std::lround(pixelY(1.0))));
    b.w.Up(x, static_cast<int32_t>(std::lround(pixelY(1.0))));
    const YEnvelope& curve = m.m_followerStates[0].transform;
    ASSERT_EQ(curve.PointCount(), 2);
    EXPECT_NEAR(curve.Point(1).y, 1.0, 0.01);
    b.w.Paint();
    b.w.SavePng("compressor-transformation-dragged");
    const std::vector<float> after = b.host.Play(100, [](int64_t) { return 0.8f; });
    EXPECT_NEAR(after.back(), 0.8 * CompressorGain(0.8 * curve.Point(1).y, ToDb(0.25), 4.0), 1e-3);
}

// The meter history in its own editor while blocks run: gain reduction, input, side chain and
// output as lines at their levels (amplitudes; the reduction as 1 + dB / 40 of its gain).
TEST(YCompressorGraphs, MetersShowReductionInputSideChainAndOutput)
{
    Bench b;
    YMultiFollowerCompressorModule& m = b.host.Module();
    b.editor->SetVisible(false);
    YGraphEditor* editor = new YGraphEditor(&b.w.window, YString("Meters"));
    YStandardWindow::Place(*editor, 0, 0, 420, 420);
    editor->Arrange();
    b.graphs->AttachMeters(*editor);
    YMetersLayer& meters = *b.graphs->GetMeters();
    ASSERT_EQ(meters.GetTraceCount(), 4);
    // A second set of graphs finds the module's sources and makes none.
    YCompressorGraphs again(m);
    YGraphEditor* second = new YGraphEditor(&b.w.window, YString("Meters2"));
    again.AttachMeters(*second);
    second->SetVisible(false);
    // The first paint sizes the histories to the plot's width.
    b.w.Paint();
    const std::vector<float> out =
        b.host.Play(400, [](int64_t t) { return (t / 32) % 2 == 0 ? 0.8f : -0.8f; },
                    [](int64_t t) { return (t / 32) % 2 == 0 ? 0.3f : -0.3f; });
    float outPeak = 0;
    for (std::size_t i = out.size() - 512; i < out.size(); ++i)
        outPeak = std::max(outPeak, std::fabs(out[i]));
    ASSERT_LT(outPeak, 0.7f) << "the square wave is compressed";
    const double expected[4] = {1.0 + ToDb(outPeak / 0.8) / 40.0, 0.8, 0.3, outPeak};
    const auto pixelY = [&](double y) { return editor->GetWindowY() + editor->MapToPixelY(y); };
    for (int32_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const std::vector<YLayerPixels::Column> columns = YLayerPixels::Columns(b.w, *editor, meters.GetTrace(k));
        // The newest pixels at the right.
        const YLayerPixels::Column& newest = columns[columns.size() - 4];
        ASSERT_TRUE(newest.Painted());
        EXPECT_NEAR(newest.mean, pixelY(expected[k]), 4.0) << "value " << expected[k];
    }
    b.w.SavePng("compressor-meters");
}
