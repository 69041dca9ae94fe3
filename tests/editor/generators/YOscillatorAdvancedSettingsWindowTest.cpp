#include "editor/generators/YOscillatorAdvancedSettingsWindow.h"

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/graphs/YEnvelopeEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "tests/editor/detail/YFileWindowUser.h"
#include "tests/editor/detail/YFindControl.h"
#include "tests/support/YTestPng.h"
#include "tests/generators/detail/YFloatWav.h"
#include "tests/gui/dialogs/detail/YScriptedDialogs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The advanced settings window as the signal generator editor's "Advanced" button opens it: a
// custom sample loaded from a WAV file written by the test and mixed in by its depth, the switches
// and post-processing applied to the rendered cycle, and the window hidden and shown again.

namespace
{

using W = YHeadlessWindows;
using Answer = YScriptedDialogs::Answer;

/// One period of the custom sample: a fundamental with a third harmonic.
double Cycle(double x)
{
    return 0.8 * std::sin(2 * M_PI * x) + 0.4 * std::sin(6 * M_PI * x);
}

class YOscillatorAdvancedSettingsWindowTest : public ScratchUserTest
{
protected:
    static constexpr int32_t kFrames = 1000;

    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("docs"));
        std::vector<float> period(kFrames);
        for (int32_t i = 0; i < kFrames; ++i)
            period[i] = static_cast<float>(Cycle(double(i) / kFrames));
        WriteFile("docs/cycle.wav", FloatWav(period));
        editor = new YSignalGeneratorEditor(&w.window, YString("Generator"));
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 0, 0, 1680, 660);
        w.Open(1680, 660);
        AnswerModalLoopsButMenus();
    }
    void TearDown() override
    {
        YHeadlessWindows::SetIdleHook(nullptr);
        ScratchUserTest::TearDown();
    }

    YSignalGenerator& Generator() { return editor->Generator(); }
    /// The "Advanced" button clicked as the user clicks it.
    YOscillatorAdvancedSettingsWindow* ClickAdvanced()
    {
        YButton* const button = FindControl<YButton>(*editor, "Advanced");
        EXPECT_NE(button, nullptr);
        w.Wait(1000);
        w.Click(button->GetWindowX() + button->GetWidth() / 2, button->GetWindowY() + button->GetHeight() / 2);
        YHeadlessDesktop::Pump();
        return editor->GetAdvancedSettingsWindow();
    }
    static YControl& Child(YControl& window, const char* name)
    {
        YControl* const found = FindControl(window, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    /// A click at the middle of a control of a tool window.
    void ClickIn(YControl& window, YControl& control)
    {
        w.Wait(1000);
        const int32_t x = control.GetWindowX() + control.GetWidth() / 2;
        const int32_t y = control.GetWindowY() + control.GetHeight() / 2;
        w.desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
        w.desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
    }
    /// "Load sample" pressed and the file chosen in the file window (or the window cancelled).
    void LoadSample(YOscillatorAdvancedSettingsWindow& window, const char* name)
    {
        YScriptedDialogs user(std::vector<Answer>{{0, "", [&](YControl& dialogWindow) {
                                                       auto& d = dynamic_cast<YFileDialog&>(dialogWindow);
                                                       EXPECT_EQ(Utf8(d.GetName()), "File_AudioFileAnalysis");
                                                       EXPECT_EQ(Utf8(d.GetCaptionText()), "Load a custom sample");
                                                       if (name == nullptr)
                                                       {
                                                           PressFileWindowButton(d, false);
                                                           return;
                                                       }
                                                       PickFile(d, "C:/docs", name);
                                                       PressFileWindowButton(d, true);
                                                   }}});
        ClickIn(window, Child(window, "Load"));
        YHeadlessDesktop::Pump();
        EXPECT_TRUE(user.shown.empty()) << user.shown.front();
    }
    /// The caption-bar switch named name of a control clicked: its caption button toggles the
    /// switch and posts the click (the test style makes no caption buttons, so this does it).
    static void ClickSwitch(YControl& owner, const char* name)
    {
        YToolbarButton* button = nullptr;
        for (int32_t i = 0; i < owner.GetListenerCount() && button == nullptr; ++i)
            if (auto* b = dynamic_cast<YToolbarButton*>(owner.GetListener(i)); b != nullptr && b->name == YString(name))
                button = b;
        ASSERT_NE(button, nullptr) << name;
        button->switchValue.Set(button->switchValue.Get() != 0 ? 0 : 1);
        YControlEventArgs args;
        args.control = &owner;
        button->clickEvent.PostEvent(args);
        YHeadlessDesktop::Pump();
    }

    YStandardWindow w;
    YSignalGeneratorEditor* editor = nullptr;
    YEventCounter changes;
};

} // namespace

// "Advanced" makes the window and shows it, hides the same window and shows it again with the same
// control state. Without a custom sample "Depth" and "Clear sample" are disabled; a cancelled
// "Load sample" changes nothing; the cycle loaded from a WAV file enables them, and at a depth of
// 100 % the rendered cycle is the sample's, normalised; "Clear sample" disables them again.
TEST_F(YOscillatorAdvancedSettingsWindowTest, ACustomSampleLoadedFromAFileShapesTheCycle)
{
    YOscillatorAdvancedSettingsWindow* const window = ClickAdvanced();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetName(), YString("SignalGenerator_AdvancedSettings"));
    EXPECT_EQ(window->GetCaptionText(), YString("Advanced settings"));
    EXPECT_GT(window->GetWidth(), 0);
    YControl& depth = Child(*window, "Depth");
    YControl& clear = Child(*window, "Clear");
    EXPECT_FALSE(depth.IsEnabled());
    EXPECT_FALSE(clear.IsEnabled());
    EXPECT_TRUE(Child(*window, "Load").IsEnabled());
    EXPECT_EQ(FindControl(*window, "Position"), nullptr) << "the generator reports no playing position";
    EXPECT_TRUE(Child(*window, "Transformations").IsCollapsed()) << "both transformations are off";

    LoadSample(*window, nullptr);
    EXPECT_FALSE(Generator().CustomSamplePresent);
    EXPECT_FALSE(depth.IsEnabled());

    const int32_t before = changes.count;
    LoadSample(*window, "cycle.wav");
    ASSERT_TRUE(Generator().CustomSamplePresent);
    EXPECT_TRUE(depth.IsEnabled());
    EXPECT_TRUE(clear.IsEnabled());
    EXPECT_GT(changes.count, before) << "the posted change reaches the editor's owner";

    // A click on the depth knob's value opens its text entry; 100 % is typed and entered.
    ClickIn(*window, depth);
    YEditDialog* const entry = dynamic_cast<YKnob&>(depth).GetTextDialog();
    ASSERT_NE(entry, nullptr);
    entry->GetEdit()->SetText(YString("100"));
    const W::HWND handle = w.desktop.Handle(*entry);
    W::InjectKey(handle, YStandardWindow::kEnter, true);
    W::InjectKey(handle, YStandardWindow::kEnter, false);
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(Generator().EditedBlock.CustomSampleDepth, 1.0);
    double peak = 0;
    for (int32_t i = 0; i < 8192; ++i)
        peak = std::max(peak, std::abs(Cycle(i / 8192.0)));
    const float* table = Generator().Table();
    for (int32_t i : {0, 500, 1365, 2048, 4096, 5000, 6144, 8000})
        EXPECT_NEAR(table[i], Cycle(i / 8192.0) / peak, 0.02) << i;
    window->RepaintNow();
    YHeadlessDesktop::Pump();
    SaveTestPng(YWin32WindowSystem::FindWindowData(window)->backBuffer, "advanced-settings-window");

    ClickIn(*window, clear);
    EXPECT_FALSE(Generator().CustomSamplePresent);
    EXPECT_FALSE(depth.IsEnabled());
    EXPECT_FALSE(clear.IsEnabled());
    EXPECT_NEAR(Generator().Table()[2048], 1.0, 1e-3) << "the sine again";

    EXPECT_EQ(ClickAdvanced(), window);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(ClickAdvanced(), window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(FindControl(*window, "Depth"), &depth);
    EXPECT_FALSE(depth.IsEnabled());
}

// The switches apply at once: "Invert" turns the rendered cycle over. A Scale above its range is
// held to 1000 %; with post-processing off its knobs count as disabled inside an enabled panel,
// and its "Enable" switch enables them and offsets the cycle. A generator that reports a playing
// position offers "Show position", which sets the switch of every generator.
TEST_F(YOscillatorAdvancedSettingsWindowTest, SwitchesAndPostProcessingReachTheCycle)
{
    Generator().EditedBlock.PostScale = 12;
    Generator().EditedBlock.PostAdd = 0.25;
    Generator().HighlightPosition = 0.5;
    YOscillatorAdvancedSettingsWindow* const window = ClickAdvanced();
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(Generator().EditedBlock.PostScale, 10.0);
    Generator().EditedBlock.PostScale = 1.0;

    ClickIn(*window, Child(*window, "Invert"));
    EXPECT_TRUE(Generator().Invert);
    EXPECT_NEAR(Generator().Table()[2048], -1.0, 1e-3);
    ClickIn(*window, Child(*window, "Invert"));
    EXPECT_NEAR(Generator().Table()[2048], 1.0, 1e-3);

    YControl& post = Child(*window, "PostProcessing");
    YControl& offset = Child(*window, "Offset");
    EXPECT_TRUE(post.IsEnabled());
    EXPECT_FALSE(offset.IsEnabledInTree());
    const int32_t before = changes.count;
    ClickSwitch(post, "Enable");
    EXPECT_TRUE(Generator().EditedBlock.PostEnable);
    EXPECT_TRUE(offset.IsEnabledInTree());
    EXPECT_GT(changes.count, before);
    // The offset is 25 % of the scaled range: (1 + scale) x offset where the sine crosses 0.
    EXPECT_NEAR(Generator().Table()[0], 0.5, 1e-3);
    EXPECT_NEAR(Generator().Table()[4096], 0.5, 1e-3);
    EXPECT_NEAR(Generator().Table()[2048], 1.0, 1e-3) << "held to the full range";

    auto* const position = FindControl<YCheckBox>(*window, "Position");
    ASSERT_NE(position, nullptr);
    ASSERT_TRUE(YSignalGenerator::ShowHighlightPosition.load());
    ClickIn(*window, *position);
    EXPECT_FALSE(YSignalGenerator::ShowHighlightPosition.load());
    ClickIn(*window, *position);
    EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition.load());
}

// The window's presets hold the generator's shape settings: settings pasted into the window
// replace them, are applied at once and shown by the knobs.
TEST_F(YOscillatorAdvancedSettingsWindowTest, PastedSettingsReplaceTheShapeSettings)
{
    YOscillatorAdvancedSettingsWindow* const window = ClickAdvanced();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->PresetManager().GetType()), "YOscillator_AdvancedSettings");
    Generator().EditedBlock.Skew = 0.5;
    const YString skewed = window->PresetManager().ClipboardCopy(true);
    Generator().EditedBlock.Skew = 0.0;
    Generator().ApplyPendingSettings();
    Generator().Update();
    std::vector<float> plain(Generator().Table(), Generator().Table() + 8192);

    ASSERT_TRUE(window->PresetManager().ClipboardPaste(skewed));
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(Generator().EditedBlock.Skew, 0.5);
    EXPECT_DOUBLE_EQ(Generator().ActiveBlock.Skew, 0.5);
    EXPECT_NE(Generator().Table()[1024], plain[1024]) << "applied and rendered";
    auto* const knob = FindControl<YKnob>(*window, "Skew");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(Utf8(knob->GetValue()->GetDisplayText()), "50.0%");
}
