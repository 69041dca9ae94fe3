#include "dsp/dynamics/YSideChainFilter.h"
#include "editor/analyzers/YTunerControl.h"
#include "editor/displays/YDistortionDisplay.h"
#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/graphs/eq/YEqGraphView.h"
#include "modules/distortion/YDistortionModule.h"
#include "analyzers/tuner/YTuner.h"
#include "tests/editor/analyzers/detail/YAnalyzerTapHost.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/modules/detail/YStageHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// The graph editors' labels at 50 to 200 %: each label box lies whole inside its control and its
// band, no two meet, the plot takes the room the labels leave, and every pixel the label bands
// show lies in a label box (so what the boxes say is what was painted). Fonts scale with the
// window, and controls stand a pixel apart as in the product's style.

namespace
{

constexpr double kScales[] = {0.5, 1.0, 1.5, 2.0};

int32_t Scaled(int32_t design, double scale)
{
    return static_cast<int32_t>(std::lround(design * scale));
}

// A test window at a scale with its fonts at 12 design pixels.
struct ScaledWindow
{
    explicit ScaledWindow(double s) : w(s)
    {
        w.style.SetFontSize(12.0 * s);
        w.style.SetMetric(4, 1);
    }
    YStandardWindow w;
};

std::string Name(const char* what, double scale)
{
    return std::string("graph-labels-") + what + "-" + std::to_string(Scaled(100, scale));
}

bool Meet(const YRect& a, const YRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The rules above for a painted graph editor with labels on the left and at the bottom.
void ExpectLabelsFit(YStandardWindow& w, YGraphEditor& editor)
{
    const YArray<YRect>& boxes = editor.GetLabelBoxes();
    const YRect control{0, 0, editor.GetWidth() - 1, editor.GetHeight() - 1};
    const YRect area = editor.GetLayoutRect();
    const YRect& plot = editor.GetGraphRect();
    int32_t left = 0, bottom = 0, widest = 0, height = 0;
    for (int32_t i = 0; i < boxes.Count(); ++i)
    {
        const YRect& b = boxes[i];
        SCOPED_TRACE(::testing::Message() << "label " << i << " at " << b.left << "," << b.top << " to " << b.right
                                          << "," << b.bottom);
        EXPECT_TRUE(control.Contains(b.left, b.top) && control.Contains(b.right, b.bottom)) << "inside the control";
        EXPECT_TRUE(area.Contains(b.left, b.top) && area.Contains(b.right, b.bottom)) << "inside the bands";
        for (int32_t j = i + 1; j < boxes.Count(); ++j)
            EXPECT_FALSE(Meet(b, boxes[j])) << "meets label " << j;
        if (b.right < plot.left)
            ++left, widest = std::max(widest, b.right - b.left + 1);
        else if (b.top > plot.bottom)
            ++bottom, height = std::max(height, b.bottom - b.top + 1);
        else
            ADD_FAILURE() << "a label over the plot";
    }
    EXPECT_GE(left, 2) << "at least both ends of the Y axis";
    EXPECT_GE(bottom, 2) << "at least both ends of the X axis";
    EXPECT_EQ(plot.left, area.left + widest + 5) << "the plot starts right of the widest label";
    EXPECT_EQ(plot.bottom, area.bottom - height - 5) << "the plot ends above the labels";

    // The label bands: left of the plot's frame, and below it. Their background is that of the
    // corner they share, which no label reaches.
    const auto pixel = [&](int32_t x, int32_t y) { return w.Pixel(editor.GetWindowX() + x, editor.GetWindowY() + y); };
    const uint32_t background = pixel(area.left, area.bottom);
    const auto inBox = [&](int32_t x, int32_t y) {
        for (const YRect& b : boxes)
            if (x >= b.left - 1 && x <= b.right + 1 && y >= b.top - 1 && y <= b.bottom + 1)
                return true;
        return false;
    };
    int32_t stray = 0, ink = 0;
    const auto check = [&](int32_t x, int32_t y) {
        if (pixel(x, y) == background)
            return;
        ++ink;
        if (!inBox(x, y) && ++stray <= 5)
            ADD_FAILURE() << "label ink outside every box at " << x << "," << y;
    };
    for (int32_t y = area.top; y <= area.bottom; ++y)
        for (int32_t x = area.left; x <= plot.left - 4; ++x)
            check(x, y);
    for (int32_t y = plot.bottom + 3; y <= area.bottom; ++y)
        for (int32_t x = plot.left - 3; x <= area.right; ++x)
            check(x, y);
    EXPECT_GT(ink, 0) << "the labels are painted";
}

} // namespace

// The envelope graph: percent labels on both axes ("100.0%" is the widest).
TEST(YGraphLabelBoxes, EnvelopeGraph)
{
    for (double scale : kScales)
    {
        SCOPED_TRACE(scale);
        ScaledWindow s(scale);
        auto* const editor = new YGraphEditor(&s.w.window, YString("EnvelopeGraph"));
        YStandardWindow::Place(*editor, 0, 0, Scaled(440, scale), Scaled(320, scale));
        s.w.Open(Scaled(440, scale), Scaled(320, scale));
        YEnvelopeGraph graph;
        editor->AddGraph(graph, true);
        editor->Arrange();
        s.w.Paint();
        s.w.SavePng(Name("envelope", scale));
        ExpectLabelsFit(s.w, *editor);
    }
}

// The distortion curve: decibel grids on both axes with "silence" at their start.
TEST(YGraphLabelBoxes, DistortionCurve)
{
    for (double scale : kScales)
    {
        SCOPED_TRACE(scale);
        YStageHost<YDistortionModule> host{512};
        ScaledWindow s(scale);
        auto* const editor = new YGraphEditor(&s.w.window, YString("Curve"));
        YStandardWindow::Place(*editor, 0, 0, Scaled(420, scale), Scaled(420, scale));
        s.w.Open(Scaled(420, scale), Scaled(420, scale));
        YDistortionDisplay display(*host.module);
        display.Attach(*editor);
        editor->Arrange();
        s.w.Paint();
        s.w.SavePng(Name("distortion", scale));
        ExpectLabelsFit(s.w, *editor);
    }
}

// The equalizer graph: frequency and decibel grids, and the cutoff markers' name tags, which stay
// whole inside the plot and off the labels.
TEST(YGraphLabelBoxes, EqGraph)
{
    for (double scale : kScales)
    {
        SCOPED_TRACE(scale);
        YSideChainFilter filter;
        filter.Init();
        filter.m_eqEnabled = true;
        filter.Setup(48000.0);
        YCriticalSection lock;
        filter.m_eq.m_lock = &lock;
        ScaledWindow s(scale);
        auto* const editor = new YGraphEditor(&s.w.window, YString("EqGraph"));
        YStandardWindow::Place(*editor, 0, 0, Scaled(640, scale), Scaled(400, scale));
        s.w.Open(Scaled(640, scale), Scaled(400, scale));
        YEqGraphView view(filter.m_eq, false);
        view.Attach(*editor);
        editor->Arrange();
        s.w.Paint();
        s.w.SavePng(Name("eq", scale));
        ExpectLabelsFit(s.w, *editor);
        const YRect& plot = editor->GetGraphRect();
        int32_t tags = 0;
        for (int32_t k = 0; k < 2; ++k)
        {
            const YRect tag = view.Marker(k).GetTagRect();
            if (tag.IsEmpty())
                continue;
            ++tags;
            // The tag's box reaches 2 pixels beyond its text across and 1 along the line.
            const YRect box{tag.left - 2, tag.top - 1, tag.right + 2, tag.bottom + 1};
            EXPECT_TRUE(plot.Contains(box.left, box.top) && plot.Contains(box.right, box.bottom)) << "tag " << k;
            for (const YRect& label : editor->GetLabelBoxes())
                EXPECT_FALSE(Meet(box, label)) << "tag " << k;
        }
        EXPECT_EQ(tags, 2) << "both cutoff markers are named";
    }
}

// The tuner's note view of a flat A: the note, the cents and the frequency stand in the upper half
// whole: no ink of theirs on the control's top row, and none below the middle line right of the
// centre mark, where a flat note draws no bar.
TEST(YGraphLabelBoxes, TunerNote)
{
    for (double scale : kScales)
    {
        SCOPED_TRACE(scale);
        YAnalyzerTapHost host{true};
        ScaledWindow s(scale);
        const int32_t width = Scaled(400, scale), height = Scaled(160, scale);
        auto* const control = new YTunerControl(&s.w.window, YString("Tuner"), host.tuner->PolyTuner(), *host.tuner);
        YStandardWindow::Place(*control, 0, 0, width, height);
        s.w.Open(width, height);
        host.tuner->SetSampleRate(48000.0);
        control->Settings().polyTunerEnabled = false;
        host.Play(90, YAnalyzerTapHost::Sine(0.5, 430.0), YAnalyzerTapHost::Sine(0.0, 1.0));
        s.w.Paint();
        s.w.SavePng(Name("tuner", scale));
        const YRect inner = control->GetClientRect();
        const int32_t mid = (inner.top + inner.bottom) / 2, cx = (inner.left + inner.right) / 2;
        const int32_t l = std::max(control->ScaleLength(5), 1);
        const auto pixel = [&](int32_t x, int32_t y) { return s.w.Pixel(control->GetWindowX() + x, control->GetWindowY() + y); };
        const uint32_t lower = pixel(inner.right - 2, inner.bottom - 2);
        int32_t below = 0;
        for (int32_t y = mid + 1; y < inner.bottom; ++y)
            for (int32_t x = cx + l + 1; x < inner.right; ++x)
                below += pixel(x, y) != lower;
        EXPECT_EQ(below, 0) << "text below the middle line";
        // The top row of the note's third: the control's background all along.
        const uint32_t top = pixel((inner.left + inner.right) / 2, inner.top);
        int32_t cut = 0;
        for (int32_t x = inner.left + width / 3 + 1; x < inner.right - width / 3; ++x)
            cut += pixel(x, inner.top) != top;
        EXPECT_EQ(cut, 0) << "text cut at the top";
        int32_t ink = 0;
        for (int32_t y = inner.top; y < mid; ++y)
            for (int32_t x = inner.left + width / 3 + 1; x < inner.right - width / 3; ++x)
                ink += pixel(x, y) != top;
        EXPECT_GT(ink, 20) << "the note is painted";
    }
}
