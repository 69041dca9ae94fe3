/*
 * Each test opens the custom shape window over a real generator on the headless desktop and checks
 * what the user would see or what the generator would render. The fixture owns the host window,
 * whose style the tested windows borrow, and the generator they edit. The windows are locals of
 * the test bodies, so they are gone before the fixture is torn down. Mouse input goes in as window
 * coordinates worked out from the graph's plot rectangle, and the event queue is pumped before
 * results that depend on it are read.
 */
#include "editor/generators/YOscillatorCustomShapeEditor.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/standard/YButton.h"
#include "presets/YPresetManager.h"
#include "tests/support/YTestPng.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The custom shape window over a generator's envelope on the headless desktop: the bar's beat
// grid and readout, presets of their own type, and a point drawn by a double click that the
// generator renders into its shape.

namespace
{

using W = YHeadlessWindows;

class YOscillatorCustomShapeEditorTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        // The test style reads its font before the scratch drive takes over.
        w = std::make_unique<YStandardWindow>();
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("home/ana/.local/share/Ostrevane"));
    }
    void TearDown() override
    {
        // Reverse of the set-up order: the host window goes while the scratch drive is still in
        // place.
        w.reset();
        ScratchUserTest::TearDown();
    }
    void Open(YControl& window)
    {
        window.ShareStyle(w->window);
        window.SetFlag(YControlFlag::AutoSaveState, false);
        window.OpenWindow();
        YHeadlessDesktop::Pump();
    }
    std::unique_ptr<YStandardWindow> w;
    YSignalGenerator generator;
};

// Formats the point at the fraction fx of the plot's width (0 the left edge, 1 the right) on its
// top edge, and keeps the first line of the text, which holds the x value. Text without a line
// break comes back whole, as find then gives npos.
std::string Readout(YGraphEditor& editor, double fx)
{
    const YRect& plot = editor.GetGraphRect();
    YString text;
    editor.FormatPixelPoint(text, plot.left + fx * (plot.right - plot.left), plot.top);
    const std::string all = YStandardWindow::Narrow(text);
    return all.substr(0, all.find('\n'));
}

} // namespace

TEST_F(YOscillatorCustomShapeEditorTest, OneBarOfBeatsAlongX)
{
    YOscillatorCustomShapeEditor window(&w->window, generator);
    Open(window);
    EXPECT_EQ(YStandardWindow::Narrow(window.GetName()), "SignalGenerator_EnvelopeEditor");
    EXPECT_EQ(window.GetGraph().GetEnvelope(), &generator.Envelope);
    const YGraphGrid& grid = window.GetBeatGrid();
    // Fatal on a mismatch, so the loop below never asks for a line the grid does not have.
    ASSERT_EQ(grid.GetLineCount(), 16);
    // Line i is named by its beat, i / 4 + 1, and by its sixteenth within the beat unless that is
    // the first: i = 6 gives "2.3", at position 0.375.
    const char* const labels[] = {"1", "1.2", "1.3", "1.4", "2", "2.2", "2.3", "2.4",
                                  "3", "3.2", "3.3", "3.4", "4", "4.2", "4.3", "4.4"};
    for (int32_t i = 0; i < 16; ++i)
    {
        // An exact comparison holds here, since sixteenths have exact binary values.
        EXPECT_EQ(grid.GetLine(i).position, i / 16.0);
        EXPECT_EQ(YStandardWindow::Narrow(grid.GetLine(i).label.GetText()), labels[i]);
    }
    // The readout is 1 + 4 * x: the middle of the bar is beat 3, and the right edge reads 5, the
    // start of the next bar.
    EXPECT_EQ(Readout(window.GetEditor(), 0), "1.00");
    EXPECT_EQ(Readout(window.GetEditor(), 0.5), "3.00");
    EXPECT_EQ(Readout(window.GetEditor(), 1), "5.00");
    window.RepaintNow();
    YHeadlessDesktop::Pump();
    SaveTestPng(YWin32WindowSystem::FindWindowData(&window)->backBuffer, "custom-shape-editor");

    YOscillatorCustomShapeEditor published(&w->window, generator, true);
    Open(published);
    // Published settings keep the envelope editor's percent axis.
    EXPECT_NE(Readout(published.GetEditor(), 0.5).find('%'), std::string::npos) << Readout(published.GetEditor(), 0.5);
    EXPECT_EQ(published.GetEditor().GetXRange().maximum, 1.0);
}

// The window's presets have a type of their own: an envelope window's presets are not its.
TEST_F(YOscillatorCustomShapeEditorTest, PresetsKeepToTheirOwnType)
{
    YEnvelope other;
    other.Reset(0.5, 0.5);
    YEnvelopeEditorWindow plain(&w->window, YString("EnvelopeEditor"), YString("Envelope"), other);
    // This preset must really exist, or the count of one below would prove nothing about keeping
    // the types apart.
    ASSERT_TRUE(plain.GetPresetManager().AddPreset(YString("Plain")));

    YOscillatorCustomShapeEditor window(&w->window, generator);
    YPresetManager& presets = window.GetPresetManager();
    EXPECT_EQ(YStandardWindow::Narrow(presets.GetType()), "YOscillatorCustomShape");
    ASSERT_TRUE(presets.AddPreset(YString("Mine")));
    std::vector<YXMLNode*> list;
    YPresetManager::CollectPresets(presets.GetDocument(), list, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(YStandardWindow::Narrow(list[0]->GetAttributeString(YHashedName::FromLiteral("name"), YString())),
              "Mine");
}

// A point drawn in the window lands in the generator's envelope, and the generator's custom
// morph renders it into the cycle; Cancel takes it out again.
TEST_F(YOscillatorCustomShapeEditorTest, DrawnPointsShapeTheGenerator)
{
    // At full depth the envelope shows in the rendered cycle; the first render is the baseline
    // that the drawn point is measured against.
    generator.EditedBlock.EnvelopeDepth = 1.0;
    std::vector<float> cycle(YSignalGenerator::kTableSize);
    generator.RenderPreview(cycle.data());
    EXPECT_LT(cycle[4096], 0.1f) << "the default shape passes the middle going down";
    YOscillatorCustomShapeEditor window(&w->window, generator);
    Open(window);
    // Counted once the window is open, so the checks below see just what the click and Cancel do.
    const int32_t before = generator.Envelope.PointCount();
    YGraphEditor& editor = window.GetEditor();
    const YRect& plot = editor.GetGraphRect();
    const int32_t x = editor.GetWindowX() + plot.left + int32_t(std::lround(0.5 * (plot.right - plot.left)));
    // Window y grows downwards, so the height is taken off the bottom edge: with a plot from 10 to
    // 210, 95 % up is 210 - 190 = 20.
    const int32_t y = editor.GetWindowY() + plot.bottom - int32_t(std::lround(0.95 * (plot.bottom - plot.top)));
    w->desktop.Mouse(window, W::WM_LBUTTONDBLCLK, x, y);
    w->desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
    ASSERT_EQ(generator.Envelope.PointCount(), before + 1);

    generator.RenderPreview(cycle.data());
    EXPECT_GT(cycle[4096], 0.7f) << "the drawn point lifts the middle near the top";

    YButton& cancel = window.GetCancelButton();
    const int32_t cx = cancel.GetWindowX() + cancel.GetWidth() / 2, cy = cancel.GetWindowY() + cancel.GetHeight() / 2;
    w->desktop.Mouse(window, W::WM_LBUTTONDOWN, cx, cy);
    w->desktop.Mouse(window, W::WM_LBUTTONUP, cx, cy);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(generator.Envelope.PointCount(), before);
}
