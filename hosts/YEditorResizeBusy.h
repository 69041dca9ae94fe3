#pragma once

#include <atomic>
#include <cstdint>

/// A hold of an adapter's editor-resize busy word: taken by compare-exchange from 0 to 1 when it is
/// free, given back (1 to 0) when the hold ends, also on the way out of a failure. A hold that
/// found the word taken gives nothing back. GUI thread.
class YEditorResizeBusy
{
public:
    explicit YEditorResizeBusy(std::atomic<int32_t>& word) noexcept : m_word(word)
    {
        int32_t free = 0;
        m_took = word.compare_exchange_strong(free, 1);
    }
    ~YEditorResizeBusy()
    {
        int32_t held = 1;
        if (m_took)
            m_word.compare_exchange_strong(held, 0);
    }
    YEditorResizeBusy(const YEditorResizeBusy&) = delete;
    YEditorResizeBusy& operator=(const YEditorResizeBusy&) = delete;

    /// Whether this hold took the word.
    bool Took() const noexcept { return m_took; }

private:
    std::atomic<int32_t>& m_word;
    bool m_took = false;
};
