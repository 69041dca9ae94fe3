// The module's style: its creation at GUI start, the style settings file and the shrinking of the
// style's scale until a window fits the screen.
#include "gui/windows/YWindowsModule.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <memory>

namespace
{

constexpr const char* kSettingsFile = "StyleSettingsV13.cfg";

YHashedName Key(const char* name)
{
    return YHashedName::FromLiteral(name);
}

YWindows& Windows()
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr)
        throw YException("The GUI subsystem is not running.");
    return *windows;
}

} // namespace

YString YWindowsModule::GetStyleSettingsPath(bool perProduct) const
{
    const YString file = YString::FromLiteral(kSettingsFile);
    return perProduct ? YDataFolders::GetDataPath_File_User(GetBaseName(), file, false)
                      : YDataFolders::GetDataPath_File_User(file, false);
}

bool YWindowsModule::ReadStyleSettings(YXMLNode& node)
{
    if (perProductSettings)
    {
        const YString own = GetStyleSettingsPath(true);
        if (YFile::Exists(own))
        {
            node.LoadFromFile(own);
            settingsSource = 1;
            return false;
        }
    }
    node.LoadFromFile(GetStyleSettingsPath(false));
    settingsSource = 0;
    return perProductSettings;
}

void YWindowsModule::GetStyleConfiguration(YXMLNode& node)
{
    node.SetName(YString::FromLiteral("StyleConfiguration"));
    if (m_style == nullptr)
        throw YException("The module has no style.");
    m_style->SaveSettings(node);
}

void YWindowsModule::SaveStyleSettings(int32_t which)
{
    const bool perProduct = which < 0 ? perProductSettings : which != 0;
    YXMLNode node;
    GetStyleConfiguration(node);
    // The file stream writes a replacement beside the file and puts it in place once complete, so
    // a failed save leaves the old settings as they were.
    node.SaveXMLToFile(GetStyleSettingsPath(perProduct), false);
}

bool YWindowsModule::LoadSavedSettings(YStyle& style, YXMLNode* defaults)
{
    // The built-in style stays the base: the user's colours, scale, inversion and upper case of
    // the settings file reach its root, the product's defaults winning over the shared file's.
    YXMLNode saved;
    try
    {
        if (ReadStyleSettings(saved) && defaults != nullptr)
            saved.AddFrom(*defaults);
    }
    catch (const YException&)
    {
        settingsSource = -1;
        return false;
    }
    style.LoadSettings(saved);
    return true;
}

void YWindowsModule::CreateStyle(YXMLNode* defaults)
{
    YWindows& windows = Windows();
    bool savedSettingsRead = false;
    const auto builtIn = [&](bool withSavedSettings) {
        YResource& resource = YGUIResources::Get().GetResourceLibrary().Find(YString::FromLiteral("ystyle").Ref());
        auto library = std::make_unique<YResourceLibrary>();
        resource.Rewind();
        library->Load(resource.GetStream());
        auto* style = new YTexturedStyle();
        m_style = style;
        windows.RegisterStyle(*style);
        style->SetResources(library.release());
        if (defaults != nullptr)
            style->GetResources().AddFrom(*defaults);
        if (withSavedSettings)
            savedSettingsRead = LoadSavedSettings(*style, defaults);
        style->Initialize(this);
    };
    try
    {
        builtIn(true);
        return;
    }
    catch (const YException&)
    {
        ReleaseStyle();
    }
    // Saved settings the built-in style cannot take leave it with the product's defaults.
    if (savedSettingsRead)
    {
        try
        {
            builtIn(false);
            settingsSource = -1;
            return;
        }
        catch (const YException&)
        {
            ReleaseStyle();
        }
    }
    YXMLNode node;
    try
    {
        if (ReadStyleSettings(node) && defaults != nullptr)
            node.AddFrom(*defaults);
        m_style = windows.GetOrCreateStyle(this, node);
    }
    catch (const YException&)
    {
        settingsSource = -1;
        m_style = windows.GetOrCreateStyle(this, defaults != nullptr ? *defaults : node);
    }
    if (m_style == nullptr)
        throw YException("No style couldn't be created. Ensure you have any fonts installed in your operating system. "
                         "Consider reinstalling the software and/or operating system.");
}

YStyle* YWindowsModule::UnshareStyle()
{
    if (m_style != nullptr)
        m_style = Windows().UnshareStyle(*m_style);
    return m_style;
}

bool YWindowsModule::EnsureWindowFitsTheScreen(YControl& window, bool saveSettings, YSize extra)
{
    YWindows& windows = Windows();
    YRect area;
    if (YWindowSystem* system = windows.GetWindowSystem())
        system->GetWorkArea(area, nullptr);
    const int32_t width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    const auto fits = [&] {
        window.ComputeMinimalSize();
        return int64_t{window.GetMinimalWidth()} + extra.width <= width &&
               int64_t{window.GetMinimalHeight()} + extra.height <= height;
    };
    if (fits())
        return true;
    if (m_style == nullptr)
        return false;
    UnshareStyle();
    YXMLNode node;
    m_style->SaveSettings(node);
    const YHashedName resize = Key("Resize");
    const double r = node.HasAttribute(resize) ? node.GetAttribute().GetDouble() : 1.0;
    int32_t n = r < 0.1 || !(r == r) ? 5 : static_cast<int32_t>(std::lround(std::min(r, 1000.0) * 5.0));
    const int32_t lowest = windows.GetSystemScale() < 1.5 ? 5 : 3;
    const auto apply = [&] {
        m_style->LoadSettings(node);
        m_style->Initialize(this);
        windows.UpdateStyle(*m_style);
        window.UpdateLayout();
    };
    while (n > lowest)
    {
        --n;
        node.SetAttribute(resize, YVariant(0.2 * n));
        apply();
        if (fits())
        {
            if (saveSettings)
                SaveStyleSettings(-1);
            return true;
        }
    }
    node.SetAttribute(Key("Style"), YVariant(YString::FromLiteral(YTexturedStyle::kDefaultStyleName)));
    node.SetAttribute(Key("SetDefaultColors"), YVariant(int32_t{1}));
    apply();
    if (!fits())
        return false;
    if (saveSettings)
        SaveStyleSettings(-1);
    return true;
}
