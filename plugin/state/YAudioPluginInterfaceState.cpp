#include "plugin/YAudioPluginInterface.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGuiLock.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "plugin/YAudioPlugin.h"
#include "runtime/module/YModule.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"

#include <mutex>
#include <string>

namespace
{

/// Shows a failure of the chunk with the plug-in's name and the failure's message.
void ShowStateFailure(const char* format, YAudioPlugin& plugin, const YString& message)
{
    YFormatter text{YString::FromLiteral(format)};
    text.Arg(plugin.GetName().Ref()).Arg(message.Ref());
    ShowErrorMessage(text.GetResult());
}

bool IsAsciiLetterOrDigit(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

} // namespace

YString YAudioPluginInterface::GetSettingsRootName()
{
    std::u16string name;
    if (m_plugin != nullptr)
    {
        const YString pluginName = m_plugin->GetName();
        for (int32_t i = 0; i < pluginName.Length(); ++i)
            if (IsAsciiLetterOrDigit(pluginName[i]))
                name.push_back(pluginName[i]);
    }
    name += u"settings";
    return YString(name);
}

void YAudioPluginInterface::SaveState(YStream& stream)
{
    if (m_plugin == nullptr)
        return;
    try
    {
        // What an open editor changes (its size, as it lays itself out) is read between two of
        // its calls. Released before a failure is shown, as the timer lock.
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        YScopedLock timer(m_timerLock);
        // A value the host has just set is part of the state it asks for.
        m_plugin->SettleHostValues();
        YXMLNode root(nullptr, GetSettingsRootName());
        m_plugin->StoreLock(YStoreContext{YStoreContext::kSave, &root});
        YMemoryStream chunk;
        root.Save(chunk, true);
        stream.Write(chunk.GetData(), chunk.GetSize());
    }
    catch (const YException& e)
    {
        ShowStateFailure("Error saving plugin settings for {0}.\n\n{1}", *m_plugin, e.Message());
    }
    catch (...)
    {
        YCatchAll::Report("YAudioPluginInterface::SaveState");
    }
}

bool YAudioPluginInterface::LoadState(const YMemoryBlock& chunk)
{
    if (m_plugin == nullptr)
        return false;
    try
    {
        // An editor open on the GUI thread is neither built, laid out nor painted while the
        // load changes what it reads. Released before a failure is shown, as the timer lock.
        const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
        YScopedLock timer(m_timerLock);
        YMemoryStream stream;
        stream.Attach(chunk.Data(), chunk.Size());
        // The whole document is read before anything of it is applied.
        YXMLNode root;
        root.Load(stream);
        // What the host restores is reported back as changed values, not as edits.
        const bool outer = m_restoringHostState;
        m_restoringHostState = true;
        m_restoredValuesChanged = false;
        try
        {
            m_plugin->StoreLock(YStoreContext{0, &root});
        }
        catch (...)
        {
            m_restoringHostState = outer;
            throw;
        }
        m_restoringHostState = outer;
        if (m_restoredValuesChanged && !outer)
        {
            m_restoredValuesChanged = false;
            ReportRestoredValues();
        }
        return true;
    }
    catch (const YException& e)
    {
        // Every lock of the pass is released by now: the message never blocks the audio thread.
        ShowStateFailure("Error loading plugin settings for {0}.\n\n{1}", *m_plugin, e.Message());
    }
    catch (...)
    {
        YCatchAll::Report("YAudioPluginInterface::LoadState");
    }
    return false;
}
