// The editor's settings menu: the description's macro-control switches and oversampling factors,
// the editor's sizes, settings through the clipboard, a screenshot, the vendor's links, the preset
// folder, the version check and the GUI switches kept in GPU.xml.
#include "editor/window/YPluginEditorWindow.h"

#include "editor/YEditorText.h"
#include "editor/files/YFileDialogs.h"
#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YClipboard.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"
#include "gui/windows/YGPUSettings.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/presets/YPluginPresets.h"
#include "plugin/product/YPluginDescription.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{

using YEditorText::Literal;
using YEditorText::Number;

// Row values (the menu's value identifies the action).
constexpr int64_t kSizeRows = 0, kWWW = 200, kDocumentation = 201, kSupport = 202, kPresetFolder = 203,
                  kVersion = 204, kScreenshot = 210, kCopy = 220, kPaste = 221, kGPU = 300, kSleep = 301,
                  kSleepStatus = 302, kTablet = 303, kSwitchRows = 1000, kOversamplingRows = 2000;
// Standard icons: the empty and the ticked check mark.
constexpr int32_t kUnticked = 92, kTicked = 93;
// A row's value is kSizeRows plus its index here, and RunSettingsRow reads the percentage back by
// the same index. The count of five is repeated in the loop that adds the rows, in the range test
// of RunSettingsRow and in kSizeIcon, so they change together.
constexpr int32_t kSizePercent[5] = {50, 75, 100, 150, 200};
constexpr int32_t kSizeIcon[5] = {83, 83, 84, 82, 82};

void AddRow(YMenu& menu, const YString& caption, int32_t icon, int64_t value)
{
    menu.AddItem(new YMenuItem(caption, YString(), icon, static_cast<uint64_t>(value)));
}

int32_t Tick(bool on)
{
    return on ? kTicked : kUnticked;
}

/// A macro-control number: decimal digits with an optional leading '-' that negates it; false
/// for anything else (and for numbers past the 32-bit range).
bool ParseMacroNumber(const YString& text, int64_t& number)
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        i = 1;
    // An empty text and a lone "-" stop here, so a number has at least one digit.
    if (i >= text.Length())
        return false;
    int64_t n = 0;
    for (; i < text.Length(); ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        // The limit is tested after each digit, so n is at most 0x7FFFFFFF before it is multiplied
        // by ten and the 64-bit sum cannot overflow.
        n = n * 10 + (text[i] - u'0');
        if (n > 0x7FFFFFFF)
            return false;
    }
    // The limit applies to the magnitude: "-12" gives -12, and "-2147483648" is refused although
    // it would fit in 32 bits. On failure number keeps the value it had.
    number = negative ? -n : n;
    return true;
}

/// The version text of the settings this build writes: "3.0".
YString VersionText()
{
    // The major number is in the bits from 16 up and the minor one in bits 8 to 15; the lowest
    // byte is not shown. A value of 0x030201 would read "3.2".
    const int32_t v = YAudioPlugin::kSettingsVersion;
    YString text = Number(v >> 16);
    text.Append(Literal(".")).Append(Number((v >> 8) & 0xFF));
    return text;
}

/// Whether the plug-in is asleep on silence right now.
bool IsAsleep(const YAudioPlugin& plugin)
{
    // Being asleep counts only where the configuration allows the sleep and the option asks for
    // it. A plug-in running inside a parent must also have m_maySleepAsModule set.
    const bool canSleep = (plugin.m_config.processingSwitches & YPluginConfiguration::kSleepOnSilenceEnabled) != 0;
    return plugin.m_options.sleepOnSilence != 0 && plugin.m_asleep && canSleep &&
           (plugin.m_parent == nullptr || plugin.m_maySleepAsModule);
}

/// Whether the last part of a path has an extension.
bool HasExtension(const YString& path)
{
    // Searching from the end stops at the first dot or separator, so a dot in a folder's name does
    // not count: "a.b/shot" has no extension, "a/shot.png" has one. A final dot, as in "shot.",
    // counts as an extension.
    for (int32_t i = path.Length() - 1; i >= 0; --i)
    {
        if (path[i] == u'.')
            return true;
        if (path[i] == u'/' || path[i] == u'\\')
            return false;
    }
    return false;
}

} // namespace

// Builds the menu row by row, runs it and hands the chosen value to RunSettingsRow. The try block
// spans all three steps, so a description element without its required "target" and a failing
// action both end in the same error dialog.
void YPluginEditorWindow::ShowSettingsMenu()
{
    try
    {
        YMenu menu(this, Literal("SettingsMenu"));
        // The macro controls behind the switch rows, in row order. Rows are numbered by position
        // in this list and not by macro number, since elements that name no macro control are
        // skipped.
        YArray<YMultiParameter*> switches;
        bool descriptionRows = false;
        if (m_description != nullptr)
        {
            for (YXMLNode* element = m_description->GetFirstChild(); element != nullptr; element = element->GetNextSibling())
            {
                if (!YXMLNode::NameEquals(element->GetName(), Literal("menu")))
                    continue;
                const YString target = element->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("target")).GetString();
                if (YXMLNode::NameEquals(target, Literal("oversampling")))
                {
                    const int32_t current = m_description->m_oversamplingIndex;
                    AddRow(menu, Literal("Oversampling OFF"), Tick(current == 0), kOversamplingRows);
                    // GetAttribute takes no key and relies on the HasAttribute call just before
                    // it, so no other lookup may come between them. Without the attribute the
                    // maximum is 8.
                    const int32_t maximum = m_description->HasAttribute(YXMLAttributeKey::FromLiteral("maxoversampling"))
                                                ? m_description->GetAttribute().GetInt()
                                                : 8;
                    const int32_t count = YPluginDescription::OversamplingChoiceCount(maximum);
                    // The index is the exponent of the factor: i = 3 makes the row "Oversampling
                    // 8x" with the value 2003, and index 0 is the OFF row above.
                    for (int32_t i = 1; i <= count; ++i)
                    {
                        YString caption = Literal("Oversampling ");
                        caption.Append(Number(int64_t{1} << i)).Append(Literal("x"));
                        AddRow(menu, caption, Tick(current == i), kOversamplingRows + i);
                    }
                    descriptionRows = true;
                    continue;
                }
                // A number that names no macro control makes no row.
                int64_t n = 0;
                // Targets count macro controls from 1, so target "1" is multiparameter 0. Zero and
                // negative numbers parse but are dropped here, and the upper bound keeps the cast
                // to int32_t below exact.
                if (!ParseMacroNumber(target, n) || n < 1 || n > m_plugin.GetMultiParameterCount())
                    continue;
                YMultiParameter* const multi = m_plugin.GetMultiParameter(static_cast<int32_t>(n - 1));
                if (multi == nullptr)
                    continue;
                // The row takes its value from Count() before the control is added, which makes
                // the offset from kSwitchRows the control's index in the list. The tick uses the
                // same threshold of 0.5 as the toggle in RunSettingsRow.
                AddRow(menu, multi->m_name, Tick(multi->GetValue() >= 0.5), kSwitchRows + switches.Count());
                switches.Add(multi);
                descriptionRows = true;
            }
        }
        // Without rows from the description the menu would begin with a separator.
        if (descriptionRows)
            menu.AddSeparator();
        for (int32_t i = 0; i < 5; ++i)
        {
            YString caption = Number(kSizePercent[i]);
            caption.Append(Literal("%"));
            AddRow(menu, caption, kSizeIcon[i], kSizeRows + i);
        }
        AddRow(menu, Literal("Copy settings"), 63, kCopy);
        AddRow(menu, Literal("Paste settings"), 64, kPaste);
        AddRow(menu, Literal("Save screenshot"), 36, kScreenshot);
        menu.AddSeparator();
        AddRow(menu, Literal("WWW"), 95, kWWW);
        AddRow(menu, Literal("Documentation"), 30, kDocumentation);
        AddRow(menu, Literal("Contact support"), 96, kSupport);
        AddRow(menu, Literal("Open presets folder"), 42, kPresetFolder);
        YString version = Literal("Version: ");
        version.Append(VersionText());
        AddRow(menu, version, 95, kVersion);
        menu.AddSeparator();
        const YGPUSettings& gpu = YGPUSettings::Get();
        AddRow(menu, Literal("GPU acceleration"), Tick(gpu.enable != 0), kGPU);
        if ((m_plugin.m_config.processingSwitches & YPluginConfiguration::kSleepOnSilenceEnabled) != 0)
        {
            const bool sleep = YGPUSettings::GetPluginSleepOnSilence();
            AddRow(menu, Literal("Intelligent sleep on silence"), Tick(sleep), kSleep);
            // The status row is there to be read: RunSettingsRow has no case for its value, so
            // choosing it does nothing.
            if (sleep)
            {
                YString status = Literal("Current status: ");
                status.Append(Literal(IsAsleep(m_plugin) ? "Disabled" : "Active"));
                AddRow(menu, status, 134, kSleepStatus);
            }
        }
        AddRow(menu, Literal("Tablet mode"), Tick(gpu.tabletMode), kTablet);

        // The chosen value is read only after kChosen; any other result ends the command with
        // nothing changed.
        if (menu.Run() != YMenu::kChosen)
            return;
        RunSettingsRow(menu.GetChosenValue(), switches);
    }
    catch (const YException& error)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(error.Message(), 8), YString());
    }
}

// Carries out one menu row. The row groups whose value holds an index (sizes, switches,
// oversampling) are recognised by range first, and the single actions follow in the switch. The
// switches must be the list ShowSettingsMenu filled for this menu, as the value indexes into it.
void YPluginEditorWindow::RunSettingsRow(int64_t value, const YArray<YMultiParameter*>& switches)
{
    if (value >= kSizeRows && value < kSizeRows + 5)
    {
        // The size chosen is the user's, stored in unscaled units; the screen's work area holds
        // the window as for every stored size.
        const double f = kSizePercent[value - kSizeRows] * 0.005;
        // The factor is half the percentage, so 200% is the design image's own size: for a design
        // 1600 wide, 100% stores 800 and 50% stores 400.
        const YSize design = GetDesignSize();
        m_plugin.m_editorWidth = static_cast<int32_t>(std::nearbyint(design.width * f));
        m_plugin.m_editorHeight = static_cast<int32_t>(std::nearbyint(design.height * f));
        m_plugin.ApplyEditorSize(false);
        return;
    }
    if (value >= kSwitchRows && value < kSwitchRows + switches.Count())
    {
        YParameterDouble& parameter = switches[static_cast<int32_t>(value - kSwitchRows)]->Value();
        const YValueDouble& number = parameter.Value();
        // A value below 0.5 becomes 1, any other becomes 0, and the result is held in the
        // parameter's own range: with a range of 0 to 0.8, switching on gives 0.8.
        const double next = std::clamp(number.Get() < 0.5 ? 1.0 : 0.0, number.GetMin(), number.GetMax());
        parameter.SetNormalized(number.ToNormalized(next));
        parameter.ApplyChange(true, false, true);
        return;
    }
    if (value >= kOversamplingRows && value < kOversamplingRows + 32 && m_description != nullptr)
    {
        const int32_t i = static_cast<int32_t>(value - kOversamplingRows);
        YValueInt& choice = m_description->m_oversamplingChoice;
        // The choice is marked as changed even when the row picked is the current one; the index
        // is written only when it differs.
        choice.SetChanged(1);
        if (m_description->m_oversamplingIndex != i)
            m_description->m_oversamplingIndex = i;
        // The row's offset is the exponent: row 2003 sets a factor of 1 << 3 = 8. The latency is
        // updated after the new factor is in place.
        m_plugin.SetOversamplingFactor(1 << i);
        m_plugin.UpdateLatency();
        return;
    }
    switch (value)
    {
    case kCopy:
    {
        // The root name "settings" is what the paste case and LoadSettingsFile test for.
        YXMLNode document;
        document.SetName(Literal("settings"));
        StoreSettingsDocument(document, true);
        YClipboard::CopySettings(document, true);
        return;
    }
    case kPaste:
    {
        YXMLNode document;
        YClipboard::PasteSettings(document);
        // The name is tested before anything is loaded, so another kind of document leaves the
        // plug-in's settings as they were.
        if (!YXMLNode::NameEquals(document.GetName(), Literal("settings")))
            throw YException("The clipboard holds no plug-in settings.");
        StoreSettingsDocument(document, false);
        return;
    }
    case kScreenshot: SaveScreenshot(); return;
    case kWWW:
    {
        // This row uses the vendor's address with the plug-in's name, not the description's "www"
        // attribute that OpenWebPage reads. The name is percent-encoded so that a space or a slash
        // in it stays within its part of the path.
        YString address = Literal(kVendorWebAddress);
        address.Append(Literal("/")).Append(YFile::PercentEncode(m_plugin.GetName(), "")).Append(Literal("/"));
        YFile::ExecuteWWW(address);
        return;
    }
    case kDocumentation: OpenHelpPage(); return;
    case kSupport: SendSupportMail(); return;
    case kPresetFolder:
        // YPluginPresets takes the description by reference, so without a description the row does
        // nothing.
        if (m_description != nullptr)
            YFile::Execute(YPluginPresets(m_plugin, *m_description).GetPresetFolder(YString(), false), nullptr, YString(),
                           false, true);
        return;
    case kVersion:
    {
        YString address = Literal(kVendorWebAddress);
        address.Append(Literal("/")).Append(YFile::PercentEncode(m_plugin.GetName(), ""));
        address.Append(Literal("/version-check?v=")).Append(YFile::PercentEncode(VersionText(), ""));
        YFile::ExecuteWWW(address);
        return;
    }
    case kGPU:
    {
        YGPUSettings& gpu = YGPUSettings::Get();
        // Any value other than 0 counts as on and goes to 0; from 0 it goes to 2.
        gpu.enable = gpu.enable == 0 ? 2 : 0;
        gpu.Save();
        return;
    }
    case kSleep:
        // The switch is changed first and then saved, so the file receives the new state.
        YGPUSettings::SetPluginSleepOnSilence(!YGPUSettings::GetPluginSleepOnSilence());
        YGPUSettings::Get().Save();
        return;
    case kTablet:
        YGPUSettings::Get().tabletMode = !YGPUSettings::Get().tabletMode;
        YGPUSettings::Get().Save();
        return;
    default: return;
    }
}

// The picture is taken before the file dialog opens, so the dialog cannot be in it.
void YPluginEditorWindow::SaveScreenshot()
{
    YBitmap picture;
    CaptureWindowImage(picture);
    YFileTypeList types;
    types.Add(Literal("PNG files"), Literal("png"));
    YString path = ShowSystemFileDialog(this, true, Literal("Save screenshot"), &types);
    if (path.IsEmpty())
        return;
    // An extension the user typed is kept, whatever it is; the data written is PNG in either case.
    if (!HasExtension(path))
        path.Append(Literal(".png"));
    picture.SavePNG(path);
}
