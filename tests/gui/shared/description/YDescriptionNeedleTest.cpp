/*
 * Builds needles and value setters from description elements on a real macro control, then checks
 * the geometry they read, the pixels a needle paints and what one click does to the value.
 * NeedleBench holds the window, the images and the macro control. The painting test sets the value
 * first, then builds, opens and paints, so that the picture shows that value. Refusals are caught
 * as text by MessageOf and compared whole.
 */
#include "gui/shared/description/YDescriptionNeedle.h"
#include "gui/shared/description/YDescriptionValueSetter.h"

#include "modulation/multiparameters/YMultiParameter.h"
#include "parameters/base/YParameterEventArgs.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>

// The needle as the editor places and paints it on its macro control, and the value setter's
// click with host automation; the readers' refusals.

namespace
{
using B = YDescriptionBench;

// The macro control outlives the editor's window, as in the plug-in.
struct Macro
{
    YMultiParameter macro{nullptr};
};

// Bases are destroyed in reverse order, so B goes first with its window and Macro last. With the
// two swapped, the controls would outlive the macro control they are bound to.
struct NeedleBench : Macro, B
{
    /// A needle placed at pos, then read (the builder's order).
    YDescriptionNeedle& Make(const std::string& attributes, YPoint pos)
    {
        auto* needle = new YDescriptionNeedle(&w.window, YString("Needle"), macro.Value().GetValueObject());
        // The position has to be set before the read, because the points are turned into offsets
        // from it. The 1 x 1 extent only stands in until the read yields the real size for the
        // second Place.
        YStandardWindow::Place(*needle, pos.x, pos.y, 1, 1);
        needle->ReadDescription(Element("<control " + attributes + "/>"), &images);
        YStandardWindow::Place(*needle, pos.x, pos.y, needle->GetWidth(), needle->GetHeight());
        return *needle;
    }
};

struct Automations : YEventListener
{
    int32_t count = 0;
    void On(YParameterEventArgs&) { ++count; }
};
} // namespace

TEST(YDescriptionNeedle, PointsAreKeptRelativeToThePlace)
{
    NeedleBench b;
    // The place is subtracted from each point: center 100 - 50 = 50 in both directions, min x 60 -
    // 50 = 10, max x 140 - 50 = 90.
    YDescriptionNeedle& n = b.Make(R"(size="100,60" center="100,100" min="60,100" max="140,100")", YPoint{50, 50});
    EXPECT_EQ(n.GetWidth(), 100);
    EXPECT_EQ(n.GetHeight(), 60);
    EXPECT_EQ(n.GetCenter(), (YPoint{50, 50}));
    EXPECT_EQ(n.GetMinimum(), (YPoint{10, 50}));
    EXPECT_EQ(n.GetMaximum(), (YPoint{90, 50}));
}

TEST(YDescriptionNeedle, RefusesMissingPoints)
{
    struct Case
    {
        const char* attributes;
        const char* message;
    };
    const Case cases[] = {
        {R"(center="1,1" min="0,0" max="2,2")", "Could not find required attribute (size)."},
        {R"(size="9,9" min="0,0" max="2,2")", "Could not find required attribute (center)."},
        {R"(size="9,9" center="1,1" max="2,2")", "Could not find required attribute (min)."},
        {R"(size="9,9" center="1,1" min="0,0")", "Could not find required attribute (max)."},
    };
    for (const Case& c : cases)
    {
        NeedleBench b;
        // A null value object and null images are enough here, as the needle is only read, not
        // painted.
        auto* needle = new YDescriptionNeedle(&b.w.window, YString("Needle"), nullptr);
        EXPECT_EQ(MessageOf([&] { needle->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), nullptr); }),
                  c.message);
    }
}

// Pivot (40, 50) of a 100 x 100 needle, min 40 up, max 40 right: at 0 straight up, at 1 straight
// right, at 0.5 along the diagonal to distance 40 (not to the chord's midpoint at 28).
TEST(YDescriptionNeedle, TheValueTurnsTheNeedle)
{
    struct Case
    {
        double value;
        YPoint inside, beyond; // relative to the pivot
    };
    // Each pair brackets the tip at distance 40. On the diagonal, (27, -27) is about 38.2 away and
    // (31, -31) about 43.8, so a needle ending at the chord would miss the inside point.
    const Case cases[] = {
        {0.0, {0, -38}, {0, -43}},
        {1.0, {38, 0}, {43, 0}},
        {0.5, {27, -27}, {31, -31}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        NeedleBench b;
        b.macro.SetValue(c.value);
        // Placed at (10, 10), the needle has its pivot at (40, 50) of its own area, which is (50,
        // 60) in the window, the same numbers as in center.
        b.Make(R"(size="100,100" center="50,60" min="50,20" max="90,60" color="FF0000" linewidth="1")", YPoint{10, 10});
        b.w.Open(120, 120);
        b.w.Paint();
        b.w.SavePng("needle-" + std::to_string(static_cast<int>(c.value * 10)));
        const YPoint pivot{50, 60};
        // The line's pixels are red, antialiased where it runs slanted.
        const auto red = [&](YPoint p) {
            // Pixel returns 0xRRGGBB with no alpha, so the shift alone leaves red. The low green
            // limit rejects a light backdrop, whose red is high as well.
            const uint32_t c = b.w.Pixel(pivot.x + p.x, pivot.y + p.y);
            return (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x40;
        };
        EXPECT_TRUE(red(c.inside)) << std::hex << b.w.Pixel(pivot.x + c.inside.x, pivot.y + c.inside.y);
        EXPECT_FALSE(red(c.beyond));
    }
}

TEST(YDescriptionValueSetter, APressSetsTheValueWithAutomation)
{
    struct Case
    {
        const char* attributes;
        double value;
    };
    // The ratio wins over value when both are given; alone, value is a percentage, 75 giving 0.75.
    // Neither result equals the starting 0.5, so a click without effect fails.
    const Case cases[] = {
        {R"(size="20,20" value="80" ratio="0.25")", 0.25},
        {R"(size="20,20" value="75")", 0.75},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NeedleBench b;
        b.macro.SetValue(0.5);
        Automations automations;
        // Listening starts after SetValue(0.5), so the count covers the click alone: press and
        // release together must automate exactly once.
        b.macro.Value().AutomateEvent().AddListener(&automations, &Automations::On);
        auto* setter = new YDescriptionValueSetter(&b.w.window, YString("Set"), b.macro.Value());
        setter->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), nullptr);
        YStandardWindow::Place(*setter, 10, 10, setter->GetWidth(), setter->GetHeight());
        b.w.Open(50, 50);
        b.w.Paint();
        EXPECT_EQ(setter->GetCursor(5, 5), 4);
        b.w.Click(15, 15);
        EXPECT_NEAR(b.macro.GetValue(), c.value, 1e-9);
        EXPECT_EQ(automations.count, 1);
    }
    // The same setter is read twice, so a refused read must leave it fit for another.
    NeedleBench b;
    auto* setter = new YDescriptionValueSetter(&b.w.window, YString("Set"), b.macro.Value());
    EXPECT_EQ(MessageOf([&] { setter->ReadDescription(b.Element(R"(<control size="20,20"/>)"), nullptr); }),
              "Could not find required attribute (value).");
    EXPECT_EQ(MessageOf([&] { setter->ReadDescription(b.Element(R"(<control value="1"/>)"), nullptr); }),
              "Could not find required attribute (size).");
}
