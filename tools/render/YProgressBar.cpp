/*
 * Turns a count of done units into a whole percentage and writes to the error stream when that
 * moves, so frequent calls stay cheap.
 */
#include "tools/render/YProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace
{

constexpr int32_t kWidth = 40;

} // namespace

// A total of at least 1 keeps the division in Update defined for empty work.
YProgressBar::YProgressBar(int64_t total, bool shown)
    : m_total(total > 0 ? total : 1), m_shown(shown), m_bar(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO))
{
}

YProgressBar::~YProgressBar()
{
    Finish();
}

void YProgressBar::Finish()
{
    if (m_shown && m_bar && m_percent >= 0)
    {
        // The 52 blanks cover the bar's 47 characters.
        std::fprintf(stderr, "\r%*s\r", kWidth + 12, "");
        std::fflush(stderr);
    }
    // Makes a second call, such as the destructor's, do nothing.
    m_shown = false;
}

void YProgressBar::Update(int64_t done)
{
    if (!m_shown)
        return;
    const int32_t percent = static_cast<int32_t>(100 * (done < m_total ? done : m_total) / m_total);
    if (percent == m_percent)
        return;
    if (!m_bar)
    {
        // A log gets one line for every tenth done.
        if (percent / 10 > (m_percent < 0 ? 0 : m_percent / 10))
        {
            // A jump from 9 to 23 percent prints one line, for 20.
            std::fprintf(stderr, "progress %3d%%\n", percent / 10 * 10);
            std::fflush(stderr);
        }
        m_percent = percent;
        return;
    }
    m_percent = percent;
    char bar[kWidth + 1];
    // At 50 percent, 20 of the 40 cells are filled.
    const int32_t filled = percent * kWidth / 100;
    for (int32_t i = 0; i < kWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    std::fflush(stderr);
}
