/*
 * Keeps the state shared by the whole GUI: the window system, the list of open windows, the shared
 * styles and the queue of controls to repaint. A timer drives it: each tick runs timers and
 * events, invalidates the queued controls and then flushes the windows' painting. Styles are
 * counted by use under the registry lock, and the last release deletes them. The repaint queue has
 * its own lock, and a tick runs under the GUI lock.
 */
#include "gui/windows/YWindows.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGuiLock.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWindowsModule.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "platform/system/YFloatingPointControl.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/module/YModule.h"
#include "runtime/xml/YXMLNode.h"

std::atomic<YWindows*> YWindows::s_instance{nullptr};
// A permit counter, not a flag: 1 lets pending messages run, and UpdateStyle lowers it for the
// time of its work, so nested holders add up.
std::atomic<int32_t> YWindows::MessagePumpEnabled{1};

YWindows::YWindows()
{
    // The settings must be loaded before the timer starts, because its period comes from their fps
    // value.
    YGPUSettings::Get().Load();
    Start(GetTimerPeriod());
}

YWindows::~YWindows()
{
    // The timer stops first, so no new tick meets a window system that is being deleted.
    Stop();
    delete m_windowSystem;
    m_windowSystem = nullptr;
    // The windows are gone: the textures and the process's OpenGL context follow them.
    YDrawerOpenGL::ShutdownOpenGL();
    YWindows* self = this;
    // Clears the global pointer only if it still names this object; another instance registered
    // there stays.
    s_instance.compare_exchange_strong(self, nullptr);
}

std::recursive_mutex& YWindows::GetGuiLock() noexcept
{
    return YGuiLock();
}

std::recursive_mutex& YWindows::GetStyleRegistryLock() noexcept
{
    // Made on first use. It is recursive because GetOrCreateStyle holds it while calling
    // RegisterStyle and ReleaseStyle, which take it again.
    static std::recursive_mutex lock;
    return lock;
}

// Takes ownership of the argument in every case. Null selects the Win32 implementation. Once a
// system is set it stays: a different one passed later is deleted, and passing the same one again
// changes nothing.
void YWindows::SetWindowSystem(YWindowSystem* windowSystem)
{
    if (m_windowSystem != nullptr)
    {
        if (windowSystem != m_windowSystem)
            delete windowSystem;
        return;
    }
    m_windowSystem = windowSystem != nullptr ? windowSystem : new YWin32WindowSystem;
    try
    {
        m_windowSystem->Initialize(this);
    }
    catch (...)
    {
        // After a failed start the pointer is null again, so a later call can try anew.
        delete m_windowSystem;
        m_windowSystem = nullptr;
        throw;
    }
}

double YWindows::GetSystemScale() const noexcept
{
    return m_windowSystem != nullptr ? m_windowSystem->GetSystemScale() : 1.0;
}

void YWindows::AddWindow(YControl& window)
{
    // Keeps each window in the list once, which is why RemoveWindow can stop at the first match.
    if (!ContainsWindow(window))
        m_windows.Add(&window);
}

void YWindows::RemoveWindow(YControl& window) noexcept
{
    for (int32_t i = 0; i < m_windows.Count(); ++i)
        if (m_windows[i] == &window)
        {
            m_windows.RemoveAt(i);
            return;
        }
}

bool YWindows::ContainsWindow(const YControl& window) const noexcept
{
    for (int32_t i = 0; i < m_windows.Count(); ++i)
        if (m_windows[i] == &window)
            return true;
    return false;
}

void YWindows::RegisterStyle(YStyle& style)
{
    std::lock_guard<std::recursive_mutex> registry(GetStyleRegistryLock());
    style.userCount.fetch_add(1, std::memory_order_relaxed);
    // Listed once, however often it is registered: the last release takes out the one entry, so
    // the list never keeps a deleted style.
    for (YStyle* listed : m_styles)
        if (listed == &style)
            return;
    m_styles.Add(&style);
}

void YWindows::ReleaseStyle(YStyle* style) noexcept
{
    if (style == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> registry(GetStyleRegistryLock());
    // fetch_sub returns the count before the decrease: from 3 the style stays with 2 users, from 1
    // it goes on to be removed and deleted.
    if (style->userCount.fetch_sub(1, std::memory_order_relaxed) > 1)
        return;
    for (int32_t i = 0; i < m_styles.Count(); ++i)
    {
        if (m_styles[i] == style)
        {
            m_styles.RemoveAt(i);
            break;
        }
    }
    delete style;
}

YStyle* YWindows::GetOrCreateStyle(YWindowsModule* module, YXMLNode& node)
{
    std::lock_guard<std::recursive_mutex> registry(GetStyleRegistryLock());
    for (YStyle* listed : m_styles)
    {
        if (listed->SettingsEqual(node))
        {
            // The caller receives a use of its own and has to give it back with ReleaseStyle.
            listed->userCount.fetch_add(1, std::memory_order_relaxed);
            return listed;
        }
    }
    auto* style = new YTexturedStyle();
    // Registered before loading, so that on failure ReleaseStyle takes it out of the list and
    // deletes it. The registry lock is held throughout, so other holders of the lock do not see a
    // half-loaded style.
    RegisterStyle(*style);
    style->SetOwner(module);
    try
    {
        style->LoadSettings(node);
        style->Initialize(module);
    }
    catch (...)
    {
        ReleaseStyle(style);
        throw;
    }
    return style;
}

// Gives the caller a style that it may change without affecting other users. A style with one
// user, or one that cannot be cloned, is returned itself.
YStyle* YWindows::UnshareStyle(YStyle& style)
{
    for (int32_t i = 0; i < m_windows.Count(); ++i)
    {
        YControl* const window = m_windows[i];
        if (window->GetStyle() == &style)
        {
            window->RefreshStyle();
            if (m_windowSystem != nullptr)
                m_windowSystem->NotifyStyleChanged(window);
        }
    }
    std::lock_guard<std::recursive_mutex> registry(GetStyleRegistryLock());
    if (style.userCount.load(std::memory_order_relaxed) < 2)
        return &style;
    YStyle* const clone = style.Clone();
    if (clone == nullptr)
        return &style;
    RegisterStyle(*clone);
    // The caller's use moves from the old style to the clone: of 3 users, 2 remain on the old one.
    // The count was at least 2 above, so this never drops it to 0.
    style.userCount.fetch_sub(1, std::memory_order_relaxed);
    YXMLNode settings(nullptr, YString::FromLiteral("StyleSettings"));
    style.SaveSettings(settings);
    clone->LoadSettings(settings);
    if (YModule* const owner = style.GetOwner())
        clone->Initialize(owner);
    return clone;
}

void YWindows::UpdateStyle(YStyle& style) noexcept
{
    // Pending messages are held back while the windows change over. The catch-all block lets the
    // matching increase below run after an exception too.
    MessagePumpEnabled.fetch_sub(1, std::memory_order_relaxed);
    YCatchAll::Run("YWindows::UpdateStyle", [this, &style] {
        for (int32_t i = 0; i < m_windows.Count(); ++i)
        {
            YControl* const window = m_windows[i];
            if (window->GetStyle() == &style)
                window->RefreshStyle();
            // Every window is laid out and repainted, also those that use another style.
            window->Relayout();
            window->Invalidate();
        }
    });
    MessagePumpEnabled.fetch_add(1, std::memory_order_relaxed);
}

bool YWindows::IsAnyWindowVisible() const
{
    if (m_windowSystem == nullptr)
        return false;
    for (int32_t i = 0; i < m_windows.Count(); ++i)
        if (m_windows[i]->HasFlag(YControlFlag::HasSystemWindow) && m_windowSystem->IsSystemWindowVisible(m_windows[i]))
            return true;
    return false;
}

void YWindows::QueueRepaint(YControl& control)
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    // The flag stands for membership in the queue and changes under the same lock, so a control is
    // queued once without a search.
    if (control.HasFlag(YControlFlag::InRepaintQueue))
        return;
    m_repaintQueue.Add(&control);
    control.SetFlag(YControlFlag::InRepaintQueue, true);
}

// The queue holds bare pointers, so a control has to be taken out before it is destroyed.
void YWindows::RemoveFromRepaintQueue(YControl& control) noexcept
{
    std::lock_guard<std::mutex> guard(m_timerLock);
    for (int32_t i = 0; i < m_repaintQueue.Count(); ++i)
    {
        if (m_repaintQueue[i] == &control)
        {
            m_repaintQueue.RemoveAt(i);
            break;
        }
    }
    control.SetFlag(YControlFlag::InRepaintQueue, false);
}

uint32_t YWindows::GetTimerPeriod() noexcept
{
    const int32_t fps = YGPUSettings::Get().fps;
    // The period is not defined for an FPS of 0 or less: the default rate holds then.
    return fps > 0 ? static_cast<uint32_t>(1000 / fps) : 25u;
}

void YWindows::SaveGPUSettings()
{
    YGPUSettings::Get().Save();
    // Restarts the timer so that a changed frame rate takes effect at once.
    Start(GetTimerPeriod());
}

void YWindows::OnTimer()
{
    // No tick runs while a system message box is showing, so its own message loop does not drive
    // the windows behind it.
    if (SystemMessageBoxShowing.load(std::memory_order_relaxed) != 0)
        return;
    YCatchAll::Run("YWindows::OnTimer", [this] {
        std::lock_guard<std::recursive_mutex> gui(GetGuiLock());
        // The tick's work runs with denormals-are-zero and flush-to-zero; the host's GUI thread
        // gets its own mode back however the tick ends.
        const YFloatingPointControl::FlushScope flush;
        Tick();
    });
}

void YWindows::Tick()
{
    YTimer::OnTimer();
    YEventQueue::GetGlobal().Run();
    YPointerArray<YControl> queued;
    {
        std::lock_guard<std::mutex> guard(m_timerLock);
        // The queue is copied and emptied under the lock, and the controls are invalidated after
        // it is released: the mutex is not recursive, so a QueueRepaint from inside would block.
        // With the flags cleared, a control can be queued again for the next tick.
        queued = m_repaintQueue;
        m_repaintQueue.Clear(true, false);
        for (YControl* control : queued)
            control->SetFlag(YControlFlag::InRepaintQueue, false);
    }
    for (YControl* control : queued)
        control->Invalidate();
    // Painting comes last, so what the timers, events and queue have invalidated is flushed in
    // this same tick.
    for (int32_t i = 0; i < m_windows.Count(); ++i)
        m_windows[i]->FlushPaint();
}
