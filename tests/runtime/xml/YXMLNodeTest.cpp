/*
 * Checks YXMLNode as an in-memory tree: lookup of attributes and children, copying and clearing,
 * iteration, raw value bytes and very deep nesting. Nodes made with a parent are linked behind
 * that parent's existing children and belong to the tree, so the tests never delete them through
 * the raw pointer. The Has calls leave their match in the node and the Get calls without arguments
 * hand it out again, which makes the order of these calls part of what is checked. Errors are
 * compared by their exact text.
 */
#include "runtime/xml/YXMLNode.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLRecursiveIterator.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

YString T(const char16_t* text)
{
    return YString(text);
}

// Returns the fixed text "no exception" when f returns normally, so a missing throw shows up as a
// failed text comparison. Each UTF-16 unit is cut to one char, which is exact for the ASCII
// messages expected here.
template <typename F> std::string MessageOf(F&& f)
{
    try
    {
        f();
    }
    catch (const YException& e)
    {
        std::string text;
        for (char16_t c : e.Message().ToStdU16())
            text.push_back(static_cast<char>(c));
        return text;
    }
    return "no exception";
}

// Follows the sibling chain of the direct children, so one comparison checks their number, names
// and order together.
std::vector<std::u16string> Names(const YXMLNode& node)
{
    std::vector<std::u16string> names;
    for (const YXMLNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        names.push_back(c->GetName().ToStdU16());
    return names;
}

} // namespace

TEST(YXMLNodeTest, HasThenGetProtocol)
{
    YXMLNode node(nullptr, T(u"Band"));
    const auto gain = YXMLAttributeKey::FromLiteral("Gain");
    const auto freq = YXMLAttributeKey::FromLiteral("Freq");
    node.SetAttribute(gain, YVariant(1.5));
    EXPECT_FALSE(node.HasAttribute(freq));
    // The failed lookup of Freq just before has left nothing to hand out, although the node does
    // own an attribute.
    EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }),
              "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    ASSERT_TRUE(node.HasAttribute(gain));
    EXPECT_EQ(node.GetAttribute().GetDouble(), 1.5);
    EXPECT_EQ(node.GetAttribute().GetDouble(), 1.5) << "a second get returns the same value";
    // The removed attribute is the cached one. The cache must be emptied with it, or GetAttribute
    // would reach an entry that no longer exists.
    node.RemoveAttribute(gain);
    EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }),
              "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");

    EXPECT_FALSE(node.HasSubItem(T(u"Curve")));
    EXPECT_EQ(MessageOf([&] { node.GetSubItem(); }),
              "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    YXMLNode* curve = node.GetOrAddSubItem(T(u"Curve"));
    ASSERT_TRUE(node.HasSubItem(T(u"curve")));
    EXPECT_EQ(node.GetSubItem(), curve);
    // The child is deleted through its own pointer, yet the parent has to forget it as well.
    curve->Delete();
    EXPECT_EQ(MessageOf([&] { node.GetSubItem(); }),
              "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
}

TEST(YXMLNodeTest, AttributeKeysIgnoreCaseAndAccents)
{
    YXMLNode node;
    node.SetAttribute(YXMLAttributeKey(T(u"Width")), YVariant(int32_t{3}));
    EXPECT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("width")));

    // The stored key has upper case CAF and the literal has lower case, but both end in the same
    // U+00E9. The byte E9 in the literal stands for that character, so hash and lookup agree.
    node.SetAttribute(YXMLAttributeKey(T(u"CAF\u00e9")), YVariant(int32_t{1}));
    const auto literal = YXMLAttributeKey::FromLiteral("Caf\xe9");
    const YXMLAttributeKey wide(T(u"Caf\u00e9"));
    EXPECT_EQ(literal.Hash(), wide.Hash());
    ASSERT_TRUE(node.HasAttribute(literal));
    EXPECT_EQ(node.GetAttribute().GetInt(), 1);

    // Here the accented letter itself is upper case, U+00C9. It is not lowered to U+00E9, so the
    // hashes differ and the lookup misses.
    YXMLNode upper;
    upper.SetAttribute(YXMLAttributeKey(T(u"CAF\u00c9")), YVariant(int32_t{1}));
    EXPECT_FALSE(upper.HasAttribute(literal)) << "only A-Z are lowered for the hash";
}

TEST(YXMLNodeTest, SetAttributeKeepsPositionOrAppends)
{
    YXMLNode node;
    node.SetAttribute(YXMLAttributeKey::FromLiteral("a"), YVariant(int32_t{1}));
    node.SetAttribute(YXMLAttributeKey::FromLiteral("b"), YVariant(int32_t{2}));
    // "A" meets the existing "a": the value is replaced in place, the first spelling of the key
    // stays and the count remains 2.
    node.SetAttribute(YXMLAttributeKey::FromLiteral("A"), YVariant(YString(u"x")));
    ASSERT_EQ(node.GetAttributeCount(), 2);
    EXPECT_EQ(node.GetFirstAttribute()->m_key.Text(), "a");
    EXPECT_EQ(node.GetFirstAttribute()->m_value.GetString(), "x");
    // The stored integer comes back as text. The fallback is used when the attribute is absent, as
    // for "c".
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("b"), T(u"none")), "2");
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("c"), T(u"none")), "none");
    EXPECT_EQ(MessageOf([&] { node.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("Mode")); }),
              "Could not find required attribute (Mode).");
    EXPECT_EQ(node.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("B")).GetInt(), 2);
}

TEST(YXMLNodeTest, SubItemsByNameAttributeAndValue)
{
    YXMLNode root(nullptr, T(u"root"));
    YXMLNode* first = new YXMLNode(&root, T(u"Item"));
    YXMLNode* second = new YXMLNode(&root, T(u"item"));
    new YXMLNode(&root, T(u"Other"));
    // Two children match when case is ignored, and the first in child order wins.
    EXPECT_EQ(root.FindSubItem(T(u"ITEM")), first);
    EXPECT_EQ(root.GetRequiredSubItem(T(u"other"))->GetName(), "Other");
    EXPECT_EQ(MessageOf([&] { root.GetRequiredSubItem(T(u"Missing")); }), "Could not find required subitem (Missing).");

    second->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(int32_t{7}));
    second->Value() = YVariant(YString(u"\u00e9t\u00e9"));
    // Matches across types as well as case: the attribute holds the integer 7, the search passes
    // the string "7".
    YXMLNode* found = root.FindSubItemByAttribute(T(u"item"), T(u"ID"), YVariant(YString(u"7")));
    EXPECT_EQ(found, second);
    EXPECT_EQ(found->GetAttribute().GetInt(), 7) << "the matched attribute is cached";
    // Value search ignores accents but not case, so "ete" finds the accented value and "ETE" does
    // not.
    EXPECT_EQ(root.FindSubItemByValue(T(u"item"), T(u"ete")), second);
    EXPECT_EQ(root.FindSubItemByValue(T(u"item"), T(u"ETE")), nullptr);

    // No Item has the id 8 yet, so a fourth child is created and given the attribute. The same
    // call below finds that child instead of adding a fifth.
    YXMLNode* added = root.GetOrAddSubItemByAttribute(T(u"Item"), T(u"id"), YVariant(int32_t{8}));
    EXPECT_EQ(root.GetChildCount(), 4);
    EXPECT_EQ(added->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("id")).GetInt(), 8);
    EXPECT_EQ(root.GetOrAddSubItemByAttribute(T(u"Item"), T(u"id"), YVariant(int32_t{8})), added);

    root.RemoveSubItems(T(u"item"));
    EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"Other"}));
    // Removing the added Item took away the last child, so the last pointer has to move back to
    // Other.
    EXPECT_EQ(root.GetLastChild(), root.GetFirstChild());
    root.RemoveAllSubItems();
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetFirstChild(), nullptr);
}

TEST(YXMLNodeTest, RecursiveSearchAndCount)
{
    YXMLNode root(nullptr, T(u"x"));
    YXMLNode* a = new YXMLNode(&root, T(u"a"));
    // The tree is x(a(b(x)), x). The root bears the searched name too, which shows whether the
    // search counts its starting node.
    YXMLNode* deep = new YXMLNode(new YXMLNode(a, T(u"b")), T(u"x"));
    YXMLNode* later = new YXMLNode(&root, T(u"x"));
    ASSERT_TRUE(root.HasSubItemRecursive(T(u"X")));
    EXPECT_EQ(root.GetSubItem(), deep) << "the first child's subtree comes first";
    EXPECT_EQ(a->GetSubItem(), deep) << "the path down keeps the found node";
    EXPECT_EQ(root.CountSubItemsRecursive(T(u"x")), 2) << "the node itself is not counted";
    EXPECT_FALSE(root.HasSubItemRecursive(T(u"none")));

    ASSERT_TRUE(root.HasSubItemRecursive(T(u"x")));
    // The root has cached a node three levels down that dies with this subtree. Clearing the cache
    // of the direct parent alone would leave the root with a dangling pointer.
    a->Delete();
    EXPECT_THROW(root.GetSubItem(), YException) << "a deleted subtree leaves no cache behind";
    ASSERT_TRUE(root.HasSubItemRecursive(T(u"x")));
    EXPECT_EQ(root.GetSubItem(), later);
}

TEST(YXMLNodeTest, ClearKeepsTheNameCopyReplacesIt)
{
    YXMLNode root(nullptr, T(u"settings"));
    root.SetDocumentFlags(YXMLNode::kPresetDocument);
    root.Value() = YVariant(int32_t{1});
    root.SetAttribute(YXMLAttributeKey::FromLiteral("v"), YVariant(int32_t{2}));
    new YXMLNode(&root, T(u"child"));
    root.Clear();
    EXPECT_EQ(root.GetName(), "settings");
    EXPECT_TRUE(root.Value().IsEmpty());
    EXPECT_EQ(root.GetAttributeCount(), 0);
    EXPECT_EQ(root.GetChildCount(), 0);
    EXPECT_EQ(root.GetDocumentFlags(), 0);

    YXMLNode source(nullptr, T(u"source"));
    source.Value() = YVariant(YString(u"value"));
    source.SetAttribute(YXMLAttributeKey::FromLiteral("k"), YVariant(2.5));
    YXMLNode* c = new YXMLNode(&source, T(u"c"));
    new YXMLNode(new YXMLNode(c, T(u"d")), T(u"e"));
    new YXMLNode(&source, T(u"f"));
    root.CopyFrom(source);
    EXPECT_EQ(root.GetName(), "source");
    EXPECT_EQ(root.Value().GetString(), "value");
    EXPECT_EQ(root.GetAttributeString(YXMLAttributeKey::FromLiteral("k"), YString()), "2.5");
    EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"c", u"f"}));
    EXPECT_EQ(root.GetFirstChild()->GetParent(), &root);
    EXPECT_EQ(root.CountSubItemsRecursive(T(u"e")), 1);
    EXPECT_NE(root.GetFirstChild(), c);

    // The attribute k exists already, so it is overwritten and the count stays 1, while children
    // are appended without any merging by name.
    root.AddFrom(source);
    EXPECT_EQ(root.GetAttributeCount(), 1);
    EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"c", u"f", u"c", u"f"}));
    // Source and target are the same list. Following it while appending would never end, so the
    // copy has to stop at the four children present at the start.
    root.AddFrom(root);
    EXPECT_EQ(root.GetChildCount(), 8) << "adding a tree to itself copies it once";
    // The source lies inside the target, so it must be copied before the old children are freed.
    root.CopyFrom(*root.GetFirstChild());
    EXPECT_EQ(root.GetName(), "c");
    EXPECT_EQ(root.CountSubItemsRecursive(T(u"e")), 1);
}

TEST(YXMLNodeTest, Iterators)
{
    YXMLNode node;
    const char16_t* names[] = {u"a", u"b", u"A", u"c", u"resource", u"Resources", u"re"};
    for (const char16_t* n : names)
        new YXMLNode(&node, T(n));
    YXMLSubItemIterator it;
    it.Start(node, T(u"a"));
    std::vector<YXMLNode*> seen;
    while (it.Next())
        seen.push_back(it.Current());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], node.GetFirstChild());
    EXPECT_EQ(seen[1]->GetName(), "A");
    EXPECT_FALSE(it.Next());

    // The same iterator can be started again. "re" is shorter than the prefix and does not match.
    it.Start(node, T(u"res"));
    std::vector<std::u16string> prefixed;
    while (it.NextWithPrefix())
        prefixed.push_back(it.Current()->GetName().ToStdU16());
    EXPECT_EQ(prefixed, (std::vector<std::u16string>{u"resource", u"Resources"}));

    YXMLNode root(nullptr, T(u"root"));
    new YXMLNode(new YXMLNode(&root, T(u"x")), T(u"y"));
    new YXMLNode(&root, T(u"z"));
    // The walk is pre-order and includes its starting node: a node comes first, then its subtree,
    // then its next sibling.
    YXMLRecursiveIterator walk;
    walk.Start(root);
    std::vector<std::u16string> order;
    while (walk.Next())
        order.push_back(walk.Current()->GetName().ToStdU16());
    EXPECT_EQ(order, (std::vector<std::u16string>{u"root", u"x", u"y", u"z"}));
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.Current(), nullptr);
}

TEST(YXMLNodeTest, ValueBytes)
{
    YXMLNode node;
    const char ten[] = "0123456789";
    node.SetValueData(ten, 0, false);
    EXPECT_EQ(node.Value().GetType(), YVariantType::String);
    node.SetValueData(ten, 10, false);
    uint8_t buffer[16];
    for (int32_t mode : {1, 2})
    {
        std::memset(buffer, 0xAA, sizeof buffer);
        EXPECT_EQ(node.GetValueData(buffer, 16, false, mode), 10);
        EXPECT_EQ(std::memcmp(buffer, ten, 10), 0);
        // Index 12 lies behind the 10 copied bytes: mode 1 leaves the filler there, mode 2 zeroes
        // the rest of the buffer.
        EXPECT_EQ(buffer[12], mode == 1 ? 0xAA : 0);
    }
    // Mode 0 refuses a value shorter than the buffer. A buffer of 4 is filled from the 10 bytes
    // and reports 4.
    EXPECT_EQ(MessageOf([&] { node.GetValueData(buffer, 16, false, 0); }), "Value doesn't have correct format.");
    EXPECT_EQ(node.GetValueData(buffer, 4, false, 0), 4);

    node.SetValueData(ten, 10, true);
    YMemoryStream stream;
    node.WriteValueToStream(stream, true);
    EXPECT_EQ(stream.GetSize(), 10);
    // The stream is left at its start, ready to be read.
    EXPECT_EQ(stream.GetPosition(), 0);

    node.Value() = YVariant(int32_t{3});
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(node.GetValueData(buffer, 16, false, 2), 0) << "a number is no buffer: zeroed";
    EXPECT_EQ(buffer[0], 0);
    EXPECT_THROW(node.GetValueData(buffer, 16, false, 0), YException);
}

TEST(YXMLNodeTest, StoreContextReadsTheRootFlags)
{
    YXMLNode root(nullptr, T(u"Brenvaticasettings"));
    root.SetDocumentFlags(YXMLNode::kPresetDocument);
    const YStoreContext context{YStoreContext::kSave, &root};
    YXMLNode* child = root.GetOrAddSubItem(T(u"Module"));
    const YStoreContext nested = context.Nested(child);
    EXPECT_TRUE(nested.IsSaving());
    // The nested context points at the child, but the flags still come from the root.
    EXPECT_EQ(nested.DocumentFlags(), YXMLNode::kPresetDocument);
}

TEST(YXMLNodeTest, DeepTreesAreFreedWithoutRecursion)
{
    YXMLNode root;
    YXMLNode* node = &root;
    // At this depth one stack frame per level would overflow the stack, so copying, counting and
    // the release of both trees at the end of the test must all work iteratively.
    for (int i = 0; i < 200000; ++i)
        node = new YXMLNode(node, T(u"n"));
    YXMLNode copy;
    copy.CopyFrom(root);
    EXPECT_EQ(copy.CountSubItemsRecursive(T(u"n")), 200000);
}
