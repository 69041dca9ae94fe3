/*
 * Checks a position along a row of sixteen shapes, where the whole part picks a shape and the
 * fraction mixes in the next one. The first two tests build the value from XML through the type
 * registry, the last binds it directly to a double.
 */
#include "gui/description/YValueShapePosition.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{

/// A "signalgeneratorshape" value built from its description element.
std::unique_ptr<YValue> Create(std::vector<std::pair<const char*, const char*>> attributes = {})
{
    YXMLNode element(nullptr, YString("value"));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("type"), YVariant(YString("signalgeneratorshape")));
    // Extra attributes are set after the type and before creation, since the registry reads the
    // finished element.
    for (const auto& [key, text] : attributes)
        element.SetAttribute(YXMLAttributeKey::FromLiteral(key), YVariant(YString(text)));
    return YGuiTypeRegistry::EnsureShared().CreateValue(element);
}

} // namespace

TEST(YValueShapePositionTest, TheDescribedValueStartsAtTheSineAndShowsShapeMixes)
{
    std::unique_ptr<YValue> value = Create();
    ASSERT_NE(dynamic_cast<YValueShapePosition*>(value.get()), nullptr);
    EXPECT_EQ(value->GetName(), YString("value"));
    EXPECT_EQ(value->GetDisplayText(), YString("Sine"));
    // Shapes 7 and 8 of the generator's list, half and half; shape 15 alone at the end.
    value->SetText(YString("7.5"));
    EXPECT_EQ(value->GetDisplayText(), YString("50% More harmonics, 50% Disharmonics"));
    value->SetText(YString("15"));
    EXPECT_EQ(value->GetDisplayText(), YString("Mess"));
    // 14.3 lies between shapes 14 and 15, so their shares are 1 - 0.3 = 70% and 30%.
    value->SetText(YString("14.3"));
    EXPECT_EQ(value->GetDisplayText(), YString("70% Noise, 30% Mess"));
    // A normalised place p stands for 15 x p: 0.5 is 7.5.
    EXPECT_EQ(value->FormatNormalized(0.5), YString("50% More harmonics, 50% Disharmonics"));
    // Place 0 is the first shape, "Exponential", so the "Sine" of a new value is a start further
    // along the row.
    EXPECT_EQ(value->FormatNormalized(0.0), YString("Exponential"));
}

TEST(YValueShapePositionTest, PositionsLieOnTheHundredthsWithinTheSixteenShapes)
{
    std::unique_ptr<YValue> value = Create({{"value", "3.14159"}});
    auto* shape = dynamic_cast<YValueShapePosition*>(value.get());
    ASSERT_NE(shape, nullptr);
    // 3.14159 is rounded to 3.14; the tolerance allows for 3.14 having no exact double.
    EXPECT_NEAR(shape->Get(), 3.14, 1e-12);
    EXPECT_EQ(shape->GetMin(), 0.0);
    EXPECT_EQ(shape->GetMax(), 15.0);
    shape->SetText(YString("-2"));
    EXPECT_EQ(shape->Get(), 0.0);
}

TEST(YValueShapePositionTest, ASourceBeyondTheLastShapeIsHeldAtOnce)
{
    double bound = 20.0;
    YValueShapePosition value{YValueReference<double>(&bound)};
    // Construction writes the limit back into the caller's variable, before any setter is called.
    EXPECT_EQ(bound, 15.0);
    EXPECT_EQ(value.GetChanged(), 1);
    EXPECT_EQ(value.GetDisplayText(), YString("Mess"));
}
