#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <utility>

/// Diagnostic sink of the catch-all reporting. The text is discarded unless a receiver has been
/// set with `YCatchAll::SetReceiver`. Never throws.
void LogDebugMessage(const YString& text) noexcept;

/// The convention by which every function called from outside the library (host entry points,
/// window and timer callbacks, thread procedures, event dispatch, module start and shut-down) and
/// every operation that must never fail its caller keeps failures inside:
///
///     return YCatchAll::Run("YModule::Initialize", false, [&] { ...; return true; });
///
/// A `YException` is not reported: the function gives its failure value. Any other exception is
/// reported as "SYSTEM EXCEPTION! " followed by the context, a fixed name of class and method
/// joined by two colons ("YEvent::ExecuteImmediately"), or a free function's own name
/// ("YThreadProc"), to `LogDebugMessage`; then the function gives its failure value too. Nothing
/// propagates out.
class YCatchAll
{
public:
    /// Receives the diagnostic texts instead of the default discard (tests, debug logs).
    using Receiver = void (*)(const YString& text);

    /// Runs body; on any exception gives failure instead of body's result.
    template <typename Result, typename Body> static Result Run(const char* context, Result failure, Body&& body) noexcept
    {
        try
        {
            return std::forward<Body>(body)();
        }
        catch (const YException&)
        {
            return failure;
        }
        catch (...)
        {
            Report(context);
            return failure;
        }
    }

    /// Runs body, which returns nothing; on any exception it simply ends.
    template <typename Body> static void Run(const char* context, Body&& body) noexcept
    {
        try
        {
            std::forward<Body>(body)();
        }
        catch (const YException&)
        {
        }
        catch (...)
        {
            Report(context);
        }
    }

    /// Passes "SYSTEM EXCEPTION! {0}" with the context (zero-terminated, kept alive by the caller,
    /// normally a constant) to `LogDebugMessage`. For handlers that catch by themselves, such as
    /// those that show a `YException`'s message to the user. Never throws.
    static void Report(const char* context) noexcept;

    /// Sets the receiver of `LogDebugMessage`; nullptr restores the discard. Safe from any thread.
    static void SetReceiver(Receiver receiver) noexcept;
};
