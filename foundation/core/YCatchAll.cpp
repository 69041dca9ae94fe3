#include "foundation/core/YCatchAll.h"

#include "foundation/format/YFormatter.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<YCatchAll::Receiver> s_receiver{nullptr};
} // namespace

void LogDebugMessage(const YString& text) noexcept
{
    if (const YCatchAll::Receiver receiver = s_receiver.load(std::memory_order_acquire))
    {
        try
        {
            receiver(text);
        }
        catch (...)
        {
            // A failing receiver must not turn a report into a new failure.
        }
    }
}

void YCatchAll::Report(const char* context) noexcept
{
    try
    {
        YFormatter message(YString::FromLiteral("SYSTEM EXCEPTION! {0}"));
        message.Arg(YString::FromLiteral(context, static_cast<int32_t>(std::strlen(context))));
        LogDebugMessage(message.GetResult());
    }
    catch (...)
    {
        // Out of memory while building the report: the failure value still goes back to the caller.
    }
}

void YCatchAll::SetReceiver(Receiver receiver) noexcept
{
    s_receiver.store(receiver, std::memory_order_release);
}
