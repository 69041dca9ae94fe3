#include "editor/generators/YStepSequenceEditor.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YValueControl.h"
#include "parameters/values/YValue.h"
#include "presets/YPresetManager.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// The step sequence window on the headless desktop: the owner's data edited in place through
// injected clicks and drags in its graph, its type buttons and knobs, Cancel, the grids its
// settings give, and its "YStepSequence" presets.

namespace
{

using W = YHeadlessWindows;

struct Owner
{
    int32_t count = 8;
    double values[32] = {};
};

struct Bench
{
    YStandardWindow w;
    std::unique_ptr<YSignalGenerator> generator;
    Owner owner;
    std::unique_ptr<YStepSequenceEditor> editor;
    YEventCounter changes;

    explicit Bench(bool withGenerator, int32_t count = 8)
    {
        w.Open(200, 100);
        if (withGenerator)
            generator = std::make_unique<YSignalGenerator>(), generator->StepItemCount = count;
        owner.count = count;
        Reopen();
    }
    // A new window over the same data.
    void Reopen()
    {
        editor.reset();
        if (generator != nullptr)
        {
            editor = std::make_unique<YStepSequenceEditor>(&w.window, YString("SignalGenerator_StepSequencer"),
                                                           YString("Step sequencer"), generator->StepItemCount,
                                                           generator->EditedBlock.Items, generator.get());
        }
        else
        {
            editor = std::make_unique<YStepSequenceEditor>(&w.window, YString("EnvelopeStepSequencerEditor"),
                                                           YString("Step sequencer"), owner.count, owner.values,
                                                           nullptr);
        }
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        editor->SetFlag(YControlFlag::AutoSaveState, false);
    }
    ~Bench()
    {
        editor.reset();
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    }
    int32_t& Count() { return generator != nullptr ? generator->StepItemCount : owner.count; }
    double* Values() { return generator != nullptr ? generator->EditedBlock.Items : owner.values; }

    void Show()
    {
        editor->SetStyle(&w.style);
        editor->SetSize(640, 420);
        editor->ShowSystemWindow();
        YHeadlessDesktop::Pump();
        editor->Relayout();
        editor->RepaintNow();
        YHeadlessDesktop::Pump();
    }
    void SavePng(const std::string& name)
    {
        editor->RepaintNow();
        YHeadlessDesktop::Pump();
        SaveTestPng(YWin32WindowSystem::FindWindowData(editor.get())->backBuffer, name);
    }
    YControl& Child(const char* id)
    {
        YControl* c = FindControl(*editor, id);
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
    bool Has(const char* id) { return FindControl(*editor, id) != nullptr; }
    // The middle of a child in the window's client pixels.
    YPoint Centre(YControl& c) const
    {
        return YPoint{c.GetWindowX() + c.GetWidth() / 2, c.GetWindowY() + c.GetHeight() / 2};
    }
    void Click(YPoint p)
    {
        w.desktop.Mouse(*editor, W::WM_LBUTTONDOWN, p.x, p.y);
        w.desktop.Mouse(*editor, W::WM_LBUTTONUP, p.x, p.y);
        w.Wait(1000);
    }
    // The plot's column of step i and the row of a relative height.
    YGraphEditor& Graph() { return editor->GetGraphEditor(); }
    int32_t StepX(int32_t i)
    {
        const YRect& r = Graph().GetGraphRect();
        return Graph().GetWindowX() + r.left + int32_t((i + 0.5) * (r.right - r.left + 1) / Count());
    }
    int32_t RowAt(double h)
    {
        const YRect& r = Graph().GetGraphRect();
        return Graph().GetWindowY() + r.bottom - int32_t(std::lround(h * (r.bottom - r.top)));
    }
    void Drag(int32_t from, int32_t to, int32_t row)
    {
        w.desktop.Mouse(*editor, W::WM_LBUTTONDOWN, StepX(from), row);
        for (int32_t i = from + 1; i <= to; ++i)
            w.desktop.Mouse(*editor, W::WM_MOUSEMOVE, StepX(i), row);
        w.desktop.Mouse(*editor, W::WM_LBUTTONUP, StepX(to), row);
        w.Wait(1000);
    }
    YValue& ValueOf(const char* id) { return *dynamic_cast<YValueControl&>(Child(id)).GetValue(); }
    // Notches of the wheel over a knob: a step each, up for positive counts.
    void Turn(const char* id, int32_t notches)
    {
        const YPoint p = Centre(Child(id));
        for (int32_t i = 0; i < std::abs(notches); ++i)
        {
            W::InjectWheel(w.desktop.Handle(*editor), p.x, p.y, notches > 0 ? 120 : -120);
            YHeadlessDesktop::Pump();
        }
    }
};

// The lines of the value grid in use: position and label.
std::vector<std::pair<double, std::string>> Lines(const YGraphGrid& grid)
{
    std::vector<std::pair<double, std::string>> lines;
    for (int32_t i = 0; i < grid.GetLineCount(); ++i)
        lines.emplace_back(grid.GetLine(i).position, YStandardWindow::Narrow(grid.GetLine(i).label.GetText()));
    return lines;
}

/// A window without generator over 5 steps, with a user data folder of its own for the presets.
class YStepSequenceEditorPresets : public PresetFilesTest
{
protected:
    // Made before the scratch drive is put in place: the window's style reads the system's font.
    Bench b{false, 5};
};

} // namespace

TEST(YStepSequenceEditor, OpeningHoldsTheCountToItsRange)
{
    for (const auto& [given, held] : {std::pair{40, 32}, {1, 2}, {-7, 2}, {12, 12}})
    {
        Bench b(false, given);
        EXPECT_EQ(b.Count(), held) << given;
        Bench g(true, given);
        EXPECT_EQ(g.Count(), held) << given;
    }
}

// Without a generator: no type panel, no "Base on 0%", no quantization knob and no random buttons.
TEST(YStepSequenceEditor, WithoutGeneratorShowsOnlyTheSteps)
{
    Bench b(false);
    b.Show();
    b.SavePng("step-sequencer-envelope");
    EXPECT_TRUE(b.Has("Count"));
    EXPECT_TRUE(b.Has("graph"));
    for (const char* id : {"Types", "Type0", "Quantization", "RandomValues", "RandomShapes", "StepBaseLowest"})
        EXPECT_FALSE(b.Has(id)) << id;

    Bench g(true);
    g.Show();
    g.SavePng("step-sequencer-generator");
    for (const char* id : {"Types", "Type0", "Type36", "Quantization", "RandomValues", "RandomShapes"})
        EXPECT_TRUE(g.Has(id)) << id;
    EXPECT_EQ(YStandardWindow::Narrow(g.ValueOf("Quantization").GetDisplayText()), "Off");
}

// A drag in the graph edits the owner's values at once and runs the window's change event.
TEST(YStepSequenceEditor, DragEditsTheOwnersValues)
{
    Bench b(false);
    b.Show();
    const int32_t row = b.RowAt(0.9);
    b.Drag(2, 4, row);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(b.Values()[i] != 0.0, i >= 2 && i <= 4) << i;
    EXPECT_NEAR(b.Values()[3], 0.8, 0.02);
    EXPECT_EQ(b.changes.count, 3);
}

// A clicked type button selects its type, which edits stamp on the steps; clicking it again
// selects none, and edits keep the types.
TEST(YStepSequenceEditor, TypeButtonsSelectTheStampedType)
{
    Bench b(true);
    b.Show();
    YButton& five = dynamic_cast<YButton&>(b.Child("Type5"));
    b.Click(b.Centre(five));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(b.editor->GetGraph().SelectedType(), 5);
    EXPECT_TRUE(five.IsSwitched());
    b.Drag(0, 3, b.RowAt(0.7));
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(b.generator->StepTypes[i], i <= 3 ? 5 : 0) << i;

    b.Click(b.Centre(five));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(b.editor->GetGraph().SelectedType(), -1);
    b.Drag(2, 5, b.RowAt(0.2));
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(b.generator->StepTypes[i], i <= 3 ? 5 : 0) << i;
    b.SavePng("step-sequencer-types");
}

// Cancel after random values and shapes and a count change brings back the values, the count
// and the types the window opened with; a changed quantization stays.
TEST(YStepSequenceEditor, CancelRestoresWhatTheWindowOpenedWith)
{
    Bench b(true, 6);
    for (int32_t i = 0; i < 32; ++i)
        b.generator->EditedBlock.Items[i] = (i % 5) * 0.25 - 0.5, b.generator->StepTypes[i] = i % 3;
    std::vector<double> values(b.Values(), b.Values() + 32);
    std::vector<int32_t> types(b.generator->StepTypes, b.generator->StepTypes + 32);
    b.Reopen();
    b.Show();
    b.Click(b.Centre(b.Child("RandomValues")));
    b.Click(b.Centre(b.Child("RandomShapes")));
    YHeadlessDesktop::Pump();
    EXPECT_NE(std::vector<double>(b.Values(), b.Values() + 32), values);
    EXPECT_NE(std::vector<int32_t>(b.generator->StepTypes, b.generator->StepTypes + 32), types);
    b.Turn("Count", 3);
    b.Turn("Quantization", 4);
    EXPECT_EQ(b.Count(), 9);
    EXPECT_EQ(b.generator->StepQuantization, 5);

    b.Click(b.Centre(b.Child("Cancel")));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(std::vector<double>(b.Values(), b.Values() + 32), values);
    EXPECT_EQ(std::vector<int32_t>(b.generator->StepTypes, b.generator->StepTypes + 32), types);
    EXPECT_EQ(b.Count(), 6);
    EXPECT_EQ(b.generator->StepQuantization, 5) << "kept";
    // The generator renders what Cancel restored.
    std::vector<float> expected(8192);
    b.generator->RenderStepSequence(b.generator->ActiveBlock, expected.data(), 1.0);
    EXPECT_EQ(b.generator->ActiveBlock.Items[0], values[0]);
}

// Quantization q shows q lines labelled 0 .. q-1 evenly over the height and snaps later edits;
// "Off" shows the percent grid, 0..100 with "Base on 0%".
TEST(YStepSequenceEditor, QuantizationAndBaseSetTheValueGrid)
{
    Bench b(true);
    b.generator->StepBaseLowest = false;
    b.editor->UpdateAxes();
    b.Show();
    EXPECT_EQ(Lines(b.editor->GetValueGrid()).front(), (std::pair<double, std::string>{0.0, "-100%"}));
    EXPECT_EQ(Lines(b.editor->GetValueGrid()).back(), (std::pair<double, std::string>{1.0, "100%"}));
    EXPECT_EQ(b.Graph().GetLeftYRange().minimum, -1);

    b.Turn("Quantization", 4);
    EXPECT_EQ(b.generator->StepQuantization, 5);
    const auto lines = Lines(b.editor->GetValueGrid());
    ASSERT_EQ(lines.size(), 5u);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(lines[size_t(i)], (std::pair<double, std::string>{i / 4.0, std::to_string(i)}));
    b.SavePng("step-sequencer-quantized");
    b.Click(YPoint{b.StepX(1), b.RowAt(0.6)});
    EXPECT_EQ(b.Values()[1], 0.0) << "0.6 of the height is nearest the level 0";
    b.Click(YPoint{b.StepX(2), b.RowAt(0.7)});
    EXPECT_EQ(b.Values()[2], 0.5);

    b.Turn("Quantization", -4);
    EXPECT_EQ(YStandardWindow::Narrow(b.ValueOf("Quantization").GetDisplayText()), "Off");
    b.generator->StepBaseLowest = true;
    b.editor->UpdateAxes();
    EXPECT_EQ(Lines(b.editor->GetValueGrid()).front(), (std::pair<double, std::string>{0.0, "0%"}));
    EXPECT_EQ(b.Graph().GetLeftYRange().minimum, 0);
}

// Without a generator a loaded preset's quantization still snaps edits and sets the grid; the
// presets keep the values and the count.
TEST_F(YStepSequenceEditorPresets, PresetsKeepTheSequence)
{
    for (int32_t i = 0; i < 5; ++i)
        b.owner.values[i] = 0.125 * i;
    YXMLNode preset(nullptr, YString("preset"));
    ASSERT_TRUE(b.editor->SavePreset(preset, YString("Rising"), YString()));
    EXPECT_EQ(YStandardWindow::Narrow(preset.GetAttributeString(YHashedName::FromLiteral("Count"), YString())), "5");

    ASSERT_TRUE(b.editor->GetPresetManager().AddPreset(YString("Rising")));
    std::fill(b.owner.values, b.owner.values + 32, -1.0);
    b.owner.count = 9;
    const int32_t before = b.changes.count;
    ASSERT_TRUE(b.editor->GetPresetManager().StepPreset(1));
    EXPECT_EQ(b.owner.count, 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(b.owner.values[i], 0.125 * i);
    EXPECT_GT(b.changes.count, before) << "the owner hears of it";

    YXMLNode quantized(nullptr, YString("preset"));
    quantized.SetAttribute(YHashedName::FromLiteral("Count"), YVariant(4));
    quantized.SetAttribute(YHashedName::FromLiteral("Quantization"), YVariant(3));
    ASSERT_TRUE(b.editor->LoadPreset(quantized));
    EXPECT_EQ(b.editor->GetQuantization(), 3);
    EXPECT_EQ(Lines(b.editor->GetValueGrid()).size(), 3u);
    b.Show();
    b.Click(YPoint{b.StepX(1), b.RowAt(0.8)});
    EXPECT_EQ(b.owner.values[1], 1.0);
    b.Click(YPoint{b.StepX(2), b.RowAt(0.3)});
    EXPECT_EQ(b.owner.values[2], 0.0);
}
