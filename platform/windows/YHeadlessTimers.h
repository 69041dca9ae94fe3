#pragma once

#include <cstdint>

/// The window timers of the headless window system: what the hidden timer window does for every
/// timer of the process. A timer is known by an id (the `YTimer`'s serial id) and calls its
/// callback with that id when it is due. Nothing fires by itself: the GUI thread's message loop
/// (or a test, with the settable millisecond clock) pumps the due timers with `Pump`.
class YHeadlessTimers
{
public:
    /// Called with the timer's id on every tick.
    using Callback = void (*)(void* id);

    /// Sets (or replaces) the timer of an id with a period in milliseconds; its first tick is due
    /// one period from now.
    static void Set(void* id, uint32_t period, Callback callback);
    /// Removes the timer of an id; nothing when it is not set.
    static void Kill(void* id) noexcept;
    /// Whether a timer is set for the id.
    static bool IsSet(const void* id) noexcept;
    /// The period of the id's timer, 0 when none is set.
    static uint32_t GetPeriod(const void* id) noexcept;
    /// Calls the callback of every timer whose period has passed since its last tick (or since it
    /// was set), at most once each, and returns how many ticked. A timer killed by an earlier
    /// callback of the same pump does not tick. GUI thread.
    static int32_t Pump();
    /// The milliseconds until the next timer is due (0 when one is due now), or the given most
    /// when none is due sooner.
    static uint32_t UntilNextTick(uint32_t most) noexcept;
};
