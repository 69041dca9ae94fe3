#pragma once

#include <cstdint>

/// A one-line progress bar on the standard error stream, drawn only when the work is long and both
/// that stream and the report's standard output are a terminal; it redraws when the shown
/// percentage moves and is wiped at the end.
class YProgressBar
{
public:
    /// A bar for total units, shown when shown is true and stderr is a terminal.
    YProgressBar(int64_t total, bool shown);
    /// Wipes the bar.
    ~YProgressBar();
    YProgressBar(const YProgressBar&) = delete;
    YProgressBar& operator=(const YProgressBar&) = delete;

    /// Moves the bar to done units.
    void Update(int64_t done);

private:
    int64_t m_total;
    bool m_shown;
    int32_t m_percent = -1;
};
