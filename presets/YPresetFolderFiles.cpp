/*
 * Exchanges single preset folders as files of their own. A folder is saved as a document, and a
 * file read back can have text put before its presets' "info" and then be imported into a folder.
 * The optional text step belongs between reading and importing, as it works on the document in
 * place.
 */
#include "presets/YPresetFolderFiles.h"

#include "presets/YPresetManager.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
const YXMLAttributeKey kInfo = YXMLAttributeKey::FromLiteral("info");
}

void ExportPresetFolder(const YXMLNode& folder, const YString& path)
{
    folder.SaveToFile(path, true);
}

void ReadPresetFolderFile(const YString& path, YXMLNode& document)
{
    YFileStream in(path, YFileStream::kRead);
    document.Load(in);
}

void PrependPresetInfo(YXMLNode& document, const YString& text)
{
    if (text.IsEmpty())
        return;
    const YString preset = YString::FromLiteral("preset");
    for (YXMLNode* node = document.GetFirstChild(); node != nullptr;)
    {
        if (YXMLNode::NameEquals(node->GetName().Ref(), preset.Ref()))
        {
            YString info = text;
            // No separator is inserted, so text must bring its own. "Live " before "loud" gives
            // "Live loud", and before a missing info the trim leaves "Live".
            info.Append(node->GetAttributeString(kInfo, YString()).Ref());
            info.TrimLeft();
            info.TrimRight();
            node->SetAttribute(kInfo, YVariant(info));
        }
        // Depth first below the document.
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor with a next sibling. Stopping at
        // document keeps the walk inside its subtree even if document has siblings or a parent.
        while (node != nullptr && node != &document && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        node = node == nullptr || node == &document ? nullptr : node->GetNextSibling();
    }
}

int32_t ImportPresetFolder(YXMLNode& folder, YXMLNode& imported, bool replace)
{
    // Marker -1 keeps "ExchangeIndex" from being written, and with replace off a preset of the
    // same name stays beside the imported one.
    if (!replace)
        return YPresetManager::MergePresets(folder, imported, -1, false, false);
    // The old children go before the copying starts, so imported must not be folder itself or lie
    // below it. The folder element keeps its own name.
    folder.DeleteSubItems();
    for (YXMLNode* child = imported.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        YXMLNode* copy = new YXMLNode(&folder, child->GetName());
        copy->CopyFrom(*child);
    }
    return folder.CountSubItemsRecursive(YString::FromLiteral("preset").Ref());
}
