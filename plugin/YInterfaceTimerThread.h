#pragma once

#include <cstdint>

class YAudioPluginInterface;

/// The library's own thread that runs the 100 ms timer of every plug-in interface the host's
/// GUI run loop does not drive. Hosts on Linux lend their run loop only while an editor is open,
/// and nothing else pumps a plug-in's timers, so without this thread the gestures posted from
/// the audio thread, the touch timeouts, the latency reports and the meters would never
/// reach the host. One thread per library: started when the first interface joins, stopped (and
/// joined) when the last one leaves. A tick runs an interface only when its timer lock is free
/// at once (`YAudioPluginInterface::RunOwnTimerTick`), so a host call in progress delays that
/// interface's tick instead of racing it; the thread never takes a lock of the audio thread.
class YInterfaceTimerThread
{
public:
    /// Adds an interface to the ticked ones (once); the first one starts the thread. Main thread;
    /// throws when the system refuses a thread.
    static void Add(YAudioPluginInterface* interface);
    /// Removes an interface; when its tick is running, waits for it to end, so that nothing of
    /// the interface runs on the thread once this returns. The last one stops and joins the
    /// thread. Never called from the thread itself (its ticks never remove interfaces).
    static void Remove(YAudioPluginInterface* interface) noexcept;
    /// Whether the thread runs (some interface is ticked).
    static bool IsRunning() noexcept;
};
