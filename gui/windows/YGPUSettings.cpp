/*
 * Moves the process's GUI switches between memory and an XML node, with a single routine for both
 * directions so that loading and saving share key names and defaults. Load and Save put the file
 * access around it. Three switches live in other classes, so they pass through local variables and
 * are handed over once loading has read the keys. A second enable value lets a graphics failure
 * turn GPU drawing off without reaching the file.
 */
#include "gui/windows/YGPUSettings.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/text/YTextCompare.h"
#include "kernels/shapers/YSaturationAntialiasing.h"
#include "plugin/engine/YSleepOnSilence.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"


namespace
{

/// One key of the file: its attribute and the value a file without it gives.
class KeyStore
{
public:
    KeyStore(bool store, YXMLNode& node) noexcept : m_store(store), m_node(node) {}

    void Int(const char* name, int32_t& value, int32_t fileDefault)
    {
        // The file default need not equal the member's initial value: a fresh record has enable 2
        // against a file default of 1, so saving it writes the attribute.
        const YHashedName key = YHashedName::FromLiteral(name);
        if (m_store)
        {
            // Save stores into a node that already holds the old file. If FPS was saved as 60 and
            // is now 40 again, leaving the old attribute in place would bring 60 back at the next
            // load.
            if (value == fileDefault)
                m_node.RemoveAttribute(key);
            else
                m_node.SetAttribute(key, YVariant(value));
            return;
        }
        // GetAttribute takes no key and goes with the HasAttribute call just before it, so no
        // other lookup may come between the two.
        value = m_node.HasAttribute(key) ? m_node.GetAttribute().GetInt() : fileDefault;
    }
    void Bool(const char* name, bool& value, bool fileDefault)
    {
        const YHashedName key = YHashedName::FromLiteral(name);
        if (m_store)
        {
            if (value == fileDefault)
                m_node.RemoveAttribute(key);
            else
                m_node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
            return;
        }
        value = m_node.HasAttribute(key) ? m_node.GetAttribute().GetBool() : fileDefault;
    }
    void Text(const char* name, YString& value, const YString& fileDefault)
    {
        const YHashedName key = YHashedName::FromLiteral(name);
        if (m_store)
        {
            // A folder that differs from the default only in upper and lower case counts as the
            // default and is not written; the next load then gives the default's own spelling.
            if (CompareNoCase(value.Ref(), fileDefault.Ref()) == 0)
                m_node.RemoveAttribute(key);
            else
                m_node.SetAttribute(key, YVariant(value));
            return;
        }
        value = m_node.HasAttribute(key) ? m_node.GetAttribute().GetString() : fileDefault;
    }

private:
    bool m_store;
    YXMLNode& m_node;
};

} // namespace

bool YGPUSettings::GetPluginSleepOnSilence() noexcept
{
    return YSleepOnSilence::IsAllowed();
}

void YGPUSettings::SetPluginSleepOnSilence(bool on) noexcept
{
    YSleepOnSilence::SetAllowed(on);
}

YGPUSettings& YGPUSettings::Get()
{
    static YGPUSettings settings;
    return settings;
}

YString YGPUSettings::DefaultSampleRoot()
{
    return YFile::JoinPath(YFile::GetParentPath(YFile::GetSystemPath(5)), YString::FromLiteral("Samples"));
}

YString YGPUSettings::GetFileName()
{
    return YDataFolders::GetDataPath_File_User(YString::FromLiteral("GPU.xml"), false);
}

void YGPUSettings::Reset()
{
    *this = YGPUSettings();
    // The assignment covers the record's own members, including the remembered enable value, which
    // goes back to -1. These three values are kept elsewhere and need their own reset.
    SetPluginSleepOnSilence(true);
    YXMLNode::SetTextXMLSetting(false);
    SetSaturationAntialiasing(true);
}

void YGPUSettings::DisableOpenGLForProcess() noexcept
{
    // A second failure finds enable already 0 and leaves the remembered choice alone. With enable
    // 2, the first call remembers 2 and sets 0, and a later save still writes 2.
    if (enable != 0 && m_enableBeforeFailure < 0)
        m_enableBeforeFailure = enable;
    enable = 0;
}

void YGPUSettings::Serialize(bool store, YXMLNode& node)
{
    KeyStore keys(store, node);
    if (store && enable == 0 && m_enableBeforeFailure >= 0)
    {
        // The failure belongs to this process: the file keeps what the user chose.
        int32_t chosen = m_enableBeforeFailure;
        keys.Int("Enable", chosen, 1);
    }
    else
    {
        // Loading, or the user has chosen again since the failure.
        keys.Int("Enable", enable, 1);
        m_enableBeforeFailure = -1;
    }
    keys.Bool("HDPI", hdpi, true);
    keys.Int("FPS", fps, 40);
    keys.Bool("EnablePluginKeyboardInput", enablePluginKeyboardInput, true);
    keys.Bool("ForwardPluginKeyboardInput", forwardPluginKeyboardInput, true);
    bool sleepOnSilence = GetPluginSleepOnSilence();
    keys.Bool("PluginSleepOnSilence", sleepOnSilence, true);
    keys.Bool("CheckForUpdates", checkForUpdates, true);
    bool antialiasing = GetSaturationAntialiasing();
    keys.Bool("SaturationAntialiasing", antialiasing, true);
    keys.Int("SamplePreloadingLength", samplePreloadingLength, 1);
    keys.Int("SampleMaxMemory", sampleMaxMemory, 4000);
    keys.Bool("SampleMinimizeSize", sampleMinimizeSize, true);
    bool textXML = YXMLNode::GetTextXMLSetting();
    keys.Bool("DisableYBX", textXML, false);
    keys.Int("ParallelLoadingThreads", parallelLoadingThreads, 4);
    const YString defaultRoot = DefaultSampleRoot();
    // Normalising before the comparison lets another spelling of the default folder be recognised
    // as the default.
    if (store)
        sampleRoot = YFile::NormalizePath(sampleRoot);
    keys.Text("SampleRoot", sampleRoot, defaultRoot);
    keys.Bool("TabletMode", tabletMode, false);
    if (store)
        return;
    // Handed over last, so a failure while the keys are read leaves these three switches as they
    // were.
    SetPluginSleepOnSilence(sleepOnSilence);
    SetSaturationAntialiasing(antialiasing);
    YXMLNode::SetTextXMLSetting(textXML);
    sampleRoot = YFile::NormalizePath(sampleRoot);
    // An empty path stays empty; the default replaces only a path that was given but names no
    // folder.
    if (!sampleRoot.IsEmpty() && !YFile::DirectoryExists(sampleRoot))
        sampleRoot = defaultRoot;
}

void YGPUSettings::Load()
{
    // No file (the usual case, told without a failure): every setting keeps its value.
    const YString fileName = GetFileName();
    if (!YFile::IsFile(fileName))
        return;
    YXMLNode node(nullptr, YString::FromLiteral("GPU"));
    try
    {
        node.LoadFromFile(fileName);
    }
    catch (const YException&)
    {
        // No file, or one that cannot be read: every setting keeps its value.
        return;
    }
    YCatchAll::Run("YGPUSettings::Load", [&] { Serialize(false, node); });
}

void YGPUSettings::Save()
{
    const YString fileName = GetFileName();
    YXMLNode node(nullptr, YString::FromLiteral("GPU"));
    try
    {
        node.LoadFromFile(fileName);
    }
    catch (const YException&)
    {
        node.Clear();
        node.SetName(YString::FromLiteral("GPU"));
    }
    Serialize(true, node);
    node.SaveXMLToFile(fileName, false);
}
