/*
 * Saves, loads and randomizes a YStepSequence over plain fields and compares the results with
 * expected numbers. The sequence holds pointers, so saving reads the test's fields and loading
 * writes straight into them. One StorePreset call serves both ways, the context's flag choosing
 * the direction. Passing no types stands for a sequence without a generator. The random test
 * recomputes the value draws from a set seed, so it depends on their exact number and order.
 */
#include "editor/generators/YStepSequence.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/xml/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{

/// A sequence with its own fields, as the envelope menu's step buffer or a generator holds them.
struct Fields
{
    int32_t count = 8;
    double values[32] = {};
    int32_t types[32] = {};
    int32_t quantization = 1;

    // The result points into this object, so the Fields must outlive it. Null types keep the
    // shapes out of saving and loading.
    YStepSequence Sequence(bool withTypes)
    {
        return YStepSequence{&count, values, withTypes ? types : nullptr, &quantization};
    }
};

bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YXMLAttributeKey(YString(key)));
}

double Number(YXMLNode& node, const char* key)
{
    // NAN equals no number, so a missing key fails the comparison instead of passing as 0.
    // GetAttribute takes no key and reads the one HasAttribute has just found, so the order
    // matters.
    return node.HasAttribute(YXMLAttributeKey(YString(key))) ? node.GetAttribute().GetDouble() : NAN;
}

void Load(Fields& fields, bool withTypes, const std::string& xml)
{
    YXMLNode node;
    ReadText(node, xml);
    YStepSequence sequence = fields.Sequence(withTypes);
    sequence.StorePreset(YStoreContext{0, &node});
}

TEST(StepSequence, SavingWritesEveryItemAndOnlyTheShapedTypesInUse)
{
    Fields f;
    f.count = 4;
    for (int i = 0; i < 32; ++i)
        f.values[i] = i / 40.0;
    f.types[1] = 5;
    f.types[3] = 36;
    f.types[6] = 2; // beyond the count
    YXMLNode node;
    f.Sequence(true).StorePreset(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(Number(node, "Count"), 4);
    EXPECT_FALSE(Has(node, "Quantization")) << "off is not written";
    for (int i = 0; i < 32; ++i)
        EXPECT_DOUBLE_EQ(Number(node, ("Item" + std::to_string(i)).c_str()), i / 40.0) << i;
    EXPECT_FALSE(Has(node, "Types0"));
    EXPECT_EQ(Number(node, "Types1"), 5);
    EXPECT_FALSE(Has(node, "Types2"));
    EXPECT_EQ(Number(node, "Types3"), 36);
    EXPECT_FALSE(Has(node, "Types6"));

    Fields back;
    // Differs from the default, so the 1 expected below can only come from loading.
    back.quantization = 7;
    YStepSequence sequence = back.Sequence(true);
    sequence.StorePreset(YStoreContext{0, &node});
    EXPECT_EQ(back.count, 4);
    EXPECT_EQ(back.quantization, 1) << "no key loads off";
    for (int i = 0; i < 32; ++i)
        EXPECT_DOUBLE_EQ(back.values[i], i / 40.0);
    EXPECT_EQ(back.types[1], 5);
    EXPECT_EQ(back.types[3], 36);

    YXMLNode plain;
    f.quantization = 3;
    f.Sequence(false).StorePreset(YStoreContext{YStoreContext::kSave, &plain});
    EXPECT_EQ(Number(plain, "Quantization"), 3);
    EXPECT_FALSE(Has(plain, "Types1")) << "types only with a generator";
}

TEST(StepSequence, LoadedNumbersAreHeldToTheirRanges)
{
    const struct
    {
        const char* xml;
        int32_t count, quantization, type0, type1;
    } cases[] = {
        {"<p Count=\"40\" Quantization=\"0\" Types0=\"37\" Types1=\"-3\"/>", 32, 1, 36, 0},
        {"<p Count=\"-5\" Quantization=\"1000\" Types0=\"2147483647\" Types1=\"12\"/>", 2, 100, 36, 12},
        {"<p Types0=\"4\"/>", 8, 1, 4, 0}, // no count: the count stays, absent types are plain
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        Fields f;
        // Not 0, so the last case shows that a missing Types1 is overwritten rather than skipped.
        f.types[1] = 9;
        Load(f, true, c.xml);
        EXPECT_EQ(f.count, c.count);
        EXPECT_EQ(f.quantization, c.quantization);
        EXPECT_EQ(f.types[0], c.type0);
        EXPECT_EQ(f.types[1], c.type1);
    }

    Fields f;
    f.values[3] = 0.7;
    // A decimal comma reads like a point, so "0,5" gives 0.5.
    Load(f, false, "<p Count=\"4\"><Item5 value=\"0,5\"/></p>");
    EXPECT_DOUBLE_EQ(f.values[5], 0.5) << "an item as a child element";
    EXPECT_EQ(f.values[3], 0) << "an absent item loads 0";

    Fields g;
    g.types[0] = 3;
    Load(g, false, "<p Types0=\"9\"/>");
    EXPECT_EQ(g.types[0], 3) << "without a generator the types are left alone";

    Fields h;
    EXPECT_THROW(Load(h, false, "<p><Item2/></p>"), YException);
}

TEST(StepSequence, RandomValuesAndShapesFollowTheSharedGenerator)
{
    for (int32_t q : {1, 2, 3, 5})
    {
        SCOPED_TRACE(q);
        Fields f;
        f.count = 32;
        f.quantization = q;
        f.values[0] = 0.25;
        const uint64_t seed = 0x123456789ABull;
        YGlobalRandom::SetState(seed);
        f.Sequence(false).RandomizeValues();
        // The expected draws: a 48-bit state is multiplied, 11 is added, and bits 16 to 47 form
        // the number. The all-ones number counts as 0, so u stays below 1.
        uint64_t s = seed;
        for (int i = 0; i < 32; ++i)
        {
            s = (s * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
            const uint32_t x = static_cast<uint32_t>(s >> 16);
            const double u = x == 0xFFFFFFFFu ? 0.0 : x / 4294967295.0;
            double expected = static_cast<float>(2 * u - 1);
            // From 2 up, u picks one of q evenly spaced levels from -1 to 1. With q = 3 and u =
            // 0.6, 0.6 * 2 = 1.2 rounds to 1, and 1 * 2 / 2 - 1 = 0. The float casts matter, since
            // the comparison is nearly exact.
            if (q >= 2)
                expected = static_cast<float>(static_cast<float>(std::nearbyint(u * (q - 1)) * 2.0 / (q - 1)) - 1.0f);
            EXPECT_DOUBLE_EQ(f.values[i], expected) << i;
            if (q >= 2)
            {
                // Undoes the scaling: for q = 5 the value 0.5 gives 1.5 * 4 / 2 = level 3.
                const double level = (f.values[i] + 1) * (q - 1) / 2;
                EXPECT_NEAR(level, std::round(level), 1e-6) << "one of the " << q << " levels";
            }
        }
        EXPECT_EQ(YGlobalRandom::State(), s) << "one draw per step";
    }

    Fields f;
    f.count = 20;
    for (int i = 0; i < 32; ++i)
        f.values[i] = i / 100.0;
    f.types[25] = 7;
    std::set<int32_t> seen;
    // 20 runs over 20 steps give 400 types, about 11 for each of the 37.
    for (int run = 0; run < 20; ++run)
    {
        f.Sequence(true).RandomizeShapes();
        for (int i = 0; i < 20; ++i)
        {
            ASSERT_GE(f.types[i], 0);
            ASSERT_LE(f.types[i], 36);
            seen.insert(f.types[i]);
        }
    }
    EXPECT_EQ(seen.size(), 37u) << "every type comes up";
    EXPECT_EQ(f.types[25], 7) << "steps beyond the count keep their types";
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(f.values[i], i / 100.0) << "values stay";
}

} // namespace
