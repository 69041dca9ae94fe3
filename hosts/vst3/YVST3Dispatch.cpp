/*
 * Builds a plug-in from the product and category texts through a YHostEntry and wraps it in an
 * adapter, which leaves here as its IAudioProcessor with the creation reference for the caller to
 * release.
 */
#include "hosts/vst3/YVST3Dispatch.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/YHostEntry.h"
#include "hosts/YHostText.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

YVst3::IAudioProcessor* YVST3DispatchCreateInstance(void*, const char* productName, const char* category)
{
    return YCatchAll::Run("VST3 Plugin main", static_cast<YVst3::IAudioProcessor*>(nullptr), [&] {
        YHostEntry entry(YHostText::ReadLatin1(productName, 256), YHostText::ReadLatin1(category, 256));
        auto* const adapter = new YAudioPluginVST3Adapter(entry.CreateProductPlugin());
        return static_cast<YVst3::IAudioProcessor*>(adapter);
    });
}
