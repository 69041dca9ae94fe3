/*
 * Runs the import and export of an envelope's points against real files on a scratch drive. The
 * fixture gives one graph's envelope fixed ranges, a lock and a change counter. The tests write
 * bytes, call the import or export, and compare the points, the returned count and the
 * notifications. Cases inside one test share the envelope, so a case starts from the points the
 * one before left.
 */
#include "editor/graphs/YEnvelopePointsFile.h"

#include "editor/graphs/YEnvelopeGraph.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Points = std::vector<std::pair<double, double>>;

struct ChangeCounter : YEventListener
{
    int count = 0;
    void On(YEnvelopeEventArgs& args)
    {
        ++count;
        EXPECT_EQ(args.index, -1) << "the whole envelope changed";
    }
};

class EnvelopePointsFileTest : public ScratchDriveTest
{
protected:
    void SetUp() override
    {
        ScratchDriveTest::SetUp();
        YEnvelope& envelope = *graph.GetEnvelope();
        envelope.SetRangeX(-1, 5);
        envelope.SetRangeY(-1, 10);
        envelope.SetLock(&lock);
        envelope.OnChange.AddListener(&changes, &ChangeCounter::On);
    }

    Points Read()
    {
        Points points;
        const YEnvelope& envelope = *graph.GetEnvelope();
        for (int32_t i = 0; i < envelope.PointCount(); ++i)
            points.emplace_back(envelope.Point(i).x, envelope.Point(i).y);
        return points;
    }

    // Overwrites the same file on each call and returns the number of points the import added, not
    // the total in the envelope.
    int32_t Import(const std::string& bytes, bool replace = true, int32_t maxPoints = 1000)
    {
        WriteFile("points.csv", bytes);
        return YEnvelopePointsFile::Import(graph, YString("C:/points.csv"), replace, maxPoints);
    }

    YEnvelopeGraph graph;
    YCriticalSection lock;
    ChangeCounter changes;
};

// A ';' turns commas into decimal marks, so "0,5;0,25" is (0.5, 0.25). A separator alone makes a
// line a point, with 0 for text that is no number: "letters;more" gives (0, 0), while "letters"
// gives none.
TEST_F(EnvelopePointsFileTest, LinesBecomePoints)
{
    const struct
    {
        // A string rather than a char pointer, since one case holds a NUL: it passes the length 7,
        // and its literal is split so that \0 and 3 are not read as one octal escape.
        std::string text;
        Points points;
    } cases[] = {
        {"0,5;0,25", {{0.5, 0.25}}},
        {"0.5,0.25", {{0.5, 0.25}}},
        {"1\t2", {{1, 2}}},
        {"0,5,0,25", {{0, 5}}}, // no ';': the first ',' separates
        {"  +1.5e0 ; -2.5E-1xyz", {{1.5, -0.25}}},
        {"", {}},
        {"letters\n\n", {}},
        {"letters;more", {{0, 0}}},
        {"7;0.5\n-3;20", {{-1, 10}, {5, 0.5}}}, // clamped into the ranges, sorted by x
        {"1;2\r\n3;4\r\n", {{1, 2}, {3, 4}}},
        {"1;2\n3;4\n", {{1, 2}, {3, 4}}},
        {"1;2\n3;4", {{1, 2}, {3, 4}}},
        {"1\r;\r2\r", {{1, 2}}},
        {std::string("1;2\0" "3;4", 7), {{1, 2}, {3, 4}}}, // a NUL ends a line
        // Forms the runtime's conversion takes but a table of points must not hold.
        {"nan;1\n1;inf\n-Infinity;2\n0x10;1\n2;0x.8p1\n1e999;1\n2;3", {{2, 3}}},
        {"0x;1", {{0, 1}}}, // no hexadecimal number: "0" and the rest ignored
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        changes.count = 0;
        EXPECT_EQ(Import(c.text), static_cast<int32_t>(c.points.size()));
        EXPECT_EQ(Read(), c.points);
        // One notification per import, even for the empty text that adds no point.
        EXPECT_EQ(changes.count, 1);
    }
}

TEST_F(EnvelopePointsFileTest, ReplaceAndCap)
{
    graph.GetEnvelope()->Reset(0, 1); // (-1, 0) and (5, 1)
    EXPECT_EQ(Import("2;3\n0;4", false), 2);
    EXPECT_EQ(Read(), (Points{{-1, 0}, {0, 4}, {2, 3}, {5, 1}})) << "joined and sorted";

    EXPECT_EQ(Import("1;1\n2;2\n3;3\n4;4", false, 6), 2) << "the cap counts the points already there";
    EXPECT_EQ(Read().size(), 6u);

    EXPECT_EQ(Import("1;1\n2;2\n3;3\n4;4", true, 3), 3);
    EXPECT_EQ(Read(), (Points{{1, 1}, {2, 2}, {3, 3}}));

    EXPECT_EQ(Import("no points here"), 0);
    EXPECT_EQ(Read(), Points{}) << "replace empties the envelope";
}

TEST_F(EnvelopePointsFileTest, AFileThatCannotBeReadChangesNothing)
{
    graph.GetEnvelope()->Reset(0, 1);
    const int32_t version = graph.GetEnvelope()->Version();
    // Asks for replace, the case where emptying the envelope before the file is read would lose
    // the points.
    EXPECT_THROW(YEnvelopePointsFile::Import(graph, YString("C:/missing.csv"), true, 100), YException);
    EXPECT_EQ(Read(), (Points{{-1, 0}, {5, 1}}));
    EXPECT_EQ(graph.GetEnvelope()->Version(), version);
    // Counts from the start of the test, so the Reset above must not raise OnChange either.
    EXPECT_EQ(changes.count, 0);
}

TEST_F(EnvelopePointsFileTest, ExportWritesSixDecimalsAndReplacesTheFile)
{
    YEnvelope& envelope = *graph.GetEnvelope();
    envelope.DeleteAllPoints();
    envelope.AddPoint(YEnvelopePoint(0, 0.5));
    envelope.AddPoint(YEnvelopePoint(1, 1));
    // Less than half of the sixth decimal, so it is written as 0.000000 and comes back as 0 in the
    // last check.
    envelope.AddPoint(YEnvelopePoint(2.75, 0.0000004));
    envelope.AddPoint(YEnvelopePoint(3, -0.25));
    // Longer than the 77 bytes of the export, so a tail left from the old content would show.
    WriteFile("out.csv", std::string(5000, 'x'));
    YEnvelopePointsFile::Export(graph, YString("C:/out.csv"));
    EXPECT_EQ(ReadFile("out.csv"),
              "0.000000;0.500000\r\n1.000000;1.000000\r\n2.750000;0.000000\r\n3.000000;-0.250000\r\n");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Native("")))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1) << "no file is left beside the written one";

    // What the export writes, the import reads back.
    EXPECT_EQ(YEnvelopePointsFile::Import(graph, YString("C:/out.csv"), true, 100), 4);
    EXPECT_EQ(Read(), (Points{{0, 0.5}, {1, 1}, {2.75, 0}, {3, -0.25}}));
}

} // namespace
