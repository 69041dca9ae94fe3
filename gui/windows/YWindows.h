#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YControl;
class YCriticalSection;
class YWin32WindowSystem;

/// The GUI object of the process: it owns the window system and lists the top-level windows that
/// hold a system window. This form keeps what the window system reads of it: the window list, the
/// input-suppression interval that hiding a window sets, the message permit, the exclusive window
/// and the GUI message lock. GUI thread unless said otherwise.
class YWindows
{
public:
    YWindows();
    ~YWindows();
    YWindows(const YWindows&) = delete;
    YWindows& operator=(const YWindows&) = delete;

    /// Sets the window system once: the given one (owned), else a new `YWin32WindowSystem`, and
    /// initialises it with this object. When that throws, the window system is deleted and the
    /// exception passes on. Nothing when one is set.
    void SetWindowSystem(std::unique_ptr<YWin32WindowSystem> windowSystem = nullptr);
    /// The window system, made by `SetWindowSystem` on first use.
    YWin32WindowSystem& GetWindowSystem();
    /// The window system's DPI scale of the primary monitor (1 before there is one).
    double GetSystemScale() const noexcept;

    /// The top-level windows that hold a system window.
    void AddWindow(YControl* window);
    void RemoveWindow(YControl* window) noexcept;
    bool ContainsWindow(const YControl* window) const noexcept;
    const std::vector<YControl*>& GetWindows() const noexcept { return m_windows; }

    /// The interval [start, end) in milliseconds within which mouse and touch presses are
    /// swallowed; end 0: none.
    int64_t suppressionStart = 0;
    int64_t suppressionEnd = 0;

    /// The window that alone takes messages while set (a window capture); null otherwise.
    YControl* exclusiveWindow = nullptr;

    /// The process's GUI object.
    static YWindows& Get();

    /// The message permit: while it is 0 the window system dispatches no pending messages.
    static std::atomic<int32_t>& MessagePumpEnabled() noexcept;

private:
    std::unique_ptr<YWin32WindowSystem> m_windowSystem;
    std::vector<YControl*> m_windows;
};

/// The library-wide lock that the window procedure holds for each message and the GUI timer for
/// each tick; it exists for the whole life of the library and is taken before any other GUI lock.
YCriticalSection& GuiMessageLock() noexcept;
