#include "plugin/config/YConfigurationFiles.h"

#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "plugin/YAudioPluginBase.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/module/YModule.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/xml/YXMLNode.h"

#include <mutex>

std::atomic<uint8_t> YConfigurationFiles::s_acm{YConfigurationFiles::kNotLoaded};
std::atomic<uint8_t> YConfigurationFiles::s_surround{0};
std::atomic<uint8_t> YConfigurationFiles::s_ambisonics{0};
std::atomic<uint8_t> YConfigurationFiles::s_confirmationEnabled{1};
std::atomic<uint8_t> YConfigurationFiles::s_defaultColorsByType{1};
std::atomic<uint8_t> YConfigurationFiles::s_allowStyleChangeToFit{1};

namespace
{

YString RootName()
{
    return YString::FromLiteral("Configuration");
}

/// Replaces target by the document of the file; a file that cannot be opened or read, or whose
/// bytes are in no document form, leaves an empty "Configuration" root instead. The file is only
/// read, so a damaged one is still there for the user to look at.
void LoadConfigurationFile(const YString& path, YXMLNode& target)
{
    // Most users have no such file: its absence is told without a failure, which would have the
    // unwinder read (and keep resident) its tables for every host that loads the plug-in.
    if (!YFile::IsFile(path))
    {
        target.Clear();
        target.SetName(RootName());
        return;
    }
    try
    {
        YFileStream file(path, YFileStream::kRead);
        target.Load(file);
        file.Close();
        // Bytes in no known form may also end the load without a failure: the node is then still
        // the unnamed one it was.
        if (target.GetName().IsEmpty())
            target.SetName(RootName());
    }
    catch (const YException&)
    {
        target.Clear();
        target.SetName(RootName());
    }
}

/// The attribute's integer value kept as its low byte, or the default when the root lacks it.
uint8_t ReadSwitch(YXMLNode& root, const char* key, uint8_t defaultValue)
{
    if (!root.HasAttribute(YHashedName::FromLiteral(key)))
        return defaultValue;
    return static_cast<uint8_t>(static_cast<uint32_t>(root.GetAttribute().GetInt()) & 0xFFu);
}

YString GlobalFileName()
{
    return YString::FromLiteral("GlobalConfiguration.xml");
}

} // namespace

YString YConfigurationFiles::GetPluginConfigurationPath()
{
    return YFile::JoinPath(YDataFolders::GetDataPath_User(YString(), false),
                           YString::FromLiteral("YPluginConfiguration.xml"));
}

void YConfigurationFiles::LoadPluginConfiguration(YXMLNode& target)
{
    LoadConfigurationFile(GetPluginConfigurationPath(), target);
}

void YConfigurationFiles::ReadPluginConfiguration()
{
    YXMLNode root;
    LoadPluginConfiguration(root);
    uint8_t acm = ReadSwitch(root, "ACM", 0);
    // The marker byte must never survive a read, or every later construction would read again.
    if (acm == kNotLoaded)
        acm = 1;
    const uint8_t surround = ReadSwitch(root, "Surround", 0);
    const uint8_t ambisonics = ReadSwitch(root, "Ambisonics", 0);
    const uint8_t confirmation = ReadSwitch(root, "ConfirmationEnabled", 1);
    const uint8_t colors = ReadSwitch(root, "DefaultColorsByType", 1);
    const uint8_t styleChange = ReadSwitch(root, "AllowStyleChangeToFit", 1);
    s_surround.store(surround, std::memory_order_relaxed);
    s_ambisonics.store(ambisonics, std::memory_order_relaxed);
    s_confirmationEnabled.store(confirmation, std::memory_order_relaxed);
    s_defaultColorsByType.store(colors, std::memory_order_relaxed);
    s_allowStyleChangeToFit.store(styleChange, std::memory_order_relaxed);
    // Published last: whoever sees the byte loaded also sees the other five.
    s_acm.store(acm, std::memory_order_release);
}

void YConfigurationFiles::EnsurePluginConfiguration()
{
    // Hosts may construct instances on more than one thread; the file is read by the first only.
    static std::mutex s_readLock;
    std::lock_guard<std::mutex> guard(s_readLock);
    if (!IsPluginConfigurationLoaded())
        ReadPluginConfiguration();
}

YString YConfigurationFiles::GetGlobalConfigurationPath(YAudioPluginBase& plugin, bool underSecondName)
{
    if (underSecondName)
        return YFile::JoinPath(YDataFolders::GetDataPath_User(plugin.GetNameForm(1), false), GlobalFileName());
    if (const YModule* module = plugin.GetModule())
        return YDataFolders::GetDataPath_File_User(module->GetBaseName(), GlobalFileName(), false);
    return YDataFolders::GetDataPath_File_User(GlobalFileName(), false);
}

void YConfigurationFiles::LoadGlobalConfiguration(YAudioPluginBase& plugin, YXMLNode& target, bool underSecondName)
{
    LoadConfigurationFile(GetGlobalConfigurationPath(plugin, underSecondName), target);
}

void YConfigurationFiles::SaveGlobalConfiguration(YAudioPluginBase& plugin, YXMLNode& node)
{
    node.SetName(RootName());
    node.RemoveSubItems(YString::FromLiteral("BandPluginDefaultSettings").Ref());
    node.SaveToFile(GetGlobalConfigurationPath(plugin, false), false);
}

int32_t YConfigurationFiles::ReadLayoutIndex(YAudioPluginBase& plugin, int32_t layoutCount)
{
    YXMLNode root;
    LoadGlobalConfiguration(plugin, root, false);
    const int32_t count = layoutCount < 1 ? 1 : layoutCount;
    int32_t index = 0;
    if (root.HasAttribute(YHashedName::FromLiteral("GUI")))
        index = root.GetAttribute().GetInt() % count;
    // A negative stored index still selects one of the layouts.
    return index < 0 ? index + count : index;
}

int32_t YConfigurationFiles::SwitchLayout(YAudioPluginBase& plugin, int32_t currentIndex)
{
    const int32_t index = currentIndex + 1;
    YXMLNode root;
    LoadGlobalConfiguration(plugin, root, false);
    root.SetAttribute(YHashedName::FromLiteral("GUI"), YVariant(index));
    SaveGlobalConfiguration(plugin, root);
    return index;
}
