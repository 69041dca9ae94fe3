/*
 * Opens the envelope graph's menu in a headless window with an injected right click and runs
 * scripted steps inside its modal loop, then checks the envelope it leaves behind. RunMenu is the
 * hub: it installs a responder that hands the menu one step per call and passes other windows,
 * such as popups and file dialogs, to a second callback. The fixture connects that responder to
 * the idle hook, which has to be in place before a menu opens. Menu and envelope outlive different
 * spans: settings made in one run are still in the envelope at the next, so a test resets what it
 * needs with Set.
 */
#include "editor/graphs/YEnvelopeGraphMenu.h"

#include "editor/graphs/YEnvelopeGraph.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/graphs/YSampleLevelAnalyzer.h"
#include "editor/help/YHelpManual.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/core/YReadWriteLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YToolbarButton.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/editor/detail/YFileWindowUser.h"
#include "tests/support/YTestPng.h"
#include "tests/generators/detail/YFloatWav.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The envelope graph menu as the user meets it: a right click in the graph editor opens it, and
// clicks injected into its window act on the envelope. Each case starts from an envelope, acts
// and compares the points with values worked out here from the menu's rules.

namespace
{

using W = YHeadlessWindows;
constexpr uint8_t kDefault = YEnvelopePoint::kDefaultFlags;
constexpr uint8_t kFixedX = kDefault | YEnvelopePoint::kFixedX;
constexpr uint8_t kFixedXY = kDefault | YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY;
// Includes the default flags, because these tests compare whole flag bytes and not a masked part
// of them.
constexpr uint8_t kSelected = kDefault | YEnvelopePoint::kSelected;

struct P
{
    double x, y;
    uint8_t flags = kDefault;
    int32_t type = YEnvelopePoint::kMode2;
    // Positions may differ by less than 1e-9, but flags and type must match exactly. An expected
    // point therefore has to state each flag it should still carry, such as kFixedX on the ends.
    bool operator==(const P& o) const
    {
        return std::abs(x - o.x) < 1e-9 && std::abs(y - o.y) < 1e-9 && flags == o.flags && type == o.type;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print points when a comparison
// fails, so it has to stay in the namespace of P.
void PrintTo(const P& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", flags " << int(p.flags) << ", type " << p.type << ")";
}

// Searches depth first, starting with root itself, and returns the first match or null. Names can
// repeat in different panels; passing a panel as the root narrows the search to it.
YControl* FindNamed(YControl& root, const std::string& name)
{
    if (YStandardWindow::Narrow(root.GetName()) == name)
        return &root;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (YControl* found = FindNamed(*root.GetChild(i), name))
            return found;
    return nullptr;
}

/// A control by its caption text (the unnamed buttons of the menu).
YControl* FindCaptioned(YControl& root, const std::string& caption)
{
    // A control that is not a YButton is never matched itself, but its children are still
    // searched.
    if (auto* button = dynamic_cast<YButton*>(&root))
        if (YStandardWindow::Narrow((*button->GetCaptionHandle())->GetText()) == caption)
            return &root;
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (YControl* found = FindCaptioned(*root.GetChild(i), caption))
            return found;
    return nullptr;
}

// Owns the window, the graph and the envelope's lock for one test and offers ready-made steps for
// RunMenu. The steps keep a pointer to the fixture and must not outlive it.
class YEnvelopeGraphMenuTest : public ScratchUserTest
{
public:
    void SetUp() override
    {
        w = std::make_unique<YStandardWindow>();
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("home/ana/.local/share/Ostrevane"));
        editor = new YGraphEditor(&w->window, YString("EnvelopeGraph"));
        YStandardWindow::Place(*editor, 0, 0, 440, 320);
        w->Open(440, 320);
        editor->Arrange();
        editor->AddGraph(graph, true);
        e().SetLock(&lock);
        // Lets the responder answer whenever a modal loop is idle. Without this hook a menu opened
        // by a test would wait for input that never comes.
        W::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    // Undoes SetUp from the end: the hook and the responder go first so that nothing can call into
    // a finished test, then the envelope is detached, and the window is destroyed while the graph
    // and the lock, being members, still exist.
    void TearDown() override
    {
        W::SetIdleHook(nullptr);
        YModalResponder::Set(nullptr);
        graph.SetEnvelope(nullptr, false);
        w.reset();
        ScratchUserTest::TearDown();
    }
    YEnvelope& e() { return *graph.GetEnvelope(); }
    // Writes flags and type directly into the added points, so BumpVersion has to follow. Points
    // are replaced, but settings of the envelope such as the drawing mode or the grid units are
    // not touched.
    void Set(const std::vector<P>& points)
    {
        e().DeleteAllPoints();
        for (const P& p : points)
        {
            YEnvelopePoint& q = e().AddPoint(YEnvelopePoint(p.x, p.y));
            q.flags = p.flags;
            q.type = p.type;
        }
        e().BumpVersion();
    }
    // Takes copies, so a result can be kept and compared after a later run has changed the
    // envelope.
    std::vector<P> Get()
    {
        std::vector<P> points;
        for (int32_t i = 0; i < e().PointCount(); ++i)
        {
            const YEnvelopePoint& q = e().Point(i);
            points.push_back({q.x, q.y, q.flags, q.type});
        }
        return points;
    }
    const YRect& Plot() const { return editor->GetGraphRect(); }
    int32_t X(double x) const { return editor->GetWindowX() + Plot().left + int32_t(std::lround(x * (Plot().right - Plot().left))); }
    int32_t Y(double y) const
    {
        return editor->GetWindowY() + Plot().bottom - int32_t(std::lround(y * (Plot().bottom - Plot().top)));
    }
    double UX(int32_t px) const { return double(px - editor->GetWindowX() - Plot().left) / (Plot().right - Plot().left); }
    double UY(int32_t py) const { return double(Plot().bottom - (py - editor->GetWindowY())) / (Plot().bottom - Plot().top); }

    /// Right-clicks the plot at (x, y) in envelope units; while the menu runs, each time its loop
    /// runs dry the next step acts on it (its answer: 0 to go on, else the result it closes with);
    /// after the last the menu closes with 1. Other windows opened meanwhile ask other.
    void RunMenu(double x, double y, std::vector<std::function<int32_t(YEnvelopeGraphMenu&)>> steps,
                 std::function<int32_t(YControl&)> other = nullptr)
    {
        // The responder refers to this counter and to steps by reference, which holds only because
        // it is removed again before RunMenu returns.
        size_t next = 0;
        YModalResponder::Set([&](YControl& window) -> int32_t {
            if (auto* menu = dynamic_cast<YEnvelopeGraphMenu*>(&window))
            {
                // The counter is still 0 only until the first step is taken. With an empty step
                // list the menu closes on this same call, so onOpen also gets to see a menu that
                // has no steps.
                if (next == 0)
                    onOpen(*menu);
                // The counter moves on before the step runs, so a call made while a step is still
                // busy would get the following step and not the same one again.
                return next < steps.size() ? steps[next++](*menu) : 1;
            }
            // Without a second callback other windows are answered with -1.
            return other ? other(window) : -1;
        });
        // The messages are only queued up to this point or handled in the pump that follows; by
        // the time RunMenu returns the steps have run, and callers check the envelope right away.
        w->desktop.Mouse(w->window, W::WM_RBUTTONDOWN, X(x), Y(y));
        w->desktop.Mouse(w->window, W::WM_RBUTTONUP, X(x), Y(y));
        YHeadlessDesktop::Pump();
        YModalResponder::Set(nullptr);
        w->Wait(1000);
    }
    /// Clicks the middle of a control of the menu.
    void Click(YEnvelopeGraphMenu& menu, YControl* control)
    {
        // The assertion leaves only this helper, not the test: a missing control is reported and
        // the step that called it carries on.
        ASSERT_NE(control, nullptr);
        const int32_t x = control->GetWindowX() + control->GetWidth() / 2;
        const int32_t y = control->GetWindowY() + control->GetHeight() / 2;
        w->desktop.Mouse(menu, W::WM_LBUTTONDOWN, x, y);
        w->desktop.Mouse(menu, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
        w->Wait(1000);
    }
    // Runs a button's click handlers directly, with the menu as the control in the arguments. The
    // event is a local that the arguments point to, which suffices because the handlers run before
    // this returns.
    static void Relay(YEnvelopeGraphMenu& m, YToolbarButton& button)
    {
        YControlEvent event;
        YControlEventArgs args;
        args.control = &m;
        args.event = &event;
        button.clickEvent.ExecuteImmediately(args);
        YHeadlessDesktop::Pump();
    }
    /// Clicks near the left end of a control (a check box's own part, not what is docked at its right).
    void ClickLeft(YEnvelopeGraphMenu& menu, YControl* control)
    {
        ASSERT_NE(control, nullptr);
        const int32_t x = control->GetWindowX() + 8, y = control->GetWindowY() + control->GetHeight() / 2;
        w->desktop.Mouse(menu, W::WM_LBUTTONDOWN, x, y);
        w->desktop.Mouse(menu, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
        w->Wait(1000);
    }
    // Returns a step and does not click yet. The name is captured by value since the step runs
    // later, inside the menu's loop. If no control has the name, the cast yields null and Click
    // reports it.
    std::function<int32_t(YEnvelopeGraphMenu&)> ClickNamed(const std::string& name)
    {
        return [this, name](YEnvelopeGraphMenu& m) {
            YControl* control = FindNamed(m, name);
            if (dynamic_cast<YCheckBox*>(control) != nullptr)
                ClickLeft(m, control);
            else
                Click(m, control);
            return 0;
        };
    }
    std::function<int32_t(YEnvelopeGraphMenu&)> ClickCaptioned(const std::string& caption)
    {
        return [this, caption](YEnvelopeGraphMenu& m) { Click(m, FindCaptioned(m, caption)); return 0; };
    }
    // Captures the bare pointer, so the name has to outlive the step; string literals do.
    std::function<int32_t(YEnvelopeGraphMenu&)> ClickSwitch(const char* name)
    {
        return [this, name](YEnvelopeGraphMenu& m) {
            // The test style makes no caption buttons: the switch is toggled and its click relayed
            // as its caption button does.
            YToolbarButton* s = m.FindSwitch(name);
            EXPECT_NE(s, nullptr) << name;
            if (s != nullptr)
            {
                // The value is flipped before the handlers run, so that they see the new state, as
                // after a real click.
                s->switchValue.Set(s->switchValue.Get() != 0 ? 0 : 1);
                Relay(m, *s);
            }
            return 0;
        };
    }

    std::unique_ptr<YStandardWindow> w;
    YGraphEditor* editor = nullptr;
    YEnvelopeGraph graph;
    YReadWriteLock lock;
    // Does nothing by default. A test replaces it to look at the menu as it opens, before any step
    // has changed it.
    std::function<void(YEnvelopeGraphMenu&)> onOpen = [](YEnvelopeGraphMenu&) {};
};

// The steps are built from the fixture just before the menu opens, and the expected points are
// worked out after it has closed, so both can use the fixture's pixel conversions.
struct Case
{
    const char* name;
    std::vector<P> before;
    // Where the right click lands (envelope units).
    double x, y;
    std::function<std::vector<std::function<int32_t(YEnvelopeGraphMenu&)>>(YEnvelopeGraphMenuTest&)> steps;
    std::function<std::vector<P>(YEnvelopeGraphMenuTest&)> after;
};

} // namespace

TEST_F(YEnvelopeGraphMenuTest, EnvelopeMenuActionEnvelope)
{
    using Steps = std::vector<std::function<int32_t(YEnvelopeGraphMenu&)>>;
    using T = YEnvelopeGraphMenuTest;
    // Some cases worked through: Distribute has one inner point and moves it from x = 0.9 to 0.5,
    // leaving its y. Mirror X sends (0.2, 0.4) to (0.8, 0.4), so the inner points change order,
    // while the fixed ends keep their x and swap 0.1 and 0.9. Mirror Y turns 0.3 into 0.7 and 0.8
    // into 0.2. The clicks land away from the points, since a click on a point would list that one
    // alone.
    const std::vector<Case> cases = {
        {"Distribute spaces the inner points evenly", {{0, 0, kFixedX}, {0.9, 0.5}, {1, 1, kFixedX}}, 0.3, 0.9,
         [](T& t) { return Steps{t.ClickCaptioned("Distribute points")}; },
         [](T&) { return std::vector<P>{{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}}; }},
        {"Mirror X mirrors the inner points and swaps the pinned ends' heights",
         {{0, 0.1, kFixedX}, {0.2, 0.4}, {0.7, 0.6}, {1, 0.9, kFixedX}}, 0.5, 0.95,
         [](T& t) { return Steps{t.ClickCaptioned("Mirror X")}; },
         [](T&) { return std::vector<P>{{0, 0.9, kFixedX}, {0.3, 0.6}, {0.8, 0.4}, {1, 0.1, kFixedX}}; }},
        {"Mirror Y leaves a y-fixed point", {{0, 0.1, kFixedXY}, {0.4, 0.3}, {1, 0.8, kFixedX}}, 0.5, 0.95,
         [](T& t) { return Steps{t.ClickCaptioned("Mirror Y")}; },
         [](T&) { return std::vector<P>{{0, 0.1, kFixedXY}, {0.4, 0.7}, {1, 0.2, kFixedX}}; }},
        {"Locked locks only the listed (selected) points",
         {{0, 0, kFixedX}, {0.3, 0.5, kSelected}, {0.6, 0.5, kSelected}, {1, 1, kFixedX}}, 0.5, 0.95,
         [](T& t) { return Steps{t.ClickNamed("Locked")}; },
         [](T&) {
             // The bit is added to what the points had; they stay selected, and the unselected
             // ends gain nothing.
             const uint8_t locked = kSelected | YEnvelopePoint::kLocked;
             return std::vector<P>{{0, 0, kFixedX}, {0.3, 0.5, locked}, {0.6, 0.5, locked}, {1, 1, kFixedX}};
         }},
        {"Clear points keeps the fixed ends", {{0, 0, kFixedX}, {0.3, 0.5}, {0.6, 0.2}, {1, 1, kFixedX}}, 0.5, 0.95,
         [](T& t) { return Steps{t.ClickCaptioned("Clear points")}; },
         [](T&) { return std::vector<P>{{0, 0, kFixedX}, {1, 1, kFixedX}}; }},
        {"Insert points puts a point at the right click", {{0, 0, kFixedX}, {1, 1, kFixedX}}, 0.3, 0.8,
         [](T& t) { return Steps{t.ClickCaptioned("Insert points")}; },
         [](T& t) {
             // The click travels as whole pixels, so the new point lies at the value of that pixel
             // and not exactly at (0.3, 0.8).
             return std::vector<P>{{0, 0, kFixedX}, {t.UX(t.X(0.3)), t.UY(t.Y(0.8))}, {1, 1, kFixedX}};
         }},
        {"Stairs in the type selector sets the type of the listed points",
         {{0, 0, kFixedX}, {0.3, 0.5, kSelected}, {0.6, 0.5, kSelected}, {1, 1, kFixedX}}, 0.5, 0.95,
         [](T& t) {
             return Steps{[&t](YEnvelopeGraphMenu& m) {
                 YSelector* s = m.GetTypeSelector();
                 // The selector's cells are indexed by the point type itself. The click goes to
                 // the middle of the cell, converted from the selector's own coordinates to those
                 // of the window.
                 const YRect cell = s->GetItemRect(YEnvelopePoint::kStairs);
                 const int32_t x = s->GetWindowX() + (cell.left + cell.right) / 2, y = s->GetWindowY() + (cell.top + cell.bottom) / 2;
                 t.w->desktop.Mouse(m, W::WM_LBUTTONDOWN, x, y);
                 t.w->desktop.Mouse(m, W::WM_LBUTTONUP, x, y);
                 YHeadlessDesktop::Pump();
                 YHeadlessDesktop::Pump();
                 return 0;
             }};
         },
         [](T&) {
             // Only the type changes, and only on the two selected points; the ends keep the
             // kMode2 that P has by default.
             const int32_t s = YEnvelopePoint::kStairs;
             return std::vector<P>{{0, 0, kFixedX}, {0.3, 0.5, kSelected, s}, {0.6, 0.5, kSelected, s}, {1, 1, kFixedX}};
         }},
        {"Lock sides off clears bit 2 and keeps the others", {{0, 0.5, kSelected}, {1, 1, kFixedX}}, 0.5, 0.95,
         [](T& t) { return Steps{t.ClickSwitch("LockSides")}; },
         [](T&) {
             return std::vector<P>{{0, 0.5, uint8_t(kSelected & ~YEnvelopePoint::kLockSides)}, {1, 1, kFixedX}};
         }},
        {"Proportional and integral curvature off clear their bits", {{0, 0.5, kSelected}, {1, 1, kFixedX}}, 0.5, 0.95,
         [](T& t) {
             // Two switches in one step. The first answer is dropped and the second, 0, keeps the
             // menu's loop going.
             return Steps{[&t](YEnvelopeGraphMenu& m) {
                 t.ClickSwitch("Proportional")(m);
                 return t.ClickSwitch("IntegralCurvature")(m);
             }};
         },
         [](T&) {
             const uint8_t flags = kSelected & ~(YEnvelopePoint::kProportional | YEnvelopePoint::kIntegralCurvature);
             return std::vector<P>{{0, 0.5, flags}, {1, 1, kFixedX}};
         }},
    };
    // The cases share one fixture. Set gives each its own points, but a case that changed an
    // envelope setting would pass it on to those after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(c.before);
        RunMenu(c.x, c.y, c.steps(*this));
        EXPECT_EQ(Get(), c.after(*this));
    }
}

// The drawing mode is clicked in both runs and so ends up off again, while X snapping from the
// first run survives the second. This shows that the check boxes start from the envelope's current
// state.
TEST_F(YEnvelopeGraphMenuTest, CheckBoxesSetTheEnvelopesDrawingModeAndSnapping)
{
    Set({{0, 0, kFixedX}, {1, 1, kFixedX}});
    RunMenu(0.5, 0.9, {ClickNamed("DrawingMode"), ClickNamed("SnaptogridX")});
    EXPECT_TRUE(e().m_drawingMode);
    EXPECT_TRUE(e().m_snapToGridX);
    EXPECT_FALSE(e().m_snapToGridY);
    RunMenu(0.5, 0.9, {ClickNamed("DrawingMode"), ClickNamed("SnaptogridY")});
    EXPECT_FALSE(e().m_drawingMode);
    EXPECT_TRUE(e().m_snapToGridX);
    EXPECT_TRUE(e().m_snapToGridY);
}

// Repeats the generator's arithmetic by hand from a known seed and expects the same heights, which
// fixes both the formula and the number and order of draws.
TEST_F(YEnvelopeGraphMenuTest, RandomizeMovesEveryFreePointByATenthOfTheRangeAtMost)
{
    e().SetRangeY(-1, 1);
    Set({{0, 0, kFixedXY}, {0.3, 0.95}, {0.6, -0.5}, {1, 0.2, kFixedX}});
    const uint64_t seed = 0x123456789ABCull;
    // The draws the free points take in array order (the y-fixed first point takes none).
    uint64_t state = seed;
    std::vector<double> expected = {0};
    // The last point is fixed in x only, so it still takes a draw and may change its height.
    for (const double y : {0.95, -0.5, 0.2})
    {
        state = YGlobalRandom::Advance(state);
        // The draw uses bits 16 to 47 of the state.
        const auto s = static_cast<uint32_t>(state >> 16);
        // The largest value maps to 0, so u stays below 1.
        const double u = s == 0xFFFFFFFFu ? 0.0 : s / 4294967295.0;
        // A tenth of the range -1 to 1 is 0.2, and 2u - 1 spreads the shift to both sides. With u
        // = 0.75 the shift is +0.1: -0.5 would become -0.4, while 0.95 would reach 1.05 and be
        // held to 1.
        expected.push_back(std::min(1.0, std::max(-1.0, (2 * u - 1) * 0.2 + y)));
    }
    // The seed is set inside the step, right before the click, so numbers drawn while the menu
    // opens cannot shift the sequence.
    RunMenu(0.5, 0.99, {[&](YEnvelopeGraphMenu& m) {
                YGlobalRandom::SetState(seed);
                Click(m, FindCaptioned(m, "Randomize"));
                return 0;
            }});
    ASSERT_EQ(e().PointCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(e().Point(i).y, expected[size_t(i)], 1e-12) << i;
    // An equal state proves that exactly three numbers were drawn, one per free point.
    EXPECT_EQ(YGlobalRandom::State(), state);

    // Every point y-fixed: nothing moves and the generator stays.
    Set({{0, 0.5, kFixedXY}, {1, 0.2, kFixedXY}});
    RunMenu(0.5, 0.99, {[&](YEnvelopeGraphMenu& m) {
                YGlobalRandom::SetState(seed);
                Click(m, FindCaptioned(m, "Randomize"));
                EXPECT_EQ(YGlobalRandom::State(), seed);
                return 0;
            }});
    EXPECT_EQ(Get(), (std::vector<P>{{0, 0.5, kFixedXY}, {1, 0.2, kFixedXY}}));
}

TEST_F(YEnvelopeGraphMenuTest, TheTitleAndTheButtonsFollowTheListedPoints)
{
    // A snapshot of the open menu. The controls are gone once RunMenu returns, so what the
    // expectations need is copied out while they exist.
    struct Seen
    {
        std::string title;
        bool insert, distribute, clear, panels, insertEnabled, clearEnabled;
    };
    Seen seen{};
    onOpen = [&](YEnvelopeGraphMenu& m) {
        // A button that is absent and one that is present but disabled are recorded separately;
        // the null checks keep the disabled test from touching a missing button.
        YControl* insert = FindCaptioned(m, "Insert points");
        YControl* clear = FindCaptioned(m, "Clear points");
        seen = {YStandardWindow::Narrow(m.GetCaptionText()), insert != nullptr, FindCaptioned(m, "Distribute points") != nullptr,
                clear != nullptr, FindNamed(m, "Curvature") != nullptr && FindNamed(m, "Smoothing") != nullptr,
                insert != nullptr && insert->IsEnabled(), clear != nullptr && clear->IsEnabled()};
    };
    Set({{0, 0, kFixedX}, {0.25, 0.5, kSelected}, {0.5, 0.5}, {0.75, 0.5, kSelected}, {1, 1, kFixedX}});
    // No steps: the menu opens, is looked at and closes. With two points selected, a click on the
    // empty plot lists just those two, and distributing is not offered.
    RunMenu(0.5, 0.95, {});
    EXPECT_EQ(seen.title, "Properties of 2 points");
    EXPECT_FALSE(seen.distribute);
    EXPECT_TRUE(seen.clear);
    EXPECT_TRUE(seen.panels);
    EXPECT_TRUE(seen.insert);

    // A right click on a point lists it alone and offers no insert.
    Set({{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}});
    RunMenu(0.5, 0.5, {});
    EXPECT_EQ(seen.title, "Point properties");
    EXPECT_FALSE(seen.insert);

    Set({{0, 0, kFixedX}, {0.5, 0.5}, {1, 1, kFixedX}});
    // Three points with both limits at 3 puts the envelope at its maximum and its minimum at once,
    // so one run covers both disabled buttons.
    graph.SetPointCountRange(3, 3);
    RunMenu(0.3, 0.95, {});
    EXPECT_EQ(seen.title, "Properties of all points");
    EXPECT_TRUE(seen.distribute);
    EXPECT_TRUE(seen.insert);
    EXPECT_FALSE(seen.insertEnabled) << "at the most points";
    EXPECT_FALSE(seen.clearEnabled) << "at the fewest points";
}

TEST_F(YEnvelopeGraphMenuTest, TheSnapButtonsChooseTheGridUnitsFromAPopup)
{
    Set({{0, 0, kFixedX}, {1, 1, kFixedX}});
    // Rows: 0 "Disable", 1 "3", 2 "4", ...
    int32_t row = 1;
    // The popup's modal loop gets no answer; the popup then asks for its row.
    int32_t asked = 0;
    // Odd calls come from the popup's loop and get 0, even calls ask for the row. The counter runs
    // on through the four menus, so this depends on each popup asking exactly twice.
    auto answer = [&](YControl&) { return ++asked % 2 == 1 ? 0 : row; };
    RunMenu(0.5, 0.9, {ClickNamed("SnapX")}, answer);
    EXPECT_EQ(e().m_overrideUnitsX, 3);
    // Row 1 gave 3 units, so a row stands for itself plus 2, and row 5 gives 7. Row 0 is the
    // exception: it switches the override off with 0.
    row = 5;
    RunMenu(0.5, 0.9, {ClickNamed("SnapY")}, answer);
    EXPECT_EQ(e().m_overrideUnitsY, 7);
    EXPECT_EQ(e().m_overrideUnitsX, 3);
    // A negative row means no choice was made, and the earlier value of 3 has to remain.
    row = -1;
    RunMenu(0.5, 0.9, {ClickNamed("SnapX")}, answer);
    EXPECT_EQ(e().m_overrideUnitsX, 3) << "closed without a choice";
    row = 0;
    RunMenu(0.5, 0.9, {ClickNamed("SnapX")}, answer);
    EXPECT_EQ(e().m_overrideUnitsX, 0);
}

TEST_F(YEnvelopeGraphMenuTest, TheStepSequencerReplacesThePointsByStairs)
{
    // The base value differs from the heights of all three points set below, so steps at 0.25 can
    // only have come from it.
    e().m_baseY = 0.25;
    Set({{0, 0, kFixedX}, {0.5, 0.7}, {1, 1, kFixedX}});
    // Confirmed at once: 8 steps at the base value, 9 points.
    RunMenu(0.3, 0.95, {ClickNamed("StepSequencer")}, [](YControl&) { return 1; });
    // The callback answers the sequencer window with 1 to confirm; the run further down answers 2
    // to cancel. Eight steps need nine points because the last one closes the final step at x = 1.
    ASSERT_EQ(e().PointCount(), 9);
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_DOUBLE_EQ(e().Point(i).x, i / 8.0);
        EXPECT_DOUBLE_EQ(e().Point(i).y, 0.25);
        EXPECT_EQ(e().Point(i).type, YEnvelopePoint::kStairs);
    }
    // Only the ends are pinned in x, which the middle point stands in for on the other side.
    EXPECT_TRUE((e().Point(0).flags & YEnvelopePoint::kFixedX) != 0);
    EXPECT_TRUE((e().Point(8).flags & YEnvelopePoint::kFixedX) != 0);
    EXPECT_FALSE((e().Point(4).flags & YEnvelopePoint::kFixedX) != 0);

    // Cancelled: the envelope stays.
    Set({{0, 0, kFixedX}, {0.5, 0.7}, {1, 1, kFixedX}});
    // The three points were set again beforehand, as the confirmed run had replaced them.
    RunMenu(0.3, 0.95, {ClickNamed("StepSequencer")}, [](YControl&) { return 2; });
    EXPECT_EQ(e().PointCount(), 3);
}

// Stores the envelope as a preset in one menu, changes the points and the drawing mode, then
// applies the preset in a second menu. The points must come back, but the drawing mode must not.
TEST_F(YEnvelopeGraphMenuTest, APresetAppliedThroughTheMenusBarKeepsTheMenusSettings)
{
    Set({{0, 0.3, kFixedX}, {0.5, 0.9}, {1, 0.3, kFixedX}});
    // Off while the preset is stored and on while it is applied, so the final check can tell which
    // of the two won.
    e().m_drawingMode = false;
    RunMenu(0.3, 0.95, {[&](YEnvelopeGraphMenu& m) {
                EXPECT_TRUE(m.GetPresetManager().AddPreset(YString("Hill")));
                return 0;
            }});
    Set({{0, 0, kFixedX}, {1, 1, kFixedX}});
    e().m_drawingMode = true;
    RunMenu(0.3, 0.95, {[&](YEnvelopeGraphMenu& m) {
                YToolbarButton* next = m.GetPresetBar().FindButton("Next");
                EXPECT_NE(next, nullptr);
                // EXPECT_NE only reports and goes on, so the guard keeps a missing button from
                // being dereferenced.
                if (next != nullptr)
                    Relay(m, *next);
                return 0;
            }});
    EXPECT_EQ(Get(), (std::vector<P>{{0, 0.3, kFixedX}, {0.5, 0.9}, {1, 0.3, kFixedX}}));
    EXPECT_TRUE(e().m_drawingMode) << "the menu's check box wins over the preset's";
}

TEST_F(YEnvelopeGraphMenuTest, TheMenuWindowPicture)
{
    Set({{0, 0, kFixedX}, {0.3, 0.6, kSelected}, {0.7, 0.2, kSelected}, {1, 1, kFixedX}});
    RunMenu(0.5, 0.95, {[&](YEnvelopeGraphMenu& m) {
                // Painted and pumped inside the step, because the back buffer belongs to the open
                // window; the reference to it must not be used after the menu closes.
                m.RepaintNow();
                YHeadlessDesktop::Pump();
                const YBitmap& b = YWin32WindowSystem::FindWindowData(&m)->backBuffer;
                EXPECT_GT(b.GetWidth(), 200);
                SaveTestPng(b, "envelope-graph-menu");
                return 0;
            }});
}

TEST_F(YEnvelopeGraphMenuTest, ThePanelsClearCurvatureAndSmoothingAndSwitchTheFasterSmoothing)
{
    Set({{0, 0.2, kSelected, YEnvelopePoint::kSines}, {0.5, 0.7, kDefault, YEnvelopePoint::kSines}, {1, 1, kFixedX}});
    // Both points get the same curvature and smoothing but only the first is selected, so the
    // second shows what an unlisted point keeps.
    for (int32_t i = 0; i < 2; ++i)
    {
        YEnvelopePoint& p = e().Point(i);
        p.c = 0.4, p.cx = 0.3, p.SmoothX1 = 0.2, p.SmoothX2 = 0.1;
    }
    RunMenu(0.3, 0.95, {[&](YEnvelopeGraphMenu& m) {
                // Both panels have a control named "Clear", so each is looked up within its own
                // panel and not from the menu's root.
                Click(m, FindNamed(*FindNamed(m, "Curvature"), "Clear"));
                Click(m, FindNamed(*FindNamed(m, "Smoothing"), "Clear"));
                return ClickSwitch("FasterSmoothness")(m);
            }});
    const YEnvelopePoint& listed = e().Point(0);
    EXPECT_EQ(listed.c, 0);
    EXPECT_EQ(listed.cx, 0);
    EXPECT_EQ(listed.type, YEnvelopePoint::kSines) << "the type stays";
    EXPECT_EQ(listed.SmoothX1, 0);
    EXPECT_EQ(listed.SmoothX2, 0);
    // The faster smoothing switch is stored as 1 in the point, against 0 for the point that was
    // not listed.
    EXPECT_EQ(listed.smoothingType, 1);
    const YEnvelopePoint& other = e().Point(1);
    EXPECT_EQ(other.c, 0.4) << "only the listed (selected) point";
    EXPECT_EQ(other.SmoothX1, 0.2);
    EXPECT_EQ(other.smoothingType, 0);
}

// The manual shows the menu as a sub-window for the selected points, pictured from its painted
// window, without running it; a run without the graphs' sub-windows writes nothing.
TEST_F(YEnvelopeGraphMenuTest, TheManualShowsTheMenuAsASubWindow)
{
    Set({{0, 0, kFixedX}, {0.3, 0.6, kSelected}, {0.7, 0.2, kSelected}, {1, 1, kFixedX}});
    int32_t opened = 0;
    onOpen = [&](YEnvelopeGraphMenu&) { ++opened; };
    // Any modal loop entered while the manual is written fails the test, and the answer 2 still
    // ends that loop so the run does not hang.
    YModalResponder::Set([&](YControl&) -> int32_t {
        ADD_FAILURE() << "the manual never runs the menu";
        return 2;
    });
    const std::vector<P> before = Get();

    // The mode is static and shared with other tests, so it is saved here and put back below. The
    // check in between is an EXPECT; an ASSERT there could leave early and skip the restore.
    const int32_t previous = std::exchange(YHelpManual::RunMode, 2);
    YMemoryStream skipped;
    {
        YHelpManual manual(skipped, YString("C:/manual/images"));
        graph.WriteHelpScreens(*editor, manual);
    }
    EXPECT_EQ(skipped.GetSize(), 0);

    YHelpManual::RunMode = 1;
    YMemoryStream output;
    {
        YHelpManual manual(output, YString("C:/manual/images"));
        graph.WriteHelpScreens(*editor, manual);
    }
    YHelpManual::RunMode = previous;
    YModalResponder::Set(nullptr);

    const std::string html(reinterpret_cast<const char*>(output.GetData()), static_cast<size_t>(output.GetSize()));
    EXPECT_NE(html.find("subwindow"), std::string::npos) << html;
    EXPECT_NE(html.find("<h1>Envelope graph menu</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"images/"), std::string::npos) << html;
    EXPECT_EQ(Get(), before) << "writing the manual changes no point";

    // The search text has to match the written markup exactly, including its two spaces.
    const std::string main = "class=\"mainscreenshot\"  src=\"images/";
    const size_t at = html.find(main);
    ASSERT_NE(at, std::string::npos) << html;
    // Cuts out what stands between the end of the search text and the next quote: the picture's
    // file name, relative to the images folder.
    const std::string file = html.substr(at + main.size(), html.find('"', at + main.size()) - at - main.size());
    YBitmap picture;
    // Loads the picture back from the folder the manual was given, which proves that the file
    // exists and is readable as well as mentioned.
    picture.LoadPNGFile(YString(("C:/manual/images/" + file).c_str()));
    EXPECT_GT(picture.GetWidth(), 200);
    SaveTestPng(picture, "envelope-graph-menu-manual");
}

// "Analyse audio" runs the audio level window over the graph: the user loads a file written here
// through its "Load file" button and the file window, closes it, and the envelope holds one point
// per 10 ms window of the take, worked out here from the window peaks.
TEST_F(YEnvelopeGraphMenuTest, AnalyseAudioTurnsTheLevelsOfAPickedFileIntoThePoints)
{
    // Half a second at 48 kHz: window k of 480 frames peaks at (k + 1) / 100 in its middle.
    constexpr int32_t kFrames = 24000, kWindow = 480;
    // Silence except for one sample in the middle of each window, so a peak cannot spill into its
    // neighbour. The sign alternates, so the levels come out right only if the peak is taken by
    // magnitude: the loudest, window 49, is -0.5.
    std::vector<float> take(kFrames, 0.0f);
    for (int32_t k = 0; k < kFrames / kWindow; ++k)
        take[size_t(k * kWindow + kWindow / 2)] = (k % 2 == 0 ? 1.0f : -1.0f) * float(k + 1) / 100.0f;
    std::filesystem::create_directories(Native("docs"));
    WriteFile("docs/take.wav", FloatWav(take));
    Set({{0, 0.2, kFixedX}, {0.4, 0.7, kSelected}, {1, 0.2, kFixedX}});

    // Goes through the whole dialogue once, with ok deciding between confirming and cancelling the
    // file window.
    const auto runAnalysis = [&](bool ok) {
        int32_t analyzerAsked = 0, filesPicked = 0;
        // This callback is entered again while it is still running: the click on "Load file" opens
        // the file window, whose loop asks the same callback, and the branch above handles it. The
        // sample graph can therefore be checked right after the mouse release.
        RunMenu(0.5, 0.95, {ClickCaptioned("Analyse audio")}, [&](YControl& window) -> int32_t {
            if (auto* d = dynamic_cast<YFileDialog*>(&window))
            {
                ++filesPicked;
                PickFile(*d, "C:/docs", "take.wav");
                PressFileWindowButton(*d, ok);
                return 0;
            }
            auto* analyzer = dynamic_cast<YSampleLevelAnalyzer*>(&window);
            EXPECT_NE(analyzer, nullptr);
            ++analyzerAsked;
            // The user clicks "Load file", then closes the window.
            YControl* load = FindNamed(window, "File");
            EXPECT_NE(load, nullptr);
            if (analyzer != nullptr && load != nullptr)
            {
                const int32_t x = load->GetWindowX() + load->GetWidth() / 2;
                const int32_t y = load->GetWindowY() + load->GetHeight() / 2;
                w->desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
                w->desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
                EXPECT_EQ(analyzer->GetSampleGraph().IsVisible(), ok) << "the take is shown once loaded";
            }
            return 1;
        });
        // One visit each: a second one would mean that a window was reopened or did not close on
        // its answer.
        EXPECT_EQ(filesPicked, 1);
        EXPECT_EQ(analyzerAsked, 1);
    };

    // Cancelled in the file window: the points stay.
    const std::vector<P> before = Get();
    runAnalysis(false);
    EXPECT_EQ(Get(), before);

    // Picked: marks at 0 and 1 s clamp to the last frame, E = 23999; 50 windows from 0; the
    // loudest (0.5) reaches MaxY.
    runAnalysis(true);
    // Computed in float and then widened, like the samples. 0.01f differs from 0.01 by about
    // 2e-10, more than the tolerance of 1e-12 used below.
    const double peak = double(50.0f / 100.0f);
    // The 50 analysed points replace all three earlier ones, including the x-fixed ends.
    ASSERT_EQ(e().PointCount(), kFrames / kWindow);
    for (int32_t k = 0; k < kFrames / kWindow; ++k)
    {
        // Positions are the window's first frame over 23999: the last is 49 * 480 / 23999, about
        // 0.98, and not 1. Heights are scaled to the loudest window, so they run from 0.02 to 1.
        EXPECT_NEAR(e().Point(k).x, k * kWindow / double(kFrames - 1), 1e-12) << k;
        EXPECT_NEAR(e().Point(k).y, double(float(k + 1) / 100.0f) / peak, 1e-12) << k;
        EXPECT_EQ(e().Point(k).type, YEnvelopePoint::kMode2) << k;
    }
}
