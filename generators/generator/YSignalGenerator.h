#pragma once

#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YSignalGenerator;

/// The argument of a generator's GUI-update event: the generator that changed.
struct YSignalGeneratorEventArgs : YEventArgs
{
    YSignalGenerator* generator = nullptr;
};

/// What plays or shows a generator: refreshed when one of the generator's parameters asks for it.
class YSignalGeneratorOwner
{
public:
    /// Re-reads the generator's settings after one of its parameters moved.
    virtual void RefreshGenerator(YSignalGenerator& generator) = 0;

protected:
    ~YSignalGeneratorOwner() = default;
};

/// The signal generator's shape table: one period of the shape as 8192 floats T[0] .. T[8191] with
/// three guard points beside them, T[-1] before and T[8192], T[8193] after, so that interpolating
/// readers never test the ends.
class YSignalGenerator
{
public:
    /// Points in one period of the table.
    static constexpr int32_t kTableSize = 8192;

    /// A silent table (all points and guards 0).
    YSignalGenerator() noexcept;
    YSignalGenerator(const YSignalGenerator&) = delete;
    YSignalGenerator& operator=(const YSignalGenerator&) = delete;

    /// T[0]; T[-1] and T[8192], T[8193] are readable beside it.
    const float* Table() const noexcept { return m_table; }
    /// The points for writing a new shape; call SetGuardPoints after every change.
    float* EditTable() noexcept { return m_cycle + 1; }
    /// What the shape kernels receive: a reference to the pointer to T[0], followed when they start.
    const float* const* TableReference() const noexcept { return &m_table; }
    /// Sets the guard points after a rebuild: for a periodic shape T[-1] = T[8191], T[8192] = T[0]
    /// and T[8193] = T[1]; otherwise T[-1] = T[0] and T[8192] = T[8193] = T[8191].
    /// Never allocates, never waits.
    void SetGuardPoints(bool periodic) noexcept;

    /// Marks the settings changed: the changed flag 1 and the rebuild flag as given. Audio thread;
    /// never allocates, never waits.
    void MarkChanged(bool rebuild) noexcept
    {
        m_changed = 1;
        m_rebuild = rebuild ? 1 : 0;
    }
    uint8_t GetChangedFlag() const noexcept { return m_changed; }
    uint8_t GetRebuildFlag() const noexcept { return m_rebuild; }

    /// Posts the GUI-update event to the GUI queue when it has handlers and none is pending, under
    /// the library-wide lock, so a stream of changes costs the GUI one update.
    void NotifyGUI();
    YEvent<YSignalGeneratorEventArgs>& GuiUpdateEvent() noexcept { return m_guiUpdateEvent; }

    /// Brings the table up to date with the settings and notifies. The table holds only the edited
    /// shape here, so this refreshes its periodic guard points and clears the changed flag.
    void Update();

    /// The owner refreshed by `RefreshOwner`; none by default.
    void SetOwner(YSignalGeneratorOwner* owner) noexcept { m_owner = owner; }
    /// Runs the owner's refresh; nothing without an owner.
    void RefreshOwner();

private:
    const float* m_table;
    // One guard before, the period, two guards after.
    float m_cycle[kTableSize + 3];
    uint8_t m_changed = 0;
    uint8_t m_rebuild = 0;
    YSignalGeneratorOwner* m_owner = nullptr;
    YEvent<YSignalGeneratorEventArgs> m_guiUpdateEvent;
};
