#pragma once

#include <mutex>

/// The process's one GUI lock (recursive). The GUI thread holds it for every GUI tick, window
/// message and host call of an editor (open, close, resize, idle); a host's state load holds it
/// on whichever thread the host calls from, so that a load never changes what an editor reads
/// while it is built, laid out or painted. Taken before any plug-in lock; never on the audio
/// thread.
std::recursive_mutex& YGuiLock() noexcept;
