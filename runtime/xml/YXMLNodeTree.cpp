// Operations on whole trees: comparison, random mixing, sorting and filtered counting.
#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YTextCompare.h"
#include "foundation/text/YTextSearchFilter.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <vector>

namespace
{

bool Bit16(uint64_t state) noexcept
{
    return ((state >> 16) & 1) != 0;
}

// One node against another, without their children.
int32_t CompareNode(const YXMLNode& a, const YXMLNode& b)
{
    if (a.GetAttributeCount() != b.GetAttributeCount() || a.GetChildCount() != b.GetChildCount())
        return 1;
    if (const int32_t names = CompareNoCase(a.GetName(), b.GetName()); names != 0)
        return names;
    if (const int32_t values = a.Value().Compare(b.Value()); values != 0)
        return values;
    // A key a document holds more than once (a parsed file may) pairs its n-th occurrence in one
    // node with its n-th in the other, so that every tree equals itself and its saved copy.
    const auto sameKey = [](const YXMLAttribute& p, const YXMLAttribute& q)
    { return p.m_key.Hash() == q.m_key.Hash() && p.m_key.Compare(q.m_key) == 0; };
    for (const YXMLAttribute* x = a.GetFirstAttribute(); x != nullptr; x = x->m_next)
    {
        int32_t earlier = 0;
        for (const YXMLAttribute* w = a.GetFirstAttribute(); w != x; w = w->m_next)
            earlier += sameKey(*w, *x) ? 1 : 0;
        const YXMLAttribute* y = b.GetFirstAttribute();
        for (; y != nullptr; y = y->m_next)
            if (sameKey(*y, *x) && earlier-- == 0)
                break;
        if (y == nullptr)
            return 1;
        if (const int32_t values = x->m_value.Compare(y->m_value); values != 0)
            return values;
    }
    return 0;
}

} // namespace

int32_t YXMLNode::Compare(const YXMLNode& other) const
{
    // Both trees walked in step in pre-order; equal child counts keep the walks aligned, so the
    // first difference is the one a node-then-children comparison meets first.
    const YXMLNode* a = this;
    const YXMLNode* b = &other;
    for (;;)
    {
        if (const int32_t result = CompareNode(*a, *b); result != 0)
            return result;
        if (a->m_firstChild != nullptr)
        {
            a = a->m_firstChild;
            b = b->m_firstChild;
            continue;
        }
        while (a != this && a->m_next == nullptr)
        {
            a = a->m_parent;
            b = b->m_parent;
        }
        if (a == this)
            return 0;
        a = a->m_next;
        b = b->m_next;
    }
}

void YXMLNode::RandomMix(YXMLNode& other, bool recursive)
{
    // The mix of a child with its namesake runs as a nested mix; the nesting is kept on an explicit
    // stack so that deep trees cannot exhaust the call stack. A frame whose match is set waits for
    // the nested mix of its child to end before the match is deleted.
    struct Frame
    {
        YXMLNode* m_target;
        YXMLNode* m_other;
        YXMLNode* m_child;
        YXMLNode* m_match;
    };
    std::vector<Frame> stack;
    const auto begin = [&stack](YXMLNode* target, YXMLNode* source) {
        if (Bit16(YGlobalRandom::Step()))
            target->m_value = source->m_value;
        stack.push_back(Frame{target, source, target->m_firstChild, nullptr});
    };
    begin(this, &other);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.m_match != nullptr)
        {
            frame.m_match->Delete();
            frame.m_match = nullptr;
            frame.m_child = frame.m_child->m_next;
            continue;
        }
        if (frame.m_child == nullptr)
        {
            YXMLNode* const target = frame.m_target;
            YXMLNode* const source = frame.m_other;
            stack.pop_back();
            for (const YXMLNode* s = source->m_firstChild; s != nullptr; s = s->m_next)
                if (Bit16(YGlobalRandom::Step()))
                {
                    YXMLNode* added = new YXMLNode(target, s->m_name);
                    added->m_value = s->m_value;
                    added->AppendAttributeCopies(*s);
                }
            for (const YXMLAttribute* a = source->m_firstAttribute; a != nullptr; a = a->m_next)
                if (static_cast<uint32_t>(YGlobalRandom::Step() >> 16) % 3 == 0)
                    target->SetAttribute(a->m_key, a->m_value);
            continue;
        }
        YXMLNode* const child = frame.m_child;
        YXMLNode* const match = frame.m_other->FindSubItem(child->m_name);
        if (match == nullptr)
        {
            frame.m_child = child->m_next;
            continue;
        }
        const uint32_t d = static_cast<uint32_t>(YGlobalRandom::Step() >> 16) & 7;
        YXMLNode* next = nullptr;
        bool nested = false;
        if (d == 0)
            next = child->m_next;
        else if (d == 1)
        {
            child->CopyFrom(*match);
            next = child->m_next;
        }
        else if (d == 2 && child->m_next != nullptr && NameEquals(child->m_next->m_name, child->m_name))
        {
            if (Bit16(YGlobalRandom::Step()))
            {
                next = child->m_next;
                child->Delete();
            }
            else
            {
                YXMLNode* added = new YXMLNode(frame.m_target, child->m_name);
                added->CopyFrom(*match);
                next = child->m_next;
            }
        }
        else if (recursive)
            nested = true;
        else
            next = child->m_next;
        if (nested)
        {
            frame.m_match = match;
            begin(child, match); // may move the stack: frame is not used after this
            continue;
        }
        match->Delete();
        frame.m_child = next;
    }
}

void YXMLNode::SortSubItemsByAttribute(const YString& attributeName)
{
    if (m_childCount < 2)
        return;
    // A stable sort by the folded texts orders exactly as repeated swaps of strictly greater
    // neighbours do, in n log n comparisons; each text is read once.
    const YXMLAttributeKey key(attributeName);
    struct Entry
    {
        YString m_text;
        YXMLNode* m_node;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(m_childCount));
    for (YXMLNode* child = m_firstChild; child != nullptr; child = child->m_next)
        entries.push_back(Entry{child->GetAttributeString(key, YString()), child});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return CompareNoCase(a.m_text, b.m_text) < 0; });
    YXMLNode* previous = nullptr;
    for (const Entry& entry : entries)
    {
        entry.m_node->m_previous = previous;
        if (previous != nullptr)
            previous->m_next = entry.m_node;
        else
            m_firstChild = entry.m_node;
        previous = entry.m_node;
    }
    previous->m_next = nullptr;
    m_lastChild = previous;
}

int32_t YXMLNode::CountMatchingSubItemsRecursive(YStringRef name, const YString& firstAttributeName,
                                                 const YString& secondAttributeName,
                                                 const YTextSearchFilter& filter) const
{
    const YXMLAttributeKey first(firstAttributeName);
    const YXMLAttributeKey second(secondAttributeName);
    int32_t count = 0;
    const YXMLNode* node = m_firstChild;
    while (node != nullptr)
    {
        if (NameEquals(node->m_name, name))
        {
            YString text = node->GetAttributeString(first, YString());
            text.Append(YString::FromLiteral(" "));
            text.Append(node->GetAttributeString(second, YString()));
            if (filter.Matches(text))
                ++count;
        }
        node = NextBelow(node);
    }
    return count;
}
