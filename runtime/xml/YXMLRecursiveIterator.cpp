/*
 * Walks a tree with an explicit stack holding one frame for each open node. Start() queues the
 * start node, and each Next() advances the top frame to its next child and opens a frame for that
 * child.
 */
#include "runtime/xml/YXMLRecursiveIterator.h"

#include "runtime/xml/YXMLNode.h"

void YXMLRecursiveIterator::Start(YXMLNode& node)
{
    m_stack.clear();
    m_stack.push_back(Frame{&node, nullptr, true});
    m_current = &node;
    m_start = true;
}

bool YXMLRecursiveIterator::Next()
{
    if (m_start)
    {
        m_start = false;
        return m_current != nullptr;
    }
    while (!m_stack.empty())
    {
        Frame& top = m_stack.back();
        if (top.first)
        {
            top.first = false;
            top.current = top.list->GetFirstChild();
        }
        else if (top.current != nullptr)
            top.current = top.current->GetNextSibling();
        if (top.current == nullptr)
        {
            // This child list is finished; the loop goes on with the parent's frame, which moves
            // to the next sibling.
            m_stack.pop_back();
            continue;
        }
        m_current = top.current;
        // The push may move the frames, so top is not used after it.
        m_stack.push_back(Frame{m_current, nullptr, true});
        return true;
    }
    m_current = nullptr;
    return false;
}

void YXMLRecursiveIterator::Clear() noexcept
{
    m_stack.clear();
    m_stack.shrink_to_fit();
    m_current = nullptr;
    m_start = false;
}
