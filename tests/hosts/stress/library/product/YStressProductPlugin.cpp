// The product's creation entry in the stress libraries: the shipped plug-in, remembered for the
// stress host's commands.

#include "modules/product/CustomPlugin.h"
#include "modules/product/YHostInfo.h"
#include "tests/hosts/stress/library/YStressCommand.h"

YAudioPlugin* CreatePlugin(const YHostInfo& info)
{
    YAudioPlugin* const plugin = CreateReportedPlugin(info, [](const YPluginCreationRecord& record) -> YAudioPlugin* {
        return new CustomPlugin(record);
    });
    RememberStressPlugin(plugin);
    return plugin;
}
