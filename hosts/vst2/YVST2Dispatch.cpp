/*
 * Builds a VST2 instance in one guarded step: the two names become a host entry, the entry creates
 * the product plug-in, and the adapter wraps it. A failure on the way yields the null passed to
 * YCatchAll::Run.
 */
#include "hosts/vst2/YVST2Dispatch.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/YHostEntry.h"
#include "hosts/YHostText.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/YAudioPlugin.h"

YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(const char* productName, const char* category, int32_t uniqueId,
                                                    YVst2::HostCallback host)
{
    return YCatchAll::Run("VST Plugin main", static_cast<YAudioPluginVSTAdapter*>(nullptr), [&] {
        YHostEntry entry(YHostText::ReadLatin1(productName, 256), YHostText::ReadLatin1(category, 256));
        YAudioPlugin* const plugin = entry.CreateProductPlugin();
        return new YAudioPluginVSTAdapter(host, plugin, uniqueId);
    });
}
