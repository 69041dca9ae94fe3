/*
 * Keeps one monitor's work area in four atomics, which any thread may read or set; right and
 * bottom are inclusive, so 1919 and 1079 mean 1920 by 1080.
 */
#include "gui/windows/YScreenArea.h"

#include <atomic>

namespace
{

std::atomic<int32_t> s_left{0};
std::atomic<int32_t> s_top{0};
std::atomic<int32_t> s_right{1919};
std::atomic<int32_t> s_bottom{1079};

} // namespace

YScreenRect YScreenArea::GetWorkArea(const YControl*) noexcept
{
    return YScreenRect{s_left.load(), s_top.load(), s_right.load(), s_bottom.load()};
}

void YScreenArea::SetWorkArea(const YScreenRect& area) noexcept
{
    s_left.store(area.left);
    s_top.store(area.top);
    s_right.store(area.right);
    s_bottom.store(area.bottom);
}
