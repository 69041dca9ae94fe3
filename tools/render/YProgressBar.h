#pragma once

#include <cstdint>

/// Progress of long work on the standard error stream: a one-line bar when both that stream and
/// the report's standard output are a terminal (redrawn when the shown percentage moves and wiped
/// at the end), else one line "progress  N%" for every tenth done, so that logs show it.
class YProgressBar
{
public:
    /// Progress of total units, shown when shown is true.
    YProgressBar(int64_t total, bool shown);
    /// Wipes the bar (Finish).
    ~YProgressBar();
    YProgressBar(const YProgressBar&) = delete;
    YProgressBar& operator=(const YProgressBar&) = delete;

    /// Moves the bar to done units.
    void Update(int64_t done);
    /// Wipes the bar, so that what is written next starts at the beginning of an empty line; the
    /// bar shows no more after it.
    void Finish();

private:
    int64_t m_total;
    bool m_shown;
    bool m_bar;
    int32_t m_percent = -1;
};
