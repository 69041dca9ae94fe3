/*
 * Filters the children of one node by name, one match for each call. Start() sets the position and
 * pattern that both kinds of Next share, and Advance() does the stepping for them with the test it
 * is given.
 */
#include "runtime/xml/YXMLSubItemIterator.h"

#include "foundation/text/YTextCompare.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

// True when the first pattern.Length() characters of name equal the pattern ignoring case and
// accents; a shorter name never matches.
bool BeginsWith(YStringRef name, YStringRef pattern) noexcept
{
    const int32_t n = pattern.Length();
    if (name.Length() < n)
        return false;
    // An empty pattern matches every name, without a comparison of length 0.
    if (n == 0)
        return true;
    if (name.IsNarrow())
        return (pattern.IsNarrow() ? CompareNoCaseAA(name.Bytes(), pattern.Bytes(), n)
                                   : CompareNoCaseAW(name.Bytes(), pattern.Units(), n)) == 0;
    return (pattern.IsNarrow() ? CompareNoCaseWA(name.Units(), pattern.Bytes(), n)
                               : CompareNoCaseWW(name.Units(), pattern.Units(), n)) == 0;
}

} // namespace

void YXMLSubItemIterator::Start(const YXMLNode& node, const YString& name)
{
    m_list = &node;
    m_current = node.GetFirstChild();
    m_first = true;
    m_pattern = name;
}

template <typename Match> bool YXMLSubItemIterator::Advance(Match&& match) noexcept
{
    // The first call must not step, or the first child would be skipped. Once the end is reached
    // m_current stays null, so further calls keep returning false.
    if (m_first)
        m_first = false;
    else if (m_current != nullptr)
        m_current = m_current->GetNextSibling();
    while (m_current != nullptr)
    {
        if (match(m_current->GetName()))
            return true;
        m_current = m_current->GetNextSibling();
    }
    return false;
}

bool YXMLSubItemIterator::Next() noexcept
{
    return Advance([this](const YString& name) { return YXMLNode::NameEquals(name, m_pattern); });
}

bool YXMLSubItemIterator::NextWithPrefix() noexcept
{
    return Advance([this](const YString& name) { return BeginsWith(name, m_pattern); });
}
