/*
 * Brackets one host entry call: the constructor installs the window modules and takes the named
 * module, and the destructor gives that reference back.
 */
#include "hosts/YHostEntry.h"

#include "editor/window/YPluginEditorWindowFactory.h"
#include "gui/windows/YWindowsModule.h"
#include "modules/product/CustomPlugin.h"
#include "runtime/module/YModule.h"

#include <mutex>

YHostEntry::YHostEntry(const YString& name, const YString& category) : m_name(name), m_category(category)
{
    static std::once_flag installed;
    // If an install throws, the flag stays unset and the next entry runs both again.
    std::call_once(installed, [] {
        YWindowsModule::Install();
        YPluginEditorWindowFactory::Install();
    });
    m_module = YModuleGet(name, true);
}

YHostEntry::~YHostEntry()
{
    YModuleDecRef(m_module);
}

YAudioPlugin* YHostEntry::CreateProductPlugin()
{
    YHostInfo info;
    info.module = m_module;
    info.name = m_name;
    info.category = m_category;
    return CreatePlugin(info);
}
