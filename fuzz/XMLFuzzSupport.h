#pragma once

#include "runtime/xml/YXMLAttributeName.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cstring>

// Exact comparison of document trees for the fuzz targets of the document forms: what a form
// cannot carry (see CarriedExactly) is not compared.

// True when the UTF-8 form carries every unit of the text unchanged: no U+0000 (which ends YBX
// texts), no U+FEFF (the decoder drops byte-order marks wherever they stand), no surrogate without
// its partner (which the conversion drops), no pair beyond U+10FFFF or of the raw-byte code points
// U+10FE01 to U+10FEFF.
inline bool CarriedExactly(YStringRef text)
{
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        if (c == 0 || c == 0xFEFF)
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

// True when every name, key and text value of the tree survives UTF-8. Texts decoded from UTF-16 or
// cut inside a raw-byte pair may hold units that UTF-8 drops or turns into other characters (a blank
// or '<' among them), which would change the structure of the written document.
inline bool AllCarried(const YXMLNode& root)
{
    const YXMLNode* node = &root;
    for (;;)
    {
        if (!CarriedExactly(node->GetName()) || !CarriedExactly(node->Value().GetText()))
            return false;
        for (const YXMLAttribute* a = node->GetFirstAttribute(); a != nullptr; a = a->m_next)
            if (!CarriedExactly(a->m_key.Text()) || !CarriedExactly(a->m_value.GetText()))
                return false;
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            continue;
        }
        while (node != &root && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        if (node == &root)
            return true;
        node = node->GetNextSibling();
    }
}

// The number of levels of the tree, the root being level 1.
inline int32_t Levels(const YXMLNode& root)
{
    int32_t deepest = 1;
    int32_t level = 1;
    const YXMLNode* node = &root;
    for (;;)
    {
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            deepest = std::max(deepest, ++level);
            continue;
        }
        while (node != &root && node->GetNextSibling() == nullptr)
        {
            node = node->GetParent();
            --level;
        }
        if (node == &root)
            return deepest;
        node = node->GetNextSibling();
    }
}

inline bool SameValue(const YVariant& a, const YVariant& b)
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

// True when an attribute name survives its form: every form keeps a name in its 8-bit
// YXMLAttributeNameForm (blanks included), which a name read from any form already has.
inline bool KeyCarried(YStringRef key, bool eightBitKeys)
{
    return CarriedExactly(key) && (!eightBitKeys || IsXMLAttributeNameForm(key));
}

inline bool SameNode(const YXMLNode& a, const YXMLNode& b, bool eightBitKeys)
{
    if (CarriedExactly(a.GetName()) && !(a.GetName() == b.GetName()))
        return false;
    if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetChildCount() != b.GetChildCount())
        return false;
    // A text the form cannot carry may come back shortened, even empty (a leading U+0000).
    const bool inexactText = a.Value().GetType() == YVariantType::String && !CarriedExactly(a.Value().GetText());
    const bool valueWritten = !a.Value().IsEmpty();
    if (!inexactText &&
        (valueWritten != !b.Value().IsEmpty() || (valueWritten && !SameValue(a.Value(), b.Value()))))
        return false;
    const YXMLAttribute* y = b.GetFirstAttribute();
    for (const YXMLAttribute* x = a.GetFirstAttribute(); x != nullptr; x = x->m_next, y = y->m_next)
        if ((KeyCarried(x->m_key.Text(), eightBitKeys) && !(x->m_key.Text() == y->m_key.Text())) ||
            !SameValue(x->m_value, y->m_value))
            return false;
    return true;
}

// The same names and shape, whatever the values: element names, attribute names and counts.
inline bool SameNames(const YXMLNode& a, const YXMLNode& b)
{
    if (!(a.GetName() == b.GetName()) || a.GetAttributeCount() != b.GetAttributeCount() ||
        a.GetChildCount() != b.GetChildCount())
        return false;
    const YXMLAttribute* y = b.GetFirstAttribute();
    for (const YXMLAttribute* x = a.GetFirstAttribute(); x != nullptr; x = x->m_next, y = y->m_next)
        if (!(x->m_key.Text() == y->m_key.Text()))
            return false;
    return true;
}

// Both trees walked in step without recursion (fuzzed documents may nest deeply), each pair of
// nodes checked by same.
template <typename Same> bool EveryNodeInStep(const YXMLNode& a, const YXMLNode& b, Same&& same)
{
    const YXMLNode* x = &a;
    const YXMLNode* y = &b;
    for (;;)
    {
        if (!same(*x, *y))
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

// Equal trees as SameNode() compares them; eightBitKeys when the second went through YBX.
inline bool SameTree(const YXMLNode& a, const YXMLNode& b, bool eightBitKeys)
{
    return EveryNodeInStep(a, b, [eightBitKeys](const YXMLNode& x, const YXMLNode& y) { return SameNode(x, y, eightBitKeys); });
}
