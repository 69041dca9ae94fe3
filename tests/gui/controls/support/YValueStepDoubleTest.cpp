/*
 * Builds stepped double values from "value" elements through the shared type registry and checks
 * that every number put into them ends on a multiple of the step. Numbers come in as typed text,
 * as the described start value and as a normalised position. The grid is applied first and the
 * range after it, so the expected results depend on both.
 */
#include "gui/controls/support/YValueStepDouble.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

/// A "stepdouble" value built from its description element, as a value control gets it.
std::unique_ptr<YValueStepDouble> Create(std::vector<std::pair<const char*, const char*>> attributes)
{
    YXMLNode element(nullptr, YString("value"));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("type"), YVariant(YString("stepdouble")));
    for (const auto& [key, text] : attributes)
        element.SetAttribute(YXMLAttributeKey::FromLiteral(key), YVariant(YString(text)));
    // The registry hands out a base-class owner. Ownership is released before the derived pointer
    // is wrapped, so exactly one owner deletes the object.
    std::unique_ptr<YValue> value = YGuiTypeRegistry::EnsureShared().CreateValue(element);
    auto* stepped = dynamic_cast<YValueStepDouble*>(value.get());
    EXPECT_NE(stepped, nullptr);
    value.release();
    return std::unique_ptr<YValueStepDouble>(stepped);
}

struct Case
{
    // Null leaves the attribute out, so the value keeps its default step.
    const char* step;
    const char* text;
    double expected;
};

} // namespace

// With the default step, 0.125 gives floor(12.5 + 0.5) = 13, so 0.13. With step 0.25, 0.62 gives
// floor(2.48 + 0.5) = 2, so 0.5. The steps 0, -1, nan and 1e-320 all act like a missing step.
TEST(YValueStepDoubleTest, TypedNumbersLandOnTheNearestMultipleOfTheStepWithinTheRange)
{
    // floor(v / s + 0.5) x s, then the range 0..1.
    const Case cases[] = {
        {nullptr, "0.12345", 0.12}, {nullptr, "0.125", 0.13}, {nullptr, "1.004", 1.0},  {nullptr, "-0.3", 0.0},
        {"0.25", "0.9", 1.0},       {"0.25", "0.1", 0.0},     {"0.25", "0.375", 0.5},   {"0.25", "0.62", 0.5},
        {"0", "0.123", 0.12},       {"-1", "0.123", 0.12},    {"nan", "0.123", 0.12},   {"1e-320", "0.123", 0.12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.step != nullptr ? c.step : "-") + " " + c.text);
        std::vector<std::pair<const char*, const char*>> attributes;
        if (c.step != nullptr)
            attributes.push_back({"step", c.step});
        std::unique_ptr<YValueStepDouble> value = Create(attributes);
        value->SetText(YString(c.text));
        EXPECT_NEAR(value->Get(), c.expected, 1e-12);
        // Rounding a second time must give the very same double, so this comparison has no
        // tolerance.
        EXPECT_EQ(std::floor(value->Get() / value->GetStep() + 0.5) * value->GetStep(), value->Get());
    }
}

TEST(YValueStepDoubleTest, TheStepOfTheElementPutsTheDescribedNumberOnItsGrid)
{
    // 3.7 / 0.5 + 0.5 is 7.9, floored to 7, which gives 3.5. The raised maximum matters, since a
    // range ending at 1 would cut the result.
    std::unique_ptr<YValueStepDouble> value = Create({{"max", "10"}, {"value", "3.7"}, {"step", "0.5"}});
    EXPECT_EQ(value->GetStep(), 0.5);
    EXPECT_EQ(value->Get(), 3.5);
    EXPECT_EQ(value->GetMax(), 10.0);
}

TEST(YValueStepDoubleTest, ClampingMarksTheValueChangedEvenWhenItStays)
{
    std::unique_ptr<YValueStepDouble> value = Create({{"value", "0.5"}});
    // Cleared first, so that the mark seen below can come from Clamp alone.
    value->SetChanged(0);
    value->Clamp();
    EXPECT_EQ(value->Get(), 0.5);
    EXPECT_EQ(value->GetChanged(), 1);
}

TEST(YValueStepDoubleTest, NormalisedPositionsAndStepsStayOnTheGrid)
{
    std::unique_ptr<YValueStepDouble> value = Create({{"step", "0.1"}});
    value->SetNormalized(0.33);
    EXPECT_NEAR(value->Get(), 0.3, 1e-12);
    // NaN fails every ordered comparison, so range checks alone could let it through.
    value->SetNormalized(std::nan(""));
    EXPECT_FALSE(std::isnan(value->Get()));
    value->SetText(YString("inf"));
    EXPECT_LE(value->Get(), 1.0);
}
