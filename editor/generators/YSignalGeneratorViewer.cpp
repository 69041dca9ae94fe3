/*
 * Draws one cycle of a generator's waveform and turns pointer input into changes of a bound phase.
 * Each paint has the generator render into m_table, adds guard points and resamples the cycle
 * through RenderShape to one value per pixel column, so a repaint is enough to show changed
 * settings. Input runs the other way: OnEvent works out a new phase and SetPhase stores it through
 * the pointer, then raises the change event. Without a phase pointer, events go on to YControl.
 */
#include "editor/generators/YSignalGeneratorViewer.h"

#include "foundation/format/YValueTexts.h"
#include "generators/generator/YSignalGenerator.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YFlatColorSource.h"
#include "graphics/drawer/YPen.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlEvent.h"
#include "gui/standard/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "kernels/YKernels.h"

#include <algorithm>
#include <cmath>

namespace
{

using E = YControlEvent;
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kTableSize = YSignalGenerator::kTableSize;
/// Samples a paint reads from the table at most: wider viewers take a few paints' worth of stack.
constexpr int32_t kMaxColumns = 16384;

} // namespace

YSignalGeneratorViewer::YSignalGeneratorViewer(YControl* parent, const YString& id, YSignalGenerator& generator,
                                               double* phase)
    : YControl(parent, id), m_generator(generator), m_phase(phase)
{
    SetControlType(kTypeNoBackground);
    SetFlag(YControlFlag::TabStop, false);
    SetMinimalClientSize(0, 170);
}

double YSignalGeneratorViewer::RenderShape(const float* const* holder, int32_t type, float* output, double start,
                                           double increment, double positionStart, double positionIncrement,
                                           int32_t count, bool cubic)
{
    // An empty request leaves output untouched and hands the start phase back.
    if (count <= 0)
        return start;
    if (type == 0)
        return cubic ? YKernels::WavetableCubic(holder, output, start, increment, count)
                     : YKernels::WavetableLinear(holder, output, start, increment, count);
    // The morphing types read blocks of phases and widths from the stack.
    constexpr int32_t kBlock = 512;
    float phases[kBlock];
    float widths[kBlock];
    // A position step below 1e-10 counts as constant. Only widths[0] is filled then, so the
    // perSample argument given to RenderShapeBlock has to agree with this choice.
    const bool perSample = std::fabs(positionIncrement) >= 1e-10;
    if (!perSample)
        widths[0] = static_cast<float>(std::clamp(positionStart, 0.0, 1.0));
    double end = start;
    // A count of 1200 runs as blocks of 512, 512 and 176. Phase and width are computed from the
    // absolute index, so rounding does not build up from block to block.
    for (int32_t done = 0; done < count; done += kBlock)
    {
        const int32_t n = std::min(kBlock, count - done);
        end = YKernels::PhaseRamp(phases, start + done * increment, increment, n);
        if (perSample)
            for (int32_t k = 0; k < n; ++k)
                widths[k] = static_cast<float>(std::clamp(positionStart + (done + k) * positionIncrement, 0.0, 1.0));
        YSignalGenerator::RenderShapeBlock(output + done, type, holder, phases, widths, perSample ? 0 : 30, n,
                                           cubic ? 1 : 0);
    }
    return end;
}

void YSignalGeneratorViewer::GetMinimalSize(int32_t& width, int32_t& height)
{
    YStyle* const style = GetStyle();
    YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(GetRoot()) : nullptr;
    width = 1;
    height = scaled != nullptr ? scaled->ScaleY(92) : 92;
}

void YSignalGeneratorViewer::Paint(YDrawer& drawer)
{
    const YRect r = GetClientRect();
    if (r.right < r.left || r.bottom < r.top)
        return;
    YColor c1;
    drawer.GetStyleColor(c1, 1);
    const uint32_t a = c1.Alpha();
    const int32_t cy = (r.top + r.bottom) / 2;
    YPen centre;
    centre.colour = c1.WithAlpha((5 * (a + 1) / 16) & 0x7F);
    centre.mode = kAlphaBlend;
    drawer.Line(YPoint{r.left + 5, cy}, YPoint{r.right - 5, cy}, centre);

    float* const cycle = m_table + 1;
    m_generator.RenderPreview(cycle);
    // The guard points repeat the cycle's ends, so interpolation next to either end reads wrapped
    // neighbours. They must be written after RenderPreview and before RenderShape. The header
    // sizes m_table with a literal 8192, which kTableSize has to match.
    m_table[0] = cycle[kTableSize - 1];
    cycle[kTableSize] = cycle[0];
    cycle[kTableSize + 1] = cycle[1];

    const uint32_t strokeAlpha = (a + 1) * 200 / 256;
    // These limits keep n and amplitude at 1 or more, so 1.0 / n is defined.
    if (r.right - r.left - 1 >= 9 && r.bottom - r.top - 1 >= 10)
    {
        // The rectangle's edges are inclusive: with right - left = 209, n is 200 and the curve
        // runs from left + 5 to left + 204, which is right - 5, where the centre line ends too.
        const int32_t n = std::min(r.right - r.left - 9, kMaxColumns);
        float values[kMaxColumns];
        RenderShape(&m_cycle, m_shapeType, values, 0.0, 1.0 / n, m_shapePosition, 0.0, n, false);
        const int32_t h = r.bottom - r.top - 1;
        const int32_t amplitude = (h - 8) / 2;
        // With top 0 and bottom 170, h is 169, amplitude 80 and base 85, the same row as cy;
        // samples of 1 and -1 then land on rows 5 and 165.
        const int32_t base = r.bottom - 5 - amplitude;
        m_points.SetCount(n);
        for (int32_t i = 0; i < n; ++i)
            m_points[i] = YDoublePoint{double(r.left + 5 + i), base - double(values[i]) * amplitude};
        YFlatColorSource fill(c1.WithAlpha(((a + 1) * 100 / 256) & 0x7F));
        drawer.PaintHorizontalGraph(m_points, cy, fill, kAlphaBlend, YPoint{0, 0});
        YPen stroke;
        stroke.colour = c1.WithAlpha(strokeAlpha);
        stroke.width = drawer.ScaleX(3);
        stroke.mode = kAlphaBlend;
        drawer.PaintHorizontalPolyLine(m_points, stroke, YPoint{0, 0});
    }

    double p = m_generator.HighlightPosition;
    if (YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed) && p >= 0)
    {
        // A position of 1.25 wraps to 0.25, while exactly 1 stays at the right end.
        if (p > 1)
            p -= std::floor(p);
        const int32_t x = r.left + 5 + static_cast<int32_t>(std::lround((r.right - r.left - 9) * p));
        YRect marker{x, std::min(r.top + 1, r.bottom - 1), x, std::max(r.top + 1, r.bottom - 1)};
        drawer.FillRectangle(marker, c1.WithAlpha(((strokeAlpha + 1) * 100 / 256) & 0x7F), kAlphaBlend);
    }

    const double depth = m_generator.EditedBlock.CustomSampleDepth;
    if (depth > 1e-8)
        if (const YFont* font = drawer.GetStyleFont(0))
        {
            YColor c2;
            drawer.GetStyleColor(c2, 2);
            YRect area{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            YString text = YString::FromLiteral("Custom sample depth: ");
            text.Append(FormatPercent(depth).Ref());
            YDrawer::AlignedTextOut(drawer, *font, area, text, TextAlignBottom, c2, kAlphaBlend);
        }
}

// Callers check Drags() first, because m_phase is dereferenced here untested. The phase stops at
// -1 and 1 instead of wrapping, and is stored before the event so that handlers read the new
// value.
void YSignalGeneratorViewer::SetPhase(double phase)
{
    *m_phase = std::clamp(phase, -1.0, 1.0);
    YValueControl::ExecuteOnChange(*this);
}

int32_t YSignalGeneratorViewer::OnEvent(YControlEvent& event)
{
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    switch (event.kind)
    {
    case E::kLeftDown:
        // Cleared before the test, so a press that starts no drag cannot leave an earlier one
        // active.
        m_dragging = false;
        if (!Drags())
            break;
        m_dragging = true;
        m_reference = point;
        return 1;
    case E::kLeftUp:
        if (!Drags())
            break;
        m_dragging = false;
        return 1;
    case E::kLeftDoubleClick:
        if (!Drags())
            break;
        SetPhase(0.0);
        return 1;
    case E::kMouseMove:
    {
        if (!m_dragging || !Drags())
            break;
        const YRect r = GetClientRect();
        // Each move adds to the stored phase: in a client area 200 pixels wide, 50 pixels to the
        // right add 0.25. The point MovePointerTo returns becomes the reference for the next move.
        SetPhase(*m_phase + double(point.x - m_reference.x) / (r.right - r.left + 1));
        if (point.x != m_reference.x || point.y != m_reference.y)
            m_reference = MovePointerTo(m_reference, point, event.touch != 0);
        return 1;
    }
    case E::kWheel:
    {
        if ((event.modifiers & (E::kControl | E::kAlt | E::kShift)) != 0 || !Drags())
            break;
        const int32_t delta = event.code;
        // Deltas of 120 or more count whole notches, so 240 moves the phase by 0.02; a smaller
        // nonzero delta such as 30 still counts as one full step.
        const int32_t steps = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
        SetPhase(*m_phase + steps * 0.01);
        return 1;
    }
    default:
        break;
    }
    return YControl::OnEvent(event);
}

int32_t YSignalGeneratorViewer::GetCursor(int32_t x, int32_t y)
{
    // Tested first, because Drags() also holds during a drag.
    if (m_dragging)
        return kCursorHollow;
    if (Drags())
        return kCursorArrowLeftRight;
    return YControl::GetCursor(x, y);
}
