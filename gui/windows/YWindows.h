#pragma once

#include "foundation/containers/YPointerArray.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class YControl;
class YWindowSystem;

/// The process-wide GUI object: it owns the window system and lists the top-level windows that
/// hold a system window. This form keeps what the window system reads of it: the window list,
/// the input-suppression interval that hiding a window sets, the message permit, the exclusive
/// window and the GUI lock. GUI thread unless said otherwise.
class YWindows
{
public:
    YWindows() noexcept = default;
    /// Deletes the window system.
    ~YWindows();
    YWindows(const YWindows&) = delete;
    YWindows& operator=(const YWindows&) = delete;

    /// The process's object, or null before it is set.
    static YWindows* Get() noexcept { return s_instance.load(std::memory_order_acquire); }
    /// Makes object the process's one (the module start-up does; tests too).
    static void SetInstance(YWindows* object) noexcept { s_instance.store(object, std::memory_order_release); }

    /// The lock of a GUI tick and of the window procedure (recursive); taken before any other GUI
    /// lock.
    static std::recursive_mutex& GetGuiLock() noexcept;
    /// The window system dispatches pending messages only while this is above 0 (1 initially).
    static std::atomic<int32_t> MessagePumpEnabled;

    /// Sets the window system once (owned from now on): the given one, else a new
    /// `YWin32WindowSystem`, and initialises it with this object. When that throws, the window
    /// system is deleted and the exception passes on. Later calls keep the first.
    void SetWindowSystem(YWindowSystem* windowSystem);
    YWindowSystem* GetWindowSystem() const noexcept { return m_windowSystem; }
    /// The window system's DPI scale of the primary monitor (1 without a window system).
    double GetSystemScale() const noexcept;

    /// The top-level windows. A window is added when it gets its system window and removed when it
    /// loses it.
    void AddWindow(YControl& window);
    void RemoveWindow(YControl& window) noexcept;
    bool ContainsWindow(const YControl& window) const noexcept;
    int32_t GetWindowCount() const noexcept { return m_windows.Count(); }
    YControl* GetWindow(int32_t index) const noexcept { return m_windows[index]; }

    /// The interval [start, end) in milliseconds within which mouse and touch presses are
    /// swallowed; end 0: none.
    int64_t suppressionStart = 0;
    int64_t suppressionEnd = 0;
    /// The window that alone takes messages while set (a window capture); null otherwise.
    YControl* exclusiveWindow = nullptr;

private:
    static std::atomic<YWindows*> s_instance;
    YWindowSystem* m_windowSystem = nullptr;
    YPointerArray<YControl> m_windows;
};
