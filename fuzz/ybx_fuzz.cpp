// Loads arbitrary bytes as a YBX document, compressed or not: every input must end in a tree or in
// a YException, never in a crash or an over-read. A tree that loads must save and load again to the
// same tree, and from then on save to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

std::string Save(const YXMLNode& root)
{
    YMemoryStream stream;
    YBXWriter::WriteDocument(root, stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

void Load(YXMLNode& root, const std::string& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    root.LoadYBX(stream);
}

// True when the UTF-8 form carries every unit of the text unchanged: no U+0000 (which ends YBX
// texts), no surrogate without its partner (which the conversion drops), no pair beyond U+10FFFF or
// of the raw-byte code points U+10FE01 to U+10FEFF.
bool CarriedExactly(YStringRef text)
{
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        if (c == 0)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            const char16_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF || (c == 0xDBFF && low > 0xDE00))
                return false;
            ++i;
        }
        else if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
    }
    return true;
}

bool SameValue(const YVariant& a, const YVariant& b)
{
    const auto integer = [](YVariantType t) { return t <= YVariantType::Int8; };
    if (integer(a.GetType()) && integer(b.GetType()))
        return a.GetInt64() == b.GetInt64();
    if (a.GetType() != b.GetType())
        return false;
    switch (a.GetType())
    {
    case YVariantType::Float:
    {
        const float x = a.GetFloat(), y = b.GetFloat();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case YVariantType::Double:
    {
        const double x = a.GetDouble(), y = b.GetDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case YVariantType::String:
        return !CarriedExactly(a.GetText()) || a.GetText() == b.GetText();
    case YVariantType::Buffer:
        return a.IsCompressed() == b.IsCompressed() && a.GetBlock()->Size() == b.GetBlock()->Size() &&
               (a.GetBlock()->Size() == 0 ||
                std::memcmp(a.GetBlock()->Data(), b.GetBlock()->Data(), static_cast<size_t>(a.GetBlock()->Size())) == 0);
    default:
        return false;
    }
}

bool SameNode(const YXMLNode& a, const YXMLNode& b)
{
    if (CarriedExactly(a.GetName()) && !(a.GetName() == b.GetName()))
        return false;
    if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetChildCount() != b.GetChildCount())
        return false;
    const bool valueWritten = !a.Value().IsEmpty();
    if (valueWritten != !b.Value().IsEmpty() || (valueWritten && !SameValue(a.Value(), b.Value())))
        return false;
    const YXMLAttribute* y = b.GetFirstAttribute();
    for (const YXMLAttribute* x = a.GetFirstAttribute(); x != nullptr; x = x->m_next, y = y->m_next)
        if (!(x->m_key.Text() == y->m_key.Text()) || !SameValue(x->m_value, y->m_value))
            return false;
    return true;
}

// Both trees walked in step, without recursion (fuzzed documents may nest deeply).
bool SameTree(const YXMLNode& a, const YXMLNode& b)
{
    const YXMLNode* x = &a;
    const YXMLNode* y = &b;
    for (;;)
    {
        if (!SameNode(*x, *y))
            return false;
        if (x->GetFirstChild() != nullptr)
        {
            x = x->GetFirstChild();
            y = y->GetFirstChild();
            continue;
        }
        while (x != &a && x->GetNextSibling() == nullptr)
        {
            x = x->GetParent();
            y = y->GetParent();
        }
        if (x == &a)
            return true;
        x = x->GetNextSibling();
        y = y->GetNextSibling();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode first;
    try
    {
        Load(first, std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const YException&)
    {
        return 0;
    }
    const std::string saved = Save(first);
    YXMLNode second;
    Load(second, saved);
    BRV_FUZZ_CHECK(SameTree(first, second));
    const std::string again = Save(second);
    YXMLNode third;
    Load(third, again);
    BRV_FUZZ_CHECK(SameTree(second, third));
    BRV_FUZZ_CHECK(Save(third) == again);
    return 0;
}
