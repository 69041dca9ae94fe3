#include "gui/styles/textured/YTexturedStyle.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"
#include "tests/graphics/text/FontTestSupport.h"
#include "tests/gui/detail/YStyleDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

/// The window the test controls lie in (a control without a parent would be a window itself).
YControl& Window()
{
    static YControl window;
    return window;
}

/// A control in a window whose paint state the test chooses.
class StateControl : public YControl
{
public:
    StateControl(int32_t type, int32_t width, int32_t height, uint8_t state = 1)
        : YControl(&Window(), YString("probe")), m_state(state)
    {
        SetControlType(type);
        SetFlag(YControlFlag::AutoSize, false); // sized by hand: a caption change keeps the size
        SetSize(width, height);
    }
    uint8_t GetState() override { return m_state; }
    uint8_t m_state;
};

/// A scroll bar or tracker that answers the style's questions.
class StyledControl : public StateControl, public YStyledControl
{
public:
    using StateControl::StateControl;
    bool HasValueButton() const override { return valueButton; }
    bool IsDraggingLocator() const override { return dragging; }
    void GetLocatorRange(int32_t arrowLength, YSize minimal, int32_t& start, int32_t& end) const override
    {
        seenArrow = arrowLength;
        seenMinimal = minimal;
        start = locatorStart;
        end = locatorEnd;
    }
    bool valueButton = true;
    bool dragging = false;
    int32_t locatorStart = 0, locatorEnd = -1;
    mutable int32_t seenArrow = 0;
    mutable YSize seenMinimal;
};

class TexturedStyleGeometryTest : public FontTest
{
protected:
    YTexturedStyle& Load(const std::string& elements, const std::string& root = "")
    {
        document = std::make_unique<YStyleDocument>(StyleXML(root, elements + kTestCheckIcons));
        YBitmap strip(YSize{32, 96});
        strip.Fill(YColor::FromRGBA(200, 100, 50));
        document->AddImage("strip", strip);
        style = std::make_unique<YTexturedStyle>();
        document->LoadInto(*style);
        style->Initialize(nullptr);
        return *style;
    }

    std::unique_ptr<YStyleDocument> document;
    std::unique_ptr<YTexturedStyle> style;
};

const char* const kGeometry = R"(
  <knob><image borderx="2" bordery="2"><normal><image id="strip"/></normal></image></knob>
  <rotator enablevaluebutton="1"><image borderx="2" bordery="2"><normal><image id="strip"/></normal></image>
    <valuebutton width="40"/></rotator>
  <button contentmovex="1" contentmovey="1"><image borderx="3" bordery="2" contentoffsetx="1"/></button>
  <hscrollbar scrollbarsize="12"><image width="20" height="8"/></hscrollbar>
  <progressbar><image width="30" height="6"/></progressbar>
  <tracker bordersize="3" enablevaluebutton="1"><valuebutton width="80"/></tracker>
  <window><image bordery="4"/><normalcaption captionheight="20" topborder="3" backgroundundercaption="1"/></window>
  <panel><image bordery="4"/><normalcaption captionheight="20"/></panel>
  <control><image borderx="5" bordery="6"/><smallcaption captionheight="9"/></control>
  <checkbox contentspace="2"><image borderx="1"/><on width="9"/></checkbox>)";

} // namespace

TEST_F(TexturedStyleGeometryTest, ClientRectanglesFollowTheKnobBoxTheValueButtonAndThePressedButton)
{
    YTexturedStyle& s = Load(kGeometry);
    struct Case
    {
        const char* what;
        int32_t type, width, height;
        uint8_t state;
        YRect expected;
    };
    // Knob: s = 32 (a strip of square frames 32 wide), top = (40 - 32) / 2 = 4, border 2:
    // (0 + 2, 4 + 2, 99 - 2, 4 + 31 - 2). With the value button the texts start at s - 1 + 2.
    // Button: border (3, 2) and content offset (1, 0); pressed, moved by (1, 1) more.
    // Tracker 104 wide: the 80-wide value button fits (80 x 1.3 <= 104) and takes the value text;
    // 100 wide it does not, and the base rectangles apply (the track's border, 2 by default).
    const Case cases[] = {
        {"knob", YTexturedStyle::kKnob, 100, 40, 1, {2, 6, 97, 33}},
        {"rotator with value button", YTexturedStyle::kRotator, 100, 40, 1, {33, 6, 97, 33}},
        {"button", YTexturedStyle::kButton, 50, 20, 1, {4, 2, 47, 17}},
        {"pressed button", YTexturedStyle::kButton, 50, 20, 9, {5, 3, 48, 18}},
        {"tracker 104", YTexturedStyle::kTracker, 104, 20, 1, {23, 0, 103, 19}},
        {"tracker 100", YTexturedStyle::kTracker, 100, 20, 1, {2, 2, 97, 17}},
        {"control", YTexturedStyle::kControl, 60, 30, 1, {5, 6, 54, 23}},
    };
    for (const Case& c : cases)
    {
        StateControl control(c.type, c.width, c.height, c.state);
        YRect client, content;
        s.GetClientRect(&control, client, content);
        EXPECT_EQ(client, c.expected) << c.what;
        EXPECT_EQ(content, c.expected) << c.what;
    }
    // A caption band: the rectangles start below it.
    StateControl captioned(YTexturedStyle::kControl, 60, 30);
    captioned.SetCaption(YString("A"), 1);
    YRect client, content;
    s.GetClientRect(&captioned, client, content);
    EXPECT_EQ(client, (YRect{5, 9, 54, 23}));
    // The value button at least 60 wide at scale 1.
    EXPECT_EQ(YTexturedTracker::ElementSize(s.rotator.valueButton).width, 60);
}

TEST_F(TexturedStyleGeometryTest, OuterSizesLeaveRoomForKnobsScrollBarsProgressBarsAndCaptions)
{
    YTexturedStyle& s = Load(kGeometry);
    struct Case
    {
        const char* what;
        int32_t type, captionType;
        YSize inner, expected;
    };
    const Case cases[] = {
        // (s + w + 2 bx, max(h + 2 by, s)) = (32 + 50 + 4, max(14, 32)).
        {"rotator with value button", YTexturedStyle::kRotator, 0, {50, 10}, {86, 32}},
        // (max(w + 2 bx, s), max(h + 2 by, s)).
        {"knob", YTexturedStyle::kKnob, 0, {50, 10}, {54, 32}},
        {"knob small", YTexturedStyle::kKnob, 0, {10, 10}, {32, 32}},
        // (max(w, S, mw), max(h, S, mh)) with S = 12 and the 20 x 8 track.
        {"hscrollbar", YTexturedStyle::kHScrollBar, 0, {5, 5}, {20, 12}},
        {"hscrollbar wide", YTexturedStyle::kHScrollBar, 0, {30, 3}, {30, 12}},
        // The default rule (border 2, the default), then at least the 30 x 6 bar.
        {"progressbar", YTexturedStyle::kProgressBar, 0, {10, 2}, {30, 6}},
        {"progressbar large", YTexturedStyle::kProgressBar, 0, {40, 9}, {44, 13}},
        // Border (5, 6): w + 10; h + 12, or with a caption h + 6 + the band (9).
        {"control", YTexturedStyle::kControl, 0, {10, 10}, {20, 22}},
        {"control with caption", YTexturedStyle::kControl, 1, {10, 10}, {20, 25}},
    };
    for (const Case& c : cases)
    {
        StateControl control(c.type, 10, 10);
        control.SetCaption(YString("A"), c.captionType);
        YSize out;
        s.GetContentRect(out, &control, c.inner, 0);
        EXPECT_EQ(out.width, c.expected.width) << c.what;
        EXPECT_EQ(out.height, c.expected.height) << c.what;
    }
}

TEST_F(TexturedStyleGeometryTest, CaptionHeightsAndSizesComeFromTheCaptionRecords)
{
    YTexturedStyle& s = Load(kGeometry);
    EXPECT_EQ(s.GetCaptionHeight(YTexturedStyle::kWindow, 2, false), 23);
    EXPECT_EQ(s.GetCaptionHeight(YTexturedStyle::kWindow, 2, true), 20);
    EXPECT_EQ(s.GetCaptionHeight(YTexturedStyle::kWindow, 0, false), 0);
    EXPECT_EQ(s.GetCaptionHeight(YTexturedStyle::kButton, 2, false), 0);
    EXPECT_EQ(s.FindCaption(YTexturedStyle::kWindow, 4), nullptr);
    EXPECT_EQ(s.FindCaption(YTexturedStyle::kMenu, 3), &s.menu.captions[2]);
    // A band painted apart from the body: its height without the border; else with it.
    StateControl window(YTexturedStyle::kWindow, 80, 60);
    window.SetCaption(YString("A"), 2);
    YSize size;
    s.GetCaptionSize(size, &window);
    EXPECT_EQ(size.height, 20);
    EXPECT_EQ(size.width, 0);
    StateControl panel(YTexturedStyle::kPanel, 80, 60);
    panel.SetCaption(YString("A"), 2);
    s.GetCaptionSize(size, &panel);
    EXPECT_EQ(size.height, 24);
    panel.SetCaption(YString("A"), 0);
    s.GetCaptionSize(size, &panel);
    EXPECT_EQ(size.height, 8);
}

TEST_F(TexturedStyleGeometryTest, TrackerTravelAndValueButtons)
{
    YTexturedStyle& s = Load(kGeometry);
    // 100 wide, "bordersize" 3, the value button does not fit: travel 3 to 96.
    StyledControl narrow(YTexturedStyle::kTracker, 100, 20);
    YRect button;
    s.GetTrackerValueButtonRect(button, &narrow);
    EXPECT_LT(button.right, button.left);
    EXPECT_DOUBLE_EQ(s.GetTrackerValueAt(&narrow, YPoint{3, 5}), 0.0);
    EXPECT_DOUBLE_EQ(s.GetTrackerValueAt(&narrow, YPoint{96, 5}), 1.0);
    EXPECT_DOUBLE_EQ(s.GetTrackerValueAt(&narrow, YPoint{50, 5}), 47.0 / 93.0);
    EXPECT_DOUBLE_EQ(s.GetTrackerValueAt(&narrow, YPoint{0, 5}), -3.0 / 93.0);
    // 104 wide with the button: the travel ends before it (3 to 103 - 81 - 3 = 19).
    StyledControl wide(YTexturedStyle::kTracker, 104, 20);
    s.GetTrackerValueButtonRect(button, &wide);
    EXPECT_EQ(button, (YRect{23, 0, 103, 19}));
    EXPECT_DOUBLE_EQ(s.GetTrackerValueAt(&wide, YPoint{19, 5}), 1.0);
    // Without the control's value-button flag there is none, and the text goes to the base rectangle.
    wide.valueButton = false;
    s.GetTrackerValueButtonRect(button, &wide);
    EXPECT_LT(button.right, button.left);
    YRect client, content;
    s.GetClientRect(&wide, client, content);
    EXPECT_EQ(client, (YRect{2, 2, 101, 17}));
    // A vertical tracker's value button is at least S(16) + 1 rows high.
    StyledControl vertical(YTexturedStyle::kVTracker, 20, 100);
    s.GetVTrackerValueButtonRect(button, &vertical);
    EXPECT_EQ(button, (YRect{0, 83, 19, 99}));
}

TEST_F(TexturedStyleGeometryTest, ScrollBarCursorsShowArrowsAndTheLocator)
{
    YTexturedStyle& s = Load(kGeometry);
    StyledControl bar(YTexturedStyle::kHScrollBar, 100, 12);
    bar.locatorStart = 40;
    bar.locatorEnd = 60;
    // Arrows 16 long at scale 1: "link" within them, "move" over the locator, else the arrow.
    const struct
    {
        int32_t x, cursor;
    } cases[] = {{0, 4}, {15, 4}, {16, 0}, {39, 0}, {40, 9}, {60, 9}, {61, 0}, {84, 0}, {85, 4}, {99, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(s.GetScrollBarCursor(&bar, YPoint{c.x, 5}), c.cursor) << c.x;
    EXPECT_EQ(bar.seenArrow, 16);
    EXPECT_EQ(bar.seenMinimal.width, 16);
    bar.dragging = true;
    EXPECT_EQ(s.GetScrollBarCursor(&bar, YPoint{20, 5}), 9);
    // A vertical bar measures along y; a control without the scroll bar's answers has no locator.
    StateControl plain(YTexturedStyle::kVScrollBar, 12, 100);
    EXPECT_EQ(s.GetScrollBarCursor(&plain, YPoint{5, 10}), 4);
    EXPECT_EQ(s.GetScrollBarCursor(&plain, YPoint{5, 50}), 0);
}

TEST_F(TexturedStyleGeometryTest, TheTypeTableTakesBordersFromTheRecordsAndTheirFallbacks)
{
    YTexturedStyle& s = Load(kGeometry);
    YPoint border;
    // No "display" or "editor": the "control" records serve, borders included.
    s.GetControlBorder(border, YTexturedStyle::kDisplay, 0);
    EXPECT_EQ(border, (YPoint{5, 6}));
    s.GetControlBorder(border, YTexturedStyle::kEditor, 1);
    EXPECT_EQ(border, (YPoint{5, 6}));
    EXPECT_EQ(s.FindCaption(YTexturedStyle::kDisplay, 1), &s.control.captions[0]);
    EXPECT_EQ(s.valueRecord, &s.edit.body);
    // The check box makes room for its mark: 1 + (9 + 2 + 1) / 2.
    s.GetControlBorder(border, YTexturedStyle::kCheckBox, 0);
    EXPECT_EQ(border.x, 7);
    EXPECT_EQ(s.GetTypeEntry(YTexturedStyle::kCheckBox).contentOffsetX, 6);
    // A value button styles its tracker and knob; the borders stay the track's.
    EXPECT_EQ(s.GetTypeEntry(YTexturedStyle::kTracker).element, &s.tracker.valueButton);
    EXPECT_EQ(s.GetTypeEntry(YTexturedStyle::kRotator).element, &s.rotator.valueButton);
    EXPECT_EQ(s.GetTypeEntry(YTexturedStyle::kKnob).element, &s.knob.main);
    EXPECT_EQ(s.GetTypeEntry(YTexturedStyle::kStatic).element, nullptr);
    s.GetControlBorder(border, YTexturedStyle::kKnob, 0);
    EXPECT_EQ(border, (YPoint{2, 2}));
}

TEST_F(TexturedStyleGeometryTest, FramesDrawnAtOneScaleGrowTheirBordersWithTheScale)
{
    YTexturedStyle& s = Load(R"(<panel><image borderx="2" bordery="3"/></panel>)", "Resize=\"2\"");
    YPoint border;
    // S(8) - 8 = 8 more on each axis.
    s.GetControlBorder(border, YTexturedStyle::kPanel, 0);
    EXPECT_EQ(border, (YPoint{10, 11}));
}
