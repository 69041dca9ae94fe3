#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/events/YEventBase.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/events/detail/YRetiredHandlerBlocks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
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
/// an argument (`PostEvent`) that the queue's thread delivers later (`YEventQueue::Run`); a note
/// that state changed, which the handlers read when they run, is posted lock-free and folded into
/// the one still waiting (`PostLatest`: the audio thread's form). Arg is a
/// plain record deriving from `YEventArgs`. Handler lists and pending arguments change only under
/// the library-wide lock; handlers are always called outside it, so a handler may add or remove
/// handlers, post events or destroy other listeners. Destroying a listener removes its handlers.
///
/// A run of the handlers may come from any thread (the audio thread raises a parameter's change)
/// while another adds or removes handlers. The handlers sit in a block whose published places
/// never change but for the listener, cleared when the handler is removed: an addition writes the
/// next free place and then publishes the block's new count (the cleared places at the end are
/// free again once no run reads the block); a full block is replaced by one with room for twice
/// the handlers in force (the removed ones left out), published in one step. A run counts itself
/// in while it reads a block; a replaced block is freed by the first change that finds no run
/// counted in (or by the event's end), never under a reader. A run takes no lock and never
/// allocates.
template <typename Arg, typename Handler = YEventHandler<Arg>> class YEvent : public YEventBase
{
    static_assert(std::is_base_of_v<YEventArgs, Arg>, "argument records begin with YEventArgs");
    static_assert(std::is_trivially_copyable_v<Arg>, "argument records are plain records");
    static_assert(std::is_trivially_copyable_v<Handler> && std::is_trivially_destructible_v<Handler>,
                  "handler records are plain records");

public:
    YEvent() noexcept = default;

    /// Drops the pending arguments with their queue entries (they are never delivered) and takes
    /// this event out of every listener's list.
    ~YEvent() override
    {
        HandlerBlock* const block = m_block.load(std::memory_order_acquire);
        if (m_queue != nullptr || block != nullptr)
        {
            YGlobalLock lock;
            if (m_queue != nullptr)
                m_queue->RemoveEventAll(this);
            UnlistLatest();
            if (block != nullptr)
            {
                const int32_t count = block->count.load(std::memory_order_relaxed);
                for (int32_t i = 0; i < count; ++i)
                {
                    if (YEventListener* const listener = ListenerOf(block->Entries()[i]).load(std::memory_order_relaxed))
                        listener->RemoveEvent(this);
                }
            }
        }
        detail::FreeRetiredHandlerBlocks(this);
        FreeBlock(block);
    }

    /// Adds listener->method as a handler. The same listener and method added twice are called
    /// twice. Under the library-wide lock.
    template <typename Owner, typename Listener, typename Result, typename Parameter>
    void AddListener(Owner* listener, Result (Listener::*method)(Parameter))
    {
        AddHandler(Handler::Make(listener, method));
    }

    /// Adds a ready-made handler record. Under the library-wide lock. Allocates only when the
    /// handlers outgrow their block.
    void AddHandler(const Handler& handler)
    {
        YGlobalLock lock;
        // An event with a handler has room for one posted argument, so that its first post finds
        // it; an event nobody listens to keeps no storage at all.
        if (m_pending.Capacity() == 0)
            m_pending.SetCapacity(1);
        HandlerBlock* const block = m_block.load(std::memory_order_relaxed);
        const int32_t place = block != nullptr ? FreePlace(*block) : 0;
        HandlerBlock* const grown = block == nullptr || place == block->capacity ? Regrown(block) : nullptr;
        HandlerBlock* const target = grown != nullptr ? grown : block;
        const int32_t at = grown != nullptr ? grown->count.load(std::memory_order_relaxed) : place;
        // A place beyond the count: no run reads it before the count that takes it in.
        new (target->Entries() + at) Handler(handler);
        try
        {
            if (grown != nullptr && block != nullptr)
                detail::ReserveRetiredHandlerBlock();
            handler.listener->AddEventUnique(this);
        }
        catch (...)
        {
            FreeBlock(grown);
            throw;
        }
        if (grown != nullptr)
        {
            grown->count.store(at + 1, std::memory_order_relaxed);
            m_block.store(grown, std::memory_order_seq_cst);
            if (block != nullptr)
                detail::RetireHandlerBlock(this, block);
        }
        else
        {
            block->count.store(at + 1, std::memory_order_release);
        }
        m_liveCount.store(m_liveCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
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
    /// argument is pending, or more entries are queued than the queue has room for (the first
    /// handler made room for one argument, the queue's run for twice its most entries). Under the
    /// library-wide lock; not for the audio thread, whose form is `PostLatest`.
    bool PostEvent(YEventQueue* queue, const Arg& argument)
    {
        YGlobalLock lock;
        if (m_liveCount.load(std::memory_order_relaxed) == 0)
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

    /// Posts a note that something changed, for a listener that reads the changed state when its
    /// handler runs (an editor's update of a parameter): queues a copy of the argument, with its
    /// queue field set, unless a latest argument of this event still waits, which then stands for
    /// both. The queue's next turn delivers it once, after the arguments posted with `PostEvent`.
    /// False, and nothing stored, when the event has no handler. Any thread; audio thread: takes
    /// no lock, never allocates, never waits.
    bool PostLatest(YEventQueue* queue, const Arg& argument) noexcept
    {
        if (m_liveCount.load(std::memory_order_relaxed) == 0)
            return false;
        if (!ClaimLatest())
            return true;
        m_latest = argument;
        m_latest.queue = queue;
        PublishLatest(queue);
        return true;
    }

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

    void ExecuteLatestEvent() override
    {
        Arg argument;
        {
            YGlobalLock lock;
            if (!TakeLatest([&] { argument = m_latest; }))
                return;
        }
        RunHandlers(argument, "YEvent::ExecuteLatestEvent");
    }

    void CancelPending() noexcept override
    {
        YGlobalLock lock;
        DropLatest();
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
        // The handlers are cleared in every block a run may still read, so that no run calls them
        // once they are removed; the next block leaves them out.
        HandlerBlock* const block = m_block.load(std::memory_order_relaxed);
        const int32_t removed = block != nullptr ? Clear(*block, listener) : 0;
        m_liveCount.store(m_liveCount.load(std::memory_order_relaxed) - removed, std::memory_order_relaxed);
        struct Removal
        {
            const YEventListener* listener;
        } removal{listener};
        detail::VisitRetiredHandlerBlocks(
            this, [](void* retired, void* context) {
                Clear(*static_cast<HandlerBlock*>(retired), static_cast<Removal*>(context)->listener);
            },
            &removal);
        FreeRetiredUnread();
        if (removed > 0)
            listener->RemoveEvent(this);
    }

    /// Number of handlers.
    int32_t GetHandlerCount() const noexcept
    {
        YGlobalLock lock;
        return m_liveCount.load(std::memory_order_relaxed);
    }

    /// Number of arguments waiting for delivery, the latest one included.
    int32_t GetPendingCount() const noexcept
    {
        YGlobalLock lock;
        return m_pending.Count() + (IsLatestWaiting() ? 1 : 0);
    }

private:
    /// Handlers in order of addition, in the places after this header. Only `count` and each
    /// handler's listener change once published (under the library-wide lock).
    struct HandlerBlock
    {
        std::atomic<int32_t> count{0};
        int32_t capacity = 0;

        Handler* Entries() noexcept { return reinterpret_cast<Handler*>(this + 1); }
    };
    static_assert(sizeof(HandlerBlock) % alignof(Handler) == 0 && alignof(Handler) <= alignof(std::max_align_t),
                  "the handlers follow the header aligned");
    static_assert(std::is_trivially_destructible_v<HandlerBlock>, "a block is freed as bytes");

    /// The listener of a published handler, which a removal clears while runs read it.
    static std::atomic_ref<YEventListener*> ListenerOf(Handler& handler) noexcept
    {
        return std::atomic_ref<YEventListener*>(handler.listener);
    }

    /// The place of the next handler in the block: its count, or, when the handlers at its end
    /// were removed and no run reads the block, the first of them. The count comes down before the
    /// runs are looked at, so a run counted in after that reads none of those places.
    int32_t FreePlace(HandlerBlock& block) noexcept
    {
        const int32_t count = block.count.load(std::memory_order_relaxed);
        int32_t kept = count;
        while (kept > 0 && ListenerOf(block.Entries()[kept - 1]).load(std::memory_order_relaxed) == nullptr)
            --kept;
        if (kept == count)
            return count;
        block.count.store(kept, std::memory_order_seq_cst);
        return m_readers.load(std::memory_order_seq_cst) == 0 ? kept : count;
    }

    /// A block with room for twice the handlers in force, which it holds in order (the removed
    /// ones left out); not yet published.
    HandlerBlock* Regrown(HandlerBlock* old)
    {
        const int32_t capacity = detail::ArrayCapacityFor(m_liveCount.load(std::memory_order_relaxed) + 1, 0);
        void* const bytes = ::operator new(sizeof(HandlerBlock) + sizeof(Handler) * static_cast<std::size_t>(capacity));
        auto* const block = new (bytes) HandlerBlock;
        block->capacity = capacity;
        if (old == nullptr)
            return block;
        int32_t kept = 0;
        const int32_t count = old->count.load(std::memory_order_relaxed);
        for (int32_t i = 0; i < count; ++i)
        {
            const Handler& handler = old->Entries()[i];
            if (handler.listener != nullptr)
                new (block->Entries() + kept++) Handler(handler);
        }
        block->count.store(kept, std::memory_order_relaxed);
        return block;
    }

    static void FreeBlock(HandlerBlock* block) noexcept { ::operator delete(block); }

    /// Clears the listener's handlers in the block; the number cleared.
    static int32_t Clear(HandlerBlock& block, const YEventListener* listener) noexcept
    {
        int32_t cleared = 0;
        const int32_t count = block.count.load(std::memory_order_relaxed);
        for (int32_t i = 0; i < count; ++i)
        {
            const std::atomic_ref<YEventListener*> entry = ListenerOf(block.Entries()[i]);
            if (entry.load(std::memory_order_relaxed) != listener)
                continue;
            entry.store(nullptr, std::memory_order_release);
            ++cleared;
        }
        return cleared;
    }

    bool RunHandlers(Arg& argument, const char* context)
    {
        // An event nobody ever listened to: nothing to read, nothing to count.
        if (m_block.load(std::memory_order_relaxed) == nullptr)
            return false;
        // Counted in before the block is read: a change that finds no run counted in frees the
        // blocks it replaced, and a run counted in after that reads the new block. The count is
        // taken once: handlers added by a handler wait for the next call.
        m_readers.fetch_add(1, std::memory_order_seq_cst);
        HandlerBlock* const block = m_block.load(std::memory_order_seq_cst);
        const int32_t count = block->count.load(std::memory_order_seq_cst);
        bool anyReturned = false;
        for (int32_t i = 0; i < count; ++i)
        {
            Handler& handler = block->Entries()[i];
            YEventListener* const listener = ListenerOf(handler).load(std::memory_order_acquire);
            if (listener == nullptr || !handler.Prepare(argument))
                continue;
            const bool returned = YCatchAll::Run(context, false, [&] {
                handler.thunk(listener, handler.method, argument);
                return true;
            });
            anyReturned = anyReturned || returned;
        }
        m_readers.fetch_sub(1, std::memory_order_release);
        return anyReturned;
    }

    /// Frees the replaced blocks when no run reads any block (under the library-wide lock).
    void FreeRetiredUnread() noexcept
    {
        if (m_readers.load(std::memory_order_seq_cst) == 0)
            detail::FreeRetiredHandlerBlocks(this);
    }

    /// The handlers in force; null while the event never had one (it then keeps no storage).
    std::atomic<HandlerBlock*> m_block{nullptr};
    /// Runs reading a block now, on any thread.
    std::atomic<int32_t> m_readers{0};
    /// Handlers in force (the published block's uncleared ones); changed under the library-wide
    /// lock, read by latest posts without it.
    std::atomic<int32_t> m_liveCount{0};
    YSmallArray<Arg, 0, YArrayHeap::Plain> m_pending;
    /// The latest argument: written by the post that claimed the slot, read by its delivery.
    Arg m_latest{};
};
