#include "editor/generators/YSignalGeneratorEditor.h"

#include "editor/generators/YOscillatorCustomShapeEditor.h"
#include "editor/generators/YStepSequenceEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/standard/YButton.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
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
