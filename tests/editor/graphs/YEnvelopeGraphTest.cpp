#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

struct ChangeCounter : YEventListener
{
    int32_t count = 0;
    void* source = nullptr;
    void On(YEnvelopeEventArgs& args)
    {
        ++count;
        source = args.source;
    }
};

} // namespace

// A new graph owns its envelope; a borrowed one outlives the graph; handing over an owned one
// replaces the previous.
TEST(YEnvelopeGraph, OwnsOrBorrowsItsEnvelope)
{
    YEnvelope borrowed;
    borrowed.SetRangeX(0, 4);
    {
        YEnvelopeGraph graph;
        EXPECT_TRUE(graph.OwnsEnvelope());
        ASSERT_NE(graph.GetEnvelope(), nullptr);
        graph.SetEnvelope(&borrowed, false);
        EXPECT_FALSE(graph.OwnsEnvelope());
        EXPECT_EQ(graph.GetEnvelope(), &borrowed);
    }
    EXPECT_DOUBLE_EQ(borrowed.MaxX(), 4) << "the borrowed envelope is alive";

    YEnvelopeGraph graph;
    graph.SetEnvelope(new YEnvelope(), true);
    graph.SetEnvelope(new YEnvelope(), true); // the first handed-over envelope is deleted (ASan)
    EXPECT_TRUE(graph.OwnsEnvelope());
    graph.NewEnvelope();
    EXPECT_TRUE(graph.OwnsEnvelope());

    ChangeCounter changes;
    graph.GetEnvelope()->OnChange.AddListener(&changes, &ChangeCounter::On);
    const int32_t version = graph.GetEnvelope()->Version();
    graph.NotifyChanged();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.source, static_cast<void*>(&graph));
    EXPECT_NE(graph.GetEnvelope()->Version(), version);
}

// Added first with its range taken, the editor's ranges are the envelope's; "OverrideUnitsX" 8
// gives the editor an X override grid of lines 1 to 8, 2 and 101 none; the graph lends its lock.
TEST(YEnvelopeGraph, GivesTheEditorRangesAndOverrideGrids)
{
    YStandardWindow w;
    auto* editor = new YGraphEditor(&w.window, YString("EnvelopeEditorGraph"));
    YStandardWindow::Place(*editor, 0, 0, 300, 200);
    w.Open(300, 200);
    YEnvelopeGraph graph;
    graph.GetEnvelope()->SetRangeX(-2, 6);
    graph.GetEnvelope()->SetRangeY(0, 10);
    graph.GetEnvelope()->m_overrideUnitsX = 8;
    editor->AddGraph(graph, true);
    EXPECT_DOUBLE_EQ(editor->GetXRange().minimum, -2);
    EXPECT_DOUBLE_EQ(editor->GetXRange().maximum, 6);
    EXPECT_DOUBLE_EQ(editor->GetLeftYRange().maximum, 10);
    EXPECT_NE(editor->GetPaintingLock(), nullptr);

    const YGraphGrid* grid = editor->GetXOverrideGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetLineCount(), 8);
    EXPECT_DOUBLE_EQ(grid->GetLine(0).position, 0);
    EXPECT_DOUBLE_EQ(grid->GetLine(7).position, 1);
    EXPECT_EQ(YStandardWindow::Narrow(grid->GetLine(7).label.GetText()), "8");
    EXPECT_EQ(editor->GetYOverrideGrid(), nullptr);

    for (int32_t units : {2, 101})
    {
        graph.GetEnvelope()->m_overrideUnitsX = units;
        editor->Arrange();
        EXPECT_EQ(editor->GetXOverrideGrid(), nullptr) << units;
    }
    w.Paint();
}

// The graph stores its envelope in the element the editor gives it and reads it back.
TEST(YEnvelopeGraph, StoresItsEnvelope)
{
    YEnvelopeGraph graph;
    graph.GetEnvelope()->Reset(0.25, 0.75);
    YXMLNode node(nullptr, YString("graph0"));
    EXPECT_TRUE(graph.StoreState(node));
    YEnvelopeGraph other;
    other.LoadState(node);
    ASSERT_EQ(other.GetEnvelope()->PointCount(), 2);
    EXPECT_DOUBLE_EQ(other.GetEnvelope()->Point(1).y, 0.75);
}

namespace
{

// A software drawer whose style colour 1 is opaque white.
struct WhiteDrawer : YDrawerToYBitmap
{
    using YDrawerToYBitmap::YDrawerToYBitmap;
    YColor* GetStyleColor(YColor& out, int32_t) override
    {
        out = YColor(0xFFFFFFFFu);
        return &out;
    }
};

// The rows of column x with any colour.
std::vector<int32_t> RowsAt(const YBitmap& b, int32_t x)
{
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        if ((b.GetPixels()[y * b.GetWidth() + x].Value() & 0xFFFFFFu) != 0)
            rows.push_back(y);
    return rows;
}

} // namespace

// The curve traced across a drawer: MinY on row h - 2, MaxY on row 0, columns 1 to w - 2.
TEST(YEnvelopeGraph, TracesTheCurveAcrossADrawer)
{
    YEnvelope e;
    e.SetRangeY(-1, 3);
    for (const double level : {-1.0, 3.0})
    {
        e.DeleteAllPoints();
        e.AddPoint(YEnvelopePoint(0, level));
        e.AddPoint(YEnvelopePoint(1, level));
        e.BumpVersion();
        YBitmap picture(YSize{40, 20});
        std::fill(picture.GetPixels(), picture.GetPixels() + 40 * 20, YColor(0u));
        WhiteDrawer drawer(&picture);
        drawer.SetClipRect({0, 0, 39, 19});
        TraceEnvelopeCurve(e, drawer, 1);
        const int32_t row = level < 0 ? 18 : 0;
        for (int32_t x = 2; x <= 37; ++x)
            EXPECT_EQ(RowsAt(picture, x), std::vector<int32_t>{row}) << level << " column " << x;
        EXPECT_TRUE(RowsAt(picture, 39).empty());
    }
    YBitmap tiny(YSize{2, 20});
    std::fill(tiny.GetPixels(), tiny.GetPixels() + 2 * 20, YColor(0u));
    WhiteDrawer drawer(&tiny);
    TraceEnvelopeCurve(e, drawer, 1);
    EXPECT_TRUE(RowsAt(tiny, 0).empty() && RowsAt(tiny, 1).empty()) << "2 pixels wide: nothing";
}

// The help names the graph and its six gestures; hidden points give none.
TEST(YEnvelopeGraph, GivesHelpWhileItsPointsShow)
{
    YEnvelopeGraph graph;
    YGraphLayerHelp help;
    graph.GetHelpInfo(help);
    EXPECT_EQ(YStandardWindow::Narrow(help.name), "Envelope graph");
    ASSERT_EQ(help.items.Count(), 6);
    EXPECT_EQ(YStandardWindow::Narrow(help.items[5]),
              "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points.");
    YGraphLayerHelp none;
    graph.SetFlag(YEnvelopeGraph::kPointsVisible, false);
    graph.GetHelpInfo(none);
    EXPECT_TRUE(none.name.IsEmpty());
}
