/*
 * Passes a warning's text to the receiver if one is set, and otherwise writes it to standard error
 * as UTF-8.
 */
#include "platform/system/YSystemMessageBox.h"

#include "platform/text/YUtf8.h"

#include <atomic>
#include <cstdio>

namespace
{

std::atomic<YSystemMessageBox::Receiver> s_receiver{nullptr};

} // namespace

void YSystemMessageBox::ShowWarning(std::u16string_view text) noexcept
{
    // Loaded once, so a SetReceiver on another thread cannot slip a null between the test and the
    // call.
    if (const Receiver receiver = s_receiver.load(std::memory_order_acquire))
    {
        receiver(text);
        return;
    }
    try
    {
        std::string line;
        for (size_t i = 0; i < text.size(); ++i)
        {
            char32_t c = text[i];
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            YUtf8::AppendCodePoint(line, c);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    catch (...)
    {
        // Out of memory while logging: the box counts as shown.
    }
}

void YSystemMessageBox::SetReceiver(Receiver receiver) noexcept
{
    s_receiver.store(receiver, std::memory_order_release);
}
