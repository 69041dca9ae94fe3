#include "editor/generators/YSignalGeneratorEditor.h"

#include "editor/generators/YSignalGeneratorViewer.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YTracker.h"
#include "editor/generators/YHarmonicGraph.h"
#include "gui/controls/YParameterBinding.h"
#include "parameters/base/YParameter.h"
#include "plugin/generators/YSignalGeneratorParameters.h"
#include "runtime/events/YEventQueue.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The signal generator editor in a window of the headless desktop, driven by injected clicks,
// drags and keys: the two modes, the shape buttons and knobs, the signal type menu, the count of
// harmonics with its grid, and the edits while the settings are published as host parameters.

namespace
{


/// Window coordinates of a control's centre.
YPoint Centre(const YControl& control)
{
    return {control.GetWindowX() + control.GetWidth() / 2, control.GetWindowY() + control.GetHeight() / 2};
}

struct Bench
{
    static constexpr int32_t kWidth = 1680, kHeight = 660;

    YStandardWindow w;
    YSignalGeneratorEditor* editor = new YSignalGeneratorEditor(&w.window, YString("Generator"));
    YSignalGenerator& generator = editor->Generator();
    YEventCounter changes;

    Bench()
    {
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        w.window.Relayout();
        YHeadlessDesktop::Pump();
    }

    YControl& Control(const char* name)
    {
        YControl* const found = FindControl(*editor, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    template <typename T> T& Get(const char* name)
    {
        T* const found = FindControl<T>(*editor, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    YButton& Button(const char* name) { return Get<YButton>(name); }
    YKnob& Knob(const char* name) { return Get<YKnob>(name); }
    void Click(const char* name)
    {
        w.Wait(1000);
        const YPoint p = Centre(Control(name));
        w.Click(p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    bool Shown(const char* name) { return Control(name).IsShownInTree(); }
    void Relayout()
    {
        editor->Arrange();
        w.window.Relayout();
        YHeadlessDesktop::Pump();
    }
    /// The harmonics mode with the harmonic count, laid out and painted.
    void ShowHarmonics(int32_t count)
    {
        Click("ModeHarmonics");
        generator.Count = count;
        Relayout();
        w.Paint();
    }
    /// A left press and release on bar i of a harmonic graph, three quarters up.
    void PressBar(const char* graphName, int32_t i)
    {
        YGraphEditor& graph = Get<YGraphEditor>(graphName);
        const YRect plot = graph.GetGraphRect();
        const double barWidth = (plot.right - plot.left + 1) / static_cast<double>(generator.Count);
        const int32_t x = graph.GetWindowX() + plot.left + static_cast<int32_t>((i + 0.5) * barWidth);
        const int32_t y = graph.GetWindowY() + plot.top + (plot.bottom - plot.top) / 4;
        w.Wait(1000);
        w.Down(x, y);
        w.Up(x, y);
        YHeadlessDesktop::Pump();
    }
};

} // namespace

// A new editor is in the normal mode: Normal switched, the harmonics panel hidden, Convert
// enabled, the knobs at the generator's values. Switching the generator to mode 1 from outside
// and arranging shows the harmonics panel, switches Harmonics and disables Convert; the editor
// asks for the same size in both modes.
TEST(YSignalGeneratorEditor, ShowsTheGeneratorsModeAndKeepsItsSize)
{
    Bench b;
    EXPECT_TRUE(b.Button("ModeShape").IsSwitched());
    EXPECT_FALSE(b.Button("ModeHarmonics").IsSwitched());
    EXPECT_TRUE(b.Shown("ModeNormal"));
    // The harmonics panel shares its name with its button; its graphs show whether it is shown.
    EXPECT_FALSE(b.Shown("Magnitudes"));
    EXPECT_TRUE(b.Control("ConvertToHarmonics").IsEnabled());
    YKnob& shape = b.Knob("Shape");
    EXPECT_EQ(shape.GetValue()->GetDisplayText(), YString("Sine"));
    EXPECT_DOUBLE_EQ(b.generator.EditedBlock.Shape, 5.0);
    // The viewer fills the normal panel below the row of knobs.
    YControl& viewer = b.Control("Viewer");
    EXPECT_GT(viewer.GetWindowY(), shape.GetWindowY() + shape.GetHeight() - 1);
    EXPECT_GE(viewer.GetHeight(), 170);
    int32_t normalWidth = 0, normalHeight = 0;
    b.editor->GetMinimalSize(normalWidth, normalHeight);
    b.w.Paint();
    b.w.SavePng("generator-editor-normal");

    b.generator.Mode = YSignalGenerator::kModeHarmonics;
    b.Relayout();
    EXPECT_TRUE(b.Button("ModeHarmonics").IsSwitched());
    EXPECT_FALSE(b.Button("ModeShape").IsSwitched());
    EXPECT_FALSE(b.Control("ModeNormal").IsShownInTree());
    EXPECT_TRUE(b.Shown("Magnitudes"));
    EXPECT_FALSE(b.Control("ConvertToHarmonics").IsEnabled());
    int32_t harmonicsWidth = 0, harmonicsHeight = 0;
    b.editor->GetMinimalSize(harmonicsWidth, harmonicsHeight);
    EXPECT_EQ(harmonicsWidth, normalWidth);
    EXPECT_EQ(harmonicsHeight, normalHeight);
    b.w.Paint();
    b.w.SavePng("generator-editor-harmonics");

    // A mode the editor does not know hides both panels and switches neither button.
    b.generator.Mode = 7;
    b.Relayout();
    EXPECT_FALSE(b.Button("ModeHarmonics").IsSwitched());
    EXPECT_FALSE(b.Button("ModeShape").IsSwitched());
    EXPECT_FALSE(b.Control("ModeNormal").IsShownInTree());
}


// A click on Harmonics switches to mode 1 without analysing the shape; Normal goes back without
// touching the harmonics; Convert analyses the shape into 256 harmonics, and in the harmonics mode
// changes nothing but still runs the change event. Each click runs the editor's change event.
TEST(YSignalGeneratorEditor, ModeButtonsAndConvertSwitchTheGenerator)
{
    Bench b;
    const float firstMagnitude = b.generator.EditedHarmonics.Magnitudes[0];
    b.Click("ModeHarmonics");
    EXPECT_EQ(b.generator.Mode, YSignalGenerator::kModeHarmonics);
    EXPECT_TRUE(b.Shown("Magnitudes"));
    EXPECT_EQ(b.generator.EditedHarmonics.Magnitudes[0], firstMagnitude);
    EXPECT_EQ(b.generator.Count, 32);
    EXPECT_EQ(b.changes.count, 1);
    b.Click("ModeShape");
    EXPECT_EQ(b.generator.Mode, YSignalGenerator::kModeNormal);
    EXPECT_TRUE(b.Shown("Viewer"));
    EXPECT_EQ(b.changes.count, 2);

    b.Click("ConvertToHarmonics");
    EXPECT_EQ(b.generator.Mode, YSignalGenerator::kModeHarmonics);
    EXPECT_EQ(b.generator.Count, 256);
    EXPECT_EQ(b.editor->HarmonicGrid().GetLineCount(), 257);
    EXPECT_FALSE(b.Control("ConvertToHarmonics").IsEnabled());
    EXPECT_EQ(b.changes.count, 3);
    // The rendered harmonics give the sine back.
    const float* table = b.generator.Table();
    for (const int32_t i : {0, 1024, 2048, 5000, 6144})
        EXPECT_NEAR(table[i], std::sin(2 * M_PI * i / YSignalGenerator::kTableSize), 2e-3) << i;
}

// The four shape buttons set the positions 5, 1, 11 and 13 whatever the position was; the
// generator renders at once, the Shape knob shows the type and the viewer draws the new cycle.
TEST(YSignalGeneratorEditor, ShapeButtonsSetTheirTypes)
{
    Bench b;
    const struct
    {
        const char* button;
        double shape;
        const char* caption;
    } cases[] = {{"tri", 1, "Triangle"}, {"rect", 11, "Rectangle"}, {"saw", 13, "Saw"}, {"sin", 5, "Sine"}};
    int32_t changes = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        b.generator.EditedBlock.Shape = 7.3;
        b.Click(c.button);
        EXPECT_EQ(b.generator.EditedBlock.Shape, c.shape);
        EXPECT_EQ(b.generator.ActiveBlock.Shape, c.shape);
        EXPECT_EQ(b.Knob("Shape").GetValue()->GetDisplayText(), YString(c.caption));
        EXPECT_EQ(b.changes.count, ++changes);
        b.w.Paint();
        auto& viewer = b.Get<YSignalGeneratorViewer>("Viewer");
        for (const int32_t i : {0, 1000, 4096, 8000})
            EXPECT_FLOAT_EQ(viewer.GetCycle()[i], b.generator.Table()[i]) << i;
    }
}

// A right click on the viewer opens the 16 signal types four to a row, each with its picture;
// choosing "Sine" sets exactly 5 and the knob shows it. A second menu replaces the first and makes
// no new pictures. With Ctrl the same gesture sets the phase to 0 and opens nothing; a double click
// on the Shape knob opens the menu instead of the knob's entry.
TEST(YSignalGeneratorEditor, TheSignalTypeMenuSetsTheShape)
{
    Bench b;
    b.generator.EditedBlock.Shape = 7.3;
    const YPoint viewer = Centre(b.Control("Viewer"));
    b.w.RightClick(viewer.x, viewer.y);
    YHeadlessDesktop::Pump();
    YMenu* const menu = b.editor->GetTypeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), YString("SignalTypeMenu"));
    EXPECT_TRUE(menu->IsWindowVisible());
    ASSERT_EQ(menu->GetItemCount(), 16);
    EXPECT_EQ(menu->GetColumnCount(), 4);
    EXPECT_EQ(b.editor->GetThumbnailBuilds(), 16);
    for (int32_t type = 0; type < 16; ++type)
    {
        const YBitmap* picture = b.editor->GetTypeThumbnail(type);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 61);
        EXPECT_EQ(picture->GetHeight(), 41);
        EXPECT_EQ(menu->GetItem(type).GetValue(), static_cast<uint64_t>(type));
    }
    EXPECT_EQ(menu->GetItem(5).GetCaption()->GetText(), YString("Sine"));
    EXPECT_EQ(menu->GetItem(13).GetCaption()->GetText(), YString("Saw"));
    const YRect row = menu->GetItemRect(5);
    const YHeadlessWindows::HWND handle = b.w.desktop.Handle(*menu);
    const int32_t x = (row.left + row.right) / 2, y = (row.top + row.bottom) / 2;
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_MOUSEMOVE, x, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONDOWN, x, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    EXPECT_EQ(b.generator.EditedBlock.Shape, 5.0);
    EXPECT_EQ(b.generator.ActiveBlock.Shape, 5.0);
    EXPECT_EQ(b.Knob("Shape").GetValue()->GetDisplayText(), YString("Sine"));
    EXPECT_EQ(b.changes.count, 1);
    EXPECT_EQ(b.editor->GetTypeMenu(), nullptr);

    // A double click on the Shape knob: the menu again, its pictures kept.
    b.w.Wait(1000);
    const YPoint knob = Centre(b.Knob("Shape"));
    b.w.Click(knob.x, knob.y);
    b.w.Click(knob.x, knob.y);
    YHeadlessDesktop::Pump();
    ASSERT_NE(b.editor->GetTypeMenu(), nullptr);
    EXPECT_EQ(b.editor->GetThumbnailBuilds(), 16);
    b.w.Key(27, true);
    b.w.Key(27, false);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();

    // Ctrl: the phase goes to 0, no menu opens.
    b.generator.EditedBlock.Phase = 0.4;
    const int32_t before = b.changes.count;
    b.w.Wait(1000);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.RightClick(viewer.x, viewer.y);
    YHeadlessDesktop::Pump();
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.generator.EditedBlock.Phase, 0.0);
    EXPECT_EQ(b.generator.ActiveBlock.Phase, 0.0);
    EXPECT_EQ(b.changes.count, before + 1);
    if (YMenu* open = b.editor->GetTypeMenu())
    {
        EXPECT_FALSE(open->IsWindowVisible());
    }
}

// The count of harmonics: the slider re-renders at once and rebuilds the grid of harmonic numbers
// 0 .. N at i / N; a count out of range is held to 1 .. 256 when the editor is built.
TEST(YSignalGeneratorEditor, TheHarmonicsCountRebuildsTheGrid)
{
    Bench b;
    b.Click("ModeHarmonics");
    EXPECT_EQ(b.editor->HarmonicGrid().GetLineCount(), 33);
    YControl& slider = b.Get<YTracker>("Harmonics");
    const YPoint p = Centre(slider);
    b.w.Move(p.x, p.y);
    b.w.Wheel(p.x, p.y, 120);
    const int32_t count = b.generator.Count;
    EXPECT_GT(count, 32);
    EXPECT_EQ(b.generator.ActiveHarmonics.Magnitudes[0], b.generator.EditedHarmonics.Magnitudes[0]);
    const YGraphGrid& grid = b.editor->HarmonicGrid();
    ASSERT_EQ(grid.GetLineCount(), count + 1);
    for (const int32_t i : {0, 1, count / 2, count})
    {
        EXPECT_DOUBLE_EQ(grid.GetLine(i).position, static_cast<double>(i) / count);
        EXPECT_EQ(grid.GetLine(i).label.GetText(), YString(std::to_string(i).c_str()));
    }
    // All the way down: N = 1, two lines "0" and "1" at both edges.
    for (int32_t i = 0; i < 80; ++i)
        b.w.Wheel(p.x, p.y, -120);
    EXPECT_EQ(b.generator.Count, 1);
    ASSERT_EQ(grid.GetLineCount(), 2);
    EXPECT_EQ(grid.GetLine(1).position, 1.0);
    EXPECT_EQ(grid.GetLine(1).label.GetText(), YString("1"));
    b.w.Paint();
    b.w.SavePng("generator-editor-harmonics-count");
}

// While the settings are published as host parameters and "Assignable" is on, an edit marks the
// generator changed and posts one render request however many edits come before the queue runs;
// the queue's turn renders. Without "Assignable" an edit renders at once; a shape button never
// renders a published generator itself.
struct RequestCounter : YEventListener
{
    int32_t count = 0;
    void On(YSignalGeneratorEventArgs&) { ++count; }
};

TEST(YSignalGeneratorEditor, PublishedEditsPostOneRenderRequest)
{
    Bench b;
    YSignalGeneratorParameters set;
    b.editor->SetParameterSet(&set);
    b.generator.Assignable = true;
    RequestCounter requests;
    b.generator.RenderRequestedEvent().AddListener(&requests, &RequestCounter::On);
    const YPoint viewer = Centre(b.Control("Viewer"));
    b.w.Wait(1000);
    b.w.Move(viewer.x, viewer.y);
    // Two wheel notches reach the viewer in one turn of the queue.
    const YHeadlessWindows::HWND handle = b.w.desktop.Handle(b.w.window);
    YHeadlessWindows::InjectWheel(handle, viewer.x, viewer.y, 120);
    YHeadlessWindows::InjectWheel(handle, viewer.x, viewer.y, 120);
    YHeadlessDesktop::Pump();
    EXPECT_NEAR(b.generator.EditedBlock.Phase, 0.02, 1e-12);
    EXPECT_EQ(requests.count, 1);
    EXPECT_NEAR(b.generator.ActiveBlock.Phase, 0.02, 1e-12);
    EXPECT_EQ(b.generator.GetChangedFlag(), 0);

    b.Click("tri");
    EXPECT_EQ(b.generator.EditedBlock.Shape, 1.0);
    EXPECT_EQ(b.generator.ActiveBlock.Shape, 5.0);

    b.generator.Assignable = false;
    b.w.Wheel(viewer.x, viewer.y, -120);
    EXPECT_NEAR(b.generator.ActiveBlock.Phase, 0.01, 1e-12);
    EXPECT_EQ(b.generator.ActiveBlock.Shape, 1.0);
    EXPECT_EQ(requests.count, 1);
}

// The harmonics as bars: a left press on the Magnitudes graph gives the bar under the pointer the
// pointer's height and the generator renders it; the octaves carry their labels, each rendered once.
TEST(YSignalGeneratorEditor, HarmonicBarsAreDrawnWithTheMouse)
{
    Bench b;
    b.ShowHarmonics(16);
    const int32_t before = b.changes.count;
    // Bar 5 (the sixth harmonic), three quarters up.
    b.PressBar("Magnitudes", 5);
    const float level = b.generator.EditedHarmonics.Magnitudes[5];
    EXPECT_NEAR(level, 0.75, 0.02);
    EXPECT_EQ(b.generator.ActiveHarmonics.Magnitudes[5], level) << "rendered at once";
    EXPECT_GT(b.changes.count, before);

    EXPECT_EQ(YHarmonicGraph::LabelOf(0), YString("Fundamental"));
    EXPECT_EQ(YHarmonicGraph::LabelOf(1), YString("+1 oct"));
    EXPECT_EQ(YHarmonicGraph::LabelOf(3), YString("+2 oct"));
    EXPECT_EQ(YHarmonicGraph::LabelOf(15), YString("+4 oct"));
    EXPECT_EQ(YHarmonicGraph::LabelOf(2), YString());
    EXPECT_EQ(YHarmonicGraph::LabelOf(5), YString());
    b.w.Paint();
    const int32_t renders = b.editor->MagnitudeBars().GetLabelRenders();
    EXPECT_EQ(renders, 5);
    b.w.Paint();
    EXPECT_EQ(b.editor->MagnitudeBars().GetLabelRenders(), renders) << "labels are kept";
    b.w.SavePng("generator-editor-harmonic-bars");
}

// A bar drawn in the Magnitudes or the Phases graph raises the generator's magnitudes or phases
// event with the harmonic's index, and only that one.
TEST(YSignalGeneratorEditor, HarmonicBarsRaiseTheirSettingEvents)
{
    Bench b;
    b.ShowHarmonics(16);
    struct Recorder : YEventListener
    {
        std::vector<int32_t> indices;
        void On(const YSignalGeneratorEventArgs& args) { indices.push_back(args.index); }
    } magnitudes, phases;
    b.generator.SettingEvent(YGeneratorSetting::Magnitudes).AddListener(&magnitudes, &Recorder::On);
    b.generator.SettingEvent(YGeneratorSetting::Phases).AddListener(&phases, &Recorder::On);
    const struct
    {
        const char* graph;
        int32_t bar;
        const Recorder* heard;
        const Recorder* silent;
    } cases[] = {{"Magnitudes", 5, &magnitudes, &phases}, {"Phases", 9, &phases, &magnitudes}};
    for (const auto& c : cases)
    {
        magnitudes.indices.clear(), phases.indices.clear();
        b.PressBar(c.graph, c.bar);
        EXPECT_EQ(c.heard->indices, std::vector<int32_t>{c.bar}) << c.graph;
        EXPECT_TRUE(c.silent->indices.empty()) << c.graph;
    }
}

// With a published set, the four knobs are bound to the host parameters "Shape", "Custom morph",
// "Step sequencer" and "Smoothness", each to the setting it edits; a host's change (the value set
// and its GUI notice) reaches the setting the knob shows. (The test style paints no value on a
// knob.)
TEST(YSignalGeneratorEditor, HostChangesOfThePublishedSettingsShowInTheKnobs)
{
    Bench b;
    YSignalGeneratorParameters set;
    set.Initialize(nullptr, &b.generator, YString("Shape"));
    b.editor->SetParameterSet(&set);
    const struct
    {
        const char* knob;
        double normalized;
        const double* setting;
        double value;
    } cases[] = {
        {"Shape", 11.0 / 15.0, &b.generator.EditedBlock.Shape, 11.0},
        {"CustomShapeDepth", 0.75, &b.generator.EditedBlock.EnvelopeDepth, 0.75},
        {"StepDepth", 0.5, &b.generator.EditedBlock.StepDepth, 0.5},
        {"Smooth", 1.0, &b.generator.EditedBlock.Smoothness, 1.0},
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        YKnob& knob = b.Knob(cases[i].knob);
        YParameter& parameter = set.BaseParameter(i);
        EXPECT_EQ(YParameterBinding::FindParameter(knob), &parameter) << cases[i].knob;
        parameter.SetNormalized(cases[i].normalized);
        parameter.NotifyGUI();
        YHeadlessDesktop::Pump();
        EXPECT_DOUBLE_EQ(*cases[i].setting, cases[i].value) << cases[i].knob;
    }
}
