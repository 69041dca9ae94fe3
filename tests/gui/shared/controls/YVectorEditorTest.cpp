/*
 * Binds a vector editor to a vector held by the fixture, then checks that vector after mouse input
 * and after attribute and state reads, and samples the painted pixels. Tests that use the
 * fixture's editor call Build first, because the pointer is null until then; the last test lets
 * the type registry create its own editor from parsed XML. The change counter is attached before
 * the window opens, so it also counts events posted during opening and the first paint.
 */
#include "gui/shared/controls/YVectorEditor.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>

// The vector editor in a painted window, driven by injected presses and drags: the direction it
// takes from the mouse (a unit vector, or zero on the centre), the change events, the description
// value and the window state, and the circle and line it paints.

namespace
{

class YVectorEditorTest : public ::testing::Test
{
protected:
    void Build(int32_t width, int32_t height)
    {
        editor = new YVectorEditor(&w.window, YString("vec"), &owner);
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 10, 10, width, height);
        w.Open(width + 20, height + 20);
        w.Paint();
    }
    /// The window point at (dx, dy) from the centre.
    YPoint FromCentre(int32_t dx, int32_t dy) const
    {
        // Integer division picks the centre pixel: a width of 100 gives offset 49. The drag test
        // expects an exact zero vector there, so this must match the editor's own centre.
        return {editor->GetWindowX() + (editor->GetWidth() - 1) / 2 + dx,
                editor->GetWindowY() + (editor->GetHeight() - 1) / 2 + dy};
    }

    YStandardWindow w;
    YEventCounter changes;
    YVector2 owner{0.0, -1.0};
    YVectorEditor* editor = nullptr;
};

} // namespace

TEST_F(YVectorEditorTest, ADragPointsTheUnitVectorAtTheMouseAndPostsAChangeForEachStep)
{
    Build(100, 100);
    // A 3-4-5 triangle: (30, 40) has length 50, so the unit vector is (0.6, 0.8).
    const YPoint a = FromCentre(30, 40);
    w.Down(a.x, a.y);
    EXPECT_NEAR(owner.x, 0.6, 1e-12);
    EXPECT_NEAR(owner.y, 0.8, 1e-12);
    EXPECT_EQ(changes.count, 1);
    const YPoint b = FromCentre(-5, 0);
    w.Move(b.x, b.y);
    EXPECT_NEAR(owner.x, -1.0, 1e-12);
    EXPECT_NEAR(owner.y, 0.0, 1e-12);
    EXPECT_EQ(changes.count, 2);
    const YPoint c = FromCentre(0, 0);
    w.Move(c.x, c.y);
    EXPECT_EQ(owner.x, 0.0);
    EXPECT_EQ(owner.y, 0.0) << "exactly on the centre: the zero vector";
    EXPECT_EQ(changes.count, 3) << "still posted";
    w.Up(c.x, c.y);
    // If this move still counted, the vector would become about (0.707, 0.707) instead of staying
    // zero.
    const YPoint d = FromCentre(10, 10);
    w.Move(d.x, d.y);
    EXPECT_EQ(owner.x, 0.0) << "with the button up a move only repaints";
    EXPECT_EQ(changes.count, 3);
}

TEST_F(YVectorEditorTest, TheDescriptionValueAndTheWindowStateStoreANormalisedVector)
{
    Build(64, 64);
    const struct
    {
        const char* text;
        // A missing second number counts as 0, so "-2" is (-2, 0) and normalises to (-1, 0). The
        // last entry must stay last: the state checks below start from its (0, 1).
        double x, y;
    } values[] = {{"3,4", 0.6, 0.8}, {"3;4", 0.6, 0.8}, {"0,0", 0.0, 0.0}, {"-2", -1.0, 0.0}, {"0,5", 0.0, 1.0}};
    for (const auto& v : values)
    {
        YXMLNode element(nullptr, YString("vector2deditor"));
        element.SetAttribute(YHashedName::FromLiteral("value"), YVariant(YString(v.text)));
        editor->ReadAttributes(element);
        EXPECT_NEAR(owner.x, v.x, 1e-12) << v.text;
        EXPECT_NEAR(owner.y, v.y, 1e-12) << v.text;
    }
    YXMLNode state(nullptr, YString("state"));
    editor->StoreWindowState(state);
    // Overwritten so that only a real load can bring (0, 1) back.
    owner = {1.0, 0.0};
    editor->LoadWindowState(state);
    EXPECT_NEAR(owner.x, 0.0, 1e-12);
    EXPECT_NEAR(owner.y, 1.0, 1e-12);
    // With y still 1 from the load above, x = 1 makes (1, 1), whose normalised parts are each the
    // square root of 0.5.
    YXMLNode onlyX(nullptr, YString("state"));
    onlyX.SetAttribute(YHashedName::FromLiteral("x"), YVariant(1.0));
    editor->LoadWindowState(onlyX);
    EXPECT_NEAR(owner.x, std::sqrt(0.5), 1e-12) << "y kept, then normalised";
    EXPECT_EQ(changes.count, 0) << "descriptions and states post nothing";
}

TEST_F(YVectorEditorTest, AStateEqualWithinATenBillionthNeitherStoresNorRepaints)
{
    Build(64, 64);
    owner = {0.6, 0.8};
    YXMLNode state(nullptr, YString("state"));
    // Each part is off by 5e-11, half the tolerance; the exact comparisons below would catch even
    // so small a write.
    state.SetAttribute(YHashedName::FromLiteral("x"), YVariant(0.6 + 5e-11));
    state.SetAttribute(YHashedName::FromLiteral("y"), YVariant(0.8 - 5e-11));
    editor->LoadWindowState(state);
    EXPECT_EQ(owner.x, 0.6);
    EXPECT_EQ(owner.y, 0.8);
}

TEST_F(YVectorEditorTest, AHundredBySixtyControlDrawsACircleOfRadiusThirtyAndTheLineAlongTheVector)
{
    Build(100, 60);
    // Written behind the editor's back, so the window is painted again before any pixel is read.
    owner = {1.0, 0.0};
    w.Paint();
    const YPoint c = FromCentre(0, 0);
    // Near the corner and well outside the circle, so this samples plain background.
    const uint32_t back = w.Pixel(editor->GetWindowX() + 2, editor->GetWindowY() + 2);
    const uint32_t line = editor->GetStyleColor(1).Value() & 0xFFFFFFu;
    EXPECT_EQ(w.Pixel(c.x + 15, c.y), line) << "the line to the right";
    EXPECT_EQ(w.Pixel(c.x + 30, c.y), line) << "it ends at the radius";
    EXPECT_EQ(w.Pixel(c.x + 32, c.y), back);
    EXPECT_NE(w.Pixel(c.x, c.y - 30), back) << "the circle at the top";
    EXPECT_EQ(w.Pixel(c.x - 33, c.y), back) << "nothing beyond the radius";
    EXPECT_NE(w.Pixel(c.x - 30, c.y), back) << "the circle at the left";
    // Halfway down from the centre: the circle is an outline, not a filled disc.
    EXPECT_EQ(w.Pixel(c.x, c.y + 15), back);
    w.SavePng("vector_editor");
}

TEST_F(YVectorEditorTest, DescriptionsCreateItAsVector2dEditor)
{
    YXMLNode root(nullptr, YString("root"));
    YStandardWindow::Parse(root, "<root><vector2deditor id=\"dir\" value=\"0;-3\"/></root>");
    YGuiTypeRegistry registry;
    registry.Build();
    registry.CreateChildren(w.window, root, false);
    ASSERT_EQ(w.window.GetChildCount(), 1);
    auto* made = dynamic_cast<YVectorEditor*>(w.window.GetChild(0));
    ASSERT_NE(made, nullptr);
    // Build was not called here, so the result is read from the created editor and not from the
    // fixture's vector.
    EXPECT_NEAR(made->GetVector().y, -1.0, 1e-12);
    int32_t mw = 0, mh = 0;
    made->GetMinimalSize(mw, mh);
    EXPECT_EQ(mw, 64);
    EXPECT_EQ(mh, 64);
}
