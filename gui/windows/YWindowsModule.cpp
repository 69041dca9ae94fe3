#include "gui/windows/YWindowsModule.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/dialogs/YGuiPluginDialogs.h"
#include "gui/styles/YBuiltInResources.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/module/YEmbeddedResources.h"
#include "runtime/module/YGUIResources.h"

YWindowsModule::YWindowsModule()
{
    std::lock_guard<std::recursive_mutex> registry(YWindows::GetStyleRegistryLock());
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
    {
        windows = new YWindows();
        YWindows::SetInstance(windows);
    }
    windows->userCount.fetch_add(1, std::memory_order_relaxed);
}

YControl* YWindowsModule::WindowHostOf(const YControl* control) noexcept
{
    YWindowsModule* const module = control != nullptr ? control->GetModule() : nullptr;
    return module != nullptr ? module->GetWindowHost() : nullptr;
}

YWindowsModule::~YWindowsModule()
{
    CloseYWindows();
    {
        std::lock_guard<std::recursive_mutex> registry(YWindows::GetStyleRegistryLock());
        YWindows* const windows = YWindows::Get();
        if (windows != nullptr && windows->userCount.fetch_sub(1, std::memory_order_relaxed) <= 1)
        {
            YWindows::SetInstance(nullptr);
            delete windows;
        }
    }
    delete m_windowHost;
    m_windowHost = nullptr;
}

YModule* YWindowsModule::Create(const YString& name)
{
    auto* module = new YWindowsModule();
    module->SetName(name);
    return module;
}

void YWindowsModule::Install() noexcept
{
    YModule::SetFactory(&YWindowsModule::Create);
    // The library's own resource image (the built-in style), unless the product registered one.
    if (YEmbeddedResources::GetImage() == nullptr)
    {
        const std::span<const uint8_t> image = YBuiltInResources::Image();
        YEmbeddedResources::Register(image.data(), static_cast<int32_t>(image.size()));
    }
    YModule::SetFontLibraryHooks(&YFont::StartLibrary, &YFont::StopLibrary);
    YGUIResources::SetTypeRegistryFactory(&YGuiTypeRegistry::BuildShared, &YGuiTypeRegistry::DestroyShared);
    YPluginDialogs::Install(&YGuiPluginDialogs::Instance());
}

void YWindowsModule::InitializeGUI(YXMLNode* defaultStyleSettings, YStyle* style, YWindowSystem* windowSystem)
{
    try
    {
        if (YWindows* const windows = YWindows::Get())
            windows->SetWindowSystem(windowSystem);
        else
            delete windowSystem;
        if (m_windowHost == nullptr)
        {
            m_windowHost = new YControl();
            m_windowHost->SetModule(this);
            m_windowHost->SetFlag(YControlFlag::WindowHost, true);
        }
        if (m_style == nullptr && style != nullptr)
        {
            m_style = style;
            if (YWindows* const windows = YWindows::Get())
                windows->RegisterStyle(*style);
            style->Initialize(this);
        }
        else if (m_style == nullptr)
            CreateStyle(defaultStyleSettings);
    }
    catch (const YException& failure)
    {
        YString text("Could not initialize the GUI subsystem.\n\nError: ");
        text.Append(failure.Message());
        ShowErrorMessage(text);
        delete m_windowHost;
        m_windowHost = nullptr;
        ReleaseStyle();
        throw;
    }
}

void YWindowsModule::ReleaseStyle() noexcept
{
    YStyle* const style = m_style;
    m_style = nullptr;
    if (style == nullptr)
        return;
    if (YWindows* const windows = YWindows::Get())
        windows->ReleaseStyle(style);
}

void YWindowsModule::CloseYWindows() noexcept
{
    YCatchAll::Run("YWindowsModule::CloseYWindows", [this] {
        YControl* const host = m_windowHost;
        m_windowHost = nullptr;
        delete host;
        ReleaseStyle();
    });
}
