/*
 * Times the attribute look-ups of YXMLNode and its work on whole trees: building, copying, a
 * loading walk and a recursive search. The tree benchmarks share BuildTree, so their figures refer
 * to the same shape. Trees that are only read are built before the timed loop; building and
 * copying make a new root in each pass, so the destructor of that root is timed too. Rates count
 * look-ups or nodes, not bytes.
 */
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

// Attribute names of a typical module record.
std::vector<YString> AttributeNames(int count)
{
    std::vector<YString> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(("Parameter" + std::to_string(i)).c_str());
    return names;
}

// A 30-attribute node, looked up the way store operations do: a key kept per setting, then
// HasAttribute and GetAttribute. Reported per look-up, over all 30 keys.
void BM_HasGetAttribute30(benchmark::State& state)
{
    const std::vector<YString> names = AttributeNames(30);
    std::vector<YXMLAttributeKey> keys;
    YXMLNode node;
    for (int i = 0; i < 30; ++i)
    {
        // Keys are made here, outside the timing, so the loop below measures look-ups alone.
        keys.emplace_back(names[static_cast<size_t>(i)]);
        node.SetAttribute(keys.back(), YVariant(static_cast<double>(i) * 0.5));
    }
    double sum = 0.0;
    for (auto _ : state)
    {
        // HasAttribute leaves the attribute it found for GetAttribute, which takes no key, so the
        // two calls must stay paired in this order. Each pass adds 0.5 * (0 + ... + 29) = 217.5 to
        // the sum.
        for (const YXMLAttributeKey& key : keys)
            if (node.HasAttribute(key))
                sum += node.GetAttribute().GetDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_HasGetAttribute30);

// The same look-ups with keys of names that the node does not hold: the hash alone rejects them.
void BM_MissingAttribute30(benchmark::State& state)
{
    // The first 30 names go into the node and the last 30 only into the keys, so both groups share
    // one prefix and differ in their number.
    const std::vector<YString> names = AttributeNames(60);
    YXMLNode node;
    for (int i = 0; i < 30; ++i)
        node.SetAttribute(YXMLAttributeKey(names[static_cast<size_t>(i)]), YVariant(int32_t{i}));
    std::vector<YXMLAttributeKey> absent;
    for (int i = 30; i < 60; ++i)
        absent.emplace_back(names[static_cast<size_t>(i)]);
    for (auto _ : state)
    {
        int found = 0;
        for (const YXMLAttributeKey& key : absent)
            found += node.HasAttribute(key) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_MissingAttribute30);

// 100 modules of 100 parameter nodes with 3 attributes each: 10,101 nodes.
void BuildTree(YXMLNode& root)
{
    // Names and keys are made once per tree, so the cost of building does not include making them
    // anew for 10,100 nodes.
    const YString module = YString::FromLiteral("Module");
    const YString param = YString::FromLiteral("Param");
    const auto id = YXMLAttributeKey::FromLiteral("id");
    const auto value = YXMLAttributeKey::FromLiteral("value");
    const auto curve = YXMLAttributeKey::FromLiteral("curve");
    for (int m = 0; m < 100; ++m)
    {
        // The constructor links the new node under the given parent, so the pointer is needed only
        // to set attributes and to hang the parameters below it.
        YXMLNode* moduleNode = new YXMLNode(&root, module);
        moduleNode->SetAttribute(id, YVariant(int32_t{m}));
        for (int p = 0; p < 100; ++p)
        {
            YXMLNode* paramNode = new YXMLNode(moduleNode, param);
            paramNode->SetAttribute(id, YVariant(int32_t{p}));
            paramNode->SetAttribute(value, YVariant(p * 0.01));
            paramNode->SetAttribute(curve, YVariant(YString::FromLiteral("log")));
        }
    }
}

void BM_BuildTree10000(benchmark::State& state)
{
    for (auto _ : state)
    {
        YXMLNode root(nullptr, YString::FromLiteral("settings"));
        BuildTree(root);
        benchmark::DoNotOptimize(root.GetChildCount());
    }
    // The root counts as well: 1 + 100 modules + 10,000 parameters.
    state.SetItemsProcessed(state.iterations() * 10101);
}
BENCHMARK(BM_BuildTree10000)->Unit(benchmark::kMillisecond);

void BM_CopyTree10000(benchmark::State& state)
{
    YXMLNode source(nullptr, YString::FromLiteral("settings"));
    BuildTree(source);
    for (auto _ : state)
    {
        // The copy starts as an empty node in each pass, so no pass finds nodes left by the one
        // before.
        YXMLNode copy;
        copy.CopyFrom(source);
        benchmark::DoNotOptimize(copy.GetChildCount());
    }
    state.SetItemsProcessed(state.iterations() * 10101);
}
BENCHMARK(BM_CopyTree10000)->Unit(benchmark::kMillisecond);

// Loading walk over the whole tree: iterate the modules, read each parameter's three attributes.
void BM_LoadWalkTree10000(benchmark::State& state)
{
    YXMLNode root(nullptr, YString::FromLiteral("settings"));
    BuildTree(root);
    const YString param = YString::FromLiteral("Param");
    const auto id = YXMLAttributeKey::FromLiteral("id");
    const auto value = YXMLAttributeKey::FromLiteral("value");
    const auto curve = YXMLAttributeKey::FromLiteral("curve");
    for (auto _ : state)
    {
        double sum = 0.0;
        for (YXMLNode* m = root.GetFirstChild(); m != nullptr; m = m->GetNextSibling())
        {
            // The iterator starts before the first match: Next must succeed once before Current
            // may be used. It is made anew for each module because Start binds it to one parent
            // and one name.
            YXMLSubItemIterator it;
            it.Start(*m, param);
            while (it.Next())
            {
                YXMLNode* p = it.Current();
                // Each getter fits the type that BuildTree stored: an integer, a double and a
                // text. One module adds 4950 for the ids, 49.5 for the values and 300 for the
                // three-letter curves, so a pass sums to about 529,950.
                if (p->HasAttribute(id))
                    sum += p->GetAttribute().GetInt();
                if (p->HasAttribute(value))
                    sum += p->GetAttribute().GetDouble();
                if (p->HasAttribute(curve))
                    sum += p->GetAttribute().GetText().Length();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Only the parameter nodes are counted here, not the modules or the root.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LoadWalkTree10000)->Unit(benchmark::kMicrosecond);

void BM_RecursiveSearchTree10000(benchmark::State& state)
{
    YXMLNode root(nullptr, YString::FromLiteral("settings"));
    BuildTree(root);
    // The node becomes the last child of the last module, so a search in document order meets it
    // after all other nodes.
    new YXMLNode(root.GetLastChild(), YString::FromLiteral("Target"));
    // The case differs from that of the node's name, so a hit depends on names being compared
    // without regard to case.
    const YString target = YString::FromLiteral("target");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.HasSubItemRecursive(target));
    // The added node raises the count from 10,101 to 10,102.
    state.SetItemsProcessed(state.iterations() * 10102);
}
BENCHMARK(BM_RecursiveSearchTree10000)->Unit(benchmark::kMicrosecond);

} // namespace
