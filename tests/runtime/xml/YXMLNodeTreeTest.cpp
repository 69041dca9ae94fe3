/*
 * Tests the tree operations of YXMLNode: comparing, sorting by an attribute, counting with a text
 * filter, and random mixing of two trees. Trees are built through Child and Set or parsed from
 * short texts, then an operation runs and its result is read back through sibling links and
 * attributes. The mixing tests depend on the global generator: SeedFor or a local search picks a
 * seed whose bits force known choices, and RandomStateGuard puts the old state back. ReferenceMix
 * replays the mixing rule from the same seed, so that result, leftovers and final generator state
 * can be compared.
 */
#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YTextSearchFilter.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/xml/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The constructor links the new node in as the last child of parent, so the returned pointer only
// serves further building and no test deletes it.
YXMLNode* Child(YXMLNode* parent, const char* name)
{
    return new YXMLNode(parent, YString(name));
}

void Set(YXMLNode* node, const char* key, const YVariant& value)
{
    node->SetAttribute(YXMLAttributeKey(YString(key)), value);
}

// Restores the global generator after a test that sets it.
class RandomStateGuard
{
public:
    RandomStateGuard() : m_old(YGlobalRandom::State()) {}
    ~RandomStateGuard() { YGlobalRandom::SetState(m_old); }

private:
    uint64_t m_old;
};

// The first seed from which the given sequence of steps reads the wanted bits.
uint64_t SeedFor(const std::vector<std::pair<uint64_t, uint64_t>>& masksAndValues)
{
    // There is no upper bound: bits that no seed can produce would loop forever, so keep the masks
    // small. For {{1, 0}, {7, 1}} the state must have bit 16 clear after the first step, and bits
    // 16 to 18 must read 1 after the second.
    for (uint64_t seed = 1;; ++seed)
    {
        uint64_t state = seed;
        bool fits = true;
        for (const auto& [mask, value] : masksAndValues)
        {
            state = YGlobalRandom::Advance(state);
            fits = fits && ((state >> 16) & mask) == value;
        }
        if (fits)
            return seed;
    }
}

// Lists direct children only, in sibling order, each as its name run together with its k
// attribute: BAND with k="theirs" gives "BANDtheirs", and a child without k gives the bare name.
std::vector<std::string> ChildNames(const YXMLNode& node)
{
    std::vector<std::string> names;
    for (const YXMLNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        names.push_back(Utf8(c->GetName()) + Utf8(c->GetAttributeString(YXMLAttributeKey::FromLiteral("k"), YString())));
    return names;
}

// ---- comparison ----

void BuildTree(YXMLNode& root)
{
    // The shape is a root with two attributes and two children: c, which has an attribute, a value
    // and the chain d, e below it, and the childless f as the last child.
    root.SetName(YString::FromLiteral("root"));
    Set(&root, "a", YVariant(int32_t{1}));
    Set(&root, "b", YVariant(YString("two")));
    YXMLNode* c = Child(&root, "c");
    Set(c, "x", YVariant(0.5));
    c->Value() = YVariant(YString("value"));
    Child(Child(c, "d"), "e");
    Child(&root, "f");
}

TEST(YXMLNodeTreeTest, ACopyComparesEqualAndAnyDifferenceDoesNot)
{
    YXMLNode a;
    BuildTree(a);
    YXMLNode b;
    b.CopyFrom(a);
    EXPECT_EQ(a.Compare(b), 0);
    EXPECT_EQ(b.Compare(a), 0);

    // One spot of b is changed at a time, and CopyFrom puts b back to the state of a before the
    // next spot, so no check can pass because of an earlier change.
    Set(b.GetFirstChild(), "x", YVariant(0.75));
    EXPECT_NE(a.Compare(b), 0);
    b.CopyFrom(a);
    b.GetFirstChild()->GetFirstChild()->GetFirstChild()->SetName(YString::FromLiteral("E"));
    EXPECT_EQ(a.Compare(b), 0) << "names compare ignoring case";
    b.GetFirstChild()->GetFirstChild()->GetFirstChild()->SetName(YString::FromLiteral("g"));
    EXPECT_NE(a.Compare(b), 0);
    b.CopyFrom(a);
    Child(b.GetLastChild(), "extra");
    EXPECT_EQ(a.Compare(b), 1);
    b.CopyFrom(a);
    Set(&b, "z", YVariant(int32_t{0}));
    EXPECT_EQ(a.Compare(b), 1);
    b.CopyFrom(a);
    b.GetFirstChild()->Value() = YVariant(YString("other"));
    EXPECT_NE(a.Compare(b), 0);
}

TEST(YXMLNodeTreeTest, AttributeOrderDoesNotMatterAndValuesCompareAcrossTypes)
{
    YXMLNode a;
    a.SetName(YString::FromLiteral("n"));
    Set(&a, "p", YVariant(int32_t{5}));
    Set(&a, "q", YVariant(0.25));
    YXMLNode b;
    b.SetName(YString::FromLiteral("N"));
    // The same pairs in the other order and held as texts: the integer 5 must equal "5" and 0.25
    // must equal "0.25".
    Set(&b, "q", YVariant(YString("0.25")));
    Set(&b, "p", YVariant(YString("5")));
    EXPECT_EQ(a.Compare(b), 0);
    Set(&b, "p", YVariant(YString("6")));
    EXPECT_NE(a.Compare(b), 0);
    YXMLNode c;
    c.SetName(YString::FromLiteral("n"));
    Set(&c, "p", YVariant(int32_t{5}));
    Set(&c, "r", YVariant(0.25));
    // Both nodes hold two attributes, so the counts agree and only looking for q in c, or r in a,
    // shows the difference.
    EXPECT_EQ(a.Compare(c), 1) << "an attribute that the other lacks";
}

TEST(YXMLNodeTreeTest, AKeyHeldTwicePairsItsOccurrencesInOrder)
{
    // A parsed document may hold a key more than once: it equals itself and what it saves to.
    YXMLNode a;
    ReadText(a, R"(<n k="1" j="x" k="2"/>)");
    ASSERT_EQ(a.GetAttributeCount(), 3);
    EXPECT_EQ(a.Compare(a), 0);
    YMemoryStream saved;
    a.Save(saved, true);
    YXMLNode reloaded;
    saved.Seek(0, YStream::kSeekStart);
    reloaded.Load(saved);
    EXPECT_EQ(a.Compare(reloaded), 0);

    // The two k values must agree in their order, wherever j stands. Both directions are asked
    // because a lookup that stopped at the first k would miss the third case from one side: both
    // k="1" of b would match the first k of a, and the k="2" of a would go unnoticed.
    const struct
    {
        const char* text;
        bool equal;
    } cases[] = {
        {R"(<n j="x" k="1" k="2"/>)", true},
        {R"(<n k="2" j="x" k="1"/>)", false},
        {R"(<n k="1" j="x" k="1"/>)", false},
        {R"(<n k="1" j="x" j="2"/>)", false},
    };
    for (const auto& c : cases)
    {
        YXMLNode b;
        ReadText(b, c.text);
        EXPECT_EQ(a.Compare(b) == 0, c.equal) << c.text;
        EXPECT_EQ(b.Compare(a) == 0, c.equal) << c.text;
    }
}

TEST(YXMLNodeTreeTest, DeepTreesCompareWithoutRecursion)
{
    YXMLNode a;
    a.SetName(YString::FromLiteral("n"));
    YXMLNode* node = &a;
    // One stack frame per level would risk running out of stack at this depth. CopyFrom has to
    // cope with it as well as Compare.
    for (int i = 0; i < 200000; ++i)
        node = Child(node, "n");
    YXMLNode b;
    b.CopyFrom(a);
    EXPECT_EQ(a.Compare(b), 0);
}

// ---- sorting ----

TEST(YXMLNodeTreeTest, SortingIsStableAndIgnoresCaseAndAccents)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("list"));
    const char16_t* texts[] = {u"b", u"A", u"a", nullptr, u"\u00E1"};
    for (int i = 0; i < 5; ++i)
    {
        YXMLNode* item = Child(&root, "item");
        if (texts[i] != nullptr)
            Set(item, "k", YVariant(YString(std::u16string_view(texts[i]))));
        // Records the place before sorting, which the order check reads back.
        Set(item, "i", YVariant(int32_t{i}));
    }
    root.SortSubItemsByAttribute(YString::FromLiteral("k"));
    std::vector<int32_t> order;
    for (const YXMLNode* c = root.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        order.push_back(static_cast<int32_t>(c->GetAttributeString(YXMLAttributeKey::FromLiteral("i"), YString()).ToDouble()));
    // The item without k (3) comes first, then "A", "a" and the accented one (1, 2, 4), which
    // count as equal and keep their old order, then "b" (0).
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 2, 4, 0}));
    // The links agree in both directions.
    EXPECT_EQ(root.GetFirstChild()->GetPreviousSibling(), nullptr);
    EXPECT_EQ(root.GetLastChild()->GetNextSibling(), nullptr);
    // A sort that relinked only the next pointers would fail this walk from the back.
    int32_t backwards = 0;
    for (const YXMLNode* c = root.GetLastChild(); c != nullptr; c = c->GetPreviousSibling())
        ++backwards;
    EXPECT_EQ(backwards, 5);
    EXPECT_EQ(root.GetChildCount(), 5);

    YXMLNode single;
    Child(&single, "only");
    single.SortSubItemsByAttribute(YString::FromLiteral("k"));
    EXPECT_EQ(single.GetFirstChild(), single.GetLastChild());
}

// ---- counting ----

TEST(YXMLNodeTreeTest, CountingWithAFilterLooksAtBothAttributesAtAnyDepth)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("presets"));
    YXMLNode* loud = Child(&root, "Preset");
    Set(loud, "Name", YVariant(YString("Loud Bass")));
    YXMLNode* soft = Child(&root, "Preset");
    Set(soft, "Name", YVariant(YString("Soft")));
    Set(soft, "Category", YVariant(YString("Pad")));
    YXMLNode* folder = Child(&root, "Folder");
    YXMLNode* nested = Child(folder, "preset");
    Set(nested, "Category", YVariant(YString("loud")));
    Child(nested, "Preset");

    const YString name = YString::FromLiteral("Preset");
    const YString first = YString::FromLiteral("Name");
    const YString second = YString::FromLiteral("Category");
    YTextSearchFilter filter;
    // A filter that has parsed nothing accepts all: loud, soft, nested, and the Preset inside
    // nested that has neither attribute. Names match ignoring case, so "preset" counts; Folder
    // does not count itself but is searched.
    EXPECT_EQ(root.CountMatchingSubItemsRecursive(name, first, second, filter), 4);
    filter.Parse(YString::FromLiteral("Loud"));
    // loud matches through its Name and nested through its Category.
    EXPECT_EQ(root.CountMatchingSubItemsRecursive(name, first, second, filter), 2);
    filter.Parse(YString::FromLiteral("Bass "));
    EXPECT_EQ(root.CountMatchingSubItemsRecursive(name, first, second, filter), 1) << "the search text ends in a blank";
    // Both words are required, but different attributes may supply them: "Soft" is the Name and
    // "Pad" the Category.
    filter.Parse(YString::FromLiteral("soft&pad"));
    EXPECT_EQ(root.CountMatchingSubItemsRecursive(name, first, second, filter), 1);
    filter.Parse(YString::FromLiteral("nothing|soft"));
    EXPECT_EQ(root.CountMatchingSubItemsRecursive(name, first, second, filter), 1);
}

// ---- random mixing ----

TEST(YXMLNodeTreeTest, AMatchedChildCanBecomeADeepCopyOfItsNamesake)
{
    // Declared first, so the old state also comes back when a failed ASSERT leaves the test early.
    RandomStateGuard guard;
    YXMLNode mine;
    mine.SetName(YString::FromLiteral("s"));
    Set(Child(&mine, "band"), "k", YVariant(YString("mine")));
    YXMLNode other;
    other.SetName(YString::FromLiteral("s"));
    YXMLNode* theirs = Child(&other, "BAND");
    Set(theirs, "k", YVariant(YString("theirs")));
    Child(theirs, "inner")->Value() = YVariant(int32_t{7});
    // Steps: the value (bit 16 clear), the child (d = 1); nothing is left in other, no attribute.
    YGlobalRandom::SetState(SeedFor({{1, 0}, {7, 1}}));
    // band and BAND pair up ignoring case. With d = 1 the child becomes a full copy of its match,
    // name and subtree included, and the match is deleted, so two forced steps settle the whole
    // run.
    mine.RandomMix(other, true);
    ASSERT_EQ(mine.GetChildCount(), 1);
    const YXMLNode* band = mine.GetFirstChild();
    EXPECT_EQ(band->GetName(), "BAND");
    EXPECT_EQ(ChildNames(mine), std::vector<std::string>{"BANDtheirs"});
    ASSERT_EQ(band->GetChildCount(), 1);
    EXPECT_EQ(band->GetFirstChild()->Value().GetInt(), 7);
    EXPECT_EQ(other.GetChildCount(), 0) << "the matched child is consumed";
}

TEST(YXMLNodeTreeTest, UnmatchedChildrenOfTheOtherTreeArriveWithoutTheirChildren)
{
    RandomStateGuard guard;
    YXMLNode mine;
    mine.SetName(YString::FromLiteral("s"));
    YXMLNode other;
    other.SetName(YString::FromLiteral("s"));
    other.Value() = YVariant(YString("their value"));
    YXMLNode* extra = Child(&other, "extra");
    Set(extra, "k", YVariant(YString("e")));
    extra->Value() = YVariant(int32_t{3});
    Child(extra, "grandchild");
    Set(&other, "attribute", YVariant(int32_t{9}));
    // Steps: the value (taken), the unmatched child (taken), the attribute (divisible by 3).
    const uint64_t seed = [] {
        // SeedFor compares masked bits and cannot express a remainder, hence this search. mine has
        // no children, so the second step already belongs to extra.
        for (uint64_t s = 1;; ++s)
        {
            const uint64_t a = YGlobalRandom::Advance(s);
            const uint64_t b = YGlobalRandom::Advance(a);
            const uint64_t c = YGlobalRandom::Advance(b);
            if (((a >> 16) & 1) && ((b >> 16) & 1) && static_cast<uint32_t>(c >> 16) % 3 == 0)
                return s;
        }
    }();
    YGlobalRandom::SetState(seed);
    mine.RandomMix(other, true);
    EXPECT_EQ(Utf8(mine.Value().GetString()), "their value");
    ASSERT_EQ(mine.GetChildCount(), 1);
    EXPECT_EQ(ChildNames(mine), std::vector<std::string>{"extrae"});
    EXPECT_EQ(mine.GetFirstChild()->Value().GetInt(), 3);
    EXPECT_EQ(mine.GetFirstChild()->GetChildCount(), 0);
    EXPECT_EQ(mine.GetAttributeString(YXMLAttributeKey::FromLiteral("attribute"), YString()), "9");
    EXPECT_EQ(other.GetChildCount(), 1) << "unmatched children stay in the other tree";
}

// The mixing rule written recursively over the public operations, to check the mixer step by step.
void ReferenceMix(YXMLNode& target, YXMLNode& other, bool recursive)
{
    // Choices are drawn in a fixed order: the value, the matched children of target, the leftover
    // children of other, then its attributes. A draw added, dropped or moved shifts all later
    // choices, so the order is part of the rule.
    const auto step = [] { return YGlobalRandom::Step(); };
    if ((step() >> 16) & 1)
        target.Value() = other.Value();
    YXMLNode* child = target.GetFirstChild();
    while (child != nullptr)
    {
        // A child without a match costs no step.
        YXMLNode* match = other.FindSubItem(child->GetName());
        if (match == nullptr)
        {
            child = child->GetNextSibling();
            continue;
        }
        // d runs from 0 to 7: 0 leaves the child as it is, 1 copies the match over it, and 2 with
        // a like-named next sibling deletes or duplicates. The rest, including 2 without such a
        // sibling, mixes the pair if recursive is set.
        const uint64_t d = (step() >> 16) & 7;
        // Read now because the child may be deleted below. A duplicate is appended to the end of
        // target, so this walk reaches it later and may pair it with a further match.
        YXMLNode* next = child->GetNextSibling();
        if (d == 1)
            child->CopyFrom(*match);
        else if (d == 2 && next != nullptr && YXMLNode::NameEquals(next->GetName(), child->GetName()))
        {
            if ((step() >> 16) & 1)
                child->Delete();
            else
                (new YXMLNode(&target, child->GetName()))->CopyFrom(*match);
        }
        else if (d >= 2 && recursive)
            ReferenceMix(*child, *match, true);
        // The match is used up whatever d was, even 0. Otherwise it would pair again with the next
        // child of that name, or turn up among the leftovers.
        match->Delete();
        child = next;
    }
    // Each leftover costs one step, taken or not.
    for (const YXMLNode* s = other.GetFirstChild(); s != nullptr; s = s->GetNextSibling())
        if ((step() >> 16) & 1)
        {
            YXMLNode* added = new YXMLNode(&target, s->GetName());
            added->Value() = s->Value();
            for (const YXMLAttribute* a = s->GetFirstAttribute(); a != nullptr; a = a->m_next)
                added->SetAttribute(a->m_key, a->m_value);
        }
    for (const YXMLAttribute* a = other.GetFirstAttribute(); a != nullptr; a = a->m_next)
        if (static_cast<uint32_t>(step() >> 16) % 3 == 0)
            target.SetAttribute(a->m_key, a->m_value);
}

// A small tree of repeated names, so that every branch of the mixer is met.
void BuildRandomTree(YXMLNode& node, uint64_t& state, int depth)
{
    // The state is passed by reference through the whole recursion, so each subtree continues the
    // sequence instead of repeating its parent's numbers.
    const auto next = [&state] {
        state = YGlobalRandom::Advance(state);
        return static_cast<uint32_t>(state >> 20);
    };
    node.Value() = YVariant(int32_t(next() % 5));
    const uint32_t attributes = next() % 3;
    for (uint32_t i = 0; i < attributes; ++i)
        Set(&node, i == 0 ? "p" : "q", YVariant(int32_t(next() % 100)));
    // Leaves still get a value and attributes. Starting from depth 3, a tree has at most four
    // levels.
    if (depth == 0)
        return;
    const uint32_t children = next() % 5;
    // Listing "a" twice makes like-named neighbours more common, and the d = 2 branch of
    // ReferenceMix needs them.
    const char* names[] = {"a", "b", "a", "c"};
    for (uint32_t i = 0; i < children; ++i)
        BuildRandomTree(*Child(&node, names[next() % 4]), state, depth - 1);
}

TEST(YXMLNodeTreeTest, MixingFollowsTheStepsOfTheRecursiveRule)
{
    RandomStateGuard guard;
    for (uint64_t seed = 1; seed <= 300; ++seed)
    {
        uint64_t shape = seed * 7919;
        YXMLNode mine;
        mine.SetName(YString::FromLiteral("s"));
        BuildRandomTree(mine, shape, 3);
        YXMLNode theirs;
        theirs.SetName(YString::FromLiteral("s"));
        // shape carries on from where building mine left it, so the two trees come from different
        // parts of one sequence.
        BuildRandomTree(theirs, shape, 3);

        // Mixing changes both trees, so the copies must be taken before either mixer runs.
        YXMLNode expected;
        expected.CopyFrom(mine);
        YXMLNode expectedOther;
        expectedOther.CopyFrom(theirs);
        const bool recursive = seed % 4 != 0;
        YGlobalRandom::SetState(seed * 104729);
        ReferenceMix(expected, expectedOther, recursive);
        // Comparing the final state catches an extra or missing draw even when the resulting trees
        // happen to agree.
        const uint64_t after = YGlobalRandom::State();

        YGlobalRandom::SetState(seed * 104729);
        mine.RandomMix(theirs, recursive);
        EXPECT_EQ(YGlobalRandom::State(), after) << seed;
        EXPECT_EQ(mine.Compare(expected), 0) << seed;
        EXPECT_EQ(theirs.Compare(expectedOther), 0) << seed;
    }
}

} // namespace
