#pragma once

#include "foundation/text/YString.h"

class YXMLNode;

/// Walks the children of one node that have a given name (or begin with a given prefix), in
/// document order. The child list may not change while it is walked.
///
///     YXMLSubItemIterator it;
///     it.Start(node, YString::FromLiteral("Band"));
///     while (it.Next())
///         LoadBand(*it.Current());
class YXMLSubItemIterator
{
public:
    YXMLSubItemIterator() = default;

    /// Starts at the first child of node with a copy of the name pattern.
    void Start(const YXMLNode& node, const YString& name);
    /// Moves to the next child whose name equals the pattern ignoring case and accents (the first
    /// call examines the first child itself); false when there is none.
    bool Next() noexcept;
    /// The same walk, matching children whose name begins with the pattern.
    bool NextWithPrefix() noexcept;
    /// The child found by the last true Next() / NextWithPrefix().
    YXMLNode* Current() const noexcept { return m_current; }

private:
    template <typename Match> bool Advance(Match&& match) noexcept;

    const YXMLNode* m_list = nullptr;
    YXMLNode* m_current = nullptr;
    bool m_first = false;
    YString m_pattern;
};
