#include "editor/generators/YSignalGeneratorEditor.h"

#include "editor/generators/YOscillatorCustomShapeEditor.h"
#include "editor/help/YHelpManual.h"
#include "editor/generators/YStepSequenceEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/controls/YHelpRecord.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "gui/standard/YButton.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The signal generator editor's tool windows opened and closed by clicks on its buttons, and edits
// made in them reaching the generator's rendered cycle.

namespace
{

using W = YHeadlessWindows;

/// The editor in a window of its own; the tool windows keep their state files on a scratch drive.
class YSignalGeneratorToolWindows : public ScratchUserTest
{
protected:
    static constexpr int32_t kWidth = 1680, kHeight = 660;

    void SetUp() override
    {
        ScratchUserTest::SetUp();
        editor = new YSignalGeneratorEditor(&w.window, YString("Generator"));
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 0, 0, kWidth, kHeight);
        w.Open(kWidth, kHeight);
        w.window.Relayout();
        YHeadlessDesktop::Pump();
    }
    YSignalGenerator& Generator() { return editor->Generator(); }

    /// The control named name inside the group named group.
    YControl& In(const char* group, const char* name)
    {
        YControl* const panel = FindControl(*editor, group);
        EXPECT_NE(panel, nullptr) << group;
        YControl* const found = panel != nullptr ? FindControl(*panel, name) : nullptr;
        EXPECT_NE(found, nullptr) << group << "/" << name;
        return *found;
    }
    /// A click on a control of the editor's window, as the user makes it.
    void Click(YControl& control)
    {
        w.Wait(1000);
        w.Click(control.GetWindowX() + control.GetWidth() / 2, control.GetWindowY() + control.GetHeight() / 2);
        YHeadlessDesktop::Pump();
    }
    /// A click inside a tool window at its client pixel p.
    void ClickIn(YControl& window, YPoint p)
    {
        w.desktop.Mouse(window, W::WM_LBUTTONDOWN, p.x, p.y);
        w.desktop.Mouse(window, W::WM_LBUTTONUP, p.x, p.y);
        YHeadlessDesktop::Pump();
    }
    /// The rendered cycle of the edited settings, as the generator would render it.
    std::vector<float> Preview()
    {
        std::vector<float> cycle(YSignalGenerator::kTableSize);
        Generator().RenderPreview(cycle.data());
        return cycle;
    }

    // Made before the scratch drive is put in place: the window's style reads the system's font.
    YStandardWindow w;
    YSignalGeneratorEditor* editor = nullptr;
    YEventCounter changes;
};

/// The plot pixel of a relative position in a graph editor, in its window's client pixels.
YPoint PlotPoint(YGraphEditor& editor, double fx, double fy)
{
    const YRect& r = editor.GetGraphRect();
    return {editor.GetWindowX() + r.left + int32_t(std::lround(fx * (r.right - r.left))),
            editor.GetWindowY() + r.bottom - int32_t(std::lround(fy * (r.bottom - r.top)))};
}

} // namespace

// The step sequencer's Edit button builds the window over the generator's steps; a step drawn
// there lands in the generator's rendered cycle. A second click closes and destroys the window;
// the next builds a new one, also after the window was hidden by other means.
TEST_F(YSignalGeneratorToolWindows, TheStepSequencerEditsTheRenderedSteps)
{
    Generator().EditedBlock.StepDepth = 1.0;
    Generator().ApplyPendingSettings();
    Generator().Update();
    const float before = Generator().Table()[1024 + 512];

    YControl& edit = In("Step", "edit");
    Click(edit);
    YStepSequenceEditor* const window = editor->GetStepSequencerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetName(), YString("SignalGenerator_StepSequencer"));
    EXPECT_EQ(window->GetCaptionText(), YString("Step sequencer"));
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_GT(window->GetWidth(), 0) << "opened at its content's size";

    // Step 1 of 8 (-1 by default) drawn at 80 % of the height: 0.6 of the range -1..1.
    const int32_t changesBefore = changes.count;
    YGraphEditor& graph = window->GetGraphEditor();
    ClickIn(*window, PlotPoint(graph, 1.5 / 8, 0.8));
    EXPECT_NEAR(Generator().EditedBlock.Items[1], 0.6, 0.02);
    EXPECT_GT(changes.count, changesBefore) << "the editor's owner hears of the edit";
    const std::vector<float> preview = Preview();
    const float* table = Generator().Table();
    EXPECT_NE(table[1024 + 512], before);
    for (int32_t i : {0, 1024 + 512, 4096, 8191})
        EXPECT_FLOAT_EQ(table[i], preview[i]) << "the edit is rendered at " << i;

    Click(edit);
    EXPECT_EQ(editor->GetStepSequencerWindow(), nullptr);
    Click(edit);
    YStepSequenceEditor* const again = editor->GetStepSequencerWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsWindowVisible());
    again->HideSubtreeWindows();
    Click(edit);
    ASSERT_NE(editor->GetStepSequencerWindow(), nullptr);
    EXPECT_TRUE(editor->GetStepSequencerWindow()->IsWindowVisible()) << "a hidden window is built anew";
}

// The custom shape's Edit button opens the envelope window over the generator's custom shape; a
// point drawn there is rendered into the generator's cycle; a second click closes the window.
TEST_F(YSignalGeneratorToolWindows, TheCustomShapeWindowEditsTheRenderedShape)
{
    Generator().EditedBlock.EnvelopeDepth = 1.0;
    Generator().ApplyPendingSettings();
    Generator().Update();
    EXPECT_LT(Generator().Table()[4096], 0.1f) << "the default shape passes the middle going down";

    YControl& edit = In("Custom", "edit");
    Click(edit);
    YOscillatorCustomShapeEditor* const window = editor->GetCustomShapeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetName(), YString("SignalGenerator_EnvelopeEditor"));
    EXPECT_EQ(window->GetGraph().GetEnvelope(), &Generator().Envelope);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_GT(window->GetHeight(), 0) << "opened at its content's size";

    const int32_t points = Generator().Envelope.PointCount();
    const YPoint p = PlotPoint(window->GetEditor(), 0.5, 0.95);
    w.desktop.Mouse(*window, W::WM_LBUTTONDBLCLK, p.x, p.y);
    w.desktop.Mouse(*window, W::WM_LBUTTONUP, p.x, p.y);
    YHeadlessDesktop::Pump();
    ASSERT_EQ(Generator().Envelope.PointCount(), points + 1);
    EXPECT_GT(Generator().Table()[4096], 0.7f) << "the drawn point is rendered";
    EXPECT_FLOAT_EQ(Generator().Table()[4096], Preview()[4096]);

    Click(edit);
    EXPECT_EQ(editor->GetCustomShapeWindow(), nullptr);
    Click(edit);
    ASSERT_NE(editor->GetCustomShapeWindow(), nullptr);
    EXPECT_TRUE(editor->GetCustomShapeWindow()->IsWindowVisible());
}

// The help entry: the editor's text followed directly by the generator's dictionary text; an
// editor without text still gets an empty entry.
TEST_F(YSignalGeneratorToolWindows, TheHelpEntryEndsWithTheGeneratorsText)
{
    YHelpRecord empty;
    empty.info = YString("stale");
    editor->GetHelpInfo(empty);
    EXPECT_TRUE(empty.info.IsEmpty());
    editor->SetHelp(YString("<name>Shape</name> of the modulator. "));
    YHelpRecord record;
    editor->GetHelpInfo(record);
    YString expected("<name>Shape</name> of the modulator. ");
    expected.Append(YGUIResources::Get().GetText(YString("F_SignalGenerator").Ref()).Ref());
    EXPECT_EQ(record.info, expected);
}

// Resetting the window resets the generator (a Saw and a drawn step become the Sine's defaults,
// applied and rendered) and prepares the depths of 25 % and the smoothing of 50 %, which become
// active with the next change.
TEST_F(YSignalGeneratorToolWindows, AResetPreparesTheDepthsForTheNextChange)
{
    Click(In("Shape", "saw"));
    ASSERT_EQ(Generator().ActiveBlock.Shape, 13.0);
    w.window.ResetState();
    EXPECT_EQ(Generator().ActiveBlock.Shape, 5.0);
    EXPECT_NEAR(Generator().Table()[2048], 1.0, 1e-3) << "the sine rendered";
    EXPECT_EQ(Generator().EditedBlock.EnvelopeDepth, 0.25);
    EXPECT_EQ(Generator().EditedBlock.StepDepth, 0.25);
    EXPECT_EQ(Generator().EditedBlock.Smoothness, 0.5);
    EXPECT_EQ(Generator().ActiveBlock.EnvelopeDepth, 0.0);
    EXPECT_EQ(Generator().ActiveBlock.Smoothness, 0.0);
    Click(In("Shape", "sin"));
    EXPECT_EQ(Generator().ActiveBlock.Smoothness, 0.5) << "the next change applies them";
}

// The window's state file carries the generator under "value": a Saw with four steps saved with
// the window comes back after other edits.
TEST_F(YSignalGeneratorToolWindows, TheWindowStateCarriesTheGenerator)
{
    w.window.SetFlag(YControlFlag::SaveSubControlState, true);
    Click(In("Shape", "saw"));
    Generator().StepItemCount = 4;
    YXMLNode state;
    ASSERT_TRUE(w.window.StoreWindowState(state));
    YXMLNode* const mine = state.FindSubItem(YString("Generator").Ref());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->FindSubItem(YString("value").Ref()), nullptr);
    const std::vector<float> saw(Generator().Table(), Generator().Table() + YSignalGenerator::kTableSize);

    Click(In("Shape", "sin"));
    Generator().StepItemCount = 8;
    w.window.LoadWindowState(state);
    EXPECT_EQ(Generator().ActiveBlock.Shape, 13.0);
    EXPECT_EQ(Generator().StepItemCount, 4);
    for (int32_t i : {0, 1024, 4096, 6000})
        EXPECT_FLOAT_EQ(Generator().Table()[i], saw[i]) << i;

    // A state without "value" loads the generator's defaults, applied and rendered.
    mine->FindSubItem(YString("value").Ref())->Delete();
    w.window.LoadWindowState(state);
    EXPECT_EQ(Generator().ActiveBlock.Shape, 5.0);
    EXPECT_EQ(Generator().StepItemCount, 8);
}

// Writing the manual adds the harmonics panel, converting the shape into harmonics but leaving
// the generator in the normal mode, and a window of each tool window, made for the manual and
// gone afterwards; the user's own windows are not touched. A run without sub-windows (mode 2)
// writes only the panel.
TEST_F(YSignalGeneratorToolWindows, TheManualShowsTheHarmonicsPanelAndTheToolWindows)
{
    Click(In("Step", "edit"));
    YStepSequenceEditor* const mine = editor->GetStepSequencerWindow();
    ASSERT_NE(mine, nullptr);
    for (const int32_t mode : {1, 2})
    {
        Generator().Count = 32;
        const int32_t previous = std::exchange(YHelpManual::RunMode, mode);
        YMemoryStream out;
        {
            YHelpManual manual(out, YString("C:/manual/images"));
            editor->WriteHelpScreens(manual);
        }
        YHelpManual::RunMode = previous;
        const std::string html(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
        EXPECT_NE(html.find("Magnitudes graph"), std::string::npos) << mode;
        EXPECT_EQ(Generator().Mode, YSignalGenerator::kModeNormal) << mode;
        EXPECT_EQ(Generator().Count, 256) << "the shape's harmonics " << mode;
        const bool windows = mode != 2;
        for (const char* text : {"Advanced settings</span> window", "Harmonics generator</span> is",
                                 "Signal generator step sequencer editor", "Signal generator custom shape editor"})
            EXPECT_EQ(html.find(text) != std::string::npos, windows) << text << " " << mode << "\n" << html.substr(0, 400);
        EXPECT_EQ(editor->GetStepSequencerWindow(), mine);
        EXPECT_TRUE(mine->IsWindowVisible());
    }
}
