// The creation entry of the product, apart from the product class: a host library whose plug-in is
// another (the hosts' test libraries) links its own entry without this one.
#include "modules/product/CustomPlugin.h"

YAudioPlugin* CreatePlugin(const YHostInfo& info)
{
    return CreateReportedPlugin(info, [](const YPluginCreationRecord& record) -> YAudioPlugin* {
        return new CustomPlugin(record);
    });
}
