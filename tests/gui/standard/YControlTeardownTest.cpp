#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YValueControl.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Tearing controls down in a live window: the focus goes only with the control that holds it (or
// a control around it), the tab ring closes over the gap, default buttons and value objects are
// let go of as their owners say, children go first child first, each telling its destruction
// before its parent's members go. Run under the sanitizers, a dangling link shows as a failure.

namespace
{

/// Records the destruction of the controls it watches.
struct DestroyLog : YEventListener
{
    void Watch(YControl& control) { control.GetEvent(YControl::kDestroyed).AddListener(this, &DestroyLog::On); }
    void On(YControlEventArgs& args)
    {
        const std::u16string name = args.control->GetName().ToStdU16();
        entries.push_back("destroyed " + std::string(name.begin(), name.end()));
    }
    std::vector<std::string> entries;
};

class YControlTeardownTest : public ::testing::Test
{
protected:
    YControlTeardownTest()
    {
        panel = new YControl(&w.window, YString("panel"));
        YStandardWindow::Place(*panel, 10, 10, 200, 100);
        inner = new YButton(panel, YString("inner"), MakeSharedCaption("Inner", 24));
        YStandardWindow::Place(*inner, 5, 5, 60, 24);
        other = new YButton(&w.window, YString("other"), MakeSharedCaption("Other", 24));
        YStandardWindow::Place(*other, 10, 150, 60, 24);
        w.Open(300, 200);
        w.window.BuildTabRing();
    }

    YStandardWindow w;
    YControl* panel = nullptr;
    YButton* inner = nullptr;
    YButton* other = nullptr;
};

} // namespace

TEST_F(YControlTeardownTest, DestroyingTheFocusedControlLeavesTheWindowWithoutFocus)
{
    inner->SetFocus();
    ASSERT_EQ(w.window.GetFocusedControl(), inner);
    delete inner;
    EXPECT_EQ(w.window.GetFocusedControl(), nullptr);
    EXPECT_EQ(panel->GetFocusChild(), nullptr);
    // The window still routes keys and moves the focus along what is left of the ring.
    w.Press(9);
    w.Press(YStandardWindow::kEnter);
    other->SetFocus();
    EXPECT_EQ(w.window.GetFocusedControl(), other);
}

TEST_F(YControlTeardownTest, DestroyingAControlAroundTheFocusClearsIt)
{
    inner->SetFocus();
    delete panel;
    EXPECT_EQ(w.window.GetFocusedControl(), nullptr);
    EXPECT_EQ(w.window.GetFocusChild(), nullptr);
    w.Press(9);
}

TEST_F(YControlTeardownTest, DestroyingAnotherControlKeepsTheFocus)
{
    other->SetFocus();
    delete panel;
    EXPECT_EQ(w.window.GetFocusedControl(), other);
    EXPECT_TRUE(other->IsFocused());
}

TEST_F(YControlTeardownTest, TheTabRingClosesOverADestroyedControl)
{
    YControl* const before = inner->GetPreviousInTabRing();
    YControl* const after = inner->GetNextInTabRing();
    delete inner;
    EXPECT_EQ(before->GetNextInTabRing(), after);
    EXPECT_EQ(after->GetPreviousInTabRing(), before);
    // A full walk of the ring meets only live controls.
    int32_t steps = 0;
    for (YControl* c = w.window.GetNextInTabRing(); c != &w.window && steps < 10; c = c->GetNextInTabRing())
        ++steps;
    EXPECT_EQ(steps, 2); // panel, other
    other->SetFocus();
    w.Press(9);
    w.Press(9);
}

TEST_F(YControlTeardownTest, ADestroyedDefaultButtonLeavesItsWindowsList)
{
    inner->MakeDefaultButton();
    other->MakeDefaultButton();
    ASSERT_EQ(w.window.GetDefaultButtonCount(), 2);
    delete inner;
    EXPECT_EQ(w.window.GetDefaultButtonCount(), 1);
    int32_t clicks = 0;
    struct Counter : YEventListener
    {
        int32_t* n;
        void On(YControlEventArgs&) { ++*n; }
    } counter;
    counter.n = &clicks;
    other->GetClickEvent().AddListener(&counter, &Counter::On);
    // An Enter that nothing used reaches the remaining default button only.
    w.Press(YStandardWindow::kEnter);
    EXPECT_EQ(clicks, 1);
}

TEST_F(YControlTeardownTest, TearingDownTheWindowWithTheFocusInsideLeavesNothingDangling)
{
    inner->SetFocus();
    inner->MakeDefaultButton();
    w.Move(20, 20);
    w.Down(20, 20); // the press on the inner button captures the mouse
    w.window.DestroyChildren(0);
    EXPECT_EQ(w.window.GetChildCount(), 0);
    EXPECT_EQ(w.window.GetFocusedControl(), nullptr);
    EXPECT_EQ(w.window.GetDefaultButtonCount(), 0);
    w.Up(20, 20);
    w.Press(YStandardWindow::kEnter);
    w.Paint();
}

TEST(YControlTeardown, ChildrenGoFirstChildFirstAndTellTheirDestructionBeforeTheParentsMembersGo)
{
    DestroyLog log;
    auto* parent = new YControl(nullptr, YString("parent"));
    auto* a = new YControl(parent, YString("a"));
    auto* b = new YControl(parent, YString("b"));
    auto* b1 = new YControl(b, YString("b1"));
    auto* c = new YControl(parent, YString("c"));
    for (YControl* control : {parent, a, b, b1, c})
        log.Watch(*control);
    delete parent;
    EXPECT_EQ(log.entries, (std::vector<std::string>{"destroyed parent", "destroyed a", "destroyed b", "destroyed b1",
                                             "destroyed c"}));
}

TEST(YControlTeardown, AValueControlDeletesOnlyTheValuesItOwns)
{
    auto kept = std::make_unique<YValueDouble>();
    bool ownedGone = false;
    struct Watched : YValueDouble
    {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    auto* owned = new Watched;
    owned->gone = &ownedGone;
    {
        YValueControl control(nullptr, YString("value"), kept.get(), false, owned, true);
    }
    EXPECT_TRUE(ownedGone);
    kept->SetNormalized(0.5); // still alive
    EXPECT_DOUBLE_EQ(kept->GetNormalized(), 0.5);
}

TEST(YControlTeardown, DefaultOperationsOfTheBase)
{
    YControl parent(nullptr, YString("parent"));
    YControl* child = new YControl(&parent, YString("child"));
    try
    {
        child->ComputePlasticSize(0, 100);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message().ToStdU16(), u"Service \"compute plastic control size\" is not implemented.");
        EXPECT_EQ(e.Code(), 1);
    }
    // Drags ask the parent; a control without parent takes nothing.
    EXPECT_FALSE(parent.OnDragOver(*child, YString("x"), YPoint{1, 1}));
    EXPECT_FALSE(child->OnDrop(*child, YString("x"), YPoint{1, 1}));
    EXPECT_EQ(child->GetResizeBorder(), 24);
}
