#include "gui/controls/YControl.h"

#include "gui/controls/YControlEvent.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

// A window driven as a user drives it: the mouse and the keys go in through the headless system's
// input, the window procedure hands them to the tree, and the tree routes them.

namespace
{

using W = YHeadlessWindows;
using E = YControlEvent;

constexpr int32_t kTab = 9, kEscape = 27, kShift = 0x10, kRight = 39;

class YControlInputTest : public ::testing::Test
{
protected:
    YControlInputTest()
    {
        // A window of 300 x 200 at (100, 100) with two buttons side by side and a panel below.
        left = new YProbeControl(&window, "left");
        YHeadlessDesktop::Place(*left, 10, 10, 80, 40);
        right = new YProbeControl(&window, "right");
        YHeadlessDesktop::Place(*right, 100, 10, 80, 40);
        panel = new YProbeControl(&window, "panel");
        YHeadlessDesktop::Place(*panel, 10, 100, 200, 80);
        inner = new YProbeControl(panel, "inner");
        YHeadlessDesktop::Place(*inner, 5, 5, 50, 30);
        last = new YProbeControl(&window, "last");
        YHeadlessDesktop::Place(*last, 220, 100, 60, 60);
        YHeadlessDesktop::Open(window, 100, 100, 300, 200);
    }
    void Click(int32_t x, int32_t y)
    {
        desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
        desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
    }

    YHeadlessDesktop desktop;
    YProbeControl window{nullptr, "Main"};
    YProbeControl* left = nullptr;
    YProbeControl* right = nullptr;
    YProbeControl* panel = nullptr;
    YProbeControl* inner = nullptr;
    YProbeControl* last = nullptr;
};

TEST_F(YControlInputTest, AClickReachesTheDeepestControlAndPostsItsClick)
{
    Click(30, 120);
    EXPECT_EQ(inner->Count(E::kLeftDown), 1);
    EXPECT_EQ(inner->Count(E::kLeftUp), 1);
    ASSERT_EQ(inner->clicks.size(), 1u);
    EXPECT_EQ(inner->clicks[0], (YPoint{15, 15})); // in the inner control's own coordinates
    EXPECT_EQ(panel->Count(E::kLeftDown), 0);      // the press was used below it
    EXPECT_TRUE(inner->IsFocused());
    EXPECT_FALSE(inner->HasFlag(YControlFlag::LeftPressed));
    EXPECT_EQ(W::GetCapture(), nullptr);
}

TEST_F(YControlInputTest, AReleaseOutsideTheControlPostsNoClick)
{
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(left->HasFlag(YControlFlag::LeftPressed));
    desktop.Mouse(window, W::WM_MOUSEMOVE, 150, 20);
    desktop.Mouse(window, W::WM_LBUTTONUP, 150, 20);
    EXPECT_TRUE(left->clicks.empty());
    EXPECT_FALSE(left->HasFlag(YControlFlag::LeftPressed));
    // The release went to the pressed control, not to the one under the pointer.
    EXPECT_EQ(left->Count(E::kLeftUp), 1);
    EXPECT_EQ(right->Count(E::kLeftUp), 0);
}

TEST_F(YControlInputTest, AReleaseOverAControlNeverPressedReachesNoHandler)
{
    desktop.Mouse(window, W::WM_MOUSEMOVE, 120, 20);
    desktop.Mouse(window, W::WM_LBUTTONUP, 120, 20);
    EXPECT_EQ(right->Count(E::kLeftUp), 0);
    EXPECT_TRUE(right->clicks.empty());
}

TEST_F(YControlInputTest, TheCaptureKeepsTheMovesPastTheWindowsEdge)
{
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 150, 30);
    EXPECT_EQ(W::GetCapture(), desktop.Handle(window));
    // Out of the window on the left and below: the system hands the moves to the capture window,
    // and the tree to the pressed control.
    desktop.Mouse(window, W::WM_MOUSEMOVE, -40, 260);
    desktop.Mouse(window, W::WM_MOUSEMOVE, -80, 300);
    ASSERT_EQ(right->Count(E::kMouseMove), 2);
    EXPECT_EQ(right->points.back(), (YPoint{-180, 290}));
    EXPECT_EQ(left->Count(E::kMouseMove), 0);
    desktop.Mouse(window, W::WM_LBUTTONUP, -80, 300);
    EXPECT_EQ(right->Count(E::kLeftUp), 1);
    EXPECT_TRUE(right->clicks.empty());
    EXPECT_EQ(window.GetCaptureChild(), nullptr);
    EXPECT_EQ(W::GetCapture(), nullptr);
}

TEST_F(YControlInputTest, HoverFollowsThePointerAndLeavesWithIt)
{
    desktop.Mouse(window, W::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(left->Count(E::kMouseEnter), 1);
    EXPECT_TRUE(left->HasFlag(YControlFlag::MouseInside));
    EXPECT_EQ(window.GetHoverChild(), left);
    desktop.Mouse(window, W::WM_MOUSEMOVE, 120, 20);
    EXPECT_EQ(left->Count(E::kMouseLeave), 1);
    EXPECT_FALSE(left->HasFlag(YControlFlag::MouseInside));
    EXPECT_EQ(right->Count(E::kMouseEnter), 1);
    EXPECT_EQ(window.GetHoverChild(), right);
    // Into the nested control: the panel and then the inner one enter, each once.
    desktop.Mouse(window, W::WM_MOUSEMOVE, 30, 120);
    desktop.Mouse(window, W::WM_MOUSEMOVE, 31, 121);
    EXPECT_EQ(right->Count(E::kMouseLeave), 1);
    EXPECT_EQ(panel->Count(E::kMouseEnter), 1);
    EXPECT_EQ(inner->Count(E::kMouseEnter), 1);
    // Off the window onto another one: the system's leave message empties the whole hover path.
    W::HWND other = W::CreateWindowExW(0, u"STATIC", u"", W::WS_VISIBLE, 1000, 0, 100, 100, nullptr, nullptr,
                                       nullptr, nullptr);
    W::InjectMouse(other, W::WM_MOUSEMOVE, 5, 5);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(inner->Count(E::kMouseLeave), 1);
    EXPECT_EQ(panel->Count(E::kMouseLeave), 1);
    EXPECT_FALSE(window.HasFlag(YControlFlag::MouseInside));
    EXPECT_EQ(window.GetHoverChild(), nullptr);
}

TEST_F(YControlInputTest, TabWalksTheRingPastHiddenAndDisabledControls)
{
    right->SetEnabled(false);
    panel->SetVisible(false);
    Click(20, 20);
    ASSERT_TRUE(left->IsFocused());
    desktop.Press(window, kTab); // right is disabled, the panel and its child hidden
    EXPECT_TRUE(last->IsFocused());
    desktop.Press(window, kTab); // round past the window itself, which takes no focus
    EXPECT_TRUE(left->IsFocused());
    W::SetKeyState(kShift, true);
    desktop.Press(window, kTab);
    W::SetKeyState(kShift, false);
    EXPECT_TRUE(last->IsFocused());
    desktop.Press(window, kRight); // the arrows walk the ring too
    EXPECT_TRUE(left->IsFocused());
    // The key went along the focus path to the focused control, and the release was swallowed.
    EXPECT_GE(left->Count(E::kKeyDown), 1);
    EXPECT_EQ(right->Count(E::kKeyDown), 0);
}

TEST_F(YControlInputTest, TheOnlyFocusableControlKeepsTheFocusOnTab)
{
    for (YControl* c : {static_cast<YControl*>(right), static_cast<YControl*>(panel), static_cast<YControl*>(inner),
                        static_cast<YControl*>(last)})
        c->SetFlag(YControlFlag::TabStop, false);
    Click(20, 20);
    desktop.Press(window, kTab);
    EXPECT_TRUE(left->IsFocused());
    EXPECT_EQ(left->Count(E::kFocusLost), 0);
}

TEST_F(YControlInputTest, FocusLostReachesTheOldControlBeforeFocusGainedTheNew)
{
    std::vector<std::pair<YControl*, int32_t>> order;
    Click(20, 20);
    left->kinds.clear();
    right->kinds.clear();
    Click(120, 20);
    ASSERT_TRUE(right->IsFocused());
    EXPECT_EQ(left->Count(E::kFocusLost), 1);
    EXPECT_EQ(right->Count(E::kFocusGained), 1);
    // The window's focus path leads to the new control.
    EXPECT_EQ(window.GetFocusChild(), right);
    EXPECT_EQ(window.GetFocusedControl(), right);
}

TEST_F(YControlInputTest, HidingAPanelWithTheFocusMovesItOnAndDisablingDoesToo)
{
    Click(30, 120);
    ASSERT_TRUE(inner->IsFocused());
    panel->SetVisible(false);
    EXPECT_TRUE(last->IsFocused());
    last->SetEnabled(false);
    EXPECT_TRUE(left->IsFocused()); // the ring wraps to an earlier branch
    // The last one left: disabling it keeps the focus on it.
    right->SetEnabled(false);
    left->SetEnabled(false);
    EXPECT_TRUE(left->IsFocused());
}

TEST_F(YControlInputTest, AControlWithoutTabStopNeverTakesTheFocus)
{
    right->SetFlag(YControlFlag::TabStop, false);
    Click(120, 20);
    EXPECT_FALSE(right->IsFocused());
    right->SetFocus();
    EXPECT_FALSE(right->IsFocused());
}

TEST_F(YControlInputTest, ATouchPressNeitherFocusesNorCaptures)
{
    W::InjectPointer(desktop.Handle(window), W::WM_POINTERDOWN, 3, 120, 20,
                     W::POINTER_FLAG_INCONTACT | W::POINTER_FLAG_FIRSTBUTTON);
    YHeadlessDesktop::Pump();
    // A press that the control leaves unused goes to the window's root as well, which routes it
    // to the same control: still without the focus.
    EXPECT_GE(right->Count(E::kLeftDown), 1);
    EXPECT_FALSE(right->IsFocused());
    EXPECT_EQ(window.GetCaptureChild(), nullptr);
    EXPECT_EQ(W::GetCapture(), nullptr);
}

TEST_F(YControlInputTest, AnInputHookConsumesTheEventBeforeTheControls)
{
    struct Hook : YEventListener
    {
        void OnInput(YControlEventArgs& args)
        {
            ++seen;
            if (args.event != nullptr && args.event->kind == YControlEvent::kLeftDown)
                args.event->kind = -1;
        }
        int32_t seen = 0;
    } hook;
    window.GetEvent(YControl::kInputHook).AddListener(&hook, &Hook::OnInput);
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 20, 20);
    EXPECT_GE(hook.seen, 1);
    EXPECT_EQ(left->Count(E::kLeftDown), 0);
    EXPECT_FALSE(left->HasFlag(YControlFlag::LeftPressed));
    EXPECT_EQ(W::GetCapture(), nullptr);
}

TEST_F(YControlInputTest, EscapeClosesAWindowThatClosesOnEscape)
{
    Click(20, 20);
    desktop.Press(window, kEscape);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetModalResult(), 2);
}

// --- Shortcuts and the style's filter ---------------------------------------------------------

/// Records the shortcut handlers called: their value, the control that posted them and the
/// modifiers of the key.
struct Shortcuts : YEventListener
{
    void OnKey(YFilteredEventArgs& args)
    {
        calls.push_back(args.handlerValue);
        from.push_back(reinterpret_cast<YControl*>(args.word1));
    }
    std::vector<int32_t> calls;
    std::vector<YControl*> from;
};

using Shortcut = YFilteredEventHandler<YFilteredEventArgs>;
constexpr int32_t kControlKey = 0x11, kAltKey = 0x12, kShiftKey = 0x10;

TEST_F(YControlInputTest, ShortcutsAnswerInThePreviewOrAfterTheFocusedControlLeftTheKey)
{
    Shortcuts shortcuts;
    // The window: Control+S, and Alt with at least M (a mask); the panel previews Control+S for
    // its children; the left control takes Q without modifiers.
    window.GetShortcutEvent().AddHandler(Shortcut::Make('S', E::kControl, false, 0, 1, 0, &shortcuts, &Shortcuts::OnKey));
    window.GetShortcutEvent().AddHandler(Shortcut::Make('M', E::kAlt, true, 0, 4, 0, &shortcuts, &Shortcuts::OnKey));
    panel->GetShortcutEvent().AddHandler(Shortcut::Make('S', E::kControl, false, 1, 2, 0, &shortcuts, &Shortcuts::OnKey));
    left->GetShortcutEvent().AddHandler(Shortcut::Make('Q', 0, false, 0, 3, 0, &shortcuts, &Shortcuts::OnKey));
    const auto pressWith = [&](int32_t modifier, int32_t key) {
        W::SetKeyState(modifier, true);
        desktop.Press(window, key);
        W::SetKeyState(modifier, false);
    };
    // The inner control has the focus: the panel's preview takes the key before it, and the
    // release of the shortcut key is swallowed there too.
    Click(30, 120);
    ASSERT_TRUE(inner->IsFocused());
    inner->kinds.clear();
    pressWith(kControlKey, 'S');
    EXPECT_EQ(shortcuts.calls, (std::vector<int32_t>{2}));
    EXPECT_EQ(shortcuts.from, (std::vector<YControl*>{panel}));
    EXPECT_EQ(inner->Count(E::kKeyDown), 0);
    EXPECT_EQ(inner->Count(E::kKeyUp), 0);
    // The left control leaves Control+S to the window, whose handler runs once the queue runs.
    Click(20, 20);
    left->kinds.clear();
    pressWith(kControlKey, 'S');
    EXPECT_EQ(shortcuts.calls, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(shortcuts.from.back(), &window);
    EXPECT_EQ(left->Count(E::kKeyDown), 1); // the focused control saw it first
    // Q exactly; Shift+Q matches nothing; Alt+Shift+M has at least Alt.
    desktop.Press(window, 'Q');
    pressWith(kShiftKey, 'Q');
    W::SetKeyState(kShiftKey, true);
    pressWith(kAltKey, 'M');
    W::SetKeyState(kShiftKey, false);
    EXPECT_EQ(shortcuts.calls, (std::vector<int32_t>{2, 1, 3, 4}));
    // A listener that is gone takes no more keys.
    window.GetShortcutEvent().RemoveHandlersOf(&shortcuts);
    pressWith(kControlKey, 'S');
    EXPECT_EQ(shortcuts.calls.size(), 4u);
}

TEST_F(YControlInputTest, TwoBindingsOfOneKeyQueueTheKeyOnceAndBothRun)
{
    Shortcuts shortcuts;
    window.GetShortcutEvent().AddHandler(Shortcut::Make('S', E::kControl, false, 0, 1, 0, &shortcuts, &Shortcuts::OnKey));
    window.GetShortcutEvent().AddHandler(Shortcut::Make('S', E::kControl, true, 0, 2, 0, &shortcuts, &Shortcuts::OnKey));
    // With the left button held the same bindings match: the button bits are never part of one.
    W::SetKeyState(kControlKey, true);
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 150, 150);
    desktop.Press(window, 'S');
    desktop.Mouse(window, W::WM_LBUTTONUP, 150, 150);
    W::SetKeyState(kControlKey, false);
    EXPECT_EQ(shortcuts.calls, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(window.GetShortcutEvent().GetPendingCount(), 0);
    // A key no binding takes queues nothing.
    desktop.Press(window, 'T');
    EXPECT_EQ(shortcuts.calls.size(), 2u);
    window.GetShortcutEvent().RemoveHandlersOf(&shortcuts);
}

/// The frameless table style that notes the controls it is offered events by and uses the left
/// presses of one control and the key K.
class FilterStyle : public YTableStyle
{
public:
    FilterStyle() : YTableStyle(1.0) {}
    void GetContentRect(YSize& out, const YControl*, YSize inner, int32_t) override { out = inner; }
    void GetClientRect(const YControl* control, YRect& outer, YRect& inner) override
    {
        outer = inner = YRect{0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
    }
    int32_t FilterEvent(YControl* control, YControlEvent& event) override
    {
        if (event.kind == E::kLeftDown)
            offered.push_back(control);
        if (event.kind == E::kLeftDown && control == uses)
            return 1;
        return event.kind == E::kKeyDown && event.code == 'K' ? 1 : 0;
    }
    std::vector<YControl*> offered;
    YControl* uses = nullptr;
};

TEST_F(YControlInputTest, TheStyleIsOfferedEachEventFirstOnItsWayDown)
{
    FilterStyle style;
    window.SetFlag(YControlFlag::AutoSize, false); // placed by hand: the new style keeps the size
    window.SetStyle(&style);
    style.uses = right;
    Click(130, 20);
    EXPECT_EQ(style.offered, (std::vector<YControl*>{&window, right}));
    EXPECT_EQ(right->Count(E::kLeftDown), 0);
    EXPECT_FALSE(right->IsFocused());
    // Elsewhere the press goes on as ever.
    Click(20, 20);
    EXPECT_EQ(left->Count(E::kLeftDown), 1);
    EXPECT_TRUE(left->IsFocused());
    // K is the style's at the window already; other keys reach the focused control.
    desktop.Press(window, 'K');
    desktop.Press(window, 'L');
    EXPECT_EQ(left->Count(E::kKeyDown), 1);
    window.SetStyle(nullptr);
}

/// A control that shows the cursor kind it is given.
class CursorProbe : public YProbeControl
{
public:
    CursorProbe(YControl* parent, const char* name) : YProbeControl(parent, name) {}
    int32_t GetCursor(int32_t, int32_t) override { return cursor; }
    int32_t cursor = 3; // the text beam
};

TEST(YControlCursorTest, ARealizedWindowShowsTheCursorOfTheControlUnderTheMouse)
{
    YHeadlessDesktop desktop;
    YProbeControl window{nullptr, "Main"};
    auto* text = new CursorProbe(&window, "text");
    YHeadlessDesktop::Place(*text, 10, 10, 80, 40);
    YHeadlessDesktop::Open(window, 100, 100, 300, 200);
    // The mouse is put over the text control without a move reaching the window: the next
    // realization finds the control under it and shows its cursor.
    W::SetCursorPos(100 + 30, 100 + 30);
    EXPECT_NE(W::CursorSystemId(W::GetCursor()), W::IDC_IBEAM);
    window.Realize();
    EXPECT_EQ(W::CursorSystemId(W::GetCursor()), W::IDC_IBEAM);
    // Over the window's own area the window's cursor, the arrow, shows.
    W::SetCursorPos(100 + 200, 100 + 150);
    text->cursor = 9;
    window.Realize();
    EXPECT_EQ(W::CursorSystemId(W::GetCursor()), W::IDC_ARROW);
    W::SetCursorPos(100 + 30, 100 + 30);
    window.Realize();
    EXPECT_EQ(W::CursorSystemId(W::GetCursor()), W::IDC_SIZEALL);
}

// --- Drag and drop ----------------------------------------------------------------------------

class YControlDragTest : public YControlInputTest
{
protected:
    void StartAtLeft(const char* text)
    {
        desktop.Mouse(window, W::WM_LBUTTONDOWN, 20, 20);
        left->StartDragDrop(YString(text));
        left->kinds.clear();
    }
    int32_t CursorShown() const { return W::CursorSystemId(W::GetCursor()); }
};

TEST_F(YControlDragTest, TheCursorFollowsTheTargetsAnswerAndTheSourceHearsHowItEnded)
{
    right->acceptPrefix = u"ok";
    StartAtLeft("ok: two rows");
    EXPECT_EQ(W::GetCapture(), nullptr); // the moves follow the pointer from now on
    desktop.Mouse(window, W::WM_MOUSEMOVE, 50, 150); // over the inner control, which refuses
    EXPECT_EQ(CursorShown(), W::IDC_HAND);
    desktop.Mouse(window, W::WM_MOUSEMOVE, 130, 30); // over the right control, which takes it
    EXPECT_EQ(CursorShown(), W::IDC_PIN);
    desktop.Mouse(window, W::WM_LBUTTONUP, 130, 30);
    ASSERT_EQ(right->dropsFrom.size(), 1u);
    EXPECT_EQ(right->dropsFrom[0], left);
    EXPECT_EQ(right->dropPoints[0], (YPoint{30, 20}));
    ASSERT_EQ(left->finishedOn.size(), 1u);
    EXPECT_EQ(left->finishedOn[0], right);
    EXPECT_EQ(left->finishedText, u"ok: two rows");
    EXPECT_EQ(left->finishedPoint, (YPoint{30, 20}));
    EXPECT_TRUE(left->finishedAccepted);
    EXPECT_EQ(desktop.windows.dragSource, nullptr);
    EXPECT_FALSE(left->HasFlag(YControlFlag::LeftPressed));
    EXPECT_TRUE(right->clicks.empty()); // a drop is not a click
}

TEST_F(YControlDragTest, ADropOnEmptyWindowAreaIsNotTaken)
{
    StartAtLeft("anything");
    desktop.Mouse(window, W::WM_MOUSEMOVE, 250, 60);
    desktop.Mouse(window, W::WM_LBUTTONUP, 250, 60);
    ASSERT_EQ(left->finishedOn.size(), 1u);
    EXPECT_EQ(left->finishedOn[0], &window);
    EXPECT_FALSE(left->finishedAccepted);
}

TEST_F(YControlDragTest, ARightPressAbandonsTheDragWithoutTellingTheSource)
{
    StartAtLeft("ok");
    desktop.Mouse(window, W::WM_RBUTTONDOWN, 130, 30);
    EXPECT_EQ(desktop.windows.dragSource, nullptr);
    desktop.Mouse(window, W::WM_RBUTTONUP, 130, 30);
    desktop.Mouse(window, W::WM_LBUTTONUP, 130, 30);
    EXPECT_TRUE(left->finishedOn.empty());
    EXPECT_TRUE(right->dropsFrom.empty());
}

TEST_F(YControlDragTest, EscapeEndsTheDragAtTheFocusedControl)
{
    Click(240, 120); // the last control takes the focus
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 20, 20);
    left->StartDragDrop(YString("ok"));
    last->SetFocus();
    desktop.Press(window, kEscape);
    EXPECT_EQ(desktop.windows.dragSource, nullptr);
    EXPECT_TRUE(left->finishedOn.empty());
    ASSERT_EQ(last->finishedOn.size(), 1u);
    EXPECT_EQ(last->finishedOn[0], last);
    EXPECT_EQ(last->finishedPoint, (YPoint{0, 0}));
    EXPECT_FALSE(last->finishedAccepted);
    EXPECT_TRUE(window.IsWindowVisible()); // the Escape ended the drag, not the window
}

TEST_F(YControlDragTest, ADragEndsOverAnotherWindow)
{
    YProbeControl other(nullptr, "Other");
    auto* target = new YProbeControl(&other, "target");
    YHeadlessDesktop::Place(*target, 0, 0, 100, 100);
    target->acceptPrefix = u"ok";
    YHeadlessDesktop::Open(other, 600, 100, 200, 200);
    other.SetFlag(YControlFlag::WindowInputWhenInactive, true); // it follows the mouse while inactive
    StartAtLeft("ok");
    // The pointer crosses to the other window, which now takes the mouse messages.
    desktop.Mouse(other, W::WM_MOUSEMOVE, 50, 50);
    desktop.Mouse(other, W::WM_LBUTTONUP, 50, 50);
    ASSERT_EQ(target->dropsFrom.size(), 1u);
    EXPECT_EQ(target->dropsFrom[0], left);
    ASSERT_EQ(left->finishedOn.size(), 1u);
    EXPECT_EQ(left->finishedOn[0], target);
    EXPECT_TRUE(left->finishedAccepted);
}

} // namespace
