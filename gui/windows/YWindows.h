#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/text/YString.h"
#include "gui/windows/YManualEventArgs.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YTimer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class YControl;
class YStyle;
class YWindowsModule;
class YXMLNode;
class YWindowSystem;

/// The one process-wide GUI object that every `YWindowsModule` of the process shares (it counts
/// its users): the window system, the list of top-level windows that hold a system window, the
/// queue of controls waiting for a repaint, the forced cursor, the drag-and-drop state, and what
/// the window system reads of it (the input-suppression interval, the exclusive window). It is the
/// GUI timer: every 1000 / FPS milliseconds (FPS from GPU.xml) its tick fires the timer event,
/// runs the posted event calls, requests the queued repaints and flushes every window's dirty
/// rectangle to the window system.
///
/// GUI thread unless said otherwise. `GetGuiLock` is held for a whole tick; the window procedure
/// takes it around each message, so ticks and window messages never interleave.
class YWindows : public YEventListener, public YTimer
{
public:
    /// Reads GPU.xml and starts the GUI timer.
    YWindows();
    /// Deletes the window system; stops the timer; stops being the process's object.
    ~YWindows() override;

    /// The process's object, or null before the first GUI module and after the last.
    static YWindows* Get() noexcept { return s_instance.load(std::memory_order_acquire); }
    /// Makes object the process's one (the module start-up does; tests too).
    static void SetInstance(YWindows* object) noexcept { s_instance.store(object, std::memory_order_release); }

    /// The lock of a GUI tick and of the window procedure (recursive); taken before any other GUI
    /// lock.
    static std::recursive_mutex& GetGuiLock() noexcept;
    /// The lock of the user count, the creation and deletion of this object and the style list
    /// (recursive).
    static std::recursive_mutex& GetStyleRegistryLock() noexcept;
    /// The window system dispatches pending messages only while this is above 0 (1 initially).
    static std::atomic<int32_t> MessagePumpEnabled;

    /// Sets the window system once (owned from now on): the given one, else a new
    /// `YWin32WindowSystem`, and initialises it with this object. When that throws, the window
    /// system is deleted and the exception passes on. Later calls keep the first (and delete
    /// the one they were given).
    void SetWindowSystem(YWindowSystem* windowSystem);
    YWindowSystem* GetWindowSystem() const noexcept { return m_windowSystem; }
    /// The window system's DPI scale of the primary monitor (1 without a window system).
    double GetSystemScale() const noexcept;

    /// The user count, changed atomically by the modules.
    std::atomic<int32_t> userCount{0};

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

    /// Queues a control whose repaint the next tick requests (once). Under the timer lock; any
    /// thread.
    void QueueRepaint(YControl& control);
    /// Takes a control out of the repaint queue; the control's destructor calls it. Under the
    /// timer lock.
    void RemoveFromRepaintQueue(YControl& control) noexcept;

    /// The shared styles. Each listed style carries a user count: registering raises it and lists
    /// the style (once), releasing lowers it and deletes the style with its last user. Under the
    /// style-registry lock.
    void RegisterStyle(YStyle& style);
    void ReleaseStyle(YStyle* style) noexcept;
    int32_t GetStyleCount() const noexcept { return m_styles.Count(); }
    /// The listed style whose settings match node exactly (its user count raised), else a new
    /// textured style registered, bound to module, loaded from node and prepared; a failure of the
    /// new one releases it and passes on.
    YStyle* GetOrCreateStyle(YWindowsModule* module, YXMLNode& node);
    /// Called before a module changes its style: every listed window of the style drops its
    /// style-dependent state; a style with two or more users is cloned (registered, its settings
    /// copied, the original's count lowered) and the clone returned, else the style itself.
    YStyle* UnshareStyle(YStyle& style);
    /// Lays out again every listed window, the windows of style re-arranged after a style refresh,
    /// with the message pump held; a failure ends the pass and is kept inside.
    void UpdateStyle(YStyle& style) noexcept;
    /// Whether any listed window's system window is visible.
    bool IsAnyWindowVisible() const;

    /// The forced cursor (-1 none) and the capture mode that forces "wait" (1).
    int32_t GetForcedCursor() const noexcept { return m_forcedCursor; }
    void EnterCaptureMode() noexcept { m_forcedCursor = 1; }
    void LeaveCaptureMode() noexcept { m_forcedCursor = -1; }
    /// Forces a cursor kind on every control (-1: each shows its own again).
    void SetForcedCursor(int32_t cursor) noexcept { m_forcedCursor = cursor; }
    /// Top-level sizes are rounded up to a multiple of this when it is 2 or more.
    int32_t sizeStep = 1;
    /// Windows larger than their screen's work area are moved and cut into it (on by default).
    bool keepOnScreen = true;

    /// Writes GPU.xml and restarts the timer with the current FPS. A failure to write reaches the
    /// caller and leaves the timer as it was.
    void SaveGPUSettings();
    /// The timer period of the current GPU settings: 1000 / FPS milliseconds; an FPS of 0 or less
    /// gives the default 40's 25 ms.
    static uint32_t GetTimerPeriod() noexcept;

    /// The GUI tick. Does nothing while a message box is open; otherwise, under the GUI lock and
    /// with denormals-are-zero and flush-to-zero for the tick's work only (the thread's mode comes
    /// back on every way out), fires the timer event, runs the posted event calls, requests the
    /// queued repaints and flushes every window. A failure ends the tick; nothing escapes it.
    void OnTimer() override;

    /// Fired by a manual run with each window it is about to write, after the window was brought to
    /// its default state and before its picture is taken: a handler may show the window as the
    /// manual should picture it.
    YEvent<YManualEventArgs> manualEvent;

    /// The drag-and-drop state of the process.
    YControl* dragSource = nullptr;
    YString dragText;

private:
    void Tick();

    static std::atomic<YWindows*> s_instance;
    YWindowSystem* m_windowSystem = nullptr;
    YPointerArray<YControl> m_windows;
    int32_t m_forcedCursor = -1;
    YPointerArray<YStyle> m_styles;
    YPointerArray<YControl> m_repaintQueue;
    std::mutex m_timerLock;
};
