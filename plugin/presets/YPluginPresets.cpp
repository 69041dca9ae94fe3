/*
 * Finds, reads, writes and steps through preset files, applies them to the plug-in, and switches
 * or copies the two comparison slots. Loading, saving, stepping and randomizing turn the id into
 * an index with FindPresetId; 0 is the main id, and the index picks the modules, the macros and
 * the folder and name entries. A load goes from LoadPresetFile through a parsed document to
 * LoadPresetNode, a save from SavePresetFile through SavePresetNode to disk. Both directions share
 * ModulesOf, MacrosOf and StoreModuleList, so they cover the same items. The description keeps the
 * current folders, names and slot values, and its selector decides which slot is active.
 */
#include "plugin/presets/YPluginPresets.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/presets/YPluginPresetPaths.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/module/YModule.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "modulation/multiparameters/YMultiParameter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

const YString& PresetExtension()
{
    static const YString s_extension = YString::FromLiteral(".preset");
    return s_extension;
}

YException PresetError(const char* message)
{
    return YException(YString(), YString::FromLiteral(message), 0);
}

/// The description's "company" without characters of code 32 or below, or the vendor folder.
YString CompanyFolder(YXMLNode& description)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("company");
    // GetAttribute takes no key: it returns the attribute that HasAttribute has just found, so no
    // other lookup may come between the two calls.
    if (!description.HasAttribute(key))
        return YString::FromLiteral("Ostrevane");
    // Such characters go wherever they stand, not just at the ends: "Blue Cat" gives "BlueCat". A
    // text made up of nothing else leaves an empty part, and the path then has no company level.
    std::u16string kept;
    for (const char16_t c : description.GetAttribute().GetString().ToStdU16())
        if (c > 32)
            kept.push_back(c);
    return YString(std::u16string_view(kept));
}

/// A component of the tree below the documents folder; one that would climb out or name a drive
/// becomes an empty part, which JoinPath leaves out.
YString Component(const YString& text)
{
    return YFile::IsConfinedName(text) ? text : YString();
}

/// Whether path lies below folder (its text begins with folder and a separator).
bool IsBelow(const YString& path, const YString& folder)
{
    const std::u16string p = path.ToStdU16();
    const std::u16string f = folder.ToStdU16();
    // The separator test keeps out neighbours that share the prefix: for folder "docs/p", the path
    // "docs/p2/x" fails because '2' stands where a separator must be. The size test asks for at
    // least one character after the separator.
    return p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 && (p[f.size()] == u'/' || p[f.size()] == u'\\');
}

} // namespace

// Returns a reference into the active slot's table, so callers also assign through it to change
// the current name. It goes on referring to that slot's entry if the selector changes later.
YString& YPluginPresets::CurrentPresetName(const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    YArray<YString>& names = m_description.ActiveNames();
    if (index >= names.Count())
        throw PresetError("Internal preset system failure.");
    return names[index];
}

// Asking for the folder has effects on disk, since it may create and fill it. The seeding branch
// calls this method again with allUsers set; that call skips the branch, so the recursion is one
// level deep, and it creates the shared folder before the copy reads from it.
YString YPluginPresets::GetPresetFolder(const YString& id, bool allUsers)
{
    const YString base = YFile::GetSystemPath(allUsers ? YFile::kSharedDocuments : YFile::kDocuments);
    const YXMLAttributeKey nameKey = YXMLAttributeKey::FromLiteral("name");
    const YString product = m_description.HasAttribute(nameKey) ? m_description.GetAttribute().GetString() : m_plugin.GetName();
    YString path = YFile::JoinPath(YFile::JoinPath(base, Component(CompanyFolder(m_description))), Component(product));
    if (!id.IsEmpty())
    {
        YString sub = YString::FromLiteral("@");
        sub.Append(id);
        path = YFile::JoinPath(path, Component(sub));
    }
    // The existence test has to come before any CreatePath on this path, otherwise the folder
    // would already be there and the seeding would not run. A folder the user has emptied still
    // exists and is not filled again.
    if (!allUsers && !YFile::DirectoryExists(path))
    {
        try
        {
            const YString shared = GetPresetFolder(id, true);
            YFile::CreatePath(path);
            // When the two documents folders are one, the folder is its own seed.
            if (!(YFile::NormalizePath(shared) == YFile::NormalizePath(path)))
                YFile::CopyTree(shared, path);
        }
        catch (const YException& e)
        {
            ShowErrorMessage(e.Message());
        }
    }
    // Also reached after a seeding failure, so the user still gets a folder to save into.
    YFile::CreatePath(path);
    return path;
}

YString YPluginPresets::GetPresetFilePath(const YString& folder, const YString& name, const YString& id)
{
    // The texts are checked before GetPresetFolder runs, so a rejected name creates nothing on
    // disk.
    if (!YFile::IsConfinedPath(folder) || !YFile::IsConfinedName(name))
        throw PresetError("Invalid preset path.");
    const YString root = GetPresetFolder(id, false);
    // Folder "Bass" and name "Deep" give root/Bass/Deep.preset. The extension is appended, not
    // substituted, so a name with a dot such as "v1.2" stays whole as "v1.2.preset".
    YString file = YFile::JoinPath(YFile::JoinPath(root, folder), name);
    file.Append(PresetExtension());
    if (!IsBelow(file, root))
        throw PresetError("Invalid preset path.");
    return file;
}

// The path comes from the active slot's folder and name, so whoever wants another file loaded sets
// those entries first, as StepPreset does.
void YPluginPresets::LoadPresetFile(const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    const YString folder = m_description.ActiveFolders()[index];
    const YString path = GetPresetFilePath(folder, CurrentPresetName(id), id);
    if (!YFile::IsFile(path))
    {
        YFormatter text(YString::FromLiteral("Could not open file \"{0}\"."));
        text.Arg(path.Ref());
        throw YException(YString(), text, 0);
    }
    YXMLNode document;
    document.LoadFromFile(path);
    // StoreModuleList looks at this flag to leave out modules that do not go with presets, so it
    // has to be set before LoadPresetNode.
    document.SetDocumentFlags(static_cast<uint8_t>(document.GetDocumentFlags() | YXMLNode::kPresetDocument));
    LoadPresetNode(document, id);
    // Just the main id's presets carry the "Presets" element. It is read last, so an exception
    // while the settings are applied leaves the further ids' entries as they were.
    if (index == 0)
        ReadPresetsElement(document);
}

// Replaces the entries of every further id, also those the file does not mention, so nothing from
// the previous main preset lingers. It changes the record of what is current and loads none of
// those presets.
void YPluginPresets::ReadPresetsElement(YXMLNode& root)
{
    YXMLNode* presets = root.FindSubItem(YString::FromLiteral("Presets").Ref());
    YArray<YString>& folders = m_description.ActiveFolders();
    YArray<YString>& names = m_description.ActiveNames();
    for (int32_t j = 1; j < m_description.GetPresetIdCount(); ++j)
    {
        YXMLNode* entry = presets != nullptr ? presets->FindSubItem(m_description.m_presetIds[j].Ref()) : nullptr;
        YString folder = entry != nullptr ? entry->Value().GetString() : YString();
        YString name = entry != nullptr ? entry->GetAttributeString(YXMLAttributeKey::FromLiteral("name"), YString()) : YString();
        // A file's texts are taken only when they stay below the id's folder.
        if (!YFile::IsConfinedPath(folder))
            folder.Clear();
        if (!YFile::IsConfinedName(name))
            name = YString::FromLiteral("INIT");
        folders[j] = folder;
        names[j] = name;
    }
}

// The pointers are borrowed from the description. Those for a further id point into a vector of
// plain entries and become invalid when that vector grows, so the result is meant for immediate
// use.
std::vector<YPluginDescription::StoredModule*> YPluginPresets::ModulesOf(int32_t index)
{
    std::vector<YPluginDescription::StoredModule*> modules;
    if (index == 0)
    {
        for (const auto& entry : m_description.m_storedModules)
            modules.push_back(entry.get());
    }
    else if (static_cast<std::size_t>(index - 1) < m_description.m_moduleLists.size())
    {
        // Index 0 has no entry in these lists, hence the shift: preset id 1 uses list 0. An id
        // without a list yields no modules.
        for (YPluginDescription::StoredModule& entry : *m_description.m_moduleLists[static_cast<std::size_t>(index - 1)])
            modules.push_back(&entry);
    }
    return modules;
}

// A list that exists but is empty means no macros, whereas a further id without a list falls
// through to all public ones, as the main id does.
std::vector<int32_t> YPluginPresets::MacrosOf(int32_t index)
{
    std::vector<int32_t> macros;
    if (index >= 1 && static_cast<std::size_t>(index - 1) < m_description.m_macroLists.size())
    {
        const YArray<int32_t>& list = *m_description.m_macroLists[static_cast<std::size_t>(index - 1)];
        for (int32_t i = 0; i < list.Count(); ++i)
            macros.push_back(list[i]);
        return macros;
    }
    for (int32_t i = 0; i < m_plugin.m_publicMultiParameterCount; ++i)
        macros.push_back(i);
    return macros;
}

// Serves both directions; the context's flags tell the module whether to save or to load.
void YPluginPresets::StoreModuleList(const YStoreContext& context,
                                     const std::vector<YPluginDescription::StoredModule*>& modules)
{
    if (context.m_node == nullptr)
        return;
    const bool preset = (context.DocumentFlags() & YXMLNode::kPresetDocument) != 0;
    for (YPluginDescription::StoredModule* entry : modules)
    {
        if (entry->module == nullptr || (preset && !entry->storedInPresets))
            continue;
        // When loading, a module the preset lacks gets a new empty child, so StoreLock still runs
        // for it instead of being skipped. The node passed to a load can therefore grow.
        YXMLNode* child = context.m_node->GetOrAddSubItem(entry->name);
        entry->module->StoreLock(context.Nested(child));
    }
}

void YPluginPresets::LoadPresetNode(YXMLNode& node, const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    // The undo step must be stored before the first module or macro changes, or undo would return
    // to a half-applied preset.
    m_plugin.UndoStoreSettings(false);
    StoreModuleList(YStoreContext{0, &node}, ModulesOf(index));
    YArray<double>& slot = m_description.ActiveSlot();
    for (const int32_t macro : MacrosOf(index))
        if (YMultiParameter* multi = m_plugin.GetMultiParameter(macro))
            multi->LoadValue(node, macro < slot.Count() ? slot.Data() : nullptr, true);
    // The preset is in force; the reset that starts the processing afresh is all that needs the
    // processing lock, so no block passes through unprocessed while the preset is applied.
    if ((m_plugin.m_config.flags5 & YPluginConfiguration::kResetOnPreset) != 0)
        m_plugin.Setup();
    m_plugin.SendAllAutomation();
    // A plug-in nested in another one leaves the notice out.
    if (m_plugin.GetParentPlugin() == nullptr)
        if (YAudioPluginInterface* host = m_plugin.GetInterface())
            host->NotifyPresetChanged();
}

void YPluginPresets::SavePresetNode(YXMLNode& node, const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    // Has to walk the same macros as LoadPresetNode, so a change to MacrosOf alters both what is
    // saved and what is read.
    for (const int32_t macro : MacrosOf(index))
        if (YMultiParameter* multi = m_plugin.GetMultiParameter(macro))
            multi->StoreValue(node, true);
    StoreModuleList(YStoreContext{YStoreContext::kSave, &node}, ModulesOf(index));
    if (index != 0 || m_description.GetPresetIdCount() < 2)
        return;
    YXMLNode* presets = node.GetOrAddSubItem(YString::FromLiteral("Presets"));
    // Starts at 1 because the main id's own folder and name are not part of its preset. Each child
    // is named by the id, with the folder as its value and the name as an attribute, which is the
    // layout ReadPresetsElement expects.
    for (int32_t j = 1; j < m_description.GetPresetIdCount(); ++j)
    {
        YXMLNode* entry = presets->GetOrAddSubItem(m_description.m_presetIds[j]);
        entry->Value() = YVariant(m_description.ActiveFolders()[j]);
        entry->SetAttribute(YXMLAttributeKey::FromLiteral("name"), YVariant(m_description.ActiveNames()[j]));
    }
}

void YPluginPresets::SavePresetFile(const YString& folder, const YString& name, const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    const YString path = GetPresetFilePath(folder, name, id);
    YFile::CreatePath(YFile::GetParentPath(path));
    YXMLNode document(nullptr, YString::FromLiteral("preset"));
    document.SetDocumentFlags(static_cast<uint8_t>(document.GetDocumentFlags() | YXMLNode::kPresetDocument));
    SavePresetNode(document, id);
    document.SaveXMLToFile(path, false);
    // Made current after the write, so an exception on the way keeps the previous folder and name.
    m_description.ActiveFolders()[index] = folder;
    CurrentPresetName(id) = name;
}

void YPluginPresets::StepPreset(int32_t step, const YString& id)
{
    const int32_t index = m_description.FindPresetId(id);
    const YString root = GetPresetFolder(id, false);
    YFileTypeList filter;
    filter.Add(YString::FromLiteral("Presets"), YString::FromLiteral("preset"));
    YStringArray files;
    YFile::AddToFileList(false, true, root, root, true, files, &filter);
    files.Sort(&YPluginPresetPaths::ComparePresetPaths);
    // The '@' is looked for in the whole listed path. Going from the end keeps the indexes still
    // to be visited valid while entries are removed.
    if (index == 0)
        for (int32_t i = files.Count() - 1; i >= 0; --i)
            if (files[i].ToStdU16().find(u'@') != std::u16string::npos)
                files.RemoveAt(i, false, false);
    const int32_t count = files.Count();
    if (count == 0)
        return;
    YString current = CurrentPresetName(id);
    current.Append(PresetExtension());
    // Rebuilt in the form of the listed entries, folder/name.preset relative to the root, so the
    // two texts can be compared.
    current = YFile::JoinPath(m_description.ActiveFolders()[index], current);
    int32_t next = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        if (CompareNoCase(files[k].Ref(), current.Ref()) == 0)
        {
            // The remainder of a negative number is negative in C++, so count is added and the
            // remainder taken again: with 5 files, k = 0 and step = -1 this is (-1 + 5) % 5 = 4,
            // the last file. The sum is formed in 64 bits so that a large step cannot overflow.
            next = static_cast<int32_t>(((static_cast<int64_t>(k) + step) % count + count) % count);
            break;
        }
    }
    const YString& entry = files[next];
    YString folder = YFile::GetParentPath(entry);
    // A bare file name as long as the entry means the file lies directly in the root, which is
    // recorded as an empty folder.
    if (YFile::GetFileName(entry).Length() == entry.Length())
        folder.Clear();
    // The new entry becomes current before the load because LoadPresetFile builds its path from
    // it. If the load throws, the entry stays current and the next step continues from there.
    m_description.ActiveFolders()[index] = folder;
    CurrentPresetName(id) = YFile::GetFileNameWithoutExtension(YFile::GetFileName(entry));
    LoadPresetFile(id);
}

void YPluginPresets::RandomizeMacros(const YString& id, bool small)
{
    const int32_t index = m_description.FindPresetId(id);
    // One undo step covers all the macros, so a single undo takes back the whole randomization.
    m_plugin.UndoStoreSettings(false);
    for (const int32_t macro : MacrosOf(index))
        if (YMultiParameter* multi = m_plugin.GetMultiParameter(macro))
            multi->Randomize(small);
}

void YPluginPresets::CaptureComparisonSlot()
{
    YArray<double>& slot = m_description.ActiveSlot();
    for (int32_t i = 0; i < slot.Count(); ++i)
    {
        YMultiParameter* multi = m_plugin.GetMultiParameter(i);
        // The slot index is the macro index; a place without a macro is stored as 0.
        slot[i] = multi != nullptr ? multi->GetValue() : 0.0;
    }
    if (m_description.m_slotsValid == 0)
    {
        m_description.OtherSlot() = slot;
        m_description.m_slotsValid = 1;
    }
}

void YPluginPresets::ApplyComparisonSlot(bool notify)
{
    const YArray<double>& slot = m_description.ActiveSlot();
    for (int32_t i = 0; i < slot.Count(); ++i)
    {
        YMultiParameter* multi = m_plugin.GetMultiParameter(i);
        if (multi == nullptr || !multi->m_storable)
            continue;
        const YValueDouble& range = multi->Value().Value();
        // Clamping cannot repair a NaN, since its comparisons are all false, so the default is put
        // in first. Infinities take the default too, while a finite 1.5 in a range of 0 to 1
        // becomes 1.
        const double stored = std::isfinite(slot[i]) ? slot[i] : multi->m_defaultValue;
        multi->Value().SetBoth(std::clamp(stored, range.GetMin(), range.GetMax()));
        multi->Prepare();
        // These macros take the stored value but skip the change notice and the link update below.
        if (multi->IsRandomTrigger() || multi->m_controlsMPs)
            continue;
        multi->Value().ApplyChange(true, false, true);
        multi->UpdateLinks(notify, true);
    }
}

void YPluginPresets::UpdateComparisonSwitches()
{
    m_description.UpdateSwitches();
}

void YPluginPresets::SwitchComparisonSlot()
{
    // The capture writes to the active slot, so it must come before the selector flips; afterwards
    // it would overwrite the values about to be applied. The preset folders and names change over
    // with the selector, without being copied.
    CaptureComparisonSlot();
    m_description.m_selector = static_cast<uint8_t>(1 - m_description.m_selector);
    UpdateComparisonSwitches();
    ApplyComparisonSlot(true);
}

void YPluginPresets::CopyComparisonSlot()
{
    // Brings the active slot up to date first, as it may still hold values from an earlier
    // capture. The selector stays, so nothing has to be applied.
    CaptureComparisonSlot();
    m_description.OtherSlot() = m_description.ActiveSlot();
    m_description.OtherFolders() = m_description.ActiveFolders();
    m_description.OtherNames() = m_description.ActiveNames();
}

void YPluginPresets::ApplyOversamplingChoice(bool updateLatency)
{
    YPluginDescription& d = m_description;
    d.m_oversamplingIndex = std::clamp(d.m_oversamplingIndex, d.m_oversamplingChoice.GetMin(), d.m_oversamplingChoice.GetMax());
    // Keeps the shift below within int32_t: 1 << 30 is the largest power of two it holds. An index
    // of 3 gives factor 8, and 0 gives factor 1.
    d.m_oversamplingIndex = std::clamp(d.m_oversamplingIndex, 0, 30);
    m_plugin.SetOversamplingFactor(1 << d.m_oversamplingIndex);
    if (updateLatency)
        m_plugin.UpdateLatency();
}
