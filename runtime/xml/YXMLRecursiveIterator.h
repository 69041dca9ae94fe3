#pragma once

#include <vector>

class YXMLNode;

/// Visits a node and everything below it in depth-first pre-order: a node, then its whole subtree,
/// then its next sibling. The tree may not change while it is walked.
class YXMLRecursiveIterator
{
public:
    YXMLRecursiveIterator() = default;

    /// Starts at node itself.
    void Start(YXMLNode& node);
    /// The first call gives the start node; later calls the next node in pre-order; false at the end.
    bool Next();
    /// Frees the walk's frames.
    void Clear() noexcept;
    /// The node reached by the last true Next() (nullptr at the end).
    YXMLNode* Current() const noexcept { return m_current; }

private:
    struct Frame
    {
        YXMLNode* list;    ///< the node whose children this frame walks
        YXMLNode* current; ///< the child reached, nullptr before the first advance
        bool first;
    };

    std::vector<Frame> m_stack;
    YXMLNode* m_current = nullptr;
    bool m_start = false;
};
