/*
 * Merges one preset tree into another, folder by folder. MergePresets matches presets by the key
 * from GetPresetMergeKey and folders by their name, replaces or adds presets, and calls itself for
 * folders that both sides have. Folders new to the destination are copied whole. On request folder
 * names are first reduced to fixed categories, and merged presets are marked with an
 * "ExchangeIndex". The result is the number of presets taken over.
 */
#include "presets/YPresetMerge.h"

#include "foundation/containers/YStringDictionary.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "presets/YPresetManager.h"

namespace
{
const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kFolderName = YHashedName::FromLiteral("Name");
const YHashedName kCompressed = YHashedName::FromLiteral("compressed");
const YHashedName kExchangeIndex = YHashedName::FromLiteral("ExchangeIndex");

bool IsNamed(const YXMLNode& node, const char* name)
{
    return YXMLNode::NameEquals(node.GetName(), YString(name));
}

// One rule for renaming folders: a folder whose name contains word is called name.
struct Category
{
    const char* word;
    const char* name;
};

// Searched in order: the first word found in a folder name gives its new name.
constexpr Category kCategories[] = {
    {"drum", "Drums"},    {"arp", "Arp"},           {"bass", "Bass"},     {"fx", "FX"},         {"effect", "FX"},
    {"pad", "Pad"},       {"lead", "Lead"},         {"key", "Keyboards"}, {"organ", "Organ"},   {"bell", "Bells"},
    {"perc", "Percussive"}, {"pluck", "Pluck"},     {"syn", "Synth"},     {"brass", "Brass"},   {"gato", "Gator"},
    {"seq", "Sequences"}, {"dron", "Drones"},       {"string", "Strings"},
};

YString CategoryName(const YString& name)
{
    // The word may stand anywhere in the name, in any case, and table order decides between
    // several. "Synth Bass" contains both "syn" and "bass"; "bass" comes earlier in the table, so
    // the result is "Bass". A name without a known word is returned unchanged.
    for (const Category& category : kCategories)
    {
        if (name.FindNoCase(YString(category.word), 0) >= 0)
            return YString(category.name);
    }
    return name;
}

// Gives the folders below folder their category names.
void RenameSubFolders(YXMLNode& folder)
{
    for (YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!IsNamed(*child, "Directory"))
            continue;
        child->SetAttribute(kFolderName, YVariant(CategoryName(child->GetRequiredAttribute(kFolderName).GetString())));
        RenameSubFolders(*child);
    }
}
} // namespace

YString GetPresetContentKey(const YXMLNode& preset)
{
    // The key is built from the value or attributes alone, so child elements would be ignored and
    // different presets could look equal.
    if (preset.GetChildCount() > 0)
        throw YException("Cannot merge presets without names.", YException::kGeneral);
    // The cast is needed because HasAttribute is called on a non-const node. GetAttribute takes no
    // key: it gives the attribute that the HasAttribute just before it found, so the two must stay
    // in this order.
    YXMLNode& node = const_cast<YXMLNode&>(preset);
    if (!preset.Value().IsEmpty() && node.HasAttribute(kCompressed) && node.GetAttribute().GetInt() != 0)
        return preset.Value().GetString();
    YString key;
    for (const YXMLAttribute* attribute = preset.GetFirstAttribute(); attribute != nullptr;
         attribute = attribute->m_next)
    {
        // Merging sets this attribute itself. Left in the key, a preset marked by an earlier merge
        // would no longer match its unmarked twin.
        if (attribute->m_key == kExchangeIndex)
            continue;
        // Attributes a=1, ExchangeIndex=5, b=2 give "a=1;b=2;". The same pairs in another order
        // give another key.
        key.Append(attribute->m_key.Text());
        key.Append(YString("="));
        key.Append(attribute->m_value.GetString());
        key.Append(YString(";"));
    }
    return key;
}

YString GetPresetMergeKey(const YXMLNode& preset)
{
    YXMLNode& node = const_cast<YXMLNode&>(preset);
    // A "name" attribute counts even when its text is empty. Named presets may have child
    // elements, as they do not reach the content key.
    return node.HasAttribute(kName) ? node.GetAttribute().GetString() : GetPresetContentKey(preset);
}

int32_t SetExchangeIndex(YXMLNode& folder, const YString& text)
{
    int32_t count = 0;
    for (YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, "preset"))
        {
            child->SetAttribute(kExchangeIndex, YVariant(text));
            ++count;
        }
    }
    for (YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, "Directory"))
            count += SetExchangeIndex(*child, text);
    }
    return count;
}

int32_t YPresetManager::MergePresets(YXMLNode& destination, YXMLNode& source, int32_t marker, bool replace,
                                     bool categories)
{
    // Holds the presets the destination had before the merge. Presets added below are not entered,
    // so they are not matched by later ones from the source.
    YStringDictionary<YXMLNode*> presets;
    for (YXMLNode* child = destination.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, "preset"))
            presets.Set(GetPresetMergeKey(*child), child);
    }
    int32_t count = 0;
    for (YXMLNode* child = source.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!IsNamed(*child, "preset"))
            continue;
        YXMLNode** found = presets.Find(GetPresetMergeKey(*child));
        YXMLNode* target = nullptr;
        // Without replace, a preset whose key is already present is added beside the old one.
        if (replace && found != nullptr)
        {
            target = *found;
            if (child->HasAttribute(kCompressed))
            {
                // Old child elements must go, or the target would hold unpacked settings next to
                // the packed value. Only the value and the flag are taken from a packed preset.
                target->RemoveAllSubItems();
                target->SetAttribute(kCompressed, YVariant(int8_t{1}));
                target->Value() = child->Value();
            }
            else
                target->CopyFrom(*child);
        }
        else
        {
            // The parent passed to the constructor takes the new node into its tree, so nothing
            // here deletes it.
            target = new YXMLNode(&destination, child->GetName());
            target->CopyFrom(*child);
        }
        // A negative marker means that presets are not marked.
        if (marker >= 0)
            target->SetAttribute(kExchangeIndex, YVariant(marker));
        ++count;
    }

    YStringDictionary<YXMLNode*> folders;
    for (YXMLNode* child = destination.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsNamed(*child, "Directory"))
            folders.Set(child->GetRequiredAttribute(kFolderName).GetString(), child);
    }
    for (YXMLNode* child = source.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!IsNamed(*child, "Directory"))
            continue;
        YString name = child->GetRequiredAttribute(kFolderName).GetString();
        if (categories)
        {
            name = CategoryName(name);
            // The new name is written to the source folder as well, so the source tree changes and
            // the CopyFrom below carries the name along. A source folder "Deep Bass" thus merges
            // into an existing "Bass".
            child->SetAttribute(kFolderName, YVariant(name));
        }
        if (YXMLNode** found = folders.Find(name))
        {
            // Sub-folders of a shared folder get their category names in this nested call. A
            // folder copied whole has no such call, which is why RenameSubFolders is used for it.
            count += MergePresets(**found, *child, marker, replace, categories);
            continue;
        }
        YXMLNode* copy = new YXMLNode(&destination, child->GetName());
        copy->CopyFrom(*child);
        if (categories)
            RenameSubFolders(*copy);
        // Both ways count the presets at every depth of the copy; the second also marks them.
        if (marker < 0)
            count += copy->CountSubItemsRecursive(YString("preset"));
        else
            count += SetExchangeIndex(*copy, YFormatter(YString("{0}")).ArgInt(marker).GetResult());
    }
    return count;
}
