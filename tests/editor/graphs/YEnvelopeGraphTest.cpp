#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <memory>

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
