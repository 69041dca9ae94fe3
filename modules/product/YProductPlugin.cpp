/*
 * Turns a host's request into a creation record and builds the product plug-in from it.
 */
#include "modules/product/YProductPlugin.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "runtime/module/YModule.h"

YProductPlugin::YProductPlugin(const YPluginCreationRecord& record) : YAudioPluginModular(record) {}

YAudioPlugin* CreatePlugin(const YHostInfo& info)
{
    YPluginCreationRecord record;
    record.module = info.module;
    record.name = info.name;
    record.secondName = info.category;
    try
    {
        return new YProductPlugin(record);
    }
    catch (const YException& e)
    {
        YFormatter text(YString::FromLiteral("Could not create plugin {0}.\n\nError: {1}"));
        text.Arg(info.name.Ref()).Arg(e.Message().Ref());
        ShowErrorMessage(text.GetResult());
        // The caller gets the same exception, never a null pointer. Exceptions of other types pass
        // through without a message.
        throw;
    }
}
