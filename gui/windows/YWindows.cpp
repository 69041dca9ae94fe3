#include "gui/windows/YWindows.h"

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YException.h"
#include "gui/windows/YWin32WindowSystem.h"

#include <algorithm>

YWindows::YWindows() = default;

YWindows::~YWindows() = default;

void YWindows::SetWindowSystem(std::unique_ptr<YWin32WindowSystem> windowSystem)
{
    if (m_windowSystem)
        return;
    m_windowSystem = windowSystem ? std::move(windowSystem) : std::make_unique<YWin32WindowSystem>();
    try
    {
        m_windowSystem->Initialize(this);
    }
    catch (...)
    {
        m_windowSystem.reset();
        throw;
    }
}

YWin32WindowSystem& YWindows::GetWindowSystem()
{
    if (!m_windowSystem)
        SetWindowSystem();
    return *m_windowSystem;
}

double YWindows::GetSystemScale() const noexcept
{
    return m_windowSystem ? m_windowSystem->GetSystemScale() : 1.0;
}

void YWindows::AddWindow(YControl* window)
{
    if (!ContainsWindow(window))
        m_windows.push_back(window);
}

void YWindows::RemoveWindow(YControl* window) noexcept
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it != m_windows.end())
        m_windows.erase(it);
}

bool YWindows::ContainsWindow(const YControl* window) const noexcept
{
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

YWindows& YWindows::Get()
{
    static YWindows windows;
    return windows;
}

std::atomic<int32_t>& YWindows::MessagePumpEnabled() noexcept
{
    static std::atomic<int32_t> permit{1};
    return permit;
}

YCriticalSection& GuiMessageLock() noexcept
{
    static YCriticalSection lock;
    return lock;
}
