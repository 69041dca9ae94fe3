// The YBX form of the document tree: writing a tree as its command sequence and reading it back.
#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YException.h"
#include "runtime/codecs/YUTF8Codec.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YBXValue.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLAttributeName.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/detail/YInflatedRead.h"

#include <cstring>

namespace
{

// Each command is one byte. An element is followed by its zero-terminated name, an attribute by
// its name and a value, a value command by the value alone; the two closing commands carry
// nothing.
constexpr uint8_t kElement = 'X';
constexpr uint8_t kAttribute = 'A';
constexpr uint8_t kValue = 'V';
constexpr uint8_t kClose = '/';
constexpr uint8_t kCloseRoot = '~';
constexpr int64_t kReadPiece = 65536;

// A name's bytes up to the first zero byte (YBX ends names there), then the zero byte.
void WriteName(YBXWriter& writer, const YMemoryBlock& bytes)
{
    // The search is skipped for an empty block, because memchr needs a valid pointer even for a
    // length of zero.
    const int64_t size = bytes.Size();
    const void* zero = size > 0 ? std::memchr(bytes.Data(), 0, static_cast<size_t>(size)) : nullptr;
    writer.Write(bytes.Data(), zero != nullptr ? static_cast<const uint8_t*>(zero) - bytes.Data() : size);
    writer.WriteByte(0);
}

void WriteElementName(YBXWriter& writer, const YString& name)
{
    // A plain ASCII literal is its own UTF-8; anything else goes through the conversion, so that the
    // reader's UTF-8 decoding gives back the same characters.
    if (const char* literal = name.LiteralBytes())
    {
        bool ascii = true;
        for (const char* c = literal; *c != 0 && ascii; ++c)
            ascii = static_cast<unsigned char>(*c) < 0x80;
        if (ascii)
        {
            // Once the text is known to be ASCII, one character is one byte, so Length() is also
            // the byte count.
            writer.Write(literal, name.Length());
            writer.WriteByte(0);
            return;
        }
    }
    WriteName(writer, name.ToUTF8(false));
}

// Writes what belongs to the node itself: name, attributes, value. The closing command is left to
// WriteYBX, since the children have to come before it.
void WriteNodeHead(YBXWriter& writer, const YXMLNode& node)
{
    writer.WriteByte(kElement);
    WriteElementName(writer, node.GetName());
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
    {
        writer.WriteByte(kAttribute);
        const YShortString& name = a->m_key.Text();
        // Attribute names go out as Latin-1, unlike element names, which are UTF-8; ParseYBX
        // builds them straight from the bytes to match.
        if (const char* literal = name.LiteralBytes())
        {
            writer.Write(literal, static_cast<int64_t>(std::strlen(literal)));
            writer.WriteByte(0);
        }
        else
            WriteName(writer, YXMLAttributeNameForm(name).ToLatin1(false));
        YBXWriteValue(a->m_value, writer);
    }
    if (!node.Value().IsEmpty())
    {
        writer.WriteByte(kValue);
        YBXWriteValue(node.Value(), writer);
    }
}

[[noreturn]] void ThrowMalformed(const char* message)
{
    throw YException(message, YException::kStreamData);
}

// The length of the zero-terminated name at offset, checked against the data.
int64_t NameLength(const YMemoryBlock& data, int64_t offset)
{
    // An offset at the very end is refused too, as even an empty name needs its zero byte. The
    // result leaves that byte out, so callers move on by length + 1.
    if (offset < 0 || offset >= data.Size())
        ThrowMalformed("Invalid buffer GetStringLength call.");
    const uint8_t* start = data.Data() + offset;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(data.Size() - offset));
    if (zero == nullptr)
        ThrowMalformed("Not a terminated string for GetStringLength.");
    return static_cast<const uint8_t*>(zero) - start;
}

} // namespace

// With depth 0 this node ends in kCloseRoot and its descendants in kClose: a root with one child
// gives X root, X child, /, ~. With depth 1 or more this node ends in kClose as well, which
// ParseYBX refuses for the root of a document.
void YXMLNode::WriteYBX(YBXWriter& writer, int32_t depth) const
{
    // Pre-order walk through the links; a node's closing command follows its last descendant.
    const YXMLNode* node = this;
    int32_t level = depth;
    for (;;)
    {
        WriteNodeHead(writer, *node);
        if (node->m_firstChild != nullptr)
        {
            node = node->m_firstChild;
            ++level;
            continue;
        }
        for (;;)
        {
            writer.WriteByte(level < 1 ? kCloseRoot : kClose);
            // Tested before the sibling link, so that the walk stays inside this subtree when the
            // node has siblings of its own.
            if (node == this)
                return;
            if (node->m_next != nullptr)
            {
                node = node->m_next;
                break;
            }
            // The last child is closed; the next round closes its parent, one level up.
            node = node->m_parent;
            --level;
        }
    }
}

void YXMLNode::LoadYBX(YStream& source)
{
    ReadInflatedOrPlain(source, false, [this](YStream& stream) { ReadYBX(stream); });
}

void YXMLNode::ReadYBX(YStream& source)
{
    // ReadInflatedOrPlain may call this twice, so whatever a failed inflating attempt left in the
    // tree has to go first.
    Clear();
    uint8_t signature[sizeof YBXWriter::kSignature] = {};
    // For an uncompressed document, an exception from the inflating attempt is what leads to the
    // second, plain one.
    if (source.Read(signature, sizeof signature) != static_cast<int64_t>(sizeof signature) ||
        std::memcmp(signature, YBXWriter::kSignature, sizeof signature) != 0)
        ThrowMalformed("Not an YBX file.");
    YMemoryStream collected;
    YMemoryBlock piece;
    piece.Resize(kReadPiece);
    for (;;)
    {
        const int64_t got = source.Read(piece.Data(), kReadPiece);
        // Plain bytes obey the bound that inflating ones do.
        if (got > 0 && collected.GetSize() + got > kMaxDocumentSize)
            ThrowDocumentTooLarge();
        if (got > 0)
            collected.Write(piece.Data(), got);
        // A piece that is not full counts as the end of the data, so source must deliver fewer
        // bytes than asked only there. A document of exactly 65536 bytes after the signature takes
        // a second read, which gets nothing.
        if (got < kReadPiece)
            break;
    }
    YMemoryBlock data;
    // The cast only satisfies Attach; ParseYBX takes the block as const. The signature is already
    // consumed, so parsing starts at offset 0.
    data.Attach(const_cast<uint8_t*>(collected.GetData()), collected.GetSize());
    ParseYBX(data, 0);
}

void YXMLNode::ParseYBX(const YMemoryBlock& data, int64_t start)
{
    // The open element, null until the first one is read. Parent links serve as the stack, so deep
    // nesting costs no call depth.
    YXMLNode* current = nullptr;
    int64_t offset = start;
    const uint8_t* bytes = data.Data();
    int64_t items = 0;
    for (;;)
    {
        if (offset < 0 || offset >= data.Size())
            ThrowMalformed("Unexpected YBX end.");
        const uint8_t command = bytes[offset++];
        // Elements and attributes share one count, checked before anything is created for the
        // item; exactly kMaxDocumentItems still passes.
        if ((command == kElement || command == kAttribute) && ++items > kMaxDocumentItems)
            ThrowDocumentTooManyItems();
        switch (command)
        {
        case kElement:
        {
            const int64_t length = NameLength(data, offset);
            YString name = YUTF8Codec::DecodeBytes(bytes + offset, length);
            offset += length + 1;
            // The first element names this node instead of creating one. Since the root can be
            // closed only by kCloseRoot, which ends the parse, current is never null again and no
            // second root can appear.
            if (current == nullptr)
            {
                SetName(name);
                current = this;
            }
            else
                current = new YXMLNode(current, name);
            break;
        }
        case kAttribute:
        {
            if (current == nullptr)
                ThrowMalformed("Incorrect YBX command identifier.");
            const int64_t length = NameLength(data, offset);
            // This constructor reads up to the zero byte, which NameLength has just found to lie
            // within the data.
            YString name(reinterpret_cast<const char*>(bytes + offset));
            offset += length + 1;
            YVariant value;
            // The value is read before the attribute is appended, so a malformed value throws
            // without leaving a half-made attribute behind.
            offset = YBXReadValue(value, data, offset);
            current->AppendAttribute(YXMLAttributeKey(name), YVariant())->m_value = std::move(value);
            break;
        }
        case kValue:
            if (current == nullptr)
                ThrowMalformed("Incorrect YBX command identifier.");
            offset = YBXReadValue(current->m_value, data, offset);
            break;
        case kClose:
            if (current == nullptr)
                ThrowMalformed("Incorrect YBX command identifier.");
            // Keeps the parse from climbing above this node, which may have a parent of its own.
            if (current == this)
                ThrowMalformed("Incorrect YBX ending.");
            current = current->m_parent;
            break;
        case kCloseRoot:
            // Refuses the root's close while a descendant is still open or before any element was
            // read. Bytes after a valid one are not looked at.
            if (current != this)
                ThrowMalformed("Unexpected YBX end.");
            return;
        default:
            ThrowMalformed("Incorrect YBX command identifier.");
        }
    }
}
