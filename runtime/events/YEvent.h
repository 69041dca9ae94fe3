#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/events/YEventBase.h"
#include "runtime/events/YEventQueue.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace detail
{

class YAnyListenerClass;

/// The bytes of a member function of any listener class. Member function pointers of every class
/// have one size, so the handler record keeps one form and its thunk restores the exact type.
struct YEventMethod
{
    alignas(void*) unsigned char bytes[sizeof(void (YAnyListenerClass::*)())];
};

} // namespace detail

/// One handler of a `YEvent`: the listener, its member function and the thunk that calls the one
/// on the other with an argument record.
template <typename Arg> struct YEventHandler
{
    using Thunk = void (*)(YEventListener* listener, detail::YEventMethod method, Arg& argument);

    YEventListener* listener = nullptr;
    detail::YEventMethod method{};
    Thunk thunk = nullptr;

    /// Whether the handler takes the argument, after writing into it what the handler adds; every
    /// handler of a plain event takes every argument unchanged.
    bool Prepare(Arg&) const noexcept { return true; }

    /// A handler for owner->function(argument). The owner derives from `YEventListener`; the
    /// function may belong to one of its base classes, takes the argument record by reference, by
    /// const reference or by value, and its result is dropped.
    template <typename Owner, typename Listener, typename Result, typename Parameter>
    static YEventHandler Make(Owner* owner, Result (Listener::*function)(Parameter))
    {
        static_assert(std::is_base_of_v<YEventListener, Listener>, "handlers belong to listeners");
        static_assert(std::is_base_of_v<Listener, Owner>, "the function must be the owner's");
        using Function = Result (Listener::*)(Parameter);
        static_assert(sizeof(Function) == sizeof(detail::YEventMethod), "member functions have one size");
        YEventHandler handler;
        handler.listener = static_cast<Listener*>(owner);
        std::memcpy(handler.method.bytes, &function, sizeof(Function));
        handler.thunk = &Call<Listener, Result, Parameter>;
        return handler;
    }

private:
    template <typename Listener, typename Result, typename Parameter>
    static void Call(YEventListener* owner, detail::YEventMethod method, Arg& argument)
    {
        using Function = Result (Listener::*)(Parameter);
        Function function;
        std::memcpy(&function, method.bytes, sizeof(Function));
        (static_cast<Listener*>(owner)->*function)(argument);
    }
};

/// A multicast event: a list of handlers, each a member function of a listener, and the arguments
/// posted for later delivery.
///
/// The owner either calls every handler at once on its own thread (`ExecuteImmediately`) or posts
/// an argument (`PostEvent`) that the queue's thread delivers later (`YEventQueue::Run`). Arg is a
/// plain record deriving from `YEventArgs`. Handler lists and pending arguments change only under
/// the library-wide lock; handlers are always called outside it, so a handler may add or remove
/// handlers, post events or destroy other listeners. Destroying a listener removes its handlers.
template <typename Arg, typename Handler = YEventHandler<Arg>> class YEvent : public YEventBase
{
    static_assert(std::is_base_of_v<YEventArgs, Arg>, "argument records begin with YEventArgs");
    static_assert(std::is_trivially_copyable_v<Arg>, "argument records are plain records");

public:
    YEvent() noexcept = default;

    /// Drops the pending arguments with their queue entries (they are never delivered) and takes
    /// this event out of every listener's list.
    ~YEvent() override
    {
        if (m_queue != nullptr || !m_handlers.IsEmpty())
        {
            YGlobalLock lock;
            if (m_queue != nullptr)
                m_queue->RemoveEventAll(this);
            for (const Handler& handler : m_handlers)
            {
                if (handler.listener != nullptr)
                    handler.listener->RemoveEvent(this);
            }
        }
    }

    /// Adds listener->method as a handler. The same listener and method added twice are called
    /// twice. Under the library-wide lock.
    template <typename Owner, typename Listener, typename Result, typename Parameter>
    void AddListener(Owner* listener, Result (Listener::*method)(Parameter))
    {
        AddHandler(Handler::Make(listener, method));
    }

    /// Adds a ready-made handler record. Under the library-wide lock.
    void AddHandler(const Handler& handler)
    {
        YGlobalLock lock;
        // An event with a handler has room for one posted argument, so that a post from the audio
        // thread finds it; an event nobody listens to keeps no storage at all.
        if (m_pending.Capacity() == 0)
            m_pending.SetCapacity(1);
        m_handlers.Add(handler);
        try
        {
            handler.listener->AddEventUnique(this);
        }
        catch (...)
        {
            m_handlers.RemoveAt(m_handlers.Count() - 1);
            throw;
        }
    }

    /// Calls every handler now, on the calling thread, in order of addition, with a copy of the
    /// argument that the handlers share. Handlers added meanwhile are not called; handlers removed
    /// meanwhile are not called once removed. A failing handler does not stop the others. True when
    /// at least one handler returned normally. Takes no lock: the caller must not run it while
    /// another thread changes this event's handlers.
    bool ExecuteImmediately(const Arg& argument)
    {
        Arg copy = argument;
        return RunHandlers(copy, "YEvent::ExecuteImmediately");
    }

    /// Queues a copy of the argument, with its queue field set, for delivery by the queue; false,
    /// and nothing stored, when the event has no handler. Allocates only when more than one
    /// argument is pending, and more than ever before on this event and queue (the first handler
    /// made room for one); once warm: audio thread, never allocates,
    /// waits only for the brief list changes of other threads (never for handlers).
    bool PostEvent(YEventQueue* queue, const Arg& argument)
    {
        YGlobalLock lock;
        if (m_handlers.Count() == m_removedCount)
            return false;
        Arg& stored = m_pending.Add(argument);
        stored.queue = queue;
        try
        {
            queue->AddEvent(this);
        }
        catch (...)
        {
            m_pending.RemoveAt(m_pending.Count() - 1);
            throw;
        }
        m_queue = queue;
        return true;
    }

    /// Posts to the process-wide queue.
    bool PostEvent(const Arg& argument) { return PostEvent(&YEventQueue::GetGlobal(), argument); }

    /// Passes an argument of another event on to this one, in that event's mode: an argument that
    /// names a queue (it was posted) is posted to this event through the same queue, so its
    /// handlers run on the queue's next turn; any other runs this event's handlers at once. Bound
    /// to the other event as a handler whose listener is this event
    /// (`source.AddListener(&target, &YEvent::Relay)`), so destroying either event undoes the
    /// binding.
    void Relay(const Arg& argument)
    {
        if (argument.queue != nullptr)
            PostEvent(argument.queue, argument);
        else
            ExecuteImmediately(argument);
    }

    void ExecutePendingEvent() override
    {
        Arg argument;
        {
            YGlobalLock lock;
            if (m_pending.IsEmpty())
                return;
            argument = m_pending[0];
            m_pending.RemoveAt(0);
        }
        RunHandlers(argument, "YEvent::ExecutePendingEvent");
    }

    void CancelPending() noexcept override
    {
        YGlobalLock lock;
        if (m_pending.IsEmpty())
            return;
        if (m_queue != nullptr)
            m_queue->RemoveEventAll(this);
        m_pending.Append(-m_pending.Count(), Arg{});
    }

    void RemoveHandlersOf(YEventListener* listener) noexcept override
    {
        YGlobalLock lock;
        bool removed = false;
        if (m_running > 0)
        {
            // A run is walking the list by index: mark the handlers instead of moving the others
            // down, and let the outermost run close the gaps when it ends.
            for (Handler& handler : m_handlers)
            {
                if (handler.listener == listener)
                {
                    handler.listener = nullptr;
                    ++m_removedCount;
                    removed = true;
                }
            }
        }
        else
        {
            removed = RemoveMatching(listener);
        }
        if (removed && listener != nullptr)
            listener->RemoveEvent(this);
    }

    /// Number of handlers.
    int32_t GetHandlerCount() const noexcept
    {
        YGlobalLock lock;
        return m_handlers.Count() - m_removedCount;
    }

    /// Number of arguments waiting for delivery.
    int32_t GetPendingCount() const noexcept
    {
        YGlobalLock lock;
        return m_pending.Count();
    }

private:
    bool RunHandlers(Arg& argument, const char* context)
    {
        // The count is taken once: handlers added by a handler wait for the next call. Removed
        // handlers keep their places (marked) until the outermost run ends, so the index never
        // passes the list's end.
        const int32_t count = m_handlers.Count();
        ++m_running;
        bool anyReturned = false;
        for (int32_t i = 0; i < count && i < m_handlers.Count(); ++i)
        {
            // A copy: a handler that adds handlers may move the list.
            const Handler handler = m_handlers[i];
            if (handler.listener == nullptr || !handler.Prepare(argument))
                continue;
            const bool returned = YCatchAll::Run(context, false, [&] {
                handler.thunk(handler.listener, handler.method, argument);
                return true;
            });
            anyReturned = anyReturned || returned;
        }
        if (--m_running == 0 && m_removedCount > 0)
        {
            YGlobalLock lock;
            RemoveMatching(nullptr);
        }
        return anyReturned;
    }

    /// Removes the handlers of the listener (null: the marked ones), keeping the others' order.
    bool RemoveMatching(const YEventListener* listener) noexcept
    {
        const int32_t count = m_handlers.Count();
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (m_handlers[i].listener != listener)
                m_handlers[kept++] = m_handlers[i];
        }
        if (listener == nullptr)
            m_removedCount = 0;
        if (kept == count)
            return false;
        m_handlers.Append(kept - count, Handler{});
        return true;
    }

    // On the heap only: most events of a parameter or control never get a handler, and an empty
    // event is then a few words.
    YSmallArray<Handler, 0, YArrayHeap::Plain> m_handlers;
    YSmallArray<Arg, 0, YArrayHeap::Plain> m_pending;
    /// Runs of this event's handlers in progress on the running thread (a handler may run the
    /// event again).
    int32_t m_running = 0;
    /// Handlers marked as removed while a run was in progress.
    int32_t m_removedCount = 0;
};
