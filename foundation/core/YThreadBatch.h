#pragma once

#include "foundation/containers/YSmallArray.h"

/// While a batch is open on a thread, work that code would do on an item at once can be left to
/// it (Defer); the batch does it once per item, in the order the items first came, when it closes:
/// a pass that reaches one item many times (a set-up's pass over the parameters of a generator or
/// of an equalizer) does the work once, after all of them. Batches nest; the innermost open one
/// takes the items. A few items fit the batch's own room, so a pass asks nothing of the heap for
/// them. A kind of batch derives from it and closes it in its destructor (Close). Not the audio
/// thread.
template <typename Item> class YThreadBatch
{
public:
    YThreadBatch(const YThreadBatch&) = delete;
    YThreadBatch& operator=(const YThreadBatch&) = delete;

    /// Whether a batch of this kind open on this thread took the item.
    static bool Defer(Item* item)
    {
        YThreadBatch* const batch = t_open;
        if (batch == nullptr)
            return false;
        for (Item* held : batch->m_items)
            if (held == item)
                return true;
        batch->m_items.Add(item);
        return true;
    }

protected:
    YThreadBatch() noexcept : m_outer(t_open) { t_open = this; }
    ~YThreadBatch() = default;

    /// Closes the batch, then runs work(item) on every item left to it.
    template <typename Work> void Close(Work&& work)
    {
        t_open = m_outer;
        for (Item* item : m_items)
            work(item);
    }

private:
    static inline thread_local YThreadBatch* t_open = nullptr;
    YThreadBatch* m_outer;
    YSmallArray<Item*, 8> m_items;
};
