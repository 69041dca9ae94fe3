// The fillers of the integer, step and time grids of envelopes, step sequences and audio files.
#include "gui/shared/graphs/YGraphGrid.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"

#include <cmath>
#include <limits>

namespace
{
// The nearest whole number when x lies within 1e-10 of it.
bool IsWhole(double x) noexcept
{
    return std::fabs(x - std::rint(x)) <= 1e-10;
}

bool FitsInt32(double x) noexcept
{
    return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
}
} // namespace

void YGraphGrid::SetIntegerLines(int32_t minimum, int32_t maximum, int32_t step)
{
    YScopedLock hold(m_lock);
    DeleteLines();
    if (step > 0)
        AddIntegerLines(minimum, maximum, minimum, static_cast<double>(maximum) - minimum, step, YString());
}

void YGraphGrid::SetStepLines(int32_t minimum, int32_t end, int32_t step)
{
    YScopedLock hold(m_lock);
    DeleteLines();
    if (step <= 0)
        return;
    AddIntegerLines(minimum, int64_t{end} - 1, minimum, static_cast<double>(end) - minimum, step, YString());
    AddLine(1.0, MakeSharedCaption(YString(), 24), 0);
}

void YGraphGrid::SetTimeRange(double minimum, double maximum, double step, double end)
{
    YScopedLock hold(m_lock);
    DeleteLines();
    if (!(minimum < maximum) || !(step > 0))
        return;
    const double last = end != kNoEnd ? end : maximum;
    if (IsWhole(maximum * 1000) && IsWhole(minimum * 1000) && IsWhole(step * 1000))
    {
        // Whole milliseconds, levelled by the step.
        const double a = std::rint(minimum * 1000), lastMs = std::rint(last * 1000);
        const auto s = static_cast<int32_t>(std::fmin(std::rint(step * 1000), 1e9));
        const double span = last * 1000 - a;
        if (s <= 0 || !FitsInt32(a) || !FitsInt32(lastMs) || !(span > 0))
            return;
        const bool shortForm = std::rint(maximum * 1000) < 10001;
        const Subdivision steps = SubdivideStep(s);
        for (int64_t h = static_cast<int64_t>(a); h <= static_cast<int64_t>(lastMs); h += steps.finest)
            AddLine((static_cast<double>(h) - a) / span,
                    MakeSharedCaption(FormatTimeTickMs(static_cast<int32_t>(h), shortForm), 24), LevelOf(h, s, steps));
        return;
    }
    // One major line per step; a step too small to move the time ends the run.
    if (!FitsInt32(std::rint(minimum * 1000)) || !FitsInt32(std::rint(maximum * 1000)))
        return;
    for (double t = minimum; t <= maximum; t += step)
    {
        AddLine((t - minimum) / (maximum - minimum),
                MakeSharedCaption(FormatTimeTickMs(static_cast<int32_t>(std::rint(t * 1000)), true), 24), 0);
        if (t + step == t)
            break;
    }
}
