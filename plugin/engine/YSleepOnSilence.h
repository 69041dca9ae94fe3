#pragma once

/// The process-wide "PluginSleepOnSilence" setting: whether plug-ins may sleep while they hear
/// silence, on until the user's GPU settings say otherwise. The block engine reads it for every
/// block; the GUI's settings file writes it. Any thread; never allocates, never waits.
namespace YSleepOnSilence
{

bool IsAllowed() noexcept;
void SetAllowed(bool allowed) noexcept;

} // namespace YSleepOnSilence
