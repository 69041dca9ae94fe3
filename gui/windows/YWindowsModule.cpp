#include "gui/windows/YWindowsModule.h"

#include "graphics/text/YFont.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/dialogs/YGuiPluginDialogs.h"
#include "runtime/module/YGUIResources.h"

YModule* YWindowsModule::Create(const YString& name)
{
    auto* module = new YWindowsModule();
    module->SetName(name);
    return module;
}

void YWindowsModule::Install() noexcept
{
    YModule::SetFactory(&YWindowsModule::Create);
    YModule::SetFontLibraryHooks(&YFont::StartLibrary, &YFont::StopLibrary);
    YGUIResources::SetTypeRegistryFactory(&YGuiTypeRegistry::BuildShared, &YGuiTypeRegistry::DestroyShared);
    YPluginDialogs::Install(&YGuiPluginDialogs::Instance());
}
