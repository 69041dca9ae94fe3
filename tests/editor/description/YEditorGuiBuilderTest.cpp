#include "editor/description/YEditorGuiBuilder.h"
#include "graphics/text/detail/YSystemFontList.h"
#include "gui/shared/description/YDescriptionMultiSwitch.h"
#include "gui/shared/description/YDescriptionSlider.h"

#include "tests/editor/detail/YEditorBench.h"

#include <gtest/gtest.h>

#include <string>

// The description's GUI part as the builder reads it: which element makes which control where,
// and the messages of the elements it refuses.

namespace
{

class YEditorGuiBuilderTest : public YEditorBench
{
protected:
    void TearDown() override
    {
        window.reset();
        YEditorBench::TearDown();
    }

    /// Builds a window from a GUI variant holding the controls; answers the message of the
    /// `YException` it threw ("" when none).
    std::string Build(const std::string& controls, const std::string& background = "bg")
    {
        YProductHost& host = MakeHost("", "<GUI0 Background=\"" + background + "\">" + controls + "</GUI0>");
        window.reset();
        window = std::make_unique<YPluginEditorWindow>(nullptr, *host.product, &host.product->GetDescription(),
                                                       &images);
        try
        {
            window->BuildFromDescription();
        }
        catch (const YException& e)
        {
            const std::u16string wide = e.Message().ToStdU16();
            return std::string(wide.begin(), wide.end());
        }
        return "";
    }
    YRect Placed(int32_t i) const { return window->GetPlacements()[i].rect; }

    std::unique_ptr<YPluginEditorWindow> window;
};

std::string Wrapped(const std::string& target, const std::string& type, const std::string& message)
{
    return "Error loading control " + target + " of type " + type + ".\n\nError: " + message;
}

} // namespace

TEST_F(YEditorGuiBuilderTest, BadElementsEndTheBuildWithTheirMessages)
{
    struct Case
    {
        const char* controls;
        std::string message;
    };
    const Case cases[] = {
        {R"(<control target="1" image="strip"/>)", ""},
        {R"(<control target="0" image="strip"/>)",
         Wrapped("0", "", "Control attached to multiparameter -1 by specifying '0' (mp count is 21).")},
        {R"(<control target="22" image="strip"/>)",
         Wrapped("22", "", "Control attached to multiparameter 21 by specifying '22' (mp count is 21).")},
        {R"(<control target="-3" type="slider" image="strip"/>)",
         Wrapped("-3", "slider", "Control attached to multiparameter -4 by specifying '-3' (mp count is 21).")},
        {R"(<control pos="10;20" image="strip"/>)",
         Wrapped("", "", "Control at position 10,20 has no target.")},
        {R"(<control target="1" type="xypad" target2="30" image="strip"/>)",
         Wrapped("1", "xypad", "XY pad attached to multiparameter 29 by specifying '1' (mp count is 21).")},
        {R"(<control type="analyzer" source="17"/>)", Wrapped("", "analyzer", "Analyzer has invalid source.")},
        {R"(<control type="tuner" source="0"/>)", Wrapped("", "tuner", "Tuner has invalid source.")},
        {R"(<control target="1,40" type="lock" image="strip"/>)",
         Wrapped("1,40", "lock", "Invalid lock multiparameter number 40.")},
        {R"(<control target="," type="lock" image="strip"/>)", Wrapped(",", "lock", "Lock doesn't have any targets.")},
        {R"(<control target="1" image="strip" height="60"/>)",
         Wrapped("1", "", "Incorrect image size 40,400 not vertically divisible by ImageHeight 60.")},
        {R"(<control target="1" type="xypad" target2="2"/>)",
         Wrapped("1", "xypad", "No images are available for an XY pad.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Build(c.controls), c.message) << c.controls;
    EXPECT_EQ(Build("", "missing"), "Main image is not available.");
}

TEST_F(YEditorGuiBuilderTest, ElementsArePlacedAtTheirPositionsWithTheirSizes)
{
    ASSERT_EQ(Build(R"(
        <control target="1" pos="10;20" image="strip"/>
        <control target="2" pos="30,40" size="50;60" image="strip"/>
        <control target="3" image="strip"/>
        <control target="1-2" type="SLIDER" pos="5,6" size="70,8"/>
        <control target="4" type="Knob" image="strip"/>
        <control target="5" type="meterbar" image="strip"/>
        <control target="99" type="text" pos="1,2" size="30,10" text="Hello"/>
        <control target="undo" type="slider" pos="200,10" image="button"/>)"),
              "");
    // Types outside the language are skipped; "1-2" reads as 1, "SLIDER" is a slider.
    ASSERT_EQ(window->GetPlacements().Count(), 6);
    EXPECT_EQ(Placed(0), (YRect{10, 20, 49, 59}));
    EXPECT_EQ(Placed(1), (YRect{30, 40, 79, 99}));
    EXPECT_EQ(Placed(2), (YRect{0, 0, 39, 39}));
    EXPECT_EQ(Placed(3), (YRect{5, 6, 74, 13}));
    EXPECT_NE(dynamic_cast<YDescriptionSlider*>(window->GetPlacements()[3].control), nullptr);
    EXPECT_EQ(Placed(4), (YRect{1, 2, 30, 11}));
    // A command target makes a button whatever the type.
    EXPECT_NE(dynamic_cast<YDescriptionMultiSwitch*>(window->GetPlacements()[5].control), nullptr);
    EXPECT_EQ(Placed(5), (YRect{200, 10, 259, 39}));
}

TEST_F(YEditorGuiBuilderTest, AFollowerKnobRepaintsWithTheControlBeforeIt)
{
    // Knobs at 0, 100 and 200 follow one another; the fourth at 300 follows nobody. Shown at half
    // their pixels: 20 wide at 0, 50, 100 and 150.
    ASSERT_EQ(Build(R"(
        <control target="1" pos="0,0" image="strip"/>
        <control target="2" pos="100,0" image="strip" followprevctrl="1"/>
        <control target="3" pos="200,0" image="strip" followprevctrl="1"/>
        <control target="4" pos="300,0" image="strip"/>)"),
              "");
    window->SetStyle(&style);
    YHeadlessDesktop::Open(*window, 100, 100, 400, 200);
    // Repaint only what is marked dirty (one box around the marks of a window).
    window->SetFlag(YControlFlag::FullRepaint, false);
    YBitmap& buffer = YWin32WindowSystem::FindWindowData(window.get())->backBuffer;
    const uint32_t guard = 0xFF123456u;
    const auto repaintedBy = [&](int32_t index) {
        buffer.Fill(YColor(guard));
        window->GetPlacements()[index].control->Invalidate();
        window->UpdateWindow();
        YHeadlessDesktop::Pump();
        std::string shown;
        for (const int32_t x : {10, 60, 110, 160})
            shown += (buffer.GetPixels()[5 * buffer.GetWidth() + x].Value() | 0xFF000000u) == guard ? '-' : '+';
        return shown;
    };
    EXPECT_EQ(repaintedBy(0), "+++-");
    EXPECT_EQ(repaintedBy(1), "-++-");
    EXPECT_EQ(repaintedBy(3), "---+");
    window->SetStyle(nullptr);
}

// A text-showing control before a knob, on a system without fonts (the scratch drive holds none):
// the control paints what it can without its text, and the knob after it still paints its frame.
TEST_F(YEditorGuiBuilderTest, TextControlsWithoutAFontLeaveTheControlsAfterThemPainted)
{
    const char* const cases[] = {
        R"(<control target="1" type="menu" pos="0,0" size="80,40" font="NoSuchFamily" colorbg="FF0000FF")"
        R"( showarrows="1" arrowx="4" arroww="10" arrowh="8" arrowcolor="FFFFFFFF" arrowfillcolor="FFFFFFFF"/>)",
        R"(<control target="1" type="units" pos="0,0" size="80,40" font="NoSuchFamily"/>)",
        R"(<control target="1" type="text" pos="0,0" size="80,40" text="Drive" font="NoSuchFamily"/>)",
        R"(<control target="1" type="order" pos="0,0" size="80,40" font="NoSuchFamily"/>)",
    };
    detail::YSystemFontList::Forget();
    for (const char* const c : cases)
    {
        SCOPED_TRACE(c);
        YProductHost& host = MakeHost("", std::string("<GUI0 Background=\"bg\">") + c +
                                              R"(<control target="2" pos="100,0" image="strip"/></GUI0>)");
        host.Macro(0).m_info = YString("A;B");
        YPluginEditorWindow* shown = Open(host);
        ASSERT_NE(shown, nullptr);
        Paint(*shown);
        ASSERT_TRUE(detail::YSystemFontList::Get().scanned);
        ASSERT_EQ(detail::YSystemFontList::Get().entries.Count(), 0);
        // Shown at half size: the knob is 20 pixels wide at 50.
        const uint32_t knob = Pixel(*shown, 60, 10);
        bool frame = false;
        for (int32_t i = 0; i < 10; ++i)
            frame = frame || knob == FrameColour(i);
        EXPECT_TRUE(frame) << std::hex << knob;
        if (c == cases[0])
        {
            SavePng(*shown, "text-controls-without-font");
            // The selector's own red background and, after its text, its white left arrow (tip at
            // 2, base at 7 when shown at half size; the halving blends its edges).
            EXPECT_EQ(Pixel(*shown, 20, 2), 0xFFFF0000u);
            EXPECT_GE((Pixel(*shown, 6, 9) >> 8) & 0xFF, 0xF0u);
        }
    }
    detail::YSystemFontList::Forget();
}
