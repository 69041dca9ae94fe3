/*
 * Carries out the creation and information calls behind the effect description. Each one opens a
 * YHostEntry for its own duration, which holds the product's module while objects are made. The
 * two creation calls turn a failure into null, whereas the information call lets it through.
 */
#include "hosts/aax/YAAXDispatch.h"

#include "foundation/core/YCatchAll.h"
#include "hosts/YHostEntry.h"
#include "hosts/YHostText.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"

#include <memory>

namespace
{

constexpr int32_t kEntryTextLength = 256;

} // namespace

YAax::IEffectParameters* YAAXDispatchCreateInstance(const char* productName, const char* category)
{
    return YCatchAll::Run("AAX Plugin main", static_cast<YAax::IEffectParameters*>(nullptr), [&] {
        YHostEntry entry(YHostText::ReadLatin1(productName, kEntryTextLength),
                         YHostText::ReadLatin1(category, kEntryTextLength));
        // The adapter takes over the new plug-in; the module reference of entry ends with this
        // lambda, after the adapter has been built.
        auto* const adapter = new YAudioPluginAAXAdapter(entry.CreateProductPlugin());
        return static_cast<YAax::IEffectParameters*>(adapter);
    });
}

YAax::IEffectGUI* YAAXDispatchCreateGUI(const char* productName)
{
    return YCatchAll::Run("YAAXGUI::Create", static_cast<YAax::IEffectGUI*>(nullptr), [&] {
        // No plug-in is made here, so the category is left empty; the editor object finds its
        // instance later, in CreateViewContents.
        YHostEntry entry(YHostText::ReadLatin1(productName, kEntryTextLength), YString());
        return static_cast<YAax::IEffectGUI*>(new YAAXGUI());
    });
}

void YAAXDispatchGetPluginInformation(const char* productName, const char* category, YAAXPluginInfo* info)
{
    if (!info)
        return;
    YHostEntry entry(YHostText::ReadLatin1(productName, kEntryTextLength),
                     YHostText::ReadLatin1(category, kEntryTextLength));
    std::unique_ptr<YAudioPlugin> plugin(entry.CreateProductPlugin());
    // The caller's record is written only after this call, so a throw up to here leaves it as it
    // was.
    plugin->Initialize();
    *info = YAAXPluginInfo{};
    info->inputBusCount = plugin->m_inputBusCount > 1 ? 2 : 1;
    info->outputBusCount = plugin->m_outputBusCount;
    info->minimumChannelCount = plugin->m_config.minimumChannelCount;
    info->maximumChannelCount = plugin->m_config.maximumChannelCount;
    info->acceptsMIDIInput = (plugin->m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI) ? 1 : 0;
    info->producesMIDIOutput = (plugin->m_config.featureFlags1 & YPluginConfiguration::kHasArpeggiator) ? 1 : 0;
    // This is the plug-in's own Release, not that of unique_ptr, which still deletes the plug-in
    // on return. As entry was declared first, its module reference outlives the plug-in.
    plugin->Release();
}
