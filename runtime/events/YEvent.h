#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/events/YEventBase.h"
#include "runtime/events/YEventQueue.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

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
///
/// A run of the handlers may come from any thread (the audio thread raises a parameter's change)
/// while another adds or removes handlers: the handlers are published as a list that never changes
/// but for its removal marks, replaced whole by an addition. A run counts itself in while it reads
/// a list; a replaced list is freed by the first change that finds no run counted in (or by the
/// event's end), never under a reader. A run takes no lock and never allocates.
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
        HandlerList* const list = m_published.load(std::memory_order_acquire);
        if (m_queue != nullptr || list != nullptr)
        {
            YGlobalLock lock;
            if (m_queue != nullptr)
                m_queue->RemoveEventAll(this);
            if (list != nullptr)
            {
                for (int32_t i = 0; i < list->count; ++i)
                {
                    if (YEventListener* const listener = list->entries[i].listener.load(std::memory_order_relaxed))
                        listener->RemoveEvent(this);
                }
            }
        }
        FreeRetired();
        delete list;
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
        HandlerList* const old = m_published.load(std::memory_order_relaxed);
        // The new list: the handlers in force, in order, and the new one.
        auto list = std::make_unique<HandlerList>(m_liveCount + 1);
        if (old != nullptr)
        {
            for (int32_t i = 0; i < old->count; ++i)
            {
                if (YEventListener* const listener = old->entries[i].listener.load(std::memory_order_relaxed))
                    list->Set(list->count++, listener, old->entries[i].handler);
            }
        }
        list->Set(list->count++, handler.listener, handler);
        handler.listener->AddEventUnique(this);
        ++m_liveCount;
        m_published.store(list.release(), std::memory_order_seq_cst);
        if (old != nullptr)
        {
            old->retired = m_retired;
            m_retired = old;
        }
        FreeRetiredUnread();
    }

    /// Calls every handler now, on the calling thread, in order of addition, with a copy of the
    /// argument that the handlers share. Handlers added meanwhile are not called; handlers removed
    /// meanwhile are not called once removed. A failing handler does not stop the others. True when
    /// at least one handler returned normally. Takes no lock and never allocates.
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
        if (m_liveCount == 0)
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
        if (listener == nullptr)
            return;
        // The handlers are marked in every list a run may still read, so that no run calls them
        // once they are removed; the next addition leaves them out.
        const auto mark = [listener](HandlerList& list) {
            int32_t marked = 0;
            for (int32_t i = 0; i < list.count; ++i)
            {
                if (list.entries[i].listener.load(std::memory_order_relaxed) != listener)
                    continue;
                list.entries[i].listener.store(nullptr, std::memory_order_release);
                ++marked;
            }
            return marked;
        };
        HandlerList* const current = m_published.load(std::memory_order_relaxed);
        const int32_t removed = current != nullptr ? mark(*current) : 0;
        m_liveCount -= removed;
        for (HandlerList* list = m_retired; list != nullptr; list = list->retired)
            mark(*list);
        FreeRetiredUnread();
        if (removed > 0)
            listener->RemoveEvent(this);
    }

    /// Number of handlers.
    int32_t GetHandlerCount() const noexcept
    {
        YGlobalLock lock;
        return m_liveCount;
    }

    /// Number of arguments waiting for delivery.
    int32_t GetPendingCount() const noexcept
    {
        YGlobalLock lock;
        return m_pending.Count();
    }

private:
    /// One published handler: its listener, null once removed, and the record, never changed.
    struct Entry
    {
        std::atomic<YEventListener*> listener{nullptr};
        Handler handler{};
    };

    /// A published list of handlers in order of addition, and the link of the replaced lists.
    struct HandlerList
    {
        explicit HandlerList(int32_t capacity) : entries(std::make_unique<Entry[]>(static_cast<size_t>(capacity))) {}
        void Set(int32_t i, YEventListener* listener, const Handler& handler) noexcept
        {
            entries[i].handler = handler;
            entries[i].listener.store(listener, std::memory_order_relaxed);
        }
        std::unique_ptr<Entry[]> entries;
        int32_t count = 0;
        HandlerList* retired = nullptr;
    };

    bool RunHandlers(Arg& argument, const char* context)
    {
        // An event nobody ever listened to: nothing to read, nothing to count.
        if (m_published.load(std::memory_order_relaxed) == nullptr)
            return false;
        // Counted in before the list is read: a change that finds no run counted in frees the lists
        // it replaced, and a run counted in after that reads the new list.
        m_readers.fetch_add(1, std::memory_order_seq_cst);
        const HandlerList* const list = m_published.load(std::memory_order_seq_cst);
        bool anyReturned = false;
        for (int32_t i = 0; i < list->count; ++i)
        {
            const Entry& entry = list->entries[i];
            YEventListener* const listener = entry.listener.load(std::memory_order_acquire);
            if (listener == nullptr || !entry.handler.Prepare(argument))
                continue;
            const bool returned = YCatchAll::Run(context, false, [&] {
                entry.handler.thunk(listener, entry.handler.method, argument);
                return true;
            });
            anyReturned = anyReturned || returned;
        }
        m_readers.fetch_sub(1, std::memory_order_release);
        return anyReturned;
    }

    /// Frees the replaced lists when no run reads any list (under the library-wide lock).
    void FreeRetiredUnread() noexcept
    {
        if (m_retired != nullptr && m_readers.load(std::memory_order_seq_cst) == 0)
            FreeRetired();
    }

    void FreeRetired() noexcept
    {
        while (m_retired != nullptr)
            delete std::exchange(m_retired, m_retired->retired);
    }

    /// The handlers in force; null while the event never had one (it then keeps no storage).
    std::atomic<HandlerList*> m_published{nullptr};
    /// Lists replaced while a run may still read them, linked through their retired field.
    HandlerList* m_retired = nullptr;
    /// Runs reading a list now, on any thread.
    std::atomic<int32_t> m_readers{0};
    /// Handlers in force (the published list's unmarked ones).
    int32_t m_liveCount = 0;
    YSmallArray<Arg, 0, YArrayHeap::Plain> m_pending;
};
