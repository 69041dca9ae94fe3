#pragma once

#include "runtime/events/YEvent.h"

#include <cstdint>

/// The argument record of the filtered event family (the controls' input events): after the queue
/// and two words of the event's users, the code and the modifier bits the handlers are chosen by,
/// a third user word, the kind, and at the end the two values of the handler being called. A
/// probe (an argument that points at a flag) calls no handler: a matching one sets the flag.
struct YFilteredEventArgs : YEventArgs
{
    uint64_t word1 = 0;
    uint64_t word2 = 0;
    int32_t code = 0;
    uint8_t modifiers = 0;
    uint64_t word3 = 0;
    uint8_t kind = 0;
    /// Written from the handler's own values before it is called.
    int32_t handlerValue = 0;
    int64_t handlerValue64 = 0;
    /// Set by a probe: where a matching handler is noted instead of being called.
    bool* matched = nullptr;
    /// Set: the modifier byte is compared whole, its low three bits (the mouse buttons) included.
    bool wholeModifiers = false;
};

/// A handler of a filtered event: called only for arguments of its kind, code and modifier bits,
/// and given its two values in the argument.
template <typename Arg> struct YFilteredEventHandler
{
    using Thunk = typename YEventHandler<Arg>::Thunk;

    /// Modifier bits that are compared (the low three are cleared from every argument that does
    /// not ask for its whole modifier byte).
    static constexpr uint8_t kComparedModifiers = 0xF8;

    int32_t code = 0;
    uint8_t modifiers = 0;
    /// Set: the handler's modifiers must all be present; clear: exactly its modifiers.
    uint8_t subset = 0;
    uint8_t kind = 0;
    int32_t value = 0;
    int64_t value64 = 0;
    YEventListener* listener = nullptr;
    detail::YEventMethod method{};
    Thunk thunk = nullptr;

    /// Clears the low three modifier bits of the argument (unless it asks for its whole byte); when
    /// the handler matches it, writes the handler's two values into it and answers true.
    bool Prepare(Arg& argument) const noexcept
    {
        if (!argument.wholeModifiers)
            argument.modifiers = static_cast<uint8_t>(argument.modifiers & ~0x07u);
        const uint8_t mask = subset != 0 ? modifiers : argument.wholeModifiers ? uint8_t{0xFF} : kComparedModifiers;
        if (kind != argument.kind || code != argument.code || modifiers != (argument.modifiers & mask))
            return false;
        if (argument.matched != nullptr)
        {
            *argument.matched = true;
            return false;
        }
        argument.handlerValue = value;
        argument.handlerValue64 = value64;
        return true;
    }

    /// A handler for owner->function(argument) with its filter and values.
    template <typename Owner, typename Listener, typename Result, typename Parameter>
    static YFilteredEventHandler Make(int32_t code, uint8_t modifiers, bool subset, uint8_t kind, int32_t value,
                                      int64_t value64, Owner* owner, Result (Listener::*function)(Parameter))
    {
        const YEventHandler<Arg> plain = YEventHandler<Arg>::Make(owner, function);
        YFilteredEventHandler handler;
        handler.code = code;
        handler.modifiers = modifiers;
        handler.subset = subset ? 1 : 0;
        handler.kind = kind;
        handler.value = value;
        handler.value64 = value64;
        handler.listener = plain.listener;
        handler.method = plain.method;
        handler.thunk = plain.thunk;
        return handler;
    }
};

/// An event of the filtered family: each handler carries a filter and two values.
template <typename Arg = YFilteredEventArgs> using YFilteredEvent = YEvent<Arg, YFilteredEventHandler<Arg>>;

/// Whether a handler of the event would take the argument, none of them being called.
template <typename Arg> bool HasMatchingHandler(YFilteredEvent<Arg>& event, Arg argument)
{
    bool matched = false;
    argument.matched = &matched;
    event.ExecuteImmediately(argument);
    return matched;
}

/// Queues the argument for the handlers that take it (the queue calls only those); false, and
/// nothing queued, when none does.
template <typename Arg> bool PostToMatchingHandlers(YFilteredEvent<Arg>& event, const Arg& argument)
{
    return HasMatchingHandler(event, argument) && event.PostEvent(argument);
}
