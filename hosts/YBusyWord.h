#pragma once

#include <atomic>
#include <cstdint>

/// A hold of one of an adapter's busy words (the activation word of its blocks, the editor-resize
/// word): taken by compare-exchange from 0 to 1 when it is free, never waiting, and given back
/// (1 to 0) when the hold ends, also on the way out of a failure. A hold that found the word taken
/// gives nothing back.
class YBusyWord
{
public:
    explicit YBusyWord(std::atomic<int32_t>& word) noexcept : m_word(word)
    {
        int32_t free = 0;
        m_took = word.compare_exchange_strong(free, 1);
    }
    ~YBusyWord()
    {
        int32_t held = 1;
        if (m_took)
            m_word.compare_exchange_strong(held, 0);
    }
    YBusyWord(const YBusyWord&) = delete;
    YBusyWord& operator=(const YBusyWord&) = delete;

    /// Whether this hold took the word.
    bool Took() const noexcept { return m_took; }

private:
    std::atomic<int32_t>& m_word;
    bool m_took = false;
};
