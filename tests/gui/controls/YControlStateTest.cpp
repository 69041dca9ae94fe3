/*
 * Runs YControl windows on a simulated two-monitor desktop and compares the rectangles that the
 * window system reports with the expected ones. State reaches a window by two routes: some tests
 * close and reopen windows so that it passes through a real file, others hand an XML node straight
 * to LoadWindowState or read one filled by StoreWindowState. A table of stored texts covers
 * parsing and clamping, and the later tests cover design units, child controls and presets. The
 * fixture sets up the scratch user first and the desktop second, and the tests create their
 * windows within the lifetime of both.
 */
#include "gui/controls/YControl.h"

#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Window state: a window closed and opened again comes back where its state file said, and the
// file, which lies outside the program, never puts a window off its screen or past its limits.

namespace
{

using W = YHeadlessWindows;

// Asks the window system rather than the control, so a check sees where the window really ended
// up. Right and bottom are inclusive: 400 x 300 at (300, 200) gives {300, 200, 699, 499}.
YRect SystemRect(YHeadlessDesktop& desktop, const YControl& window)
{
    YRect r;
    desktop.ws->GetSystemWindowRect(r, &window);
    return r;
}

class YControlStateTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        desktop = std::make_unique<YHeadlessDesktop>();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the desktop goes while the scratch user is still there.
        // Windows local to a test body are destroyed before TearDown runs, so they never outlive
        // the desktop.
        desktop.reset();
        ScratchUserTest::TearDown();
    }
    /// A window of 400 x 300 at (300, 200) with a state element to apply.
    std::unique_ptr<YControl> Window()
    {
        auto window = std::make_unique<YControl>(nullptr, YString("Mixer"));
        YControl::InitWindow(*window, nullptr, YString("Mixer"), true, {300, 200}, {400, 300}, false);
        // InitWindow can leave centring on, as a later test asserts, and centring would compete
        // with the stored position that the tests apply by hand.
        window->SetFlag(YControlFlag::AutoSaveState, false);
        window->SetFlag(YControlFlag::MoveToScreenCenter, false);
        window->SetFlag(YControlFlag::AskResizeMode, false);
        return window;
    }
    // Fills the caller's node and returns that same node, so the call can be passed on directly or
    // extended with more attributes. A null position or size leaves the attribute out, which is a
    // different case from a text that cannot be read.
    static YXMLNode& State(YXMLNode& node, const char* position, const char* size)
    {
        node.SetName(YString("ControlState"));
        if (position != nullptr)
            node.SetAttribute(YHashedName::FromLiteral("WindowPos"), YVariant(YString(position)));
        if (size != nullptr)
            node.SetAttribute(YHashedName::FromLiteral("WindowSize"), YVariant(YString(size)));
        return node;
    }

    // Held by pointer because a plain member would be constructed with the fixture, before SetUp
    // has prepared the scratch user.
    std::unique_ptr<YHeadlessDesktop> desktop;
};

TEST_F(YControlStateTest, AClosedWindowOpensAgainWhereItsStateFileSaid)
{
    {
        // The inner scope destroys this window before its successor exists. Both carry the same
        // name because the state file is found by it.
        YProbeControl window(nullptr, "Mixer");
        YHeadlessDesktop::Open(window, 300, 200, 400, 300, true);
        // The user drags the window's corner, then its frame moves it to the second monitor.
        desktop->Mouse(window, W::WM_LBUTTONDOWN, 395, 295);
        desktop->Mouse(window, W::WM_MOUSEMOVE, 495, 345);
        desktop->Mouse(window, W::WM_LBUTTONUP, 495, 345);
        window.MoveWindowTo({2500, 100});
        // The drag adds 495 - 395 = 100 to the width and 345 - 295 = 50 to the height, so the
        // window is 500 x 350 and ends at 2500 + 500 - 1 = 2999 and 100 + 350 - 1 = 449.
        ASSERT_EQ(SystemRect(*desktop, window), (YRect{2500, 100, 2999, 449}));
        window.OnCloseButton();
        ASSERT_FALSE(window.IsWindowVisible());
        // Checked while the window object is still alive: closing writes the file, not
        // destruction.
        EXPECT_TRUE(YFile::Exists(window.GetWindowStateFileName()));
    }
    YProbeControl again(nullptr, "Mixer");
    // The geometry passed here differs from the stored one on purpose, so the rectangle expected
    // below can come only from the file.
    YHeadlessDesktop::Open(again, 300, 200, 400, 300, true);
    EXPECT_EQ(SystemRect(*desktop, again), (YRect{2500, 100, 2999, 449}));
    EXPECT_EQ(again.GetWidth(), 500);
    EXPECT_EQ(again.GetHeight(), 350);
    EXPECT_TRUE(again.HasFlag(YControlFlag::PositionRestored));
    // The file was read once: opening the window again keeps where it is now.
    again.MoveWindowTo({600, 500});
    again.CloseWindowNow();
    again.OpenWindow();
    EXPECT_EQ(SystemRect(*desktop, again), (YRect{600, 500, 1099, 849}));
}

// A window that would be centred on the screen but was placed by its state file stays where the
// file put it when it is realized again later (a style change, a new size), not centred then.
TEST_F(YControlStateTest, AWindowPlacedByItsStateFileIsNotCentredAtALaterRealization)
{
    {
        YProbeControl window(nullptr, "Centred");
        YHeadlessDesktop::Open(window, 300, 200, 400, 300, true);
        window.MoveWindowTo({2500, 100});
        window.OnCloseButton();
    }
    YProbeControl again(nullptr, "Centred");
    YControl::InitWindow(again, nullptr, YString("Centred"), true, {300, 200}, {400, 300}, false);
    again.SetFlag(YControlFlag::AskResizeMode, false);
    // Without this flag the window would not be centred in any case, and the check after the
    // second Realize would prove nothing.
    ASSERT_TRUE(again.HasFlag(YControlFlag::MoveToScreenCenter));
    again.OpenWindow();
    YHeadlessDesktop::Pump();
    ASSERT_EQ(SystemRect(*desktop, again), (YRect{2500, 100, 2899, 399}));
    again.Realize();
    EXPECT_EQ(SystemRect(*desktop, again), (YRect{2500, 100, 2899, 399}));
}

TEST_F(YControlStateTest, AMissingOrDamagedStateFileKeepsTheDefaultGeometry)
{
    YProbeControl window(nullptr, "Damaged");
    std::filesystem::create_directories(Native("home/ana/.local/share/Ostrevane"));
    WriteFile("home/ana/.local/share/Ostrevane/Window_Damaged.winstate", "<ControlState WindowPos=");
    window.SetFlag(YControlFlag::AutoSaveState, true);
    // Shows that the file written by hand lies where the window looks for it. With a wrong path
    // the next check would pass as a second missing-file case.
    ASSERT_TRUE(YFile::Exists(window.GetWindowStateFileName()));
    // A damaged file and a missing one give the same result, 1, so a caller cannot tell them apart
    // by it.
    EXPECT_EQ(window.LoadWindowStateFile(), 1);
    YProbeControl missing(nullptr, "Missing");
    EXPECT_EQ(missing.LoadWindowStateFile(), 1);
    YHeadlessDesktop::Open(window, 300, 200, 400, 300, true);
    EXPECT_EQ(SystemRect(*desktop, window), (YRect{300, 200, 699, 499}));
}

// One row of the table: the two attribute texts, either of which may be null for an absent
// attribute, and the rectangle they must lead to.
struct StateCase
{
    const char* name;
    const char* position;
    const char* size;
    YRect expected; ///< the window on the screen afterwards
};

// Work areas: the first monitor (0, 0)-(1919, 1039), the second (1920, 0)-(3839, 1049). The window
// is 400 x 300 at (300, 200), its limits 200 x 150 to 1000 x 800.
const StateCase kStates[] = {
    {"CommaSeparated", "10,20", nullptr, {10, 20, 409, 319}},
    {"SemicolonSeparated", "10;20", nullptr, {10, 20, 409, 319}},
    {"BlanksAroundTheNumbers", " 10 , 20 ", "500,400", {10, 20, 509, 419}},
    {"OnTheSecondMonitor", "2000,600", "600,500", {2000, 550, 2599, 1049}},
    {"OnAMonitorThatIsGone", "5000,300", nullptr, {3440, 300, 3839, 599}},
    {"AboveAndLeftOfEveryScreen", "-900,-700", nullptr, {0, 0, 399, 299}},
    {"LargerThanItsLimits", "100,100", "5000,4000", {100, 100, 1099, 899}},
    {"SmallerThanItsLimits", "100,100", "50,20", {100, 100, 299, 249}},
    {"SizeWithoutAPositionIsIgnored", nullptr, "600,500", {300, 200, 699, 499}},
    {"WordsAreIgnored", "left,top", "600,500", {300, 200, 699, 499}},
    {"FractionsAreIgnored", "10.5,20", nullptr, {300, 200, 699, 499}},
    {"AThirdNumberIsIgnored", "10,20,30", nullptr, {300, 200, 699, 499}},
    {"NumbersPast32BitsAreIgnored", "99999999999,20", nullptr, {300, 200, 699, 499}},
    {"AnUnreadableSizeKeepsTheSize", "10,20", "wide,tall", {10, 20, 409, 319}},
    {"AZeroSizeKeepsTheSize", "10,20", "0,0", {10, 20, 409, 319}},
};

class YControlStateTable : public YControlStateTest, public ::testing::WithParamInterface<StateCase>
{
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StateCase. Without it a failure would print the bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

// The limits apply to the size before the position is fitted: 5000 x 4000 at (100, 100) becomes
// 1000 x 800 and can stay there. The position then moves only as far as needed: 600 x 500 at
// (2000, 600) would end at row 1099, past 1049, so its top becomes 550. An unusable position
// discards the size too, while an unusable size still lets the position through. A zero size
// counts as unusable and is not raised to the minimum.
TEST_P(YControlStateTable, TheStoredGeometryIsReadWithinTheWorkAreaAndTheLimits)
{
    const StateCase& c = GetParam();
    std::unique_ptr<YControl> window = Window();
    window->SetFlag(YControlFlag::KeepMinimalSize, true);
    window->SetMinimalSize(200, 150);
    window->SetMaximalSize(1000, 800);
    YXMLNode node;
    window->LoadWindowState(State(node, c.position, c.size));
    EXPECT_EQ(SystemRect(*desktop, *window), c.expected);
    // The control's own coordinates must agree with the system window, also after clamping.
    EXPECT_EQ(window->GetX(), c.expected.left);
    EXPECT_EQ(window->GetWidth(), c.expected.right - c.expected.left + 1);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(States, YControlStateTable, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(YControlStateTest, ASizeLargerThanTheWorkAreaIsCutToIt)
{
    std::unique_ptr<YControl> window = Window();
    YXMLNode node;
    window->LoadWindowState(State(node, "100,100", "5000,4000"));
    // No maximum is set here, so the work area is the bound: the size becomes 1920 x 1040, which
    // leaves room only at (0, 0) and overrides the stored (100, 100).
    EXPECT_EQ(SystemRect(*desktop, *window), (YRect{0, 0, 1919, 1039}));
}

TEST_F(YControlStateTest, AWindowStoredMaximizedOpensMaximizedAndIgnoresItsGeometry)
{
    std::unique_ptr<YControl> window = Window();
    YXMLNode node;
    // The stored position lies on the second monitor while the window is on the first, so the
    // result shows whether the position was used before maximizing.
    State(node, "2000,600", "600,500").SetAttribute(YHashedName::FromLiteral("maximized"), YVariant(int32_t{1}));
    window->LoadWindowState(node);
    EXPECT_TRUE(window->IsWindowMaximized());
    EXPECT_EQ(SystemRect(*desktop, *window), (YRect{0, 0, 1919, 1039})); // the work area of its own monitor
    // And it stores itself as maximized.
    YXMLNode stored;
    window->StoreWindowState(stored);
    ASSERT_TRUE(stored.HasAttribute(YHashedName::FromLiteral("maximized")));
    // GetAttribute takes no name: it reads the attribute that the HasAttribute call just before it
    // found. Another lookup in between could change what is read.
    EXPECT_EQ(stored.GetAttribute().GetInt(), 1);
}

TEST_F(YControlStateTest, TheStoredSizeIsInDesignUnits)
{
    // At 150 %, 300 x 200 pixels are 200 x 133.33 design units, stored as 200,133.
    YTableStyle style(1.5);
    YControl window(nullptr, YString("Scaled"));
    window.SetStyle(&style);
    window.StoreSize(300, 200);
    window.SetPosition(12, 34);
    YXMLNode node;
    EXPECT_TRUE(window.StoreWindowState(node));
    // Only the size is converted. The position stays in pixels; divided by 1.5 it would read 8 and
    // not 12.
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("WindowPos"), YString()), YString("12,34"));
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("WindowSize"), YString()), YString("200,133"));
    // A window that is not maximized leaves the attribute out instead of storing 0.
    EXPECT_FALSE(node.HasAttribute(YHashedName::FromLiteral("maximized")));
}

TEST_F(YControlStateTest, OnlyNamedChildrenThatStoredSomethingKeepASubElement)
{
    YControl window(nullptr, YString("Tree"));
    auto* panel = new YControl(&window, YString("panel"));
    panel->SetFlag(YControlFlag::Collapsable, true);
    panel->SetCollapsedState(true);
    new YControl(&window, YString("plain"));     // stores nothing
    new YControl(&window, YString());            // no name
    auto* excluded = new YControl(&window, YString("excluded"));
    excluded->SetFlag(YControlFlag::Collapsable, true);
    // Collapsable like the panel, so this flag is what sets it apart.
    excluded->SetFlag(YControlFlag::EnableSaveState, false);
    YXMLNode node;
    window.StoreWindowState(node);
    EXPECT_EQ(node.GetChildCount(), 1);
    YXMLNode* sub = node.FindSubItem(YString("panel"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetAttributeString(YHashedName::FromLiteral("collapsed"), YString()), YString("1"));
    // Read back: the panel's state comes from its element, where a missing "collapsed" means
    // expanded.
    panel->SetCollapsedState(false);
    window.LoadWindowState(node);
    EXPECT_TRUE(panel->IsCollapsed());
    YXMLNode empty;
    panel->LoadWindowState(empty);
    EXPECT_FALSE(panel->IsCollapsed());
}

} // namespace

namespace
{

/// A control that stores a value of its own in its state element.
class GainControl : public YControl
{
public:
    GainControl(YControl* parent, const char* name) : YControl(parent, YString(name)) {}
    // Drops the base result and returns true, because a child that reports nothing stored loses
    // its sub-element, and the gain with it.
    bool StoreWindowState(YXMLNode& node) override
    {
        YControl::StoreWindowState(node);
        node.SetAttribute(YHashedName::FromLiteral("gain"), YVariant(gain));
        return true;
    }
    void LoadWindowState(YXMLNode& node) override
    {
        YControl::LoadWindowState(node);
        // A node without the attribute leaves the current gain as it is.
        if (node.HasAttribute(YHashedName::FromLiteral("gain")))
            gain = node.GetAttribute().GetInt();
    }
    int32_t gain = 0;
};

TEST_F(YControlStateTest, APresetOfTheStateNeitherMovesTheWindowNorChangesCollapseStates)
{
    std::unique_ptr<YControl> window = Window();
    auto* panel = new GainControl(window.get(), "panel");
    panel->SetFlag(YControlFlag::Collapsable, true);
    panel->SetCollapsedState(true);
    panel->gain = 7;
    window->SetFlag(YControlFlag::SaveSubControlState, false); // a preset stores the children anyway
    YXMLNode preset;
    ASSERT_TRUE(window->SavePreset(preset, YString("Loud"), YString("for the mix")));
    EXPECT_EQ(preset.GetAttributeString(YHashedName::FromLiteral("name"), YString()), YString("Loud"));
    YXMLNode* state = preset.FindSubItem(YString("state"));
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->FindSubItem(YString("panel")), nullptr);
    // Saving the preset includes the children although the flag is off, and must leave the flag as
    // it found it.
    EXPECT_FALSE(window->HasFlag(YControlFlag::SaveSubControlState));
    // Moved, expanded and turned down since; the preset brings the gain back only.
    window->MoveWindowTo({700, 400});
    // Every value now differs from the one at saving time, so each check below tells a restored
    // value from an untouched one.
    panel->SetCollapsedState(false);
    panel->gain = 1;
    EXPECT_TRUE(window->LoadPreset(preset));
    EXPECT_EQ(panel->gain, 7);
    EXPECT_FALSE(panel->IsCollapsed());
    EXPECT_EQ(SystemRect(*desktop, *window), (YRect{700, 400, 1099, 699}));
    // Loading skips the position, yet the window must still save it afterwards and remain
    // realized.
    EXPECT_TRUE(window->HasFlag(YControlFlag::SaveWindowPos));
    EXPECT_TRUE(window->HasFlag(YControlFlag::Realized));
    // A preset without a state still loads.
    YXMLNode bare;
    EXPECT_TRUE(window->LoadPreset(bare));
}

} // namespace
