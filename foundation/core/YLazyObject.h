#pragma once

#include <atomic>
#include <memory>
#include <utility>

/// An object made by its first user: one word until then, so that an owner of many parts that are
/// rarely used (a parameter's events, a link's shape curve) does not carry them all inline.
///
/// `Get` makes the object on first use (off the audio thread: it allocates) and publishes it with
/// release order; `Find` reads it with acquire order and is null while nobody has asked for it, so
/// an audio-thread reader pays one null check. An object once made lives as long as its holder, so
/// a pointer `Find` gave stays valid while the holder lives.
template <typename T> class YLazyObject
{
public:
    YLazyObject() noexcept = default;
    ~YLazyObject() { delete m_object.load(std::memory_order_acquire); }
    YLazyObject(const YLazyObject&) = delete;
    YLazyObject& operator=(const YLazyObject&) = delete;

    /// The object, made now from the arguments when nobody asked for it before (later calls ignore
    /// them). Not on the audio thread: allocates.
    template <typename... Args> T& Get(Args&&... arguments)
    {
        T* object = m_object.load(std::memory_order_acquire);
        if (object != nullptr)
            return *object;
        auto made = std::make_unique<T>(std::forward<Args>(arguments)...);
        // Two users that race both make one; the first published is kept.
        if (m_object.compare_exchange_strong(object, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
            return *made.release();
        return *object;
    }

    /// The object, or null while it was never asked for. Audio thread; never allocates, never
    /// waits.
    T* Find() const noexcept { return m_object.load(std::memory_order_acquire); }

private:
    std::atomic<T*> m_object{nullptr};
};
