/*
 * Each test builds an edit dialog through the fixture, hangs a popup under it, and compares what
 * the dialog's field or the popup's keyboard then holds. Tests that click call Show after the
 * popup exists, because the clicks are aimed at laid-out controls inside the dialog. The dialog
 * owns its popup, and every call of Dialog replaces the previous dialog, so a popup reference is
 * good only until the next call. The tempo is a static of the plugin class shared by all tests,
 * which the fixture's destructor puts back.
 */
#include "gui/popups/YValueEditorPopup.h"

#include "foundation/format/YValueTexts.h"
#include "foundation/text/YCharFilter.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/popups/YNotePopup.h"
#include "gui/popups/YNoteToFrequencyPopup.h"
#include "gui/popups/YSyncPopup.h"
#include "gui/shared/controls/YPianoKeyboard.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YPanel.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyLinear.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueTimeMs.h"
#include "plugin/YAudioPlugin.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// The value editor popups under a value's edit dialog, driven by clicks injected into the
// dialog's window: the text each writes into the dialog's field (a note's frequency at a tuning
// reference, octaves, note lengths at a tempo, tap intervals on the settable clock, note numbers)
// and the note each keyboard starts on.

namespace
{

// Indices of style metrics, not sizes; the fixture sets both metrics to 1.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricDefGridLayoutSpace = 5;

class YValueEditorPopupTest : public ::testing::Test
{
protected:
    YValueEditorPopupTest()
    {
        // The dialogs take this same style in Dialog, so the spacing set here applies to them as
        // well as to the window.
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(kMetricDefGridLayoutSpace, 1);
        YStandardWindow::Place(owner, 10, 10, 40, 20);
        w.Open(200, 100);
    }
    // The tempo test stores 60 and 0 in this static; without the reset those values would leak
    // into whichever test runs next.
    ~YValueEditorPopupTest() override { YAudioPlugin::s_lastTempo.store(120.0); }
    /// The edit dialog of a value, its field holding text.
    YEditDialog& Dialog(const char* text)
    {
        // The new dialog is built before the assignment destroys the old one, and the old one
        // takes its popup with it.
        dialog = std::make_unique<YEditDialog>(&owner, YString("EditDialog"), YString("Enter new value"), YString(text),
                                               true, AnyCharacterFilter, false, YEditDialog::kSingleLine, false);
        dialog->SetStyle(&w.style);
        return *dialog;
    }
    /// Shows the dialog with its popup.
    void Show()
    {
        // Size, open, pump and repaint come before any click, since ClickIn reads window positions
        // that the layout must already have settled.
        dialog->SetWindowSize(700, 400);
        dialog->OpenWindow();
        YHeadlessDesktop::Pump();
        dialog->RepaintNow();
        YHeadlessDesktop::Pump();
    }
    // Presses and releases at a point relative to the control, sent to the dialog's own window
    // rather than to the fixture's.
    void ClickIn(const YControl& control, YPoint at)
    {
        // Moves the clock on a second, longer than the usual double-click time, so that repeated
        // clicks on one button count as separate ones.
        w.Wait(1000);
        w.desktop.Mouse(*dialog, YHeadlessWindows::WM_LBUTTONDOWN, control.GetWindowX() + at.x, control.GetWindowY() + at.y);
        w.desktop.Mouse(*dialog, YHeadlessWindows::WM_LBUTTONUP, control.GetWindowX() + at.x, control.GetWindowY() + at.y);
        YHeadlessDesktop::Pump();
    }
    void ClickKey(YPianoKeyboard& piano, int32_t key)
    {
        // The key rectangles are read just below, so they are computed first for the current size.
        // A key whose lower rectangle is empty is clicked in the middle of its upper one.
        piano.ComputeKeyRects();
        YRect r = piano.GetLowerRect(key);
        if (r.IsEmpty())
            r = piano.GetUpperRect(key);
        ClickIn(piano, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void ClickCentre(const YControl& control) { ClickIn(control, {control.GetWidth() / 2, control.GetHeight() / 2}); }
    std::string Text() const { return YStandardWindow::Narrow(dialog->GetEdit()->GetText()); }

    // Members are destroyed in reverse order: the dialog goes first, then its owner control, then
    // the window and style that both use.
    YStandardWindow w;
    YControl owner{&w.window, YString("knob")};
    std::unique_ptr<YEditDialog> dialog;
};

} // namespace

TEST_F(YValueEditorPopupTest, EachKindOpensItsPopupUnderTheDialogsField)
{
    YValueTimeMs time(YValueReference<double>(0.1), 0.0, 1.0);
    YControl* sync = CreateEditorPopup(time, Dialog("100 ms"));
    // An assertion rather than an expectation, because the next lines dereference the pointer.
    ASSERT_NE(dynamic_cast<YSyncPopup*>(sync), nullptr);
    EXPECT_EQ(sync->GetParent(), dialog->GetExtensionContainer());
    EXPECT_EQ(sync->GetName(), "NoteToFrequency");

    YValueFrequency freq(YValueReference<double>(20.0), 20.0, 20000.0);
    auto* note = dynamic_cast<YNoteToFrequencyPopup*>(CreateEditorPopup(freq, Dialog("20")));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetMinimum(), 20.0);
    EXPECT_EQ(note->GetMaximum(), 20000.0);
    EXPECT_EQ(note->GetKeyboard()->GetName(), "Piano");

    YValueFrequencyLinear low(YValueReference<double>(12.0), 10.0, 15.0);
    EXPECT_EQ(CreateEditorPopup(low, Dialog("12")), nullptr) << "a range below 20 Hz opens no note popup";
    YValuePercents percent(YValueReference<double>(0.0), 0.0, 1.0);
    EXPECT_EQ(CreateEditorPopup(percent, Dialog("0")), nullptr);
}

TEST_F(YValueEditorPopupTest, KeysWriteTheirFrequencyAtTheTuningAndOctavesHalveOrDoubleTheTypedOne)
{
    auto& popup = *new YNoteToFrequencyPopup(Dialog("1 kHz"), 20.0, 20000.0); // owned by the dialog
    Show();
    YPianoKeyboard& piano = *popup.GetKeyboard();
    // 12 log2(1000 / 440) is about 14.21, which with 69 gives 83.21 and rounds to 83.
    EXPECT_EQ(piano.GetNote(), YNoteToFrequencyPopup::NoteOf(1000.0, 440.0));
    EXPECT_EQ(piano.GetNote(), 83) << "round(12 log2(1000 / 440) + 69)";
    ClickCentre(*popup.GetOctaveButton(true));
    EXPECT_EQ(Text(), "2000.0000") << "1 kHz an octave up, in hertz";
    // Each click works on the text left by the one before: 2000 becomes 1000, then 500.
    ClickCentre(*popup.GetOctaveButton(false));
    ClickCentre(*popup.GetOctaveButton(false));
    EXPECT_EQ(Text(), "500.0000");
    ClickKey(piano, 60);
    EXPECT_EQ(Text(), "261.6256");
    // The new reference counts from the next key on: key 69 gives the reference itself, and key
    // 67, two semitones lower, about 384.8682.
    popup.GetTuning().Reference().Set(432.0);
    ClickKey(piano, 69);
    EXPECT_EQ(Text(), "432.0000");
    const double g4 = std::pow(2.0, (67 - 69) / 12.0) * 432.0;
    ClickKey(piano, 67);
    YString expected;
    expected.FromDouble(g4, 4);
    EXPECT_EQ(Text(), YStandardWindow::Narrow(expected));
}

TEST_F(YValueEditorPopupTest, ATypedFrequencyOfZeroOrNoNumberSelectsNoteZero)
{
    for (const char* text : {"0", "abc", "-5"})
    {
        auto& popup = *new YNoteToFrequencyPopup(Dialog(text), 20.0, 20000.0); // owned by the dialog
        // The floor of 1e-5 keeps the logarithm finite. Its note would be about -236, which the
        // keyboard shows as 0. The popup is never shown here, so the starting note is set on
        // construction.
        EXPECT_EQ(popup.GetTypedFrequency(), 1e-5) << text;
        EXPECT_EQ(popup.GetKeyboard()->GetNote(), 0) << text;
    }
    auto& popup = *new YNoteToFrequencyPopup(Dialog("2,5 KHZ"), 20.0, 20000.0); // owned by the dialog
    EXPECT_EQ(popup.GetTypedFrequency(), 2500.0) << "a comma and any case of kHz";
}

TEST_F(YValueEditorPopupTest, NoteLengthsAreWrittenInMillisecondsAtTheLastBlocksTempo)
{
    auto& popup = *new YSyncPopup(Dialog("100")); // owned by the dialog
    Show();
    YSelector& selector = *popup.GetSelector();
    ASSERT_EQ(selector.GetItemCount(), YSyncPopup::kLengthCount);
    EXPECT_EQ(selector.GetSelection(), YSyncPopup::kQuarter);
    const struct
    {
        // A quarter lasts 60000 / tempo ms, so 500 at 120. Item 17 is one and a half quarters, 15
        // two thirds of one, 22 four quarters, and item 0 a 48th of one, 10.4167.
        int32_t index;
        double tempo;
        const char* text;
    } cases[] = {{17, 120.0, "750.0000"}, {15, 120.0, "333.3333"}, {16, 60.0, "1000.0000"}, {22, 120.0, "2000.0000"},
                 {0, 120.0, "10.4167"}};
    for (const auto& c : cases)
    {
        // The tempo changes while the popup stays open, so the popup has to read it at the click
        // and not keep the one it was created with.
        YAudioPlugin::s_lastTempo.store(c.tempo);
        const YRect r = selector.GetItemRect(c.index);
        ClickIn(selector, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        EXPECT_EQ(YStandardWindow::Narrow(selector.GetItemCaption(c.index).GetText()),
                  std::string(YStandardWindow::Narrow(popup.GetLength().GetDisplayText())));
        EXPECT_EQ(Text(), c.text) << c.index;
    }
    YAudioPlugin::s_lastTempo.store(0.0);
    // Item 0 was clicked last, so item 3 is a real change of selection, and the field's text shows
    // whether the click wrote anything.
    const YRect r = selector.GetItemRect(3);
    dialog->GetEdit()->SetText(YString("keep"));
    ClickIn(selector, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(Text(), "keep") << "no tempo yet: nothing written";
}

TEST_F(YValueEditorPopupTest, TapsWriteTheirAverageIntervalAndALongPauseStartsAgain)
{
    auto& popup = *new YSyncPopup(Dialog("100")); // owned by the dialog
    Show();
    YButton& tap = *popup.GetTapButton();
    // Clicks without ClickIn, whose extra 1000 ms would be counted into every interval.
    const auto tapAfter = [&](uint32_t ms) {
        w.Wait(ms);
        w.desktop.Mouse(*dialog, YHeadlessWindows::WM_LBUTTONDOWN, tap.GetWindowX() + 5, tap.GetWindowY() + 5);
        w.desktop.Mouse(*dialog, YHeadlessWindows::WM_LBUTTONUP, tap.GetWindowX() + 5, tap.GetWindowY() + 5);
        YHeadlessDesktop::Pump();
        w.Wait(0);
    };
    tapAfter(5000);
    EXPECT_EQ(Text(), "100") << "the first tap writes nothing";
    tapAfter(500);
    EXPECT_EQ(Text(), "500 ms");
    tapAfter(400);
    EXPECT_EQ(Text(), "450 ms") << "(900) / 2";
    // A marker text, so that a tap that writes nothing can be told from one that writes 450 ms
    // again.
    dialog->GetEdit()->SetText(YString("x"));
    tapAfter(2500);
    EXPECT_EQ(Text(), "x") << "a pause of more than 2 s starts counting again";
    // The tap after the pause counts as a first tap, so only this interval is averaged. Had the
    // earlier 500 and 400 been kept, the result would be 400 ms.
    tapAfter(300);
    EXPECT_EQ(Text(), "300 ms");
}

TEST_F(YValueEditorPopupTest, TheNotePopupStartsOnTheTypedNumberAndWritesNumberAndName)
{
    const struct
    {
        const char* text;
        // The leading number is taken and the rest ignored; results are held to 0 to 127, and text
        // without a number gives 0.
        int32_t note;
    } starts[] = {{"64 (E4)", 64}, {"-3", 0}, {"300", 127}, {"x", 0}};
    for (const auto& s : starts)
    {
        auto& popup = *new YNotePopup(Dialog(s.text)); // owned by the dialog
        EXPECT_EQ(popup.GetKeyboard()->GetNote(), s.note) << s.text;
    }
    auto& popup = *new YNotePopup(Dialog("60")); // owned by the dialog
    Show();
    // Key 61 is a black key, next to the starting note 60.
    ClickKey(*popup.GetKeyboard(), 61);
    EXPECT_EQ(Text(), "61 (" + YStandardWindow::Narrow(NoteNumberToText(61)) + ")");
}
