// The text XML form of the document tree: the parser, the document handler that builds a tree, and
// the writer of the indented and compact layouts.
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "runtime/codecs/YTextCodec.h"
#include "runtime/codecs/YUTF8Codec.h"
#include "runtime/streams/YStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLAttributeList.h"
#include "runtime/xml/YXMLAttributeName.h"
#include "runtime/xml/YXMLEntityTable.h"
#include "runtime/xml/YXMLLineReader.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLParseHandler.h"
#include "runtime/xml/YXMLTextWriter.h"
#include "runtime/xml/detail/YInflatedRead.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int32_t kMaxIndent = 32;
constexpr int32_t kWrapColumn = 60;

// A failure of the parser: the fixed prefix, then the message with {0} filled by argument.
[[noreturn]] void ThrowInvalid(const char* format, YStringRef argument)
{
    YString text = YString::FromLiteral("Invalid file contents. ");
    text.Append(YString::FromLiteral(format));
    throw YException(YString(), YFormatter(text).Arg(argument), YException::kStreamData);
}

[[noreturn]] void ThrowInvalid(const char* format, char16_t c)
{
    const char16_t units[1] = {c != 0 ? c : u' '};
    ThrowInvalid(format, YString(std::u16string_view(units, 1)));
}

// The handler of ReadXML: start tags walk down from the root, end tags back up, and the texts of an
// element are gathered (joined by one blank) until its end tag sets them as its value.
class DocumentHandler final : public YXMLParseHandler
{
public:
    explicit DocumentHandler(YXMLNode& root) : m_root(root) {}

    bool IsInsideRoot() const noexcept { return m_current != nullptr; }

    bool Element(const YString& name, YXMLAttributeList& attributes, bool end) override
    {
        if (!end)
        {
            if (m_current == nullptr)
            {
                m_root.SetName(name);
                m_current = &m_root;
            }
            else
            {
                // Bounded so that a hostile document cannot build a tree too deep for the code that
                // walks trees recursively later (store operations, GUI building).
                if (static_cast<int32_t>(m_texts.size()) >= YXMLNode::kMaxTextXMLDepth)
                    throw YException("Invalid file contents. Elements are nested deeper than 1024 levels.",
                                     YException::kStreamData);
                m_current = new YXMLNode(m_current, name);
            }
            m_current->TakeAttributes(attributes);
            m_texts.emplace_back();
            return false;
        }
        if (m_current == nullptr || !YXMLNode::NameEquals(name, m_current->GetName()))
            throw YException("Invalid file contents. Invalid closing element name.", YException::kStreamData);
        if (!m_texts.back().IsEmpty())
            m_current->Value() = YVariant(m_texts.back());
        m_texts.pop_back();
        m_current = m_current == &m_root ? nullptr : m_current->GetParent();
        return m_current == nullptr;
    }

    bool Text(const YString& text) override
    {
        YString trimmed(text);
        trimmed.TrimLeft();
        trimmed.TrimRight();
        if (trimmed.IsEmpty())
            return false;
        if (m_current == nullptr)
            throw YException(YString(),
                             YFormatter(YString::FromLiteral("Text outside of any element. '{0}'")).Arg(trimmed.Mid(0, 32)),
                             YException::kGeneral);
        YString& value = m_texts.back();
        if (!value.IsEmpty())
            value.Append(YString::FromLiteral(" "));
        value.Append(trimmed);
        return false;
    }

private:
    YXMLNode& m_root;
    YXMLNode* m_current = nullptr;
    std::vector<YString> m_texts; // one per open element, root first
};

// A name between double quotes, after its opening quote: the form in which the writer puts names
// that would not read back as they are written (a blank or special character in an element name, a
// blank at either end of an attribute name, an empty attribute name), escaped like values.
YString ReadQuotedName(YXMLLineReader& reader, const YXMLEntityTable& entities)
{
    return entities.Decode(YUTF8Codec::Settled(reader.ReadUntilChar(u'"', false)));
}

// A start tag after its '<' and its name; a quoted name never makes a processing instruction. True
// when the handler asks to stop.
bool ParseStartTag(YXMLParseHandler& handler, YXMLLineReader& reader, YXMLAttributeList& pending,
                   const YXMLEntityTable& entities, const YString& name, bool quoted, int64_t& items)
{
    if (name.IsEmpty())
        ThrowInvalid("No element name found. '{0}'", u' ');
    // The element and each attribute count towards the document's bound as they are read; a
    // processing instruction's attributes only while they are held.
    const auto count = [&items] {
        if (++items > YXMLNode::kMaxDocumentItems)
            YXMLNode::ThrowDocumentTooManyItems();
    };
    const bool instruction = !quoted && name[0] == u'?';
    if (!instruction)
        count();
    bool ended = false;
    char16_t closing = 0;
    for (;;)
    {
        reader.SkipBlanks();
        const char16_t next = reader.Peek();
        YString attributeName;
        if (next == u'"')
        {
            reader.ReadChar();
            attributeName = ReadQuotedName(reader, entities);
        }
        else if (next != 0 && YXMLLineReader::IsSpecial(next))
        {
            closing = reader.ReadChar();
            break;
        }
        else
        {
            attributeName = reader.ReadName();
            // A '?' standing alone ends a processing instruction; so does one followed by a blank,
            // and then anything but blanks before its '>' is an error.
            if (attributeName.Length() >= 1 && attributeName[0] == u'?' &&
                (attributeName.Length() == 1 || attributeName[1] <= 32))
            {
                const char16_t c = attributeName.Length() == 1 ? reader.NextSpecial() : u'\0';
                if (c != u'>')
                    ThrowInvalid("Invalid special element sequence. '{0}'", c);
                ended = true;
                break;
            }
        }
        const char16_t equals = reader.NextSpecial();
        if (equals != u'=')
            ThrowInvalid("Invalid character found where attribute was expected. '{0}'", equals);
        reader.SkipBlanks();
        YString value;
        if (reader.Peek() == u'"')
        {
            reader.ReadChar();
            // Lines joined: bytes of their own at the ends of two lines may meet.
            value = YUTF8Codec::Settled(reader.ReadUntilChar(u'"', false));
        }
        else
            value = reader.ReadToken();
        count();
        pending.Append(YXMLAttributeKey(IsXMLAttributeNameForm(attributeName) ? attributeName
                                                                              : YXMLAttributeNameForm(attributeName)),
                       YVariant(entities.Decode(std::move(value))));
    }
    // Processing instructions (the XML declaration among them) never reach the handler, also when
    // written as empty-element tags, so that they cannot open an element that is never closed.
    if (!ended)
    {
        if (closing == u'/')
        {
            const char16_t c = reader.NextSpecial();
            if (c != u'>')
                ThrowInvalid("Invalid element finishing sequence. '{0}'", c);
            if (!instruction && handler.Element(name, pending, false))
                return true;
            ended = true;
        }
        else if (closing != u'>')
            ThrowInvalid("Special character found where attribute was expected. '{0}'", closing);
    }
    if (!instruction)
    {
        if (handler.Element(name, pending, ended))
            return true;
    }
    else if (reader.HasLineSource())
    {
        // The XML declaration: its encoding decodes every line after this one.
        static const YXMLAttributeKey s_encoding = YXMLAttributeKey::FromLiteral("encoding");
        if (const YVariant* encoding = pending.Find(s_encoding))
            reader.SetCodec(YTextCodec::GetCodec(encoding->GetString()));
    }
    if (instruction)
        items -= pending.GetCount();
    pending.Clear();
    return false;
}

YString Tabs(int64_t count)
{
    YString tabs;
    for (int64_t i = 0; i < count; ++i)
        tabs.Append(YString::FromLiteral("\t"));
    return tabs;
}

bool IsEmptyElement(const YXMLNode& node) noexcept
{
    return node.GetFirstChild() == nullptr && node.Value().IsEmpty();
}

// True when UTF-8 text carries every character of name unchanged: a null character would end the
// line and a carriage return is dropped by the reader, a byte-order mark is dropped by the UTF-8
// decoder, a surrogate without its partner by the conversion, and the code points that stand for
// single raw bytes are written as those bytes.
bool IsCarried(YStringRef name) noexcept
{
    for (int32_t i = 0; i < name.Length(); ++i)
    {
        const char16_t c = name[i];
        if (c == 0 || c == 13 || c == 0xFEFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            const char16_t low = i + 1 < name.Length() ? name[i + 1] : u'\0';
            if (low < 0xDC00 || low > 0xDFFF || (c == 0xDBFF && low > 0xDE00))
                return false;
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
    }
    return true;
}

// Refuses a node whose document would not read back to it: an unnamed element (no form names it),
// names holding characters that text XML cannot carry and attribute names outside the 8-bit form
// that every form keeps them in (YXMLAttributeNameForm). Before anything of the node is written.
void CheckNames(const YXMLNode& node)
{
    if (node.GetName().IsEmpty())
        throw YException("XML entity cannot have empty name.");
    bool carried = IsCarried(node.GetName());
    for (const YXMLAttribute* a = node.GetFirstAttribute(); carried && a != nullptr; a = a->m_next)
        carried = IsXMLAttributeNameForm(a->m_key.Text()) && IsCarried(a->m_key.Text());
    if (!carried)
        throw YException("XML entity name holds a character that text XML cannot carry.");
}

bool IsNameCharacter(char16_t c) noexcept
{
    return c > 32 && !YXMLLineReader::IsSpecial(c);
}

// An element name reads back as it is written when it is one token that does not begin a
// processing instruction.
bool IsPlainElementName(YStringRef name) noexcept
{
    if (name.Length() == 0 || name[0] == u'?')
        return false;
    for (int32_t i = 0; i < name.Length(); ++i)
        if (!IsNameCharacter(name[i]))
            return false;
    return true;
}

// An attribute name reads back as it is written when it begins and ends with a name character,
// holds no special character and no line feed (blanks and tabs inside are kept by the reader), and
// is not a '?' that ends a processing instruction.
bool IsPlainAttributeName(YStringRef name) noexcept
{
    const int32_t length = name.Length();
    if (length == 0 || !IsNameCharacter(name[0]) || !IsNameCharacter(name[length - 1]))
        return false;
    if (name[0] == u'?' && (length == 1 || name[1] <= 32))
        return false;
    for (int32_t i = 1; i + 1 < length; ++i)
        if (name[i] == 10 || YXMLLineReader::IsSpecial(name[i]))
            return false;
    return true;
}

// A name as it is when it reads back so, otherwise between double quotes and escaped like values.
void AppendName(YString& line, YStringRef name, bool plain, const YXMLEntityTable& entities)
{
    if (plain)
    {
        line.Append(name);
        return;
    }
    YString text;
    text.Append(name);
    line.Append(YString::FromLiteral("\""));
    line.Append(entities.Encode(text));
    line.Append(YString::FromLiteral("\""));
}

// "<name" and the attributes, appended to line.
void AppendStartTag(YString& line, const YXMLNode& node, const YXMLEntityTable& entities)
{
    line.Append(YString::FromLiteral("<"));
    AppendName(line, node.GetName(), IsPlainElementName(node.GetName()), entities);
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
    {
        line.Append(YString::FromLiteral(" "));
        const YStringRef key = a->m_key.Text();
        AppendName(line, key, IsPlainAttributeName(key), entities);
        line.Append(YString::FromLiteral("=\""));
        line.Append(entities.Encode(a->m_value.GetString()));
        line.Append(YString::FromLiteral("\""));
    }
}

YString EndTag(const YXMLNode& node, const YXMLEntityTable& entities)
{
    YString tag = YString::FromLiteral("</");
    AppendName(tag, node.GetName(), IsPlainElementName(node.GetName()), entities);
    tag.Append(YString::FromLiteral(">"));
    return tag;
}

// The value lines of the indented layout: each but the last holds at least 60 characters and ends
// just before a blank, which is not written.
void WriteWrappedValue(YXMLTextWriter& writer, const YString& value, const YString& indent)
{
    const int32_t length = value.Length();
    int32_t v = 0;
    while (v < length)
    {
        YString line(indent);
        if (length <= v + kWrapColumn)
        {
            line.Append(value.Mid(v, length - v));
            writer.WriteLine(line);
            return;
        }
        int32_t blank = v + kWrapColumn;
        while (blank < length && value[blank] != u' ')
            ++blank;
        line.Append(value.Mid(v, blank - v));
        writer.WriteLine(line);
        v = blank + 1;
    }
}

} // namespace

void YXMLNode::TakeAttributes(YXMLAttributeList& list) noexcept
{
    if (list.m_first == nullptr)
        return;
    list.m_first->m_previous = m_lastAttribute;
    if (m_lastAttribute != nullptr)
        m_lastAttribute->m_next = list.m_first;
    else
        m_firstAttribute = list.m_first;
    m_lastAttribute = list.m_last;
    m_attributeCount += list.m_count;
    list.m_first = list.m_last = nullptr;
    list.m_count = 0;
}

bool YXMLNode::ParseXML(YXMLParseHandler& handler, YXMLLineReader& reader)
{
    const YXMLEntityTable entities;
    YXMLAttributeList pending;
    int32_t markup = 0;
    int64_t items = 0;
    for (;;)
    {
        const YString text = entities.Decode(reader.ReadText(u'<'));
        if (!text.IsEmpty())
        {
            if (handler.Text(text) || reader.IsEnd())
                break;
        }
        else if (reader.IsEnd())
            break;
        switch (reader.NextSpecial())
        {
        case u'/':
        {
            reader.SkipBlanks();
            YString name;
            if (reader.Peek() == u'"')
            {
                reader.ReadChar();
                name = ReadQuotedName(reader, entities);
            }
            else
                name = reader.ReadToken();
            if (reader.NextSpecial() != u'>')
                ThrowInvalid("Invalid closing element syntax. '{0}'", name);
            if (handler.Element(name, pending, true))
                return true;
            break;
        }
        case u'!':
        {
            reader.SkipBlanks();
            const char16_t x = reader.ReadChar();
            if (x == u'[')
            {
                const YString label = reader.ReadText(u'[');
                YString content = reader.ReadUntilText(YString::FromLiteral("]]>"));
                if (label.Length() == 5 && label.FindNoCase(YString::FromLiteral("CDATA"), 0) == 0)
                {
                    content.TrimLeft();
                    content.TrimRight();
                    if (!content.IsEmpty())
                        handler.Text(content);
                }
            }
            else if (x == u'-')
                reader.ReadUntilText(YString::FromLiteral("-->"));
            else
                reader.ReadUntilChar(u'>', true);
            break;
        }
        case 0:
            if (ParseStartTag(handler, reader, pending, entities, reader.ReadToken(), false, items))
                return true;
            break;
        case u'"':
        {
            const YString name = ReadQuotedName(reader, entities);
            if (ParseStartTag(handler, reader, pending, entities, name, true, items))
                return true;
            break;
        }
        default:
            break; // a stray special character after '<' is dropped
        }
        ++markup;
    }
    return markup != 0;
}

void YXMLNode::ReadXML(YStream& source)
{
    // Built aside, so that a failure leaves this node as it was.
    YXMLNode document;
    DocumentHandler handler(document);
    YXMLLineReader reader(source, YTextCodec::GetCodec(YString::FromLiteral("utf-8")));
    reader.DetectByteOrderMark();
    if (!ParseXML(handler, reader))
        throw YException("Error parsing a XML file.");
    if (handler.IsInsideRoot())
        throw YException("Invalid file contents. The root element is not closed.", YException::kStreamData);
    if (document.GetName().IsEmpty())
        throw YException("The XML does not contain any elements.");
    TakeContentsFrom(document);
}

void YXMLNode::LoadXML(YStream& source)
{
    ReadInflatedOrPlain(source, true, [this](YStream& stream) { ReadXML(stream); });
}

void YXMLNode::WriteXML(YStream& target, bool compress, bool compact) const
{
    if (compress)
    {
        YZlibStream deflater;
        deflater.Init(&target, true, 100);
        WriteXML(deflater, false, true);
        deflater.Finish();
        deflater.Terminate();
        return;
    }
    YXMLTextWriter writer(target);
    writer.WriteHeader();
    writer.WriteLine(YString::FromLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    YXMLEntityTable entities;
    entities.BuildEscapeTable();
    if (compact)
        WriteXMLCompact(writer, entities, 0);
    else
        WriteXMLIndented(writer, entities, 0);
    writer.Flush();
}

void YXMLNode::WriteXMLIndented(YXMLTextWriter& writer, const YXMLEntityTable& entities, int32_t depth) const
{
    // Pre-order walk through the links; k is the level below this node. The depth of a node k levels
    // down is min(depth + k, 32): indentation stops growing at 32 tabs.
    const auto depthAt = [depth](int64_t k) -> int64_t { return k == 0 ? depth : std::min<int64_t>(depth + k, kMaxIndent); };
    const YXMLNode* node = this;
    int64_t k = 0;
    for (;;)
    {
        const int64_t d = depthAt(k);
        CheckNames(*node);
        YString line = Tabs(d);
        AppendStartTag(line, *node, entities);
        if (IsEmptyElement(*node))
        {
            line.Append(YString::FromLiteral("/>"));
            writer.WriteLine(line);
        }
        else
        {
            line.Append(YString::FromLiteral(">"));
            writer.WriteLine(line);
            const YString value = entities.Encode(node->m_value.GetString());
            if (!value.IsEmpty())
                WriteWrappedValue(writer, value, Tabs(d + 1));
        }
        if (node->m_firstChild != nullptr)
        {
            node = node->m_firstChild;
            ++k;
            continue;
        }
        for (;;)
        {
            if (!IsEmptyElement(*node))
            {
                YString end = Tabs(depthAt(k));
                end.Append(EndTag(*node, entities));
                writer.WriteLine(end);
            }
            if (node == this)
                return;
            if (node->m_next != nullptr)
            {
                node = node->m_next;
                break;
            }
            node = node->m_parent;
            --k;
        }
    }
}

void YXMLNode::WriteXMLCompact(YXMLTextWriter& writer, const YXMLEntityTable& entities, int32_t level) const
{
    // Elements at level 0 and 1 end their line; deeper ones follow each other directly.
    const YXMLNode* node = this;
    int64_t l = level;
    const auto endLine = [&writer](int64_t at, const YString& text) {
        if (at == 0 || at == 1)
            writer.WriteLine(text);
        else
            writer.Write(text);
    };
    for (;;)
    {
        CheckNames(*node);
        YString tag;
        AppendStartTag(tag, *node, entities);
        if (IsEmptyElement(*node))
        {
            tag.Append(YString::FromLiteral("/>"));
            endLine(l, tag);
        }
        else
        {
            tag.Append(YString::FromLiteral(">"));
            tag.Append(entities.Encode(node->m_value.GetString()));
            writer.Write(tag);
        }
        if (node->m_firstChild != nullptr)
        {
            node = node->m_firstChild;
            ++l;
            continue;
        }
        for (;;)
        {
            if (!IsEmptyElement(*node))
                endLine(l, EndTag(*node, entities));
            if (node == this)
                return;
            if (node->m_next != nullptr)
            {
                node = node->m_next;
                break;
            }
            node = node->m_parent;
            --l;
        }
    }
}
