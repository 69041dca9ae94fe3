/*
 * Implements a tree of named nodes, each with a value, an ordered attribute chain and an ordered
 * chain of children that it owns. Nodes and attributes come from two process-wide pools. Links are
 * changed by a few private helpers that keep the first and last pointers and the counts in step,
 * and copying, searching and destruction walk those links without recursing by depth. The Has...
 * tests leave their result in a cache on the node for the matching Get... call, so whatever
 * removes an attribute or a subtree must also clear the caches that point to it.
 */
#include "runtime/xml/YXMLNode.h"

#include "foundation/containers/YRecordPool.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YStream.h"

#include <cstring>
#include <limits>
#include <utility>

namespace
{

constexpr std::size_t kPoolChunkBytes = std::size_t{1} << 20;

using YXMLNodePool = YRecordPool<YXMLNode, kPoolChunkBytes>;
using YNodePool = YRecordPool<YXMLAttribute, kPoolChunkBytes>;

// The pools live until the process ends (never destroyed), so a node held by a static object can
// still be returned while the process shuts down.
YXMLNodePool& NodePool()
{
    static YXMLNodePool* const pool = new YXMLNodePool();
    return *pool;
}

YNodePool& AttributePool()
{
    static YNodePool* const pool = new YNodePool();
    return *pool;
}

} // namespace

// The requested size is ignored: a slot holds exactly one attribute record, so a larger derived
// type must not be allocated this way.
void* YXMLAttribute::operator new(std::size_t)
{
    return AttributePool().Allocate();
}

void YXMLAttribute::operator delete(void* storage) noexcept
{
    AttributePool().Free(storage);
}

void* YXMLNode::Allocate(std::size_t)
{
    return NodePool().Allocate();
}

void YXMLNode::Free(void* storage) noexcept
{
    NodePool().Free(storage);
}

bool YXMLNode::NameEquals(YStringRef a, YStringRef b) noexcept
{
    // Folding maps one character to one character, so texts of different lengths never match.
    return a.Length() == b.Length() && CompareNoCase(a, b) == 0;
}

// A node given a parent is linked in as its last child and from then on destroyed by it; without a
// parent it belongs to the caller.
YXMLNode::YXMLNode(YXMLNode* parent, const YString& name) : m_name(name)
{
    if (parent != nullptr)
        parent->AppendChild(this);
}

// Does not unlink the node from its parent or clear the caches above it, so a linked node has to
// go through UnlinkChild() first, as in Delete() and RemoveSubItems().
YXMLNode::~YXMLNode()
{
    DestroyAttributes();
    YXMLNode* children = m_firstChild;
    m_firstChild = m_lastChild = nullptr;
    m_childCount = 0;
    if (children != nullptr)
        DestroyDetached(children);
}

void YXMLNode::DestroyDetached(YXMLNode* first) noexcept
{
    // Destroys a chain of siblings (linked through their next pointers) and all their descendants
    // without recursion: each node's children are spliced into the chain before the node goes, so
    // deep documents cannot exhaust the stack.
    YXMLNode* work = first;
    while (work != nullptr)
    {
        YXMLNode* node = work;
        // For a chain A, B where A has the children a1 and a2, the chain left after A is a1, a2,
        // B. The next pointer is read first because the splice needs it behind a2.
        work = node->m_next;
        if (node->m_firstChild != nullptr)
        {
            node->m_lastChild->m_next = work;
            work = node->m_firstChild;
            // With its child pointers emptied, the node's destructor finds nothing below it and
            // does not start a nested run of this function.
            node->m_firstChild = node->m_lastChild = nullptr;
            node->m_childCount = 0;
        }
        delete node;
    }
}

void YXMLNode::DestroyAttributes() noexcept
{
    YXMLAttribute* a = m_firstAttribute;
    while (a != nullptr)
    {
        YXMLAttribute* next = a->m_next;
        delete a;
        a = next;
    }
    m_firstAttribute = m_lastAttribute = nullptr;
    m_attributeCount = 0;
    m_cachedAttribute = nullptr;
}

// The child must not be linked anywhere: its old links are overwritten without telling a former
// parent.
void YXMLNode::AppendChild(YXMLNode* child) noexcept
{
    child->m_parent = this;
    child->m_next = nullptr;
    child->m_previous = m_lastChild;
    if (m_lastChild != nullptr)
        m_lastChild->m_next = child;
    else
        m_firstChild = child;
    m_lastChild = child;
    ++m_childCount;
}

// The child must belong to this node. It is not destroyed; whoever calls this has to link it
// elsewhere or delete it.
void YXMLNode::UnlinkChild(YXMLNode* child) noexcept
{
    ForgetCachedNodesBelow(child, true);
    if (child->m_previous != nullptr)
        child->m_previous->m_next = child->m_next;
    else
        m_firstChild = child->m_next;
    if (child->m_next != nullptr)
        child->m_next->m_previous = child->m_previous;
    else
        m_lastChild = child->m_previous;
    child->m_previous = child->m_next = child->m_parent = nullptr;
    --m_childCount;
}

void YXMLNode::MoveTo(YXMLNode& newParent)
{
    // Moving a node into itself or its own subtree would close a cycle, so the call does nothing.
    // Moving it to its present parent puts it last.
    if (newParent.IsWithin(*this))
        return;
    if (m_parent != nullptr)
        m_parent->UnlinkChild(this);
    newParent.AppendChild(this);
}

// The target index counts the children without the moved one. With A, B, C, D, from 0 and to 2,
// unlinking leaves B, C, D; the node at 2 is D, so the result is B, C, A, D and A ends up at index
// 2. A target of 0 or less means the front, one beyond the end the back, and an invalid source
// index changes nothing.
void YXMLNode::MoveSubItem(int32_t from, int32_t to)
{
    if (from == to || m_childCount < 2 || from < 0 || from >= m_childCount)
        return;
    YXMLNode* moved = m_firstChild;
    for (int32_t i = 0; i < from; ++i)
        moved = moved->m_next;
    UnlinkChild(moved);
    YXMLNode* before = nullptr;
    if (to <= 0)
        before = m_firstChild;
    else if (to < m_childCount)
    {
        before = m_firstChild;
        for (int32_t i = 0; i < to; ++i)
            before = before->m_next;
    }
    if (before == nullptr)
    {
        AppendChild(moved);
        return;
    }
    moved->m_parent = this;
    moved->m_next = before;
    moved->m_previous = before->m_previous;
    if (before->m_previous != nullptr)
        before->m_previous->m_next = moved;
    else
        m_firstChild = moved;
    before->m_previous = moved;
    // Makes up for the decrement in UnlinkChild(); the early return above gets the same from
    // AppendChild().
    ++m_childCount;
}

// A node counts as within itself.
bool YXMLNode::IsWithin(const YXMLNode& top) const noexcept
{
    for (const YXMLNode* p = this; p != nullptr; p = p->m_parent)
        if (p == &top)
            return true;
    return false;
}

void YXMLNode::ForgetCachedNodesBelow(const YXMLNode* top, bool includeTop) noexcept
{
    // A recursive sub-item test leaves the found node in the cache of every node on the path down
    // to it, so removing a subtree must clear such caches on this node and all its ancestors.
    for (YXMLNode* a = this; a != nullptr; a = a->m_parent)
    {
        const YXMLNode* cached = a->m_cachedSubItem;
        if (cached == nullptr)
            continue;
        // When only the children go, top survives, so a cache that holds top itself stays valid;
        // testing the parent of the cached node keeps it while catching everything deeper.
        const YXMLNode* from = includeTop ? cached : cached->m_parent;
        if (from != nullptr && from->IsWithin(*top))
            a->m_cachedSubItem = nullptr;
    }
}

// A node without a parent is left alone, since its creator owns it. Otherwise the object is gone
// on return.
void YXMLNode::Delete()
{
    if (m_parent == nullptr)
        return;
    m_parent->UnlinkChild(this);
    delete this;
}

void YXMLNode::DeleteSubItems()
{
    if (m_firstChild == nullptr)
        return;
    // Has to run before the children are destroyed, because the test climbs from the cached nodes
    // through their parent links.
    ForgetCachedNodesBelow(this, false);
    YXMLNode* children = m_firstChild;
    m_firstChild = m_lastChild = nullptr;
    m_childCount = 0;
    DestroyDetached(children);
}

// The name and the place in the parent are kept.
void YXMLNode::Clear()
{
    m_value.SetEmptyString();
    DestroyAttributes();
    DeleteSubItems();
    m_cachedSubItem = nullptr;
    m_documentFlags = 0;
}

YXMLNode* YXMLNode::CopyShallow(const YXMLNode& source, YXMLNode* parent)
{
    // The copy is linked under its parent before it is filled, so if copying the value or an
    // attribute throws, the parent already owns it. Caches and document flags are not copied.
    YXMLNode* copy = new YXMLNode(parent, source.m_name);
    copy->m_value = source.m_value;
    copy->AppendAttributeCopies(source);
    return copy;
}

// This node must not lie within the source, or the walk would meet its own copies. Existing
// children stay, and the copies follow them.
void YXMLNode::CopyChildrenFrom(const YXMLNode& source)
{
    // Pre-order walk of the source below it, with target the node that receives the copy of s;
    // the parent links lead back up, so no stack is needed.
    const YXMLNode* s = source.m_firstChild;
    YXMLNode* target = this;
    while (s != nullptr)
    {
        YXMLNode* copy = CopyShallow(*s, target);
        if (s->m_firstChild != nullptr)
        {
            target = copy;
            s = s->m_firstChild;
            continue;
        }
        // Source and target climb together. For children A (with child A1) and B, after A1 the
        // walk returns to A while target returns to this node, and then B is copied there.
        while (s->m_next == nullptr)
        {
            s = s->m_parent;
            // Tested before target climbs, so target never rises above this node.
            if (s == &source)
                return;
            target = target->m_parent;
        }
        s = s->m_next;
    }
}

void YXMLNode::CopyFrom(const YXMLNode& source)
{
    if (&source == this)
        return;
    if (source.IsWithin(*this))
    {
        // Clearing this node would destroy the source: copy it aside first.
        YXMLNode aside;
        aside.CopyFrom(source);
        // The aside tree has no link to this one, so the nested call takes the direct path and the
        // recursion ends there.
        CopyFrom(aside);
        return;
    }
    Clear();
    m_name = source.m_name;
    m_value = source.m_value;
    AppendAttributeCopies(source);
    CopyChildrenFrom(source);
}

// Merges instead of replacing: an attribute with a known key gets the new value, children are
// appended even when their names already exist, and this node's name and value stay. Adding a node
// with two children to itself leaves it with four.
void YXMLNode::AddFrom(const YXMLNode& source)
{
    if (IsWithin(source))
    {
        // The copies would land inside the tree being copied and be copied again: copy it aside.
        YXMLNode aside;
        aside.CopyFrom(source);
        AddFrom(aside);
        return;
    }
    for (const YXMLAttribute* a = source.m_firstAttribute; a != nullptr; a = a->m_next)
        SetAttribute(a->m_key, a->m_value);
    CopyChildrenFrom(source);
}

const YXMLNode& YXMLNode::GetRoot() const noexcept
{
    const YXMLNode* node = this;
    while (node->m_parent != nullptr)
        node = node->m_parent;
    return *node;
}

YXMLAttribute* YXMLNode::FindAttribute(const YXMLAttributeKey& key) const noexcept
{
    // Comparing the hashes first spares most text comparisons; equal hashes still need the full
    // comparison.
    const uint32_t hash = key.Hash();
    for (YXMLAttribute* a = m_firstAttribute; a != nullptr; a = a->m_next)
        if (a->m_key.Hash() == hash && a->m_key.Compare(key) == 0)
            return a;
    // Documents saved before names kept their blanks in the binary form may hold such a name
    // without them, so a key written with one is found again under that form.
    const YShortString& text = key.Text();
    // A key "Low cut" that is not found as written is tried again as "Lowcut". An exact match
    // wins, because the first loop has already returned it.
    bool blank = false;
    for (int32_t i = 0; i < text.Length() && !blank; ++i)
        blank = text[i] == u' ';
    if (!blank)
        return nullptr;
    // Building the compact key may throw, and an exception leaving this noexcept function would
    // end the process.
    try
    {
        YString compact(text);
        compact.RemoveWhitespace();
        const YXMLAttributeKey compactKey(compact);
        for (YXMLAttribute* a = m_firstAttribute; a != nullptr; a = a->m_next)
            if (a->m_key.Hash() == compactKey.Hash() && a->m_key.Compare(compactKey) == 0)
                return a;
    }
    catch (...)
    {
        // Without memory for the compact name there is nothing more to look for.
    }
    return nullptr;
}

// Does not look for an existing key; callers that need unique names search first. The record is
// linked only after key and value are both copied, so a failure leaves the node unchanged.
YXMLAttribute* YXMLNode::AppendAttribute(const YXMLAttributeKey& key, const YVariant& value)
{
    YXMLAttribute* record = new YXMLAttribute();
    try
    {
        record->m_key = key;
        record->m_value = value;
    }
    catch (...)
    {
        delete record;
        throw;
    }
    record->m_previous = m_lastAttribute;
    if (m_lastAttribute != nullptr)
        m_lastAttribute->m_next = record;
    else
        m_firstAttribute = record;
    m_lastAttribute = record;
    ++m_attributeCount;
    return record;
}

void YXMLNode::AppendAttributeCopies(const YXMLNode& source)
{
    // Appending without a search keeps the order and any duplicate names of the source, and avoids
    // a lookup for each attribute.
    for (const YXMLAttribute* a = source.m_firstAttribute; a != nullptr; a = a->m_next)
        AppendAttribute(a->m_key, a->m_value);
}

YVariant& YXMLNode::SetAttribute(const YXMLAttributeKey& key, const YVariant& value)
{
    if (YXMLAttribute* a = FindAttribute(key))
    {
        // When the attribute was found under its name without blanks, just the value changes and
        // the stored key keeps that form.
        a->m_value = value;
        return a->m_value;
    }
    return AppendAttribute(key, value)->m_value;
}

// Overwrites the cache on every call, so a failed test also makes a later GetAttribute() throw
// instead of returning an earlier find.
bool YXMLNode::HasAttribute(const YXMLAttributeKey& key) noexcept
{
    m_cachedAttribute = FindAttribute(key);
    return m_cachedAttribute != nullptr;
}

YVariant& YXMLNode::GetAttribute()
{
    if (m_cachedAttribute == nullptr)
        throw YException("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    return m_cachedAttribute->m_value;
}

YVariant& YXMLNode::GetRequiredAttribute(const YXMLAttributeKey& key)
{
    if (YXMLAttribute* a = FindAttribute(key))
        return a->m_value;
    throw YException(YString(), YFormatter(YString::FromLiteral("Could not find required attribute ({0}).")).Arg(key.Text()),
                     YException::kGeneral);
}

YString YXMLNode::GetAttributeString(const YXMLAttributeKey& key, const YString& defaultText) const
{
    if (const YXMLAttribute* a = FindAttribute(key))
        return a->m_value.GetString();
    return defaultText;
}

// Removes the first match only; a duplicate of the same name further along stays.
void YXMLNode::RemoveAttribute(const YXMLAttributeKey& key)
{
    YXMLAttribute* a = FindAttribute(key);
    if (a == nullptr)
        return;
    if (a->m_previous != nullptr)
        a->m_previous->m_next = a->m_next;
    else
        m_firstAttribute = a->m_next;
    if (a->m_next != nullptr)
        a->m_next->m_previous = a->m_previous;
    else
        m_lastAttribute = a->m_previous;
    --m_attributeCount;
    // The cache must not keep pointing to a record that goes back to the pool.
    if (m_cachedAttribute == a)
        m_cachedAttribute = nullptr;
    delete a;
}

// Looks at direct children only and stores the result, found or not, for GetSubItem().
bool YXMLNode::HasSubItem(YStringRef name) noexcept
{
    m_cachedSubItem = FindSubItem(name);
    return m_cachedSubItem != nullptr;
}

// The node passed in must lie below this one, since the climb stops only on reaching it. Stopping
// there also keeps the walk from running on into this node's own siblings.
const YXMLNode* YXMLNode::NextBelow(const YXMLNode* node) const noexcept
{
    // Pre-order: the first child, else the next sibling of the node or of its nearest ancestor
    // below this one that has one.
    if (node->m_firstChild != nullptr)
        return node->m_firstChild;
    while (node->m_next == nullptr)
    {
        node = node->m_parent;
        if (node == this)
            return nullptr;
    }
    return node->m_next;
}

YXMLNode* YXMLNode::NextBelow(YXMLNode* node) noexcept
{
    return const_cast<YXMLNode*>(std::as_const(*this).NextBelow(node));
}

bool YXMLNode::HasSubItemRecursive(YStringRef name) noexcept
{
    // Depth-first pre-order without recursion. Every node whose own search would have run (each
    // visited node that does not match) gets an empty cache; when a match is found, the nodes on the
    // path from it up to this one get it as their cache.
    m_cachedSubItem = nullptr;
    YXMLNode* node = m_firstChild;
    while (node != nullptr)
    {
        if (NameEquals(node->m_name, name))
        {
            // If this node holds A and A holds the match B, both get B as their cache, so
            // GetSubItem() works on A as well. Other nodes visited on the way keep the empty
            // cache.
            for (YXMLNode* up = node->m_parent; up != this; up = up->m_parent)
                up->m_cachedSubItem = node;
            m_cachedSubItem = node;
            return true;
        }
        node->m_cachedSubItem = nullptr;
        node = NextBelow(node);
    }
    return false;
}

YXMLNode* YXMLNode::GetSubItem()
{
    if (m_cachedSubItem == nullptr)
        throw YException("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    return m_cachedSubItem;
}

YXMLNode* YXMLNode::FindSubItem(YStringRef name) const noexcept
{
    for (YXMLNode* child = m_firstChild; child != nullptr; child = child->m_next)
        if (NameEquals(child->m_name, name))
            return child;
    return nullptr;
}

// A new child is added last and owned by this node, so the returned pointer must not be deleted
// while it is linked.
YXMLNode* YXMLNode::GetOrAddSubItem(const YString& name)
{
    if (YXMLNode* child = FindSubItem(name))
        return child;
    return new YXMLNode(this, name);
}

YXMLNode* YXMLNode::GetRequiredSubItem(YStringRef name) const
{
    if (YXMLNode* child = FindSubItem(name))
        return child;
    throw YException(YString(), YFormatter(YString::FromLiteral("Could not find required subitem ({0}).")).Arg(name),
                     YException::kGeneral);
}

YXMLNode* YXMLNode::FindSubItemByAttribute(YStringRef name, const YString& attributeName, const YVariant& value)
{
    const YXMLAttributeKey key(attributeName);
    for (YXMLNode* child = m_firstChild; child != nullptr; child = child->m_next)
    {
        if (!NameEquals(child->m_name, name))
            continue;
        // HasAttribute() has to come first, as it fills the cache read next to it. It also means
        // that GetAttribute() on the returned child gives the matching value at once.
        if (child->HasAttribute(key) && child->m_cachedAttribute->m_value.Compare(value) == 0)
            return child;
    }
    return nullptr;
}

YXMLNode* YXMLNode::GetOrAddSubItemByAttribute(const YString& name, const YString& attributeName,
                                               const YVariant& value)
{
    if (YXMLNode* child = FindSubItemByAttribute(name, attributeName, value))
        return child;
    YXMLNode* child = new YXMLNode(this, name);
    child->SetAttribute(YXMLAttributeKey(attributeName), value);
    return child;
}

YXMLNode* YXMLNode::FindSubItemByValue(YStringRef name, const YString& text) const
{
    const YVariant wanted(text);
    for (YXMLNode* child = m_firstChild; child != nullptr; child = child->m_next)
        if (NameEquals(child->m_name, name) && child->m_value.Compare(wanted) == 0)
            return child;
    return nullptr;
}

void YXMLNode::RemoveSubItems(YStringRef name)
{
    YXMLNode* child = m_firstChild;
    while (child != nullptr)
    {
        // Read before unlinking, because UnlinkChild() sets the child's next pointer to null.
        YXMLNode* next = child->m_next;
        if (NameEquals(child->m_name, name))
        {
            UnlinkChild(child);
            delete child;
        }
        child = next;
    }
}

// Counts matches at every depth, including those below another match; this node itself is not
// counted.
int32_t YXMLNode::CountSubItemsRecursive(YStringRef name) const noexcept
{
    int32_t count = 0;
    const YXMLNode* node = m_firstChild;
    while (node != nullptr)
    {
        if (NameEquals(node->m_name, name))
            ++count;
        node = NextBelow(node);
    }
    return count;
}

// A length of 0 or less stores the empty string, and data is not touched then.
void YXMLNode::SetValueData(const void* data, int64_t length, bool compress)
{
    if (length > 0)
        m_value.SetBuffer(data, length, compress);
    else
        m_value.SetEmptyString();
}

void YXMLNode::WriteValueToStream(YStream& target, bool inflate) const
{
    // An empty value writes nothing and leaves the stream's position alone.
    if (m_value.IsEmpty())
        return;
    m_value.GetBuffer(target, inflate, true, std::numeric_limits<int64_t>::max());
    try
    {
        // Goes back to the start of the stream, not to where writing began, so the caller can read
        // from there.
        target.Seek(0, YStream::kSeekStart);
    }
    catch (const YException&)
    {
        // Streams that cannot go back keep their position; the bytes are written all the same.
    }
}

// The mode decides what happens when the value yields fewer bytes than asked for. With length 8
// and 5 bytes available, mode 0 copies the 5 and throws, mode 1 returns 5 and leaves the last 3
// bytes as they were, and any other mode returns 5 with those 3 set to zero.
int64_t YXMLNode::GetValueData(void* buffer, int32_t length, bool inflate, int32_t mode) const
{
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    const int32_t room = length > 0 ? length : 0;
    if (m_value.IsEmpty())
    {
        // An empty value is not an error even in mode 0, which leaves the buffer untouched; every
        // other mode, 1 included, clears all of it.
        if (room > 0 && mode != 0)
            std::memset(bytes, 0, static_cast<size_t>(room));
        return 0;
    }
    // The bytes are gathered in an owned stream and copied out, because a memory stream never
    // writes into bytes it borrows.
    YMemoryStream stream;
    int64_t n = 0;
    try
    {
        n = m_value.GetBuffer(stream, inflate, true, room);
    }
    catch (const YException&)
    {
        // Mode 0 passes a conversion failure on; the others turn it into a cleared buffer and a
        // count of 0.
        if (mode == 0)
            throw;
        if (room > 0)
            std::memset(bytes, 0, static_cast<size_t>(room));
        return 0;
    }
    // Keeps the copy within the caller's buffer whatever count was reported.
    if (n > room)
        n = room;
    if (n > 0)
        std::memcpy(bytes, stream.GetData(), static_cast<size_t>(n));
    if (n < room)
    {
        if (mode == 0)
            throw YException("Value doesn't have correct format.");
        if (mode != 1)
            std::memset(bytes + n, 0, static_cast<size_t>(room - n));
    }
    return n;
}

// Hands over name, value, attributes and children without copying any record. The source must be
// another node outside this one's subtree, because Clear() destroys everything below first.
// Document flags are reset here and not taken from the source.
void YXMLNode::TakeContentsFrom(YXMLNode& source) noexcept
{
    Clear();
    m_name = std::move(source.m_name);
    m_value = std::move(source.m_value);
    m_firstAttribute = std::exchange(source.m_firstAttribute, nullptr);
    m_lastAttribute = std::exchange(source.m_lastAttribute, nullptr);
    m_attributeCount = std::exchange(source.m_attributeCount, 0);
    m_firstChild = std::exchange(source.m_firstChild, nullptr);
    m_lastChild = std::exchange(source.m_lastChild, nullptr);
    m_childCount = std::exchange(source.m_childCount, 0);
    // Only the direct children name their parent as the source; deeper nodes point to parents that
    // moved along with them.
    for (YXMLNode* child = m_firstChild; child != nullptr; child = child->m_next)
        child->m_parent = this;
    // What these caches referred to now belongs to this node.
    source.m_cachedAttribute = nullptr;
    source.m_cachedSubItem = nullptr;
}
