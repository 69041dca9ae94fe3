/*
 * Holds a process-wide table of timers behind one mutex. Set and Kill edit the table; Pump
 * collects the due ids under the lock, then looks each one up again and calls its callback with
 * the lock released. UntilNextTick tells a waiting loop how long it may sleep.
 */
#include "platform/windows/YHeadlessTimers.h"

#include "platform/time/YMillisecondClock.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{

struct TimerEntry
{
    void* id;
    uint32_t period;
    uint32_t lastTick;
    YHeadlessTimers::Callback callback;
};

// The table outlives every other static: owners destroyed at the process's exit (a module list,
// say, whose windows kill their timers) may reach it after its own static would be gone.
std::mutex& TableLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

std::vector<TimerEntry>& Table()
{
    static std::vector<TimerEntry>* const table = new std::vector<TimerEntry>;
    return *table;
}

// The caller must hold the table lock. The pointer is good only until the table grows or shrinks,
// since that can move entries.
TimerEntry* FindLocked(const void* id)
{
    for (TimerEntry& entry : Table())
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

void YHeadlessTimers::Set(void* id, uint32_t period, Callback callback)
{
    std::lock_guard<std::mutex> guard(TableLock());
    const uint32_t now = YMillisecondClock::Now();
    // Setting a known id again restarts its period from now.
    if (TimerEntry* entry = FindLocked(id))
    {
        *entry = {id, period, now, callback};
        return;
    }
    Table().push_back({id, period, now, callback});
}

void YHeadlessTimers::Kill(void* id) noexcept
{
    std::lock_guard<std::mutex> guard(TableLock());
    std::vector<TimerEntry>& table = Table();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].id == id)
        {
            table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool YHeadlessTimers::IsSet(const void* id) noexcept
{
    std::lock_guard<std::mutex> guard(TableLock());
    return FindLocked(id) != nullptr;
}

uint32_t YHeadlessTimers::GetPeriod(const void* id) noexcept
{
    std::lock_guard<std::mutex> guard(TableLock());
    const TimerEntry* entry = FindLocked(id);
    return entry ? entry->period : 0;
}

int32_t YHeadlessTimers::Pump()
{
    // Ids are collected rather than entries, because a callback may change the table and move
    // them.
    std::vector<void*> due;
    {
        std::lock_guard<std::mutex> guard(TableLock());
        const uint32_t now = YMillisecondClock::Now();
        for (TimerEntry& entry : Table())
        {
            // Unsigned difference: the 32-bit clock may wrap between ticks.
            if (now - entry.lastTick >= entry.period)
            {
                // Counted from now, without catching up: a 10 ms timer pumped after 35 ms ticks
                // once and is next due 10 ms later.
                entry.lastTick = now;
                due.push_back(entry.id);
            }
        }
    }
    int32_t ticked = 0;
    for (void* id : due)
    {
        Callback callback = nullptr;
        {
            // Callbacks run outside the lock, so a tick may set or kill timers.
            std::lock_guard<std::mutex> guard(TableLock());
            // A timer killed since the first pass is not found and is skipped; one that was
            // replaced runs its new callback.
            if (const TimerEntry* entry = FindLocked(id))
                callback = entry->callback;
        }
        if (callback)
        {
            callback(id);
            ++ticked;
        }
    }
    return ticked;
}

uint32_t YHeadlessTimers::UntilNextTick(uint32_t most) noexcept
{
    std::lock_guard<std::mutex> guard(TableLock());
    const uint32_t now = YMillisecondClock::Now();
    for (const TimerEntry& entry : Table())
    {
        // With most = 1000, a period of 50 and 30 ms passed, the result drops to 20.
        const uint32_t passed = now - entry.lastTick;
        most = std::min(most, passed >= entry.period ? 0u : entry.period - passed);
    }
    return most;
}
