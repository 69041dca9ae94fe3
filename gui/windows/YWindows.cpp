#include "gui/windows/YWindows.h"

#include "gui/windows/YWin32WindowSystem.h"

std::atomic<YWindows*> YWindows::s_instance{nullptr};
std::atomic<int32_t> YWindows::MessagePumpEnabled{1};

YWindows::~YWindows()
{
    delete m_windowSystem;
    YWindows* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

std::recursive_mutex& YWindows::GetGuiLock() noexcept
{
    static std::recursive_mutex lock;
    return lock;
}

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
