/*
 * Checks the record of a graph's zoom, which is a visible part of each axis in fractions from 0 to
 * 1 plus a lock flag per axis. Store saves it as a named child element or loads it from there, and
 * an untouched record leaves no element behind. Loading repairs damaged ranges so that the minimum
 * stays below the maximum.
 */
#include "dsp/eq/YGraphViewRange.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

const YString kZoom = YString::FromLiteral("Zoom");

// Loads a "Zoom" element holding the given attributes into a record that starts from start.
YGraphViewRange Loaded(std::initializer_list<std::pair<const char*, YVariant>> attributes,
                       YGraphViewRange start = YGraphViewRange())
{
    // The element is built by hand, so a case can hold values that a save would not produce. The
    // start record comes in by value and is returned after the load, which leaves the caller's
    // record unchanged.
    YXMLNode root(nullptr, YString("Analyzer"));
    YXMLNode* zoom = root.GetOrAddSubItem(kZoom);
    for (const auto& [name, value] : attributes)
        zoom->SetAttribute(YXMLAttributeKey::FromLiteral(name), value);
    start.Store(YStoreContext{0, &root}, kZoom);
    return start;
}

} // namespace

TEST(YGraphViewRangeTest, ARecordAtItsDefaultsLeavesNoElement)
{
    YXMLNode root(nullptr, YString("Analyzer"));
    // The element exists before the save, so the check shows that saving defaults removes it and
    // does not merely skip writing it.
    root.GetOrAddSubItem(kZoom);
    YGraphViewRange range;
    range.Store(YStoreContext{YStoreContext::kSave, &root}, kZoom);
    EXPECT_EQ(root.FindSubItem(kZoom), nullptr) << "an empty element is removed as well";

    // Loading without the element must neither create it nor change the defaults.
    range.Store(YStoreContext{0, &root}, kZoom);
    EXPECT_EQ(root.FindSubItem(kZoom), nullptr);
    EXPECT_EQ(range, YGraphViewRange());
}

TEST(YGraphViewRangeTest, AZoomedLockedRangeRoundTrips)
{
    YGraphViewRange zoomed;
    zoomed.minX = 0.25;
    zoomed.maxX = 0.75;
    zoomed.maxY = 0.5;
    // The lower Y edge and the X lock keep their defaults and are left out of the saved element.
    zoomed.lockY = 1;
    YXMLNode root(nullptr, YString("Analyzer"));
    zoomed.Store(YStoreContext{YStoreContext::kSave, &root}, kZoom);
    const YXMLNode* element = root.FindSubItem(kZoom);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttributeCount(), 4) << "MinX, MaxX, MaxY and LY differ from their defaults";

    YGraphViewRange loaded;
    // The target starts out locked on X, so equality with the saved record requires the load to
    // reset what the element does not mention.
    loaded.lockX = 1;
    loaded.Store(YStoreContext{0, &root}, kZoom);
    EXPECT_EQ(loaded, zoomed) << "a missing LX unlocks the X zoomer";
}

TEST(YGraphViewRangeTest, LoadsKeepEveryAxisInsideTheGraph)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double minX, maxX;
        double expectedMin, expectedMax;
    };
    // The smallest gap is 1e-10. For 0.5 and 0.4 the minimum is kept and the maximum becomes 0.5 +
    // 1e-10. For 1.2 and 1.0 the minimum is first brought down to 1 - 1e-10, which leaves room for
    // a maximum of 1.
    const Case cases[] = {
        {0.5, 0.4, 0.5, 0.5000000001},  // the maximum rises just above the minimum
        {1.2, 1.0, 0.9999999999, 1.0},  // the minimum stays below 1
        {0.0, 3.0, 0.0, 1.0},           // the maximum stays at 1 or below
        {-2.0, 0.5, 0.0, 0.5},          // nothing lies left of the graph
        {nan, nan, 0.0, 1.0},           // not a number counts as absent
    };
    for (const Case& c : cases)
    {
        // Both axes get the same pair of numbers, so one table covers the rules for X and Y.
        const YGraphViewRange r = Loaded({{"MinX", YVariant(c.minX)}, {"MaxX", YVariant(c.maxX)},
                                          {"MinY", YVariant(c.minX)}, {"MaxY", YVariant(c.maxX)}});
        EXPECT_NEAR(r.minX, c.expectedMin, 1e-15) << c.minX << " " << c.maxX;
        EXPECT_NEAR(r.maxX, c.expectedMax, 1e-15) << c.minX << " " << c.maxX;
        EXPECT_NEAR(r.minY, c.expectedMin, 1e-15);
        EXPECT_NEAR(r.maxY, c.expectedMax, 1e-15);
        EXPECT_LT(r.minX, r.maxX);
    }
    // A lock value other than 0 is brought to 1, so records can be compared field by field.
    EXPECT_EQ(Loaded({{"LX", YVariant(7)}}).lockX, 1);
}
