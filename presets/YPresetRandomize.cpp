/*
 * Builds a random preset by mixing stored ones and offers it to the owner. Randomize picks a
 * randomizer folder, then one of its sub-folders by weight if it has some, collects the presets
 * there, expands one as the base of the mix and merges others into it. Both weighted draws go
 * through WeightedChoice, with 100 as the weight of an entry that has none. The current name and
 * path are cleared even if the owner refuses the mix.
 */
#include "presets/YPresetManager.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YTextCompare.h"
#include "presets/YPresetable.h"

#include <algorithm>
#include <cmath>

namespace
{
const YHashedName kName = YHashedName::FromLiteral("Name");

// Looks at direct children only; null when none matches.
YXMLNode* FindFolder(YXMLNode& parent, const char* name)
{
    for (YXMLNode* child = parent.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (YXMLNode::NameEquals(child->GetName(), YString("Directory")) &&
            CompareNoCase(child->GetAttributeString(kName, YString()), YString(name)) == 0)
            return child;
    }
    return nullptr;
}

int32_t IntAttribute(YXMLNode& node, const YHashedName& key, int32_t fallback)
{
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // two calls must stay together.
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

// The candidate whose running total of weights first reaches r, r drawn below the sum (or the sum
// itself when the weights add up to nothing).
template <typename Weight> size_t WeightedChoice(size_t count, Weight weight)
{
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += weight(i);
    // With weights 100 and 100 and r at 150, the running total goes 100, 200 and index 1 is
    // returned; if all weights are 0, r is 0 and index 0 is taken. count must not be 0, which the
    // callers check.
    const int64_t r = sum > 0 ? static_cast<int64_t>(YGlobalRandom::Next() % static_cast<uint64_t>(sum)) : sum;
    int64_t running = 0;
    for (size_t i = 0; i < count; ++i)
    {
        running += weight(i);
        if (running >= r)
            return i;
    }
    return count - 1;
}
} // namespace

int32_t YPresetManager::Randomize()
{
    if (!IsActive())
        return 0;
    LoadPresets();

    YXMLNode* randomizer = FindFolder(m_document, "Randomizer");
    bool multi = false;
    // One random bit decides between the two folders when both exist; if the second is missing,
    // the first stays chosen.
    if (randomizer == nullptr || (YGlobalRandom::Step() >> 16 & 1) != 0)
    {
        if (YXMLNode* folder = FindFolder(m_document, "Randomizer Multi"))
        {
            randomizer = folder;
            multi = true;
        }
    }
    YString weightText("Probability");
    weightText.Append(m_weightSuffix);
    const YHashedName weightKey(weightText);

    bool postProcess = true;
    if (randomizer != nullptr)
    {
        std::vector<YXMLNode*> folders;
        for (YXMLNode* child = randomizer->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        {
            if (YXMLNode::NameEquals(child->GetName(), YString("Directory")))
                folders.push_back(child);
        }
        if (!folders.empty())
        {
            randomizer = folders[WeightedChoice(folders.size(),
                                                [&](size_t i) { return IntAttribute(*folders[i], weightKey, 100); })];
            postProcess = IntAttribute(*randomizer, YHashedName::FromLiteral("AllowPostProcessing"), 1) != 0;
        }
    }

    YXMLNode& base = randomizer != nullptr ? *randomizer : m_document;
    std::vector<YXMLNode*> list;
    CollectPresets(base, list, false);
    const int32_t n = static_cast<int32_t>(list.size());
    bool taken = true;
    if (n >= 2)
    {
        size_t first = 0;
        // The first preset alone decides the method: if it has no weight, the draw is uniform over
        // all n.
        if (list[0]->HasAttribute(weightKey))
            first = WeightedChoice(list.size(), [&](size_t i) { return IntAttribute(*list[i], weightKey, 100); });
        else
            first = YGlobalRandom::Next() % static_cast<uint32_t>(n);
        YXMLNode mixed;
        ExpandPreset(*list[first], mixed);
        // Removing each used entry keeps it from being drawn again for a merge.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(first));

        int32_t merges = 0;
        if (IntAttribute(base, YHashedName::FromLiteral("Merge"), 1) != 0)
        {
            const int32_t m = static_cast<int32_t>(list.size());
            // m counts the presets left after the first. For m = 10 the multi folder gives max(5,
            // 3) = 5 merges; otherwise 10 to the power 0.4, about 2.5, gives 2. An Iterations
            // value is used as it is, and the loop below ends early when the list runs out.
            if (base.HasAttribute(YHashedName::FromLiteral("Iterations")))
                merges = base.GetAttribute().GetInt();
            else if (multi)
                merges = std::max(std::min(m / 2, 8), std::min(m, 3));
            else
                merges = std::clamp(static_cast<int32_t>(std::pow(static_cast<double>(m), 0.4)), 1, 7);
        }
        for (int32_t i = 0; i < merges && !list.empty(); ++i)
        {
            const size_t pick = YGlobalRandom::Next() % static_cast<uint32_t>(list.size());
            YXMLNode other;
            ExpandPreset(*list[pick], other);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
            mixed.RandomMix(other, true);
            CopySharedAttributes(other, mixed);
        }
        CopySharedAttributes(base, mixed);
        YXMLNode* active = mixed.GetOrAddSubItem(YString("ActivePreset"));
        active->SetAttribute(YHashedName::FromLiteral("Edit"), YVariant(int8_t{1}));
        // A failure of the owner while loading counts as taken: the mix was offered; a refusal not.
        if (m_owner == nullptr)
            taken = false;
        else
        {
            // The pass flag is set just for this call; catching the exception lets the flags be
            // restored and the display update and events below still run.
            mixed.SetDocumentFlags(static_cast<uint8_t>(YXMLNode::kPresetDocument | YXMLNode::kRandomizerPass));
            try
            {
                taken = m_owner->LoadPreset(mixed);
            }
            catch (const YException&)
            {
                taken = true;
            }
            mixed.SetDocumentFlags(YXMLNode::kPresetDocument);
        }
    }

    m_currentName = YString();
    m_currentPath = YString();
    UpdatePresetDisplay();
    if (postProcess && m_owner != nullptr)
        m_owner->PostProcessPreset();
    YPresetEventArgs args;
    args.manager = this;
    OnRandomized.ExecuteImmediately(args);
    // A refusal, or having no owner for the mix, ends here with 0 after OnRandomized has fired;
    // the loaded event is then left out.
    if (!taken)
        return 0;
    FirePresetLoaded();
    return multi ? n * n : n;
}
