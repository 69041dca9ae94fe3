#pragma once

#include <atomic>

/// The process-wide "PluginSleepOnSilence" setting: whether plug-ins may sleep while they hear
/// silence, on until the user's GPU settings say otherwise. The block engine reads it for every
/// block (in place, without a call); the GUI's settings file writes it. Any thread; never
/// allocates, never waits.
namespace YSleepOnSilence
{

namespace detail
{
inline std::atomic<bool> allowed{true};
} // namespace detail

inline bool IsAllowed() noexcept
{
    return detail::allowed.load(std::memory_order_relaxed);
}

void SetAllowed(bool allowed) noexcept;

} // namespace YSleepOnSilence
