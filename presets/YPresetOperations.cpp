/*
 * Lists, selects, applies, adds and replaces presets in m_document, and passes settings through
 * the clipboard. Selecting loads the document, flattens it into a list of node pointers, finds the
 * current preset in it by path or number, and hands the chosen one to the owner, unpacked where
 * needed. The list is only good until the document is read again, so it is collected anew for each
 * operation. Adding and replacing let the owner write its settings into a node and then save the
 * file.
 */
#include "presets/YPresetManager.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "presets/YPresetNames.h"
#include "presets/YPresetPacking.h"
#include "presets/YPresetable.h"
#include "runtime/codecs/YUTF8Codec.h"
#include "runtime/streams/YMemoryStream.h"

#include <algorithm>

namespace
{
const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kInfo = YHashedName::FromLiteral("info");
const YHashedName kCompressed = YHashedName::FromLiteral("compressed");

bool IsNamed(const YXMLNode& node, const char* name)
{
    return YXMLNode::NameEquals(node.GetName(), YString(name));
}

YString FolderName(const YXMLNode& folder)
{
    return folder.GetAttributeString(kName, YString());
}

bool IsRandomizerFolder(const YXMLNode& folder)
{
    const YString name = FolderName(folder);
    return CompareNoCase(name, YString("Randomizer")) == 0 || CompareNoCase(name, YString("Randomizer Multi")) == 0;
}

YString PresetName(const YXMLNode& element)
{
    return element.GetAttributeString(kName, YString());
}

// Tells a missing name from an empty one; PresetName gives the empty text for both.
bool HasName(const YXMLNode& element)
{
    return const_cast<YXMLNode&>(element).HasAttribute(kName);
}

// The child of parent of the given kind whose name equals name, or none.
YXMLNode* FindNamedChild(YXMLNode& parent, const char* kind, const YString& name)
{
    for (YXMLNode* child = parent.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, kind) && HasName(*child) && CompareNoCase(PresetName(*child), name) == 0)
            return child;
    }
    return nullptr;
}
} // namespace

// Appends the node's own presets in document order, then those of its folders, sorted by name
// without regard to case. This order defines the numbers used by FindPresetIndex and GetPresetID,
// so changing it changes what a "~3" refers to.
void YPresetManager::CollectPresets(YXMLNode& node, std::vector<YXMLNode*>& list, bool hideRandomizer)
{
    const bool hide = hideRandomizer && !MaintenanceMode;
    std::vector<YXMLNode*> folders;
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, "preset"))
            list.push_back(child);
        else if (IsNamed(*child, "Directory") && !(hide && IsRandomizerFolder(*child)))
            folders.push_back(child);
    }
    // Only the local vector is sorted, not the document. The stable sort keeps folders of equal
    // name in document order.
    std::stable_sort(folders.begin(), folders.end(), [](const YXMLNode* a, const YXMLNode* b) {
        return CompareNoCase(FolderName(*a), FolderName(*b)) < 0;
    });
    // Passing false means that randomizer folders are hidden only directly below the node first
    // asked for, not deeper down.
    for (YXMLNode* folder : folders)
        CollectPresets(*folder, list, false);
}

// Turns a path or number made by GetPresetID back into a position in list, or -1. The list should
// be collected in the same way as the one the ID was made with, since numbers count positions in
// it.
int32_t YPresetManager::FindPresetIndex(YXMLNode& root, const std::vector<YXMLNode*>& list, const YString& path)
{
    if (path.IsEmpty())
        return -1;
    const int32_t count = static_cast<int32_t>(list.size());
    if (path[0] == u'~')
    {
        int64_t number = 0;
        int32_t i = 1;
        const bool negative = i < path.Length() && path[i] == u'-';
        if (negative)
            ++i;
        // Stopping once number exceeds count keeps long digit strings from overflowing. With 5
        // presets, "~99999" stops at 9, which is out of range and gives -1.
        for (; i < path.Length() && path[i] >= u'0' && path[i] <= u'9' && number <= count; ++i)
            number = number * 10 + (path[i] - u'0');
        // Covers "~-1", which GetPresetID returns for a nameless preset outside its list.
        if (negative || number >= count)
            return -1;
        return static_cast<int32_t>(number);
    }
    YStringArray pieces;
    YStringArray::Split(path, u'~', pieces, YString());
    if (pieces.Count() == 0)
        return -1;
    YXMLNode* folder = &root;
    // All pieces but the last are folders: "Bass~Deep~Sub" looks for the preset "Sub" in "Deep" in
    // "Bass". Case is ignored, and the first match is taken among equal names.
    for (int32_t i = 0; i + 1 < pieces.Count(); ++i)
    {
        folder = FindNamedChild(*folder, "Directory", pieces[i]);
        if (folder == nullptr)
            return -1;
    }
    YXMLNode* preset = FindNamedChild(*folder, "preset", pieces[pieces.Count() - 1]);
    const auto found = std::find(list.begin(), list.end(), preset);
    // A preset can be in the document yet not in the list, as when its folder was hidden; that
    // also gives -1.
    return preset == nullptr || found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

YString YPresetManager::GetPresetPath(const YXMLNode& element)
{
    YString path = PresetName(element);
    // Walks up and puts each folder in front, giving "Bass~Deep~Sub". The root has no parent, so
    // it ends the loop and its name stays out of the path.
    for (const YXMLNode* parent = element.GetParent(); parent != nullptr && parent->GetParent() != nullptr;
         parent = parent->GetParent())
    {
        YString prefix = FolderName(*parent);
        prefix.Append(YString("~"));
        prefix.Append(path);
        path = prefix;
    }
    return path;
}

YString YPresetManager::GetPresetID(const YXMLNode& element, const std::vector<YXMLNode*>& list)
{
    // A name gives a path that survives reordering. A nameless preset gets its list position
    // instead, such as "~3".
    if (HasName(element))
        return GetPresetPath(element);
    const auto found = std::find(list.begin(), list.end(), &element);
    const int64_t index = found == list.end() ? -1 : found - list.begin();
    return YFormatter(YString("~{0}")).ArgInt(index).GetResult();
}

bool YPresetManager::ApplyPreset(YXMLNode& element)
{
    if (!IsActive())
        return false;
    bool loaded = false;
    if (element.HasAttribute(kCompressed))
    {
        // The packed settings are expanded into a temporary node, so the preset in the document
        // stays packed.
        YXMLNode expanded;
        ExpandPacked(element, expanded);
        loaded = LoadIntoOwner(expanded, 0);
    }
    else
        loaded = LoadIntoOwner(element, 0);
    if (loaded)
        FirePresetLoaded();
    return loaded;
}

std::vector<YXMLNode*> YPresetManager::LoadedList(bool hideRandomizer)
{
    // Loading comes first because it may replace the nodes; the returned pointers belong to
    // m_document.
    LoadPresets();
    std::vector<YXMLNode*> list;
    CollectPresets(m_document, list, hideRandomizer);
    return list;
}

// The index must be within the list; it is not checked here. Callers make sure of it by a
// remainder with the list size.
void YPresetManager::SelectListed(const std::vector<YXMLNode*>& list, int32_t index)
{
    YXMLNode& element = *list[static_cast<size_t>(index)];
    const auto makeCurrent = [&] {
        m_currentPath = GetPresetID(element, list);
        m_currentName = PresetName(element);
    };
    // The preset becomes current before it is applied: one that cannot be applied (a damaged
    // packed value throws) is reported once, and the next step goes on past it.
    makeCurrent();
    try
    {
        ApplyPreset(element);
    }
    catch (...)
    {
        // The preset is already current at this point, so the display has to show it even though
        // the exception goes on to the caller.
        UpdatePresetDisplay();
        throw;
    }
    // And again after: the settings it loaded may carry the current preset of their own time.
    makeCurrent();
    UpdatePresetDisplay();
}

bool YPresetManager::StepPreset(int32_t step)
{
    if (!IsActive())
        return false;
    const std::vector<YXMLNode*> list = LoadedList(true);
    if (list.empty())
        return false;
    const int64_t count = static_cast<int64_t>(list.size());
    // A current preset that is not found counts as -1, so a step of 1 selects the first one.
    int64_t sum = static_cast<int64_t>(FindPresetIndex(m_document, list, m_currentPath)) + step;
    // Moves a negative sum into the positive range so that the remainder wraps backwards. With 5
    // presets, a step of -1 from the first gives -1 + 500 = 499, and 499 % 5 = 4, the last one.
    if (sum < 0)
        sum += 100 * count;
    // A step back of more than 100 times the list is still negative here and ends at the first
    // preset.
    if (sum < 0)
        sum = 0;
    SelectListed(list, static_cast<int32_t>(sum % count));
    return true;
}

bool YPresetManager::SelectRandomPreset()
{
    if (!IsActive())
        return false;
    const std::vector<YXMLNode*> list = LoadedList(true);
    if (list.empty())
        return false;
    int32_t index = 0;
    // Draws again while the current preset comes up, but at most ten times. The limit ends the
    // loop for a list of one preset, which is then selected again.
    for (int32_t draw = 0; draw < 10; ++draw)
    {
        index = static_cast<int32_t>(YGlobalRandom::Next() % static_cast<uint32_t>(list.size()));
        if (CompareNoCase(GetPresetID(*list[static_cast<size_t>(index)], list), m_currentPath) != 0)
            break;
    }
    SelectListed(list, index);
    YPresetEventArgs args;
    args.manager = this;
    OnRandomPreset.ExecuteImmediately(args);
    return true;
}

bool YPresetManager::AddPreset(const YString& defaultName)
{
    if (!IsActive() || m_owner == nullptr)
        return false;
    // Must precede the new node, which would be lost if the document were read again after it was
    // added.
    LoadPresets();
    const YString name =
        !defaultName.IsEmpty() ? defaultName : YFormatter(YString("Preset {0}")).ArgInt(1).GetResult();
    YXMLNode* element = new YXMLNode(&m_document, YString("preset"));
    if (!m_owner->SavePreset(*element, name, YString()))
    {
        // The node has been part of the document since its construction, so a refusal by the owner
        // has to remove it.
        element->Delete();
        return false;
    }
    SaveWithAdded(*element);
    return true;
}

bool YPresetManager::CreatePreset(const YString& name, bool split, bool save)
{
    if (!IsActive() || m_owner == nullptr)
        return false;
    LoadPresets();
    YXMLNode* parent = &m_document;
    YString presetName = name;
    if (split)
    {
        YStringArray pieces;
        YStringArray::Split(name, u'/', pieces, YString());
        if (pieces.Count() == 0)
            throw YException("Cannot create a preset without any name.", YException::kGeneral);
        // Folders that do not exist yet are created on the way: "Bass/Deep/Sub" puts the preset
        // "Sub" into "Deep" in "Bass". Without split, the slashes stay part of the name.
        for (int32_t i = 0; i + 1 < pieces.Count(); ++i)
            parent = parent->GetOrAddSubItemByAttribute(YString("Directory"), YString("Name"), YVariant(pieces[i]));
        presetName = pieces[pieces.Count() - 1];
    }
    YXMLNode* element = new YXMLNode(parent, YString("preset"));
    if (!m_owner->SavePreset(*element, presetName, YString()))
    {
        element->Delete();
        return false;
    }
    // Set after the owner has written its settings, so the preset bears this name whatever the
    // owner stored.
    element->SetAttribute(kName, YVariant(presetName));
    // Without save, the preset is only in the document in memory until something else saves it.
    if (save)
        SaveWithAdded(*element);
    return true;
}

// After an exception from here the added node no longer exists, so callers must not use it again.
void YPresetManager::SaveWithAdded(YXMLNode& added)
{
    try
    {
        SavePresets();
    }
    catch (...)
    {
        // Not in the file, so not in the document either: a later save must not write it.
        added.Delete();
        throw;
    }
}

bool YPresetManager::ReplaceCurrentPreset(bool tidyName)
{
    if (!IsActive() || m_owner == nullptr)
        return false;
    const std::vector<YXMLNode*> list = LoadedList(false);
    if (list.empty())
        return false;
    const int32_t index = FindPresetIndex(m_document, list, m_currentPath);
    // Having no presets returns false, but a current path that matches none of them is reported as
    // an error.
    if (index < 0)
        throw YException("No preset is selected.", YException::kGeneral);
    YXMLNode& element = *list[static_cast<size_t>(index)];
    // The old settings are cleared in both forms. A leftover "compressed" attribute would make
    // later reads treat the new settings as a packed value.
    element.DeleteSubItems();
    element.Value().SetEmptyString();
    element.RemoveAttribute(kCompressed);
    // The owner writes "name" and "info" again: hand it the ones the preset has.
    YString name = PresetName(element);
    m_owner->SavePreset(element, name, element.GetAttributeString(kInfo, YString()));
    // Tidying works on the name as the owner wrote it: " deep pad " becomes "Deep pad".
    if (tidyName && HasName(element))
    {
        name = PresetName(element);
        name.TrimLeft();
        name.TrimRight();
        element.SetAttribute(kName, YVariant(CapitalizeFirst(name)));
    }
    SavePresets();
    return true;
}

// Gives the preset's own settings only; ExpandPacked also adds the shared attributes.
void YPresetManager::ExpandPreset(const YXMLNode& element, YXMLNode& document)
{
    if (const_cast<YXMLNode&>(element).HasAttribute(kCompressed))
        ExpandPresetValue(element.Value(), document, kMaxSettingsBytes);
    else
        document.CopyFrom(element);
}

void YPresetManager::ExpandPacked(const YXMLNode& element, YXMLNode& document)
{
    // Expansion comes first, so that the shared attributes are set on the finished document.
    ExpandPresetValue(element.Value(), document, kMaxSettingsBytes);
    CopySharedAttributes(element, document);
}

// Copies SharedAttribute0, SharedAttribute1 and so on, up to 100 of them. The element's own
// attribute wins over that of its parent, and the first number that neither has ends the copy:
// with 0, 1 and 3 present, 3 is not copied.
void YPresetManager::CopySharedAttributes(const YXMLNode& element, YXMLNode& document)
{
    const YXMLNode* parent = element.GetParent();
    for (int32_t n = 0; n < 100; ++n)
    {
        const YString keyText = YFormatter(YString("SharedAttribute{0}")).ArgInt(n).GetResult();
        const YHashedName key(keyText);
        if (const_cast<YXMLNode&>(element).HasAttribute(key))
            document.SetAttribute(key, const_cast<YXMLNode&>(element).GetAttribute());
        else if (parent != nullptr && const_cast<YXMLNode*>(parent)->HasAttribute(key))
            document.SetAttribute(key, const_cast<YXMLNode*>(parent)->GetAttribute());
        else
            return;
    }
}

// Counts only presets directly below the root, from 0, and does not load the file first. A
// negative or too large n throws.
YXMLNode& YPresetManager::GetPresetByIndex(int32_t n)
{
    int32_t index = 0;
    for (YXMLNode* child = m_document.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        // The index advances only for presets, as the name test comes first; folders in between do
        // not count.
        if (IsNamed(*child, "preset") && index++ == n)
            return *child;
    }
    throw YException("Preset hasn't been found.", YException::kGeneral);
}

// Fills document without loading it into the owner or changing the current preset.
void YPresetManager::GetPresetSettings(int32_t n, YXMLNode& document)
{
    YXMLNode& element = GetPresetByIndex(n);
    if (element.HasAttribute(kCompressed))
        ExpandPacked(element, document);
    else
        document.CopyFrom(element);
}

YString YPresetManager::ClipboardCopy(bool asText)
{
    if (!IsActive() || m_owner == nullptr)
        return YString();
    try
    {
        YXMLNode element;
        // A manager without a type still needs a name for the root element.
        element.SetName(m_type.IsEmpty() ? YString("settings") : m_type);
        element.SetDocumentFlags(YXMLNode::kPresetDocument);
        if (!m_owner->SavePreset(element, YString(), YString()))
            return YString();
        if (!asText)
            return element.ToClipboardText();
        YMemoryStream text;
        element.WriteXML(text, false, false);
        return YUTF8Codec::DecodeBytes(text.GetData(), text.GetSize());
    }
    catch (const YException&)
    {
        // A failure while saving or writing looks the same to the caller as having nothing to
        // copy: the empty text.
        return YString();
    }
}

bool YPresetManager::ClipboardPaste(const YString& text)
{
    if (!IsActive() || m_owner == nullptr)
        return false;
    try
    {
        YXMLNode element;
        // The first character tells the two forms apart: text starting with '$' is expanded as
        // text, other text as its UTF-8 bytes. For empty text the element stays empty and
        // LoadIntoOwner decides.
        if (!text.IsEmpty() && text[0] == u'$')
            ExpandPresetValue(YVariant(text), element, kMaxSettingsBytes);
        else if (!text.IsEmpty())
        {
            const YMemoryBlock bytes = text.ToUTF8(false);
            YVariant raw;
            raw.SetStoredBuffer(bytes.Data(), bytes.Size(), false);
            ExpandPresetValue(raw, element, kMaxSettingsBytes);
        }
        if (!LoadIntoOwner(element, 0))
            return false;
        FirePresetLoaded();
        return true;
    }
    catch (const YException&)
    {
        // Text that cannot be expanded throws before the owner has been given anything, so its
        // settings are untouched in that case.
        return false;
    }
}
