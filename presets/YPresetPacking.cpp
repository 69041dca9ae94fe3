/*
 * Turns preset elements into small shells around a compressed body, and such a body back into a
 * document. Packing first flattens the exchange folder, then walks the tree in pre-order and
 * replaces each named, unpacked preset it meets. Expanding peels compression and buffer text off a
 * value layer by layer, checking the size of each result, before the XML reader gets the bytes.
 */
#include "presets/YPresetPacking.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

namespace
{
const YHashedName kName = YHashedName::FromLiteral("name");
const YHashedName kInfo = YHashedName::FromLiteral("info");
const YHashedName kCompressed = YHashedName::FromLiteral("compressed");
const YHashedName kFavourite = YHashedName::FromLiteral("Favourite");
const YHashedName kExchangeIndex = YHashedName::FromLiteral("ExchangeIndex");

// Dissolves every folder inside the root's exchange folder into it; true when one was.
bool FlattenExchangeFolder(YXMLNode& root)
{
    YXMLNode* exchange =
        root.FindSubItemByAttribute(YString("Directory"), YString("Name"), YVariant(YString("ONLINE EXCHANGE")));
    if (exchange == nullptr)
        return false;
    bool changed = false;
    // The search starts again each round because a moved child may itself be a folder: with A
    // holding B, B lands in the exchange folder and a later round dissolves it too.
    while (YXMLNode* folder = exchange->FindSubItem(YString("Directory")))
    {
        // Moving a child keeps its subtree: a copy appended at the end, then the original deleted.
        while (YXMLNode* child = folder->GetFirstChild())
        {
            YXMLNode* moved = new YXMLNode(exchange, child->GetName());
            moved->CopyFrom(*child);
            child->Delete();
        }
        folder->Delete();
        changed = true;
    }
    return changed;
}

// The node after node in pre-order below top, without entering node's children.
YXMLNode* NextSkippingChildren(const YXMLNode& top, YXMLNode* node)
{
    // Climbs until some ancestor has a next sibling; reaching top ends the walk, so siblings of
    // top are never visited.
    while (node != &top)
    {
        if (node->GetNextSibling() != nullptr)
            return node->GetNextSibling();
        node = node->GetParent();
    }
    return nullptr;
}

void PackPreset(YXMLNode& preset)
{
    // What the shell needs is read before Clear empties the element. For the two flags only their
    // presence is kept; their former values remain in the saved body.
    const YString name = preset.GetRequiredAttribute(kName).GetString();
    const YString info = preset.GetAttributeString(kInfo, YString());
    const bool favourite = preset.HasAttribute(kFavourite);
    const bool exchange = preset.HasAttribute(kExchangeIndex);
    YMemoryStream body;
    preset.Save(body, false);
    preset.Clear();
    preset.SetAttribute(kName, YVariant(name));
    if (!info.IsEmpty())
        preset.SetAttribute(kInfo, YVariant(info));
    preset.SetAttribute(kCompressed, YVariant(int8_t{1}));
    if (favourite)
        preset.SetAttribute(kFavourite, YVariant(int8_t{1}));
    if (exchange)
        preset.SetAttribute(kExchangeIndex, YVariant(int32_t{0}));
    preset.Value().SetBuffer(body.GetData(), body.GetSize(), true);
}

// For example, 0x78 0x9C passes: the low nibble is 8 and 0x789C is 30876, which is 31 times 996.
bool IsZlibHeader(const uint8_t* bytes, int64_t size)
{
    // RFC 1950: deflate method 8, and the two header bytes as a big-endian number divisible by 31.
    return size >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

void ThrowTooLarge()
{
    throw YException("The preset's settings are too large.", YException::kStreamData);
}
} // namespace

int32_t PackPresetDocument(YXMLNode& root)
{
    int32_t changes = FlattenExchangeFolder(root) ? 1 : 0;
    YXMLNode* node = &root;
    while (node != nullptr)
    {
        if (!YXMLNode::NameEquals(node->GetName(), YString("preset")))
        {
            node = node->GetFirstChild() != nullptr ? node->GetFirstChild() : NextSkippingChildren(root, node);
            continue;
        }
        // Taken before the element changes, since node is unusable after Delete and packing drops
        // its children. Presets nested in a preset are therefore not visited; they travel inside
        // its body.
        YXMLNode* next = NextSkippingChildren(root, node);
        if (!node->HasAttribute(kName))
        {
            if (node->GetAttributeCount() > 0 || node->GetChildCount() > 0)
                return 0;
            node->Delete();
        }
        else if (!node->HasAttribute(kCompressed))
        {
            PackPreset(*node);
            ++changes;
        }
        node = next;
    }
    return changes;
}

void ExpandPresetValue(const YVariant& value, YXMLNode& document, int64_t maximumBytes)
{
    YMemoryStream bytes;
    // Asking for one byte more than allowed tells a full result from an oversized one: with a
    // maximum of 1000, a return of 1000 passes and 1001 throws.
    if (value.GetBuffer(bytes, true, true, maximumBytes + 1) > maximumBytes)
        ThrowTooLarge();
    // A document may itself be compressed or a buffer text again; unwrap each layer here, capped,
    // so that the reader below only ever sees plain bytes.
    for (int layer = 0; layer < 4; ++layer)
    {
        const uint8_t* data = bytes.GetData();
        const int64_t size = bytes.GetSize();
        YVariant inner;
        bool dollar = false;
        if (size > 0 && data[0] == '$')
        {
            // Only the first line counts as buffer text, so a trailing line break does not reach
            // the decoder.
            std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
            const size_t end = text.find_first_of("\r\n");
            if (end != std::string::npos)
                text.resize(end);
            inner = YVariant(YString(text.c_str()));
            dollar = true;
        }
        else if (IsZlibHeader(data, size))
            inner.SetStoredBuffer(data, size, true);
        else
            break;
        YMemoryStream unwrapped;
        if (inner.GetBuffer(unwrapped, true, dollar, maximumBytes + 1) > maximumBytes)
            ThrowTooLarge();
        // data points into bytes, so the old layer is dropped only after it has been unwrapped.
        bytes.Close();
        bytes.Write(unwrapped.GetData(), unwrapped.GetSize());
    }
    // Filling the stream moves its position, and Load has to start at the first byte.
    bytes.Seek(0, YStream::kSeekStart);
    document.Load(bytes);
}
