#include "graphics/drawer/YLineClip.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kAbove = 4;
constexpr int kBelow = 8;

// The outcode of a point: strict comparisons, so a point on an edge is inside that edge.
template <class Rect, class Point> int Outcode(const Rect& r, const Point& p) noexcept
{
    return (p.x < r.left ? kLeft : 0) | (p.x > r.right ? kRight : 0) | (p.y < r.top ? kAbove : 0) |
           (p.y > r.bottom ? kBelow : 0);
}
} // namespace

bool ClipLineToRect(const YDoubleRect& rect, YDoublePoint& p1, YDoublePoint& p2) noexcept
{
    if (rect.left + 1e-10 >= rect.right || rect.top + 1e-10 >= rect.bottom)
        return false;
    // A point that is no finite number has no place on the line (and would never end a walk).
    if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y))
        return false;
    if (p1.x > p2.x)
        std::swap(p1, p2);
    int c1 = Outcode(rect, p1), c2 = Outcode(rect, p2);
    if ((c1 & c2) != 0)
        return false;
    int c = c1 | c2;
    if ((c & kLeft) != 0)
    {
        p1.y = p1.y + (p2.y - p1.y) * (rect.left - p1.x) / (p2.x - p1.x);
        p1.x = rect.left;
    }
    if ((c & kRight) != 0)
    {
        p2.y = p2.y + (p1.y - p2.y) * (p2.x - rect.right) / (p2.x - p1.x);
        p2.x = rect.right;
    }
    c1 = Outcode(rect, p1);
    c2 = Outcode(rect, p2);
    if ((c1 & c2) != 0)
        return false;
    c = c1 | c2;
    if ((c & kAbove) != 0)
    {
        if (p1.y < rect.top)
        {
            p1.x = p1.x + (rect.top - p1.y) * (p2.x - p1.x) / (p2.y - p1.y);
            p1.y = rect.top;
        }
        else
        {
            p2.x = p2.x + (p2.x - p1.x) * (rect.top - p2.y) / (p2.y - p1.y);
            p2.y = rect.top;
        }
    }
    if ((c & kBelow) != 0)
    {
        if (p1.y > rect.bottom)
        {
            p1.x = p1.x + (p2.x - p1.x) * (p1.y - rect.bottom) / (p1.y - p2.y);
            p1.y = rect.bottom;
        }
        else
        {
            p2.x = p2.x + (p2.x - p1.x) * (p2.y - rect.bottom) / (p1.y - p2.y);
            p2.y = rect.bottom;
        }
    }
    return true;
}

bool ClipIntLineToRect(const YRect& rect, YPoint& p1, YPoint& p2) noexcept
{
    if (rect.right < rect.left || rect.bottom < rect.top)
        return false;
    if (p1.x > p2.x)
        std::swap(p1, p2);
    int c1 = Outcode(rect, p1), c2 = Outcode(rect, p2);
    if ((c1 & c2) != 0)
        return false;
    // Each new coordinate is the old one plus or minus a product of two differences divided by a
    // third, truncating toward zero. A difference of two int32 values takes 33 bits, so the
    // product takes up to 66: it is formed on the magnitudes in unsigned 128 bits and the sign put
    // back after the division, which truncates toward zero as the signed form would. One factor
    // over the divisor lies in -1..1, so the end moves at most as far as the other end and the
    // new coordinate fits int32.
    const auto step = [](int64_t a, int64_t b, int64_t divisor) {
        const auto magnitude = [](int64_t v) { return static_cast<unsigned __int128>(v < 0 ? -v : v); };
        const auto q = static_cast<int64_t>(magnitude(a) * magnitude(b) / magnitude(divisor));
        return ((a < 0) != (b < 0)) != (divisor < 0) ? -q : q;
    };
    const auto moved = [](int32_t from, int64_t by) { return static_cast<int32_t>(from + by); };
    int c = c1 | c2;
    if ((c & kLeft) != 0)
    {
        p1.y = moved(p1.y, step(int64_t{p2.y} - p1.y, int64_t{rect.left} - p1.x, int64_t{p2.x} - p1.x));
        p1.x = rect.left;
    }
    if ((c & kRight) != 0)
    {
        p2.y = moved(p2.y, -step(int64_t{p2.y} - p1.y, int64_t{p2.x} - rect.right, int64_t{p2.x} - p1.x));
        p2.x = rect.right;
    }
    c1 = Outcode(rect, p1);
    c2 = Outcode(rect, p2);
    if ((c1 & c2) != 0)
        return false;
    c = c1 | c2;
    if ((c & kAbove) != 0)
    {
        if (p1.y < rect.top)
        {
            p1.x = moved(p1.x, step(int64_t{rect.top} - p1.y, int64_t{p2.x} - p1.x, int64_t{p2.y} - p1.y));
            p1.y = rect.top;
        }
        else
        {
            p2.x = moved(p2.x, step(int64_t{p2.x} - p1.x, int64_t{rect.top} - p2.y, int64_t{p2.y} - p1.y));
            p2.y = rect.top;
        }
    }
    if ((c & kBelow) != 0)
    {
        if (p1.y > rect.bottom)
        {
            p1.x = moved(p1.x, -step(int64_t{p2.x} - p1.x, int64_t{p1.y} - rect.bottom, int64_t{p2.y} - p1.y));
            p1.y = rect.bottom;
        }
        else
        {
            p2.x = moved(p2.x, -step(int64_t{p2.x} - p1.x, int64_t{p2.y} - rect.bottom, int64_t{p2.y} - p1.y));
            p2.y = rect.bottom;
        }
    }
    return true;
}
