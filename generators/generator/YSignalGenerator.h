#pragma once

#include <cstdint>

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

private:
    const float* m_table;
    // One guard before, the period, two guards after.
    float m_cycle[kTableSize + 3];
};
