/*
 * Stores and randomizes a step sequence directly in its owner's fields through the pointers of
 * YStepSequence. Nothing here tells the owner of a change, so the caller has to apply it and
 * notify. count, values and quantization must be set before a call; types may be null.
 */
#include "editor/generators/YStepSequence.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/text/YString.h"
#include "runtime/xml/YStoreFields.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace YStoreFields;

namespace
{

/// A unit draw in [0, 1): the full 32-bit draw reads as 0.
double UnitOf(uint32_t x)
{
    return x == 0xFFFFFFFFu ? 0.0 : x / 4294967295.0;
}

} // namespace

void YStepSequence::StorePreset(const YStoreContext& context)
{
    const bool saving = context.IsSaving();
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey countKey = YXMLAttributeKey::FromLiteral("Count");
    // On loading, the current count doubles as the default, and a preset without the key leaves it
    // alone.
    if (saving)
        node.SetAttribute(countKey, YVariant(*count));
    else if (node.HasAttribute(countKey))
        StoreInt(context, countKey, *count, *count);
    *count = std::clamp(*count, kMinSteps, kMaxSteps);

    StoreInt(context, YXMLAttributeKey::FromLiteral("Quantization"), *quantization, 1);
    *quantization = std::clamp(*quantization, 1, kMaxQuantization);

    if (saving)
    {
        // Every item is written, whatever its value, so that a preset holds the whole sequence.
        for (int32_t i = 0; i < kMaxSteps; ++i)
        {
            const YString name(("Item" + std::to_string(i)).c_str());
            node.SetAttribute(YXMLAttributeKey(name), YVariant(values[i]));
        }
    }
    else
        StoreDoubleArray(context, values, kMaxSteps, "Item", 0, 0.0);

    if (types != nullptr)
    {
        // Uses the count settled above, so the count has to be loaded and clamped first.
        StoreIntArray(context, types, *count, "Types", 0, 0);
        if (!saving)
            for (int32_t i = 0; i < kMaxSteps; ++i)
                types[i] = std::clamp(types[i], 0, kMaxType);
    }
}

void YStepSequence::RandomizeValues()
{
    const int32_t q = *quantization;
    for (int32_t i = 0; i < *count; ++i)
    {
        const double u = UnitOf(YGlobalRandom::Next());
        if (q < 2)
            values[i] = static_cast<float>(2.0 * u - 1.0);
        else
        {
            // With q = 5 and u = 0.6, u * 4 = 2.4 rounds to k = 2, and 2 * 2 * 0.25 - 1 gives
            // level 0. The two end levels each catch half as wide a range of u as the inner ones.
            const double k = std::nearbyint(u * (q - 1));
            values[i] = static_cast<float>(static_cast<float>(k * 2.0 * (1.0 / (q - 1))) + -1.0f);
        }
    }
}

void YStepSequence::RandomizeShapes()
{
    if (types == nullptr)
        return;
    // The modulus is 37, so the result is always a valid type from 0 to 36.
    for (int32_t i = 0; i < *count; ++i)
        types[i] = static_cast<int32_t>(YGlobalRandom::Next() % (kMaxType + 1));
}
