/*
 * Connects the plug-in core, which handles editors through an abstract interface, to the concrete
 * window; each entry point casts to the kind it needs and tolerates a mismatch.
 */
#include "editor/window/YPluginEditorWindowFactory.h"

#include "editor/description/YEditorElements.h"
#include "editor/styles/YStyleColorSettingsWindow.h"
#include "editor/window/YPluginEditorWindow.h"
#include "gui/windows/YWindowsModule.h"
#include "modules/product/CustomPlugin.h"
#include "modules/product/YProductImages.h"

std::unique_ptr<YPluginEditor> YPluginEditorWindowFactory::CreateEditor(YAudioPlugin& plugin)
{
    auto* const product = dynamic_cast<CustomPlugin*>(&plugin);
    if (product == nullptr)
        return nullptr;
    // Must precede the build below, which looks images up.
    RegisterProductImages();
    auto* const module = dynamic_cast<YWindowsModule*>(plugin.GetModule());
    YControl* const host = module != nullptr ? module->GetWindowHost() : nullptr;
    // The window keeps the description's bare address, so the description has to outlive it; a
    // null host is accepted.
    auto window = std::make_unique<YPluginEditorWindow>(host, plugin, &product->GetDescription(), m_images);
    window->BuildFromDescription();
    return window;
}

void YPluginEditorWindowFactory::InitializeGUI(YAudioPlugin& plugin, YXMLNode& settings)
{
    if (auto* const module = dynamic_cast<YWindowsModule*>(plugin.GetModule()))
        module->InitializeGUI(&settings, nullptr);
}

void YPluginEditorWindowFactory::Install() noexcept
{
    // Static because the installed pointer must stay valid after this call returns.
    static YPluginEditorWindowFactory s_factory;
    YPluginEditorFactory::Install(&s_factory);
    YStyleColorSettingsWindow::Install();
    InstallEditorElements();
}
