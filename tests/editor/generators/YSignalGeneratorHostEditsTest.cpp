#include "editor/generators/YOscillatorAdvancedSettingsWindow.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/generators/YStepSequenceEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/controls/YParameterBinding.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YTracker.h"
#include "parameters/base/YParameter.h"
#include "plugin/generators/YSignalGeneratorParameters.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The signal generator editor over a generator whose settings a plug-in publishes as host
// parameters, driven by injected input as the user drives it, with the host's view of it
// recorded by the plug-in's host interface: an edit in the editor or in its advanced settings
// window reaches the generator's change event of that setting, the host, and the other controls
// that show the same parameter.

namespace
{

using Calls = std::vector<std::string>;
using W = YHeadlessWindows;

/// A plug-in whose host list is one generator's published settings.
class GeneratorPlugin : public YTestPlugin
{
public:
    explicit GeneratorPlugin(YSignalGenerator& generator)
    {
        // The step values and shapes are published too.
        GetSharedSettings().features.oscAutomateStepSequencer = true;
        set.Initialize(this, &generator, YString("Osc"));
    }
    void DefineHostParameters() override { set.Publish(*this); }

    YSignalGeneratorParameters set;
};

/// A knob of the plug-in's own GUI that counts how often it read its value again.
struct CountingKnob : YKnob
{
    using YKnob::YKnob;
    void Actualise() override
    {
        ++actualised;
        YKnob::Actualise();
    }
    int32_t actualised = 0;
};

/// Whether the host heard the call. A value the user sets without a press of a bound control
/// comes in a gesture that the plug-in opens for it.
bool Heard(const Calls& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

/// Records the entries of a generator setting's change events.
struct SettingRecorder : YEventListener
{
    std::vector<int32_t> indices;
    void On(const YSignalGeneratorEventArgs& args) { indices.push_back(args.index); }
};

} // namespace

class YSignalGeneratorHostEdits : public ScratchUserTest
{
protected:
    static constexpr int32_t kWidth = 1680, kHeight = 660;

    void SetUp() override
    {
        ScratchUserTest::SetUp();
        editor = new YSignalGeneratorEditor(&w.window, YString("Generator"));
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        w.window.Relayout();
        YHeadlessDesktop::Pump();
        AnswerModalLoopsButMenus();
        plugin = new GeneratorPlugin(editor->Generator());
        adapter.AttachPlugin(plugin, YString("Host"));
        editor->SetParameterSet(&plugin->set);
        adapter.Take();
    }
    void TearDown() override
    {
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    YSignalGenerator& Generator() { return editor->Generator(); }
    YParameter& Base(int32_t i) { return plugin->set.BaseParameter(i); }
    YParameter& Published(const char* name)
    {
        YParameter* const found = plugin->set.FindBlockParameter(YString(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    int32_t Index(YParameter& parameter) { return plugin->GetParameterIndex(&parameter); }
    static std::string Value(int32_t index, double normalized)
    {
        return "value " + std::to_string(index) + " " + std::to_string(normalized);
    }
    YControl& Control(YControl& root, const char* name)
    {
        YControl* const found = FindControl(root, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    /// The step sequencer window, opened by a click on the Step group's Edit button, with the
    /// generator's step-values and step-shapes events recorded; null when none opened.
    YStepSequenceEditor* OpenStepSequencer(SettingRecorder& values, SettingRecorder& shapes)
    {
        Generator().SettingEvent(YGeneratorSetting::StepValues).AddListener(&values, &SettingRecorder::On);
        Generator().SettingEvent(YGeneratorSetting::StepShapes).AddListener(&shapes, &SettingRecorder::On);
        YControl* const step = FindControl(*editor, "Step");
        if (step == nullptr)
            return nullptr;
        ClickIn(w.window, Control(*step, "edit"));
        return editor->GetStepSequencerWindow();
    }
    /// A click in a control of a top-level window of the editor.
    void ClickIn(YControl& window, YControl& control, double fractionX = 0.5)
    {
        w.Wait(1000);
        const int32_t x = control.GetWindowX() + static_cast<int32_t>(control.GetWidth() * fractionX);
        const int32_t y = control.GetWindowY() + control.GetHeight() / 2;
        w.desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
        w.desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
    }
    /// A value typed into a knob's text entry, opened by a click on the knob.
    void Type(YControl& window, YKnob& knob, const char* text)
    {
        ClickIn(window, knob);
        YEditDialog* const entry = knob.GetTextDialog();
        ASSERT_NE(entry, nullptr);
        entry->GetEdit()->SetText(YString(text));
        const W::HWND handle = w.desktop.Handle(*entry);
        W::InjectKey(handle, YStandardWindow::kEnter, true);
        W::InjectKey(handle, YStandardWindow::kEnter, false);
        // OK first has the value check the text, then closes the entry: the close and what it
        // posts run on the next round of the queue.
        YHeadlessDesktop::Pump();
        YHeadlessDesktop::Pump();
    }
    YOscillatorAdvancedSettingsWindow& OpenAdvanced()
    {
        // The panel that holds the button has the button's name.
        YButton* const button = FindControl<YButton>(*editor, "Advanced");
        EXPECT_NE(button, nullptr);
        ClickIn(w.window, *button);
        YOscillatorAdvancedSettingsWindow* const window = editor->GetAdvancedSettingsWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The plug-in (owned by the adapter) and its parameters outlive the editor's controls.
    YRecordingAdapter adapter;
    GeneratorPlugin* plugin = nullptr;
    YStandardWindow w;
    YSignalGeneratorEditor* editor = nullptr;
};

// A drag on each bound knob: the host sees the gesture open on the knob's parameter, the values
// the drag set (each the generator's edited setting at that moment), and the gesture close; the
// generator's change event of the setting heard every step.
TEST_F(YSignalGeneratorHostEdits, ADragOnABoundKnobIsAGestureOfItsHostParameter)
{
    auto& h = *this;
    const struct
    {
        const char* knob;
        int32_t parameter;
        YGeneratorSetting setting;
        const double* edited;
        double range;
    } cases[] = {
        {"Shape", 0, YGeneratorSetting::Shape, &h.Generator().EditedBlock.Shape, 15.0},
        {"CustomShapeDepth", 1, YGeneratorSetting::EnvelopeDepth, &h.Generator().EditedBlock.EnvelopeDepth, 1.0},
        {"StepDepth", 2, YGeneratorSetting::StepDepth, &h.Generator().EditedBlock.StepDepth, 1.0},
        {"Smooth", 3, YGeneratorSetting::Smoothness, &h.Generator().EditedBlock.Smoothness, 1.0},
    };
    for (const auto& c : cases)
    {
        SettingRecorder heard;
        h.Generator().SettingEvent(c.setting).AddListener(&heard, &SettingRecorder::On);
        YKnob& knob = *FindControl<YKnob>(*h.editor, c.knob);
        ASSERT_EQ(YParameterBinding::FindParameter(knob), &h.Base(c.parameter)) << c.knob;
        const int32_t index = h.Index(h.Base(c.parameter));
        ASSERT_GE(index, 0) << c.knob;
        const double before = *c.edited;
        const YPoint p{knob.GetWindowX() + 2, knob.GetWindowY() + knob.GetHeight() / 2};
        h.w.Wait(1000);
        h.w.Down(p.x, p.y);
        h.w.Move(p.x, p.y - 6);
        h.w.Move(p.x, p.y - 12);
        h.w.Up(p.x, p.y - 12);
        YHeadlessDesktop::Pump();

        const Calls calls = h.adapter.Take();
        ASSERT_GE(calls.size(), 3u) << c.knob;
        EXPECT_EQ(calls.front(), "begin " + std::to_string(index)) << c.knob;
        EXPECT_EQ(calls.back(), "end " + std::to_string(index)) << c.knob;
        EXPECT_GT(*c.edited, before) << c.knob;
        // The last value the host heard is where the drag left the generator's setting.
        EXPECT_EQ(calls[calls.size() - 2], Value(index, *c.edited / c.range)) << c.knob;
        for (size_t i = 1; i + 1 < calls.size(); ++i)
            EXPECT_EQ(calls[i].rfind("value " + std::to_string(index) + " ", 0), 0u) << c.knob << ": " << calls[i];
        EXPECT_EQ(heard.indices.size(), calls.size() - 2) << c.knob;
    }
}

// An edit in the advanced settings window reaches the host through the generator's change event
// of the setting, and a second view of the same host parameter (a knob of the plug-in's own GUI
// bound to it) follows once the GUI queue has run; the editor heard the window's change too.
TEST_F(YSignalGeneratorHostEdits, AdvancedWindowEditsReachTheHostAndTheOtherViews)
{
    auto& h = *this;
    YParameter& phase = h.Published("Phase");
    YParameter& skew = h.Published("Skew");
    auto* const other = new CountingKnob(&h.w.window, YString("OtherPhase"), phase.GetValueObject(), false);
    other->SetVisible(false);
    YParameterBinding::BindControl(phase, *other);
    YEventCounter editorChanges;
    h.editor->GetEvent(YControl::kChange).AddListener(&editorChanges, &YEventCounter::On);

    YOscillatorAdvancedSettingsWindow& window = h.OpenAdvanced();
    h.adapter.Take();
    other->actualised = 0;
    // 90 degrees are a quarter turn: 0.625 of the range -1 .. 1.
    h.Type(window, *FindControl<YKnob>(window, "Phase"), "90");
    EXPECT_DOUBLE_EQ(h.Generator().EditedBlock.Phase, 0.25);
    EXPECT_TRUE(Heard(h.adapter.Take(), Value(h.Index(phase), 0.625)));
    EXPECT_GE(other->actualised, 1) << "the parameter's GUI notice reached its other control";
    EXPECT_GE(editorChanges.count, 1);

    // 50 % of the skew's -100 .. 100 %.
    h.Type(window, *FindControl<YKnob>(window, "Skew"), "50");
    EXPECT_DOUBLE_EQ(h.Generator().EditedBlock.Skew, 0.5);
    EXPECT_TRUE(Heard(h.adapter.Take(), Value(h.Index(skew), 0.75)));

    // "Invert" is told as the switch parameter's new state.
    YParameter& invert = h.Published("Invert");
    h.ClickIn(window, h.Control(window, "Invert"));
    EXPECT_TRUE(h.Generator().Invert);
    EXPECT_TRUE(Heard(h.adapter.Take(), Value(h.Index(invert), 1.0)));
    delete other;
}

// The harmonic rows raise the indexed level and phase events: harmonic n is entry n - 2, and its
// host parameters are "Level n - 1" and "Phase n - 1".
TEST_F(YSignalGeneratorHostEdits, HarmonicRowsRaiseTheIndexedEvents)
{
    auto& h = *this;
    SettingRecorder levels, phases;
    h.Generator().SettingEvent(YGeneratorSetting::HarmonicLevel).AddListener(&levels, &SettingRecorder::On);
    h.Generator().SettingEvent(YGeneratorSetting::HarmonicPhase).AddListener(&phases, &SettingRecorder::On);
    YOscillatorAdvancedSettingsWindow& window = h.OpenAdvanced();

    h.ClickIn(window, h.Control(window, "5phase"), 0.75);
    ASSERT_FALSE(phases.indices.empty());
    EXPECT_EQ(phases.indices.back(), 3);
    EXPECT_TRUE(levels.indices.empty());
    const double edited = h.Generator().EditedBlock.HarmonicPhases[3];
    EXPECT_GT(edited, 0.0);
    EXPECT_DOUBLE_EQ(h.Published("Phase 4").GetNormalized(), edited);

    h.ClickIn(window, h.Control(window, "2"), 0.9);
    ASSERT_FALSE(levels.indices.empty());
    EXPECT_EQ(levels.indices.back(), 0);
    EXPECT_GT(h.Generator().EditedBlock.HarmonicLevels[0], 0.0);
}

// A step drawn in the step sequence window raises the step value event with the step's index and
// reaches the host as "Value n + 1"; with a type selected, the stamped step raises the step shape
// event too and the host hears "Shape n + 1".
TEST_F(YSignalGeneratorHostEdits, StepsDrawnInTheStepSequencerReachTheHost)
{
    auto& h = *this;
    SettingRecorder values, shapes;
    YStepSequenceEditor* const window = h.OpenStepSequencer(values, shapes);
    ASSERT_NE(window, nullptr);
    const int32_t count = h.Generator().StepItemCount;
    ASSERT_GT(count, 3);
    YGraphEditor& graph = window->GetGraphEditor();
    const YRect& r = graph.GetGraphRect();
    const auto column = [&](int32_t i) {
        return graph.GetWindowX() + r.left + int32_t((i + 0.5) * (r.right - r.left + 1) / count);
    };
    // 75 % of the height is 0.5 of the range -1 .. 1.
    const int32_t row = graph.GetWindowY() + r.bottom - int32_t(std::lround(0.75 * (r.bottom - r.top)));
    const auto press = [&](int32_t i) {
        h.w.Wait(1000);
        h.w.desktop.Mouse(*window, W::WM_LBUTTONDOWN, column(i), row);
        h.w.desktop.Mouse(*window, W::WM_LBUTTONUP, column(i), row);
        YHeadlessDesktop::Pump();
    };
    h.adapter.Take();

    press(2);
    EXPECT_NEAR(h.Generator().EditedBlock.Items[2], 0.5, 0.02);
    EXPECT_EQ(values.indices, std::vector<int32_t>{2});
    EXPECT_TRUE(shapes.indices.empty()) << "no type selected";
    YParameter& value3 = h.Published("Value 3");
    EXPECT_TRUE(Heard(h.adapter.Take(), Value(h.Index(value3), value3.GetNormalized())));
    EXPECT_NEAR(value3.GetNormalized(), 0.75, 0.01);

    h.ClickIn(*window, h.Control(*window, "Type5"));
    ASSERT_EQ(window->GetGraph().SelectedType(), 5);
    values.indices.clear();
    h.adapter.Take();
    press(3);
    EXPECT_EQ(h.Generator().StepTypes[3], 5);
    EXPECT_EQ(shapes.indices, std::vector<int32_t>{3});
    EXPECT_EQ(values.indices, std::vector<int32_t>{3});
    YParameter& shape4 = h.Published("Shape 4");
    const Calls calls = h.adapter.Take();
    EXPECT_TRUE(Heard(calls, Value(h.Index(shape4), shape4.GetNormalized())));
    EXPECT_GT(shape4.GetNormalized(), 0.0);
    YParameter& value4 = h.Published("Value 4");
    EXPECT_TRUE(Heard(calls, Value(h.Index(value4), value4.GetNormalized())));
    EXPECT_NEAR(value4.GetNormalized(), 0.75, 0.01);
}

// Edits of the whole sequence in the step sequencer (random values, random shapes, Cancel) reach
// the host for every step, as a drawn step does for its own.
TEST_F(YSignalGeneratorHostEdits, WholeSequenceEditsInTheStepSequencerReachTheHost)
{
    auto& h = *this;
    SettingRecorder values, shapes;
    YStepSequenceEditor* const window = h.OpenStepSequencer(values, shapes);
    ASSERT_NE(window, nullptr);
    std::vector<int32_t> everyStep(YStepSequence::kMaxSteps);
    for (int32_t i = 0; i < YStepSequence::kMaxSteps; ++i)
        everyStep[static_cast<size_t>(i)] = i;
    const struct
    {
        const char* button;
        bool values, shapes;
    } cases[] = {{"RandomValues", true, false}, {"RandomShapes", false, true}, {"Cancel", true, true}};
    for (const auto& c : cases)
    {
        values.indices.clear();
        shapes.indices.clear();
        const auto published = [&](const char* kind, int32_t n) -> YParameter& {
            return h.Published((std::string(kind) + " " + std::to_string(n)).c_str());
        };
        std::vector<double> before;
        for (int32_t n = 1; n <= 8; ++n)
            for (const char* kind : {"Value", "Shape"})
                before.push_back(published(kind, n).GetNormalized());
        h.adapter.Take();
        h.w.Wait(1000);
        h.ClickIn(*window, h.Control(*window, c.button));
        EXPECT_EQ(values.indices, c.values ? everyStep : std::vector<int32_t>{}) << c.button;
        EXPECT_EQ(shapes.indices, c.shapes ? everyStep : std::vector<int32_t>{}) << c.button;
        // The host hears every step whose value or shape the edit changed, and nothing of the
        // kind the edit leaves alone (a random shape may happen to be the old one).
        const Calls calls = h.adapter.Take();
        size_t k = 0;
        for (int32_t n = 1; n <= 8; ++n)
            for (const char* kind : {"Value", "Shape"})
            {
                YParameter& parameter = published(kind, n);
                const bool edited = kind[0] == 'V' ? c.values : c.shapes;
                const bool heard = Heard(calls, Value(h.Index(parameter), parameter.GetNormalized()));
                if (!edited)
                {
                    EXPECT_FALSE(heard) << c.button << " " << kind << n;
                }
                else if (parameter.GetNormalized() != before[k])
                {
                    EXPECT_TRUE(heard) << c.button << " " << kind << n;
                }
                ++k;
            }
    }
}
