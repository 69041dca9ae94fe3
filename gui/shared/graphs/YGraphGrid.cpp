#include "gui/shared/graphs/YGraphGrid.h"

#include "foundation/containers/YSortedInsert.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YDrawer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kSamePixel = 1e-10;

int CompareSamePixel(double a, double b) noexcept
{
    return std::fabs(a - b) < kSamePixel ? 0 : (a < b ? -1 : 1);
}

// The decimal text of an integer followed by the suffix.
YString NumberText(int64_t value, const YString& suffix)
{
    YString text;
    text.FromInteger(value, 10, 0, u' ');
    text.Append(suffix);
    return text;
}

// The first of 5, 6, 8, 4, 9, 3, 2 that divides v, or 0 for none.
int32_t FirstDivisor(int32_t v) noexcept
{
    for (int32_t d : {5, 6, 8, 4, 9, 3, 2})
        if (v % d == 0)
            return d;
    return 0;
}

// v divided by its first divisor; v itself when none divides it.
int32_t Divided(int32_t v) noexcept
{
    const int32_t d = FirstDivisor(v);
    return d == 0 ? v : v / d;
}

// An interval along the axis meets [from, to].
bool Meets(int32_t a0, int32_t a1, int32_t from, int32_t to) noexcept
{
    return a0 <= to && a1 >= from;
}

void SetSpan(YGraphGridLine& line, int32_t a0, int32_t a1) noexcept
{
    line.labelRect = YRect{a0, a0, a1, a1};
}
} // namespace

void YGraphGridLayout::Clear() noexcept
{
    lines.Clear();
    labels.Clear();
}

int32_t InsertSortedByPixel(YArray<YGraphGridLabel>& labels, const YGraphGridLabel& label)
{
    const int32_t at = YSortedInsertPosition(
        labels.Count(), [&](int32_t i) { return CompareSamePixel(labels[i].pixel, label.pixel); });
    return labels.InsertAt(at, label);
}

YGraphGrid::YGraphGrid(double minimum, double maximum, int32_t step, const YString& unit)
{
    SetLinearRange(minimum, maximum, step, unit);
}

YGraphGrid::Subdivision YGraphGrid::SubdivideStep(int32_t n) noexcept
{
    if (n < 10)
        return {1, 1, 1};
    switch (n)
    {
    case 10:
    case 12:
        return {2, 1, 1};
    case 20:
    case 25:
        return {5, 1, 1};
    case 50:
        return {10, 2, 1};
    case 60:
    case 100:
        return {20, 5, 1};
    case 180:
        return {60, 10, 2};
    default:
        break;
    }
    const int32_t medium = Divided(n);
    const int32_t minor = Divided(medium);
    return {medium, minor, Divided(minor)};
}

int8_t YGraphGrid::LevelOf(int64_t v, int32_t step, const Subdivision& steps) noexcept
{
    if (v % step == 0)
        return 0;
    if (v % steps.medium == 0)
        return 1;
    return v % steps.minor == 0 ? 2 : 3;
}

void YGraphGrid::AddLine(double position, YSharedCaption caption, int8_t level)
{
    m_lines.Add(YGraphGridLine(position, std::move(caption), level));
}

void YGraphGrid::DeleteLines() noexcept
{
    m_lines.Clear();
}

void YGraphGrid::AddLine(double position, const YSharedCaption& caption)
{
    YScopedLock hold(m_lock);
    AddLine(position, caption, 0);
}

void YGraphGrid::ClearLines()
{
    YScopedLock hold(m_lock);
    DeleteLines();
}

void YGraphGrid::SetLinearRange(double minimum, double maximum, int32_t step, const YString& unit)
{
    YScopedLock hold(m_lock);
    DeleteLines();
    // Bounds beyond a billion are no axis: refused rather than run into the integers' limits.
    if (!(minimum < maximum - 1e-10) || step <= 0 || !(std::fabs(minimum) < 1e9) || !(std::fabs(maximum) < 1e9))
        return;
    YString suffix;
    if (!unit.IsEmpty())
    {
        suffix = YString::FromLiteral(" ");
        suffix.Append(unit);
    }
    const auto last = static_cast<int64_t>(std::rint(maximum));
    auto v = static_cast<int64_t>(std::rint(minimum));
    if (v < 0 && last >= 0)
        v -= v % step;
    AddIntegerLines(v, last, minimum, maximum - minimum, step, suffix);
}

void YGraphGrid::AddIntegerLines(int64_t first, int64_t last, double origin, double span, int32_t step,
                                 const YString& suffix)
{
    if (!(span > 0))
        return;
    const Subdivision steps = SubdivideStep(step);
    for (int64_t v = first; v <= last; v += steps.finest)
        AddLine((static_cast<double>(v) - origin) / span, MakeSharedCaption(NumberText(v, suffix), 24),
                LevelOf(v, step, steps));
}

void YGraphGrid::SetIntegerRange(int32_t minimum, int32_t maximum, int32_t step)
{
    YScopedLock hold(m_lock);
    DeleteLines();
    if (step > 0)
        AddIntegerLines(minimum, maximum, minimum, static_cast<double>(maximum) - minimum, step,
                        YString::FromLiteral("%"));
}

bool YGraphGrid::Layout(YDrawer& drawer, const YRect& rect, int32_t axis, YGraphGridLayout& result,
                        const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t font)
{
    YScopedLock hold(m_lock);
    const int32_t count = m_lines.Count();
    if (count == 0)
        return false;

    // The view: the whole range shows the major lines only; a zoom shows more levels the narrower
    // its part of the range is.
    const bool zoomed = !(std::fabs(viewStart) < 1e-10 && std::fabs(viewEnd - 1.0) < 1e-10);
    double start = 0, scale = 1;
    int32_t highest = 0;
    if (zoomed)
    {
        const double width = viewEnd - viewStart;
        if (!(width > 0) || !std::isfinite(width))
            return false;
        start = viewStart;
        scale = 1.0 / width;
        highest = width > 0.5 ? 0 : width > 0.25 ? 1 : width > 0.1 ? 2 : 3;
    }

    const bool horizontal = axis == kHorizontal;
    const int32_t from = horizontal ? rect.left : 0;
    const int32_t to = horizontal ? rect.right : rect.bottom - rect.top;
    const double span = to - from;

    // Only labels that can meet the strip are measured, with the first and the last line, which
    // are always placed: a label reaches the strip from at most half the axis's length beyond it
    // (no readable label is longer than its axis). A deep zoom so measures the lines of about
    // twice the view, not those of the whole range.
    const double reachFrom = from - span / 2, reachTo = to + span / 2;
    for (int32_t i = 0; i < count; ++i)
    {
        YGraphGridLine& line = m_lines[i];
        if (line.level > highest)
            continue;
        const double pixel = (line.position - start) * scale * span + from;
        const bool reaches = i == 0 || i == count - 1 || (pixel >= reachFrom && pixel <= reachTo);
        if (!options.showLabels || !reaches)
        {
            line.extent = 0;
            continue;
        }
        if (font != -1 && (!line.label || line.label->GetFontIndex() != font))
            line.label.Detach().SetFontIndex(font);
        const YSize size = line.label ? line.label->GetSize(line.label, drawer) : YSize{};
        line.extent = horizontal ? size.width : size.height;
    }

    // Places a line on the axis; gives its pixel truncated.
    const auto place = [&](YGraphGridLine& line) {
        line.viewPosition = (line.position - start) * scale;
        line.pixel = line.viewPosition * span + from;
        return static_cast<int32_t>(line.pixel);
    };
    const auto plainPixel = [&](double position) {
        const double along = (position - start) * scale * span;
        return horizontal ? along + from : rect.bottom - along;
    };
    const auto addPlain = [&](const YGraphGridLine& line) {
        if (!zoomed || (line.viewPosition >= 0 && line.viewPosition < 1))
            result.lines.Add(YGraphGridPlainLine{plainPixel(line.position), line.position});
    };
    const int32_t firstLabel = result.labels.Count();

    // The labelled lines in ascending pixel order; a strip holds few labels, so the inline room
    // keeps the layout off the heap.
    YSmallArray<YGraphGridLine*, 128> placed;
    int32_t visible = 0;
    {
        YGraphGridLine& first = m_lines[0];
        const int32_t p = place(first);
        SetSpan(first, p, p + first.extent - 1);
        visible += Meets(p, p + first.extent - 1, from, to);
        placed.Add(&first);
        InsertSortedByPixel(result.labels, first);
    }
    if (count >= 2)
    {
        YGraphGridLine& last = m_lines[count - 1];
        const int32_t p = place(last);
        SetSpan(last, p - last.extent + 1, p);
        visible += Meets(p - last.extent + 1, p, from, to);
        placed.Add(&last);
        InsertSortedByPixel(result.labels, last);
    }
    if (count >= 3)
    {
        for (int32_t level = 0; level <= highest; ++level)
            for (int32_t i = 1; i < count - 1; ++i)
            {
                YGraphGridLine& line = m_lines[i];
                if (line.level != level)
                    continue;
                const int32_t p = place(line);
                const int32_t a0 = p - line.extent / 2;
                const int32_t a1 = a0 + line.extent - 1;
                SetSpan(line, a0, a1);
                if (!Meets(a0, a1, from, to))
                    continue;
                ++visible;
                // The placed neighbours: the last one below this pixel (never the last placed
                // line), and the one after it.
                const int32_t above = YSortedInsertPosition(
                    placed.Count(), [&](int32_t k) { return placed[k]->pixel < line.pixel ? -1 : 1; });
                const int32_t before = std::clamp(above - 1, 0, placed.Count() - 2);
                const YRect& b = placed[before]->labelRect;
                const YRect& a = placed[before + 1]->labelRect;
                if (a0 >= b.right + options.gap && a1 <= a.left - options.gap)
                {
                    const int32_t at = YSortedInsertPosition(
                        placed.Count(), [&](int32_t k) { return CompareSamePixel(placed[k]->pixel, line.pixel); });
                    placed.InsertAt(at, &line);
                    InsertSortedByPixel(result.labels, line);
                }
                else
                    addPlain(line);
            }
        for (int32_t i = 1; i < count - 1; ++i)
            if (YGraphGridLine& line = m_lines[i]; line.level == highest + 1)
            {
                line.viewPosition = (line.position - start) * scale;
                addPlain(line);
            }
    }

    // The labels take the strip across the axis; a vertical axis grows upwards from the bottom.
    for (int32_t i = firstLabel; i < result.labels.Count(); ++i)
    {
        YGraphGridLabel& label = result.labels[i];
        const int32_t a0 = label.labelRect.left, a1 = label.labelRect.right;
        if (horizontal)
            label.labelRect = YRect{a0, rect.top, a1, rect.bottom};
        else
        {
            label.pixel = rect.bottom - label.pixel;
            label.labelRect = YRect{rect.left, rect.bottom - a1, rect.right, rect.bottom - a0};
        }
    }
    return viewEnd - viewStart >= 0.2 || visible > 3;
}
