#include "gui/standard/YValueControl.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueInt.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The value control base as its owners see it: the caption follows the value, every edit runs the
// change event at once, the window state keeps both values. And the road that moves a host
// parameter: the editor listens to the control's change event and hands the edit to the
// parameter, which opens the host's gesture and reports the value; a value the host sets comes
// back through the parameter's GUI update and repaints the control.

namespace
{

/// Counts the change events of a control and may throw from them.
struct ChangeCounter : YEventListener
{
    int32_t count = 0;
    int32_t throwKind = 0; // 1 YException, 2 another exception
    void On(YControlEventArgs& args)
    {
        ++count;
        sender = args.control;
        if (throwKind == 1)
            throw YException("listener failed", 0);
        if (throwKind == 2)
            throw std::runtime_error("listener broke");
    }
    YControl* sender = nullptr;
};

std::u16string CaptionText(YValueControl& control)
{
    return control.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16();
}

std::vector<std::u16string> g_logged;
void Receive(const YString& text)
{
    g_logged.push_back(text.ToStdU16());
}

} // namespace

TEST(YValueControl, TheCaptionShowsTheValueOrBothValuesInOrder)
{
    double low = 0.8, high = 0.2;
    auto* a = new YValueDouble(YValueReference<double>(&low), 0.0, 1.0);
    auto* b = new YValueDouble(YValueReference<double>(&high), 0.0, 1.0);
    YValueControl single(nullptr, YString("single"), a, false, nullptr, false);
    EXPECT_EQ(CaptionText(single), a->GetDisplayText().ToStdU16());
    EXPECT_EQ(single.GetCaption(nullptr, YSize{0, 0})->GetTextAlignment(), 25);

    ChangeCounter changes;
    YValueControl range(nullptr, YString("range"), a, true, b, true);
    // Built with the ends the wrong way round, the control put them in order at once.
    EXPECT_DOUBLE_EQ(low, 0.2);
    range.GetEvent(YControl::kChange).AddListener(&changes, &ChangeCounter::On);
    a->SetNormalized(0.8);
    b->SetNormalized(0.2);
    range.UpdateFromValue();
    // The upper end was below the lower one: they were exchanged, and the change told.
    EXPECT_DOUBLE_EQ(low, 0.2);
    EXPECT_DOUBLE_EQ(high, 0.8);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(CaptionText(range), a->GetDisplayText().ToStdU16() + u" .. " + b->GetDisplayText().ToStdU16());

    // Unordered (an XY pad's two axes) keeps them as they are.
    range.SetValueFlag(YValueControl::kUnorderedRange, true);
    a->SetNormalized(0.9);
    range.UpdateFromValue();
    EXPECT_DOUBLE_EQ(low, 0.9);
    EXPECT_EQ(changes.count, 1);
}

TEST(YValueControl, EditsRunTheChangeEventAsTheRulesSay)
{
    double number = 0.5;
    YValueDouble value(YValueReference<double>(&number), 0.0, 1.0);
    value.SetIncrements(0.1, 0.5);
    value.SetDefault(0.25);
    YValueControl control(nullptr, YString("v"), &value, false, nullptr, false);
    ChangeCounter changes;
    control.GetEvent(YControl::kChange).AddListener(&changes, &ChangeCounter::On);

    struct Case
    {
        const char* what;
        void (*edit)(YValueControl&);
        double expected;
        int32_t events;
    };
    const Case cases[] = {
        {"no steps", [](YValueControl& c) { c.StepBy(0, false); }, 0.5, 0},
        {"one step up", [](YValueControl& c) { c.StepBy(1, false); }, 0.6, 1},
        {"the max value is missing", [](YValueControl& c) { c.StepBy(1, true); }, 0.6, 0},
        {"set beyond the end clamps", [](YValueControl& c) { c.SetNormalizedClamped(7.0, false); }, 1.0, 1},
        {"a step at the end changes nothing but tells", [](YValueControl& c) { c.StepBy(1, false); }, 1.0, 1},
        {"below the start", [](YValueControl& c) { c.SetNormalizedClamped(-3.0, false); }, 0.0, 1},
        {"reset", [](YValueControl& c) { c.ResetToDefault(); }, 0.25, 1},
        {"reset at the default still tells", [](YValueControl& c) { c.ResetToDefault(); }, 0.25, 1},
    };
    for (const Case& c : cases)
    {
        const int32_t before = changes.count;
        c.edit(control);
        EXPECT_NEAR(number, c.expected, 1e-12) << c.what;
        EXPECT_EQ(changes.count - before, c.events) << c.what;
        EXPECT_EQ(CaptionText(control), value.GetDisplayText().ToStdU16()) << c.what;
    }
    EXPECT_EQ(changes.sender, &control);
}

TEST(YValueControl, AControlWithoutValueIgnoresEveryEdit)
{
    YValueControl control(nullptr, YString("none"), nullptr, false, nullptr, false);
    ChangeCounter changes;
    control.GetEvent(YControl::kChange).AddListener(&changes, &ChangeCounter::On);
    control.StepBy(3, false);
    control.SetNormalizedClamped(0.5, false);
    control.TapTime(true, false);
    control.TapTime(false, false);
    EXPECT_EQ(changes.count, 0);
    control.UpdateFromValue();
    EXPECT_TRUE(CaptionText(control).empty());
}

TEST(YValueControl, ExecuteOnChangeSwallowsWhatItsListenersThrow)
{
    YControl control(nullptr, YString("c"));
    YValueControl::ExecuteOnChange(control); // no listener: nothing
    ChangeCounter first, second;
    control.GetEvent(YControl::kChange).AddListener(&first, &ChangeCounter::On);
    control.GetEvent(YControl::kChange).AddListener(&second, &ChangeCounter::On);
    YCatchAll::SetReceiver(&Receive);
    g_logged.clear();
    first.throwKind = 1;
    YValueControl::ExecuteOnChange(control);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
    EXPECT_TRUE(g_logged.empty());
    first.throwKind = 2;
    YValueControl::ExecuteOnChange(control);
    EXPECT_EQ(second.count, 2);
    ASSERT_FALSE(g_logged.empty());
    EXPECT_NE(g_logged.back().find(u"SYSTEM EXCEPTION!"), std::u16string::npos);
    YCatchAll::SetReceiver(nullptr);
}

TEST(YValueControl, TheWindowStateRoundTripsBothValuesAndSelectedPicksAnItem)
{
    double a = 0.3, b = 0.7;
    YValueDouble low(YValueReference<double>(&a), 0.0, 1.0), high(YValueReference<double>(&b), 0.0, 1.0);
    low.SetDefault(0.0);
    high.SetDefault(1.0);
    YValueControl control(nullptr, YString("range"), &low, false, &high, false);
    YXMLNode state;
    EXPECT_TRUE(control.StoreWindowState(state));
    ASSERT_NE(state.FindSubItem(YString::FromLiteral("Value").Ref()), nullptr);
    ASSERT_NE(state.FindSubItem(YString::FromLiteral("MaxValue").Ref()), nullptr);
    a = 0.0;
    b = 1.0;
    control.LoadWindowState(state);
    EXPECT_NEAR(a, 0.3, 1e-9);
    EXPECT_NEAR(b, 0.7, 1e-9);

    // A value at its default stores nothing: its child goes again.
    double d = 0.0;
    YValueDouble plain(YValueReference<double>(&d), 0.0, 1.0);
    plain.SetDefault(0.0);
    YValueControl quiet(nullptr, YString("quiet"), &plain, false, nullptr, false);
    YXMLNode empty;
    quiet.StoreWindowState(empty);
    EXPECT_EQ(empty.FindSubItem(YString::FromLiteral("Value").Ref()), nullptr);

    int32_t n = 0;
    YValueInt items(YValueReference<int32_t>(&n), 0, 4);
    YValueControl chooser(nullptr, YString("items"), &items, false, nullptr, false);
    YXMLNode selected;
    selected.SetAttribute(YHashedName::FromLiteral("selected"), YVariant(int32_t(2)));
    YXMLNode* child = selected.GetOrAddSubItem(YString("Value"));
    child->SetAttribute(YHashedName::FromLiteral("value"), YVariant(int32_t(4)));
    chooser.LoadWindowState(selected);
    EXPECT_EQ(n, 2);
}

TEST(YValueControl, TapTimingTakesTheTimeBetweenTwoTaps)
{
    double ms = 100.0;
    YValueDouble plain(YValueReference<double>(&ms), 0.0, 1000.0);
    YValueControl control(nullptr, YString("tap"), &plain, false, nullptr, false);
    ChangeCounter changes;
    control.GetEvent(YControl::kChange).AddListener(&changes, &ChangeCounter::On);
    control.TapTime(false, false); // no start yet
    EXPECT_EQ(changes.count, 0);
    YMillisecondClock::SetTestTime(1000);
    control.TapTime(true, false);
    YMillisecondClock::SetTestTime(1500);
    control.TapTime(false, false);
    // A plain number takes no tap, but the change is told; the start is used up.
    EXPECT_DOUBLE_EQ(ms, 100.0);
    EXPECT_EQ(changes.count, 1);
    control.TapTime(false, false);
    EXPECT_EQ(changes.count, 1);
    YMillisecondClock::UseSystemClock();
}

namespace
{

/// What the plug-in editor does with a value control bound to a parameter: the control's change
/// becomes the parameter's edit, and the parameter's GUI update makes the control read again.
struct EditorGlue : YEventListener
{
    YParameterDouble* parameter = nullptr;
    void OnControlChanged(YControlEventArgs&) { parameter->ApplyChange(true, true, false); }
    void OnParameterUpdate(YParameterEventArgs&)
    {
        if (YBoundControl* control = parameter->GetControl())
            control->OnNotify();
    }
};

} // namespace

TEST(YValueControlHostRoad, AnEditOnTheControlReachesTheParameterAndTheHostAndAHostChangeRepaintsIt)
{
    YListPlugin* plugin = new YListPlugin;
    YParameterDouble& gain = plugin->AddDouble("Gain");
    gain.SetNormalized(0.0);
    YRecordingAdapter adapter;
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.Take();

    YStandardWindow w;
    auto* control = new YValueControl(&w.window, YString("gain"), gain.GetValueObject(), false, nullptr, false);
    control->barOpacity = 255;
    YStandardWindow::Place(*control, 10, 10, 100, 20);
    gain.SetControl(control);
    EditorGlue glue;
    glue.parameter = &gain;
    control->GetEvent(YControl::kChange).AddListener(&glue, &EditorGlue::OnControlChanged);
    gain.GuiUpdateEvent().AddListener(&glue, &EditorGlue::OnParameterUpdate);
    w.Open(200, 60);

    // The user's edit: the parameter holds it and the host hears the gesture and the value.
    control->SetNormalizedClamped(0.5, false);
    EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.5);
    EXPECT_EQ(adapter.Take(), (std::vector<std::string>{"begin 0", "value 0 0.500000"}));
    w.Paint();
    w.SavePng("value-control-half");
    // The value bar covers the left half of the client rectangle (10 + 2 .. 10 + 2 + 48).
    const uint32_t bar = w.Pixel(30, 20);
    EXPECT_NE(bar, w.Pixel(90, 20));

    // The host moves the parameter: its GUI update reaches the control, which shows the new
    // text and repaints its bar to the new position.
    plugin->SetParameterFromHost(0, 0, 1.0);
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(gain.GetNormalized(), 1.0);
    EXPECT_EQ(CaptionText(*control), gain.GetValueObject()->GetDisplayText().ToStdU16());
    w.Paint();
    w.SavePng("value-control-full");
    EXPECT_EQ(w.Pixel(90, 20), bar);
    gain.SetControl(nullptr);
}

TEST(YValueControl, TheStyleReadsThePositionsThroughTheStyledInterface)
{
    double a = 0.25, b = 0.75;
    YValueDouble low(YValueReference<double>(&a), 0.0, 1.0), high(YValueReference<double>(&b), 0.0, 1.0);
    YValueControl control(nullptr, YString("range"), &low, false, &high, false);
    const YStyledControl* styled = dynamic_cast<const YStyledControl*>(static_cast<YControl*>(&control));
    ASSERT_NE(styled, nullptr);
    double p = -1.0;
    EXPECT_TRUE(styled->GetValuePosition(p));
    EXPECT_DOUBLE_EQ(p, 0.25);
    EXPECT_TRUE(styled->GetMaxValuePosition(p));
    EXPECT_DOUBLE_EQ(p, 0.75);
    EXPECT_DOUBLE_EQ(styled->GetDefaultPosition(), low.GetNormalizedOrigin());
    YValueControl none(nullptr, YString("none"), nullptr, false, nullptr, false);
    EXPECT_FALSE(static_cast<const YStyledControl&>(none).GetValuePosition(p));
}
