/*
 * Answers the plug-in's dialogs without opening a window, and holds the process-wide pointer to
 * the implementation in use. Callers reach either through Get. Each ask is appended to m_asks
 * before Answer runs, so a responder that reads GetAsks finds the ask it is answering at the end.
 */
#include "plugin/services/YHeadlessDialogs.h"

#include <atomic>

namespace
{

std::atomic<YPluginDialogs*> s_installed{nullptr};

} // namespace

YPluginDialogs& YPluginDialogs::Get() noexcept
{
    static YHeadlessDialogs s_default;
    YPluginDialogs* installed = s_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : s_default;
}

// The exchange swaps the pointer and returns the former one in one step, so a caller can restore
// it later with a second Install.
YPluginDialogs* YPluginDialogs::Install(YPluginDialogs* dialogs) noexcept
{
    return s_installed.exchange(dialogs, std::memory_order_acq_rel);
}

int32_t YHeadlessDialogs::Answer(const Ask& ask, int32_t defaultAnswer) const
{
    return m_responder ? m_responder(ask) : defaultAnswer;
}

bool YHeadlessDialogs::ShowMessageWithButtons(YBoundControl* owner, const YString& message, const YString& title,
                                              bool buttons, const YPluginDialogButton& first,
                                              const YPluginDialogButton& second)
{
    Ask ask{Kind::kMessageWithButtons, owner, title, message, {}, {}};
    // Without buttons the responder is not consulted and the result is false.
    if (buttons)
        ask.buttons = {first, second};
    m_asks.push_back(ask);
    // Enter clicks the first button of a message that has buttons; one without closes.
    return buttons && Answer(m_asks.back(), 0) == 0;
}

void YHeadlessDialogs::ShowInformation(YBoundControl* owner, const YString& message, const YString& title)
{
    m_asks.push_back(Ask{Kind::kInformation, owner, title, message, {}, {}});
    Answer(m_asks.back(), 0);
}

void YHeadlessDialogs::ShowMultiLineText(YBoundControl* owner, const YString& title, const YString& text)
{
    m_asks.push_back(Ask{Kind::kMultiLineText, owner, title, text, {}, {}});
    Answer(m_asks.back(), 0);
}

int64_t YHeadlessDialogs::RunMenu(YBoundControl* owner, const YArray<YPluginMenuRow>& rows)
{
    Ask ask{Kind::kMenu, owner, YString(), YString(), {}, {}};
    for (const YPluginMenuRow& row : rows)
        ask.rows.push_back(row);
    m_asks.push_back(ask);
    const int32_t row = Answer(m_asks.back(), -1);
    // An index past the end also counts as a cancel: with two rows, 1 gives the second row's
    // value, 2 gives -1.
    if (row < 0 || row >= rows.Count())
        return -1;
    return static_cast<int64_t>(rows[row].value);
}
