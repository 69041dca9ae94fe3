#include "editor/generators/YHarmonicsGeneratorWindow.h"

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YValueControl.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "tests/generators/detail/YFloatWav.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/editor/detail/YFileWindowUser.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The harmonics generator window as the signal generator editor's "Generator" button opens it: a
// tone written by the test loaded through "Load file" and analysed into the generator's harmonics,
// the window hidden and shown again by the button, and a preset whose sample path names a pipe.

namespace
{

using Answer = YScriptedDialogs::Answer;


class YHarmonicsGeneratorWindowTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("docs"));
        // 187.5 Hz: 256 samples a period at 48 kHz.
        std::vector<float> tone(48000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 187.5 * static_cast<double>(i) / 48000));
        WriteFile("docs/tone.wav", FloatWav(tone));
        editor = new YSignalGeneratorEditor(&w.window, YString("Generator"));
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 0, 0, 1680, 660);
        w.Open(1680, 660);
        AnswerModalLoopsButMenus();
        Click(Button("ModeHarmonics"));
    }
    void TearDown() override
    {
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    YButton& Button(const char* name)
    {
        auto* const found = FindControl<YButton>(*editor, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    /// A click on a control of the editor's window, as the user makes it.
    void Click(YControl& control)
    {
        w.Wait(1000);
        const int32_t x = control.GetWindowX() + control.GetWidth() / 2;
        const int32_t y = control.GetWindowY() + control.GetHeight() / 2;
        w.Click(x, y);
        YHeadlessDesktop::Pump();
    }
    /// The "Load file" button pressed and the file chosen in the file window.
    void LoadThroughTheDialog(YHarmonicsGeneratorWindow& window, const char* name)
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", [&](YControl& dialogWindow) {
                                                       auto& d = dynamic_cast<YFileDialog&>(dialogWindow);
                                                       EXPECT_EQ(Utf8(d.GetName()), "File_AudioFileAnalysis");
                                                       EXPECT_EQ(Utf8(d.GetCaptionText()), "Analyse audio file");
                                                       PickFile(d, "C:/docs", name);
                                                       PressFileWindowButton(d, true);
                                                   }}});
        YButton* const file = FindControl<YButton>(window, "File");
        ASSERT_NE(file, nullptr);
        YControlEventArgs args;
        args.control = file;
        file->GetClickEvent().ExecuteImmediately(args);
        YHeadlessDesktop::Pump();
        EXPECT_TRUE(user.shown.empty()) << user.shown.front();
    }
    static bool Shown(YControl& window, const char* name)
    {
        YControl* const control = FindControl(window, name);
        return control != nullptr && control->IsVisible();
    }

    YStandardWindow w;
    YSignalGeneratorEditor* editor = nullptr;
    YEventCounter changes;
};

} // namespace

// Without a sample the analyzer shows only its "Load file" button; a tone loaded through the file
// window is analysed at once: its first harmonic dominates the generator's harmonics, the sample
// and period graphs and the log show, and the editor hears of it. The button hides the window and
// shows the same window again.
TEST_F(YHarmonicsGeneratorWindowTest, ALoadedToneIsAnalysedIntoTheHarmonics)
{
    YSignalGenerator& generator = editor->Generator();
    Click(Button("Generator"));
    YHarmonicsGeneratorWindow* const window = editor->GetHarmonicsGeneratorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_FALSE(Shown(*window, "SampleRatio"));
    EXPECT_FALSE(Shown(*window, "Sample"));
    EXPECT_TRUE(Shown(*window, "File"));

    const int32_t before = changes.count;
    LoadThroughTheDialog(*window, "tone.wav");
    EXPECT_EQ(generator.SampleBuffer.Length(), 48000);
    EXPECT_EQ(Utf8(generator.SampleFilePath), "C:/docs/tone.wav");
    EXPECT_FALSE(generator.SampleAvailable) << "loading alone does not analyse";
    // The detection mode moved by the user analyses the sample.
    YControl* const detection = FindControl(*window, "DetectionMode");
    ASSERT_NE(detection, nullptr);
    // A click on the switcher's left arrow.
    YControl* const left = FindControl(*detection, "Left");
    ASSERT_NE(left, nullptr);
    const auto handle = w.desktop.Handle(*window);
    const int32_t x = left->GetWindowX() + left->GetWidth() / 2, y = left->GetWindowY() + left->GetHeight() / 2;
    w.Wait(1000);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONDOWN, x, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONUP, x, y);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(generator.DetectionMode, 1);
    EXPECT_TRUE(generator.SampleAvailable);
    EXPECT_TRUE(Shown(*window, "SampleRatio"));
    EXPECT_TRUE(Shown(*window, "Sample"));
    EXPECT_TRUE(Shown(*window, "SamplePeriod"));
    auto* const log = FindControl<YEdit>(*window, "Log");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Utf8(log->GetText()), Utf8(generator.AnalysisInfo()));
    EXPECT_NE(Utf8(log->GetText()).find("Detected pitch"), std::string::npos) << Utf8(log->GetText());
    const float* magnitudes = generator.ActiveHarmonics.Magnitudes;
    EXPECT_GT(magnitudes[0], 0.5f);
    for (int32_t k = 1; k < 8; ++k)
        EXPECT_LT(magnitudes[k], 0.1f * magnitudes[0]) << "harmonic " << k + 1;
    EXPECT_GT(changes.count, before);
    window->RepaintNow();
    YHeadlessDesktop::Pump();

    Click(Button("Generator"));
    EXPECT_EQ(editor->GetHarmonicsGeneratorWindow(), window);
    EXPECT_FALSE(window->IsWindowVisible());
    Click(Button("Generator"));
    EXPECT_EQ(editor->GetHarmonicsGeneratorWindow(), window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_TRUE(Shown(*window, "Sample"));
}

// Settings pasted into the window (its presets' road) whose sample path names a pipe load nothing
// and keep the sample, without waiting on the pipe; the same settings naming the tone load it.
TEST_F(YHarmonicsGeneratorWindowTest, APastedSamplePathLoadsOnlyARegularFile)
{
    YSignalGenerator& generator = editor->Generator();
    Click(Button("Generator"));
    YHarmonicsGeneratorWindow* const window = editor->GetHarmonicsGeneratorWindow();
    ASSERT_NE(window, nullptr);
    LoadThroughTheDialog(*window, "tone.wav");
    ASSERT_EQ(generator.SampleBuffer.Length(), 48000);
    ASSERT_EQ(mkfifo(Native("docs/pipe.wav").c_str(), 0600), 0);
    const YString tonePath = generator.SampleFilePath;
    generator.SampleFilePath = YString("C:/docs/pipe.wav");
    const YString pipeSettings = window->PresetManager().ClipboardCopy(true);
    generator.SampleFilePath = tonePath;
    const YString toneSettings = window->PresetManager().ClipboardCopy(true);

    ASSERT_TRUE(window->PresetManager().ClipboardPaste(pipeSettings));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Utf8(generator.SampleFilePath), "C:/docs/pipe.wav");
    EXPECT_EQ(generator.SampleBuffer.Length(), 48000) << "the pipe was not read and the sample stays";
    EXPECT_TRUE(Shown(*window, "Sample"));

    generator.SampleBuffer.Free();
    ASSERT_TRUE(window->PresetManager().ClipboardPaste(toneSettings));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(generator.SampleBuffer.Length(), 48000);
    EXPECT_TRUE(Shown(*window, "Sample"));
}

// With a sample analysed, the position line of the sample graph stands at SamplePosition; a drag
// of it moves the position and analyses the sample again there. The Averaging knob spreads its
// range by the square root: a quarter of the range lies at the middle of its travel.
TEST_F(YHarmonicsGeneratorWindowTest, ThePositionLineMovesTheAnalysedPlace)
{
    YSignalGenerator& generator = editor->Generator();
    Click(Button("Generator"));
    YHarmonicsGeneratorWindow* const window = editor->GetHarmonicsGeneratorWindow();
    ASSERT_NE(window, nullptr);
    LoadThroughTheDialog(*window, "tone.wav");
    window->ComputeMinimalSize();
    window->UpdateLayout();
    window->RepaintNow();
    YHeadlessDesktop::Pump();
    auto* const graph = FindControl<YGraphEditor>(*window, "Sample");
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->IsShownInTree());
    const YRect plot = graph->GetLayerRect();
    ASSERT_GT(plot.right, plot.left);
    const auto pixelAt = [&](double fraction) {
        return graph->GetWindowX() + plot.left + static_cast<int32_t>(std::lround(fraction * (plot.right - plot.left)));
    };
    const int32_t y = graph->GetWindowY() + (plot.top + plot.bottom) / 2;
    const int32_t before = changes.count;
    const auto handle = w.desktop.Handle(*window);
    w.Wait(1000);
    // Pressed 3 pixels beside the line, which still grabs it.
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONDOWN, pixelAt(0.2) + 3, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_MOUSEMOVE, pixelAt(0.4) + 3, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_MOUSEMOVE, pixelAt(0.6) + 3, y);
    YHeadlessWindows::InjectMouse(handle, YHeadlessWindows::WM_LBUTTONUP, pixelAt(0.6) + 3, y);
    YHeadlessDesktop::Pump();
    // Within the few pixels by which the plot's ends may differ from the layer rectangle's.
    EXPECT_NEAR(generator.SamplePosition, 0.6, 4.0 / (plot.right - plot.left));
    EXPECT_TRUE(generator.SampleAvailable) << "the move analysed the sample";
    auto* const log = FindControl<YEdit>(*window, "Log");
    ASSERT_NE(log, nullptr);
    EXPECT_NE(Utf8(log->GetText()).find("Detected pitch"), std::string::npos) << Utf8(log->GetText());
    EXPECT_GT(changes.count, before);
    window->RepaintNow();
    YHeadlessDesktop::Pump();

    YControl* const averaging = FindControl(*window, "SampleAveraging");
    ASSERT_NE(averaging, nullptr);
    auto* const knob = dynamic_cast<YValueControl*>(averaging);
    ASSERT_NE(knob, nullptr);
    generator.SampleAveraging = 1.0 + 255.0 * 0.25;
    EXPECT_NEAR(knob->GetValue()->GetNormalized(), 0.5, 1e-12);
    generator.SampleAveraging = 256.0;
    EXPECT_NEAR(knob->GetValue()->GetNormalized(), 1.0, 1e-12);
    EXPECT_EQ(Utf8(knob->GetValue()->GetDisplayText()), "256.0x");
}
