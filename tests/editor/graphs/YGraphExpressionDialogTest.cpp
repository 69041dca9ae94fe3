#include "editor/graphs/YGraphExpressionDialog.h"

#include "editor/graphs/YEnvelopeGraph.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YValueControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The expression evaluator as the user meets it: a formula typed into the window and the count
// entered in its knob rebuild the envelope behind it at once.

namespace
{

using W = YHeadlessWindows;
using Points = std::vector<std::pair<double, double>>;

class GraphExpressionDialogTest : public testing::Test
{
protected:
    GraphExpressionDialogTest()
    {
        w.Open(600, 400);
        envelope().SetRangeX(-1, 3);
        envelope().SetRangeY(-2, 2);
        envelope().SetLock(&lock);
    }
    YEnvelope& envelope() { return *graph.GetEnvelope(); }

    Points Read()
    {
        Points points;
        for (int32_t i = 0; i < envelope().PointCount(); ++i)
            points.emplace_back(envelope().Point(i).x, envelope().Point(i).y);
        return points;
    }

    /// Runs the window; each time its loop runs dry the next step acts on it as the user, and the
    /// window is cancelled after the last (a step that gives no input lets the window take its
    /// default answer).
    void Run(std::vector<std::function<void(YGraphExpressionDialog&)>> steps)
    {
        size_t asked = 0;
        m_previous = YModalResponder::Set([&](YControl& window) {
            auto& dialog = dynamic_cast<YGraphExpressionDialog&>(window);
            return asked < steps.size() ? (steps[asked++](dialog), 0) : 2;
        });
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
        YGraphExpressionDialog dialog(&w.window, graph);
        dialog.ExecuteModal();
        W::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    /// Types the text; two turns of the window's timer then deliver the edit's posted change and
    /// the window's own that relays it.
    void Type(YControl& d, const std::u16string& text)
    {
        for (char16_t c : text)
            W::InjectChar(w.desktop.Handle(d), c);
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    /// Enters a count in "Number of points" as its text entry does: the value takes the text,
    /// the knob reports the change.
    static void EnterCount(YGraphExpressionDialog& d, const char* text)
    {
        d.GetCountValue().SetText(YString(text));
        YValueControl::ExecuteOnChange(*d.GetCountControl());
        YHeadlessDesktop::Pump();
    }

    YStandardWindow w;
    YEnvelopeGraph graph;
    YCriticalSection lock;
    YModalResponder::Function m_previous;
};

TEST_F(GraphExpressionDialogTest, FormulaAndCountGiveThePoints)
{
    const struct
    {
        std::u16string formula;
        const char* count; // entered in "Number of points"; null: left at its start
        int32_t points;
        std::function<double(double)> y;
    } cases[] = {
        {u"x", nullptr, 16, [](double x) { return x; }},
        {u"x*x-1", "20", 20, [](double x) { return x * x - 1; }},
        {u"5", nullptr, 16, [](double) { return 5.0; }},
        {u"-x-x", "2", 2, [](double x) { return -2 * x; }},
        {u"sqrt(x+1)", "0", 2, [](double x) { return std::sqrt(x + 1); }},
        // Beyond x = 0.7098 the first overflows to infinity and the second gives no number: both
        // go to the bottom of the range, not to its top.
        {u"exp(1000*x)", "300", 256, [](double x) { return std::exp(1000 * x); }},
        {u"exp(1000*x)-exp(1000*x)", "33", 33, [](double x) { return std::exp(1000 * x) - std::exp(1000 * x); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.formula.begin(), c.formula.end())));
        envelope().Reset(0, 0);
        int32_t count = 0;
        Run({[&](YGraphExpressionDialog& d) {
            Type(d, c.formula);
            if (c.count != nullptr)
                EnterCount(d, c.count);
        }, [&](YGraphExpressionDialog& d) { count = d.GetCountValue().Get(); }});
        const int32_t expected = c.points;
        ASSERT_EQ(count, expected) << "the count stays within 2..256";
        Points points;
        for (int32_t i = 0; i < expected; ++i)
        {
            const double x = i * 4.0 / (expected - 1) - 1, y = c.y(x);
            points.emplace_back(x, std::isfinite(y) ? std::clamp(y, -2.0, 2.0) : -2.0);
        }
        const Points got = Read();
        ASSERT_EQ(got.size(), points.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].first, points[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, points[i].second, 1e-9) << i;
        }
    }
}

TEST_F(GraphExpressionDialogTest, TextThatDoesNotParseKeepsThePoints)
{
    envelope().Reset(0.5, 1);
    const Points before = Read();
    Run({[&](YGraphExpressionDialog& d) {
        Type(d, u"x*");
        EXPECT_EQ(Read(), before) << "an operand missing";
        Type(d, u"2");
        EXPECT_EQ(Read().size(), 16u) << "completed, it rebuilds at once";
    }});
    EXPECT_EQ(Read().size(), 16u) << "cancelling keeps the last rebuild";

    envelope().Reset(0.5, 1);
    Run({});
    EXPECT_EQ(Read(), before) << "closing without a change";
}

} // namespace
