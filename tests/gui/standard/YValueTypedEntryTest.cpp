/*
 * Drives a slider over a value in a headless window and checks what typed entry does to that
 * value. EntryBench owns the value, the window and a change counter; its OpenEntry sends the
 * Shift-click and hands back the dialog, which Popup then searches. The first two tests go through
 * that path, one for the kind of popup and one for the way from keyboard click to text to Enter.
 * The last test needs no window and gives texts straight to the note value's parser.
 */
#include "gui/dialogs/YEditDialog.h"
#include "gui/popups/YNotePopup.h"
#include "gui/popups/YNoteToFrequencyPopup.h"
#include "gui/popups/YSyncPopup.h"
#include "gui/shared/controls/YPianoKeyboard.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YTracker.h"
#include "gui/standard/YPanel.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueNote.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueTimeMs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A value control's typed entry as the user opens it, by a Shift-click on a slider: the edit
// dialog the control builds carries the popup of its value's kind, and what the popup writes is
// what the value takes on Enter. The MIDI note value's keyboard is played by injected clicks.

namespace
{
using W = YHeadlessWindows;

// Indices passed to SetMetric, not sizes; the bench sets both metrics to 1.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricDefGridLayoutSpace = 5;

/// A window with one slider over a value; the value outlives the window.
struct EntryBench
{
    // Declared before the window because members are destroyed in reverse order, so the slider's
    // value is still alive while the window goes down.
    std::unique_ptr<YValue> value;
    YStandardWindow w;
    YTracker* slider = nullptr;
    YEventCounter changes;

    explicit EntryBench(YValue* v) : value(v)
    {
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(kMetricDefGridLayoutSpace, 1);
        slider = new YTracker(&w.window, YString("Note1"), value.get(), false, nullptr, false);
        YStandardWindow::Place(*slider, 20, 20, 160, 30);
        // Attached before the window opens, so a zero count later also covers opening the window
        // and the dialog.
        slider->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(400, 300);
    }
    /// Shift-clicks the slider and answers the dialog it opened.
    YEditDialog* OpenEntry()
    {
        w.Wait(1000);
        YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
        w.Click(slider->GetWindowX() + 40, slider->GetWindowY() + 15);
        // Released at once, so that later input such as Enter does not arrive with Shift held.
        YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
        return slider->GetTextDialog();
    }
    /// The one popup in the dialog's extension container, or null.
    static YControl* Popup(const YEditDialog& dialog)
    {
        // Each kind of popup is looked up under this one name; callers tell the kinds apart by
        // dynamic_cast.
        const YPanel* const container = dialog.GetExtensionContainer();
        YControl* found = nullptr;
        for (int32_t i = 0; i < container->GetChildCount(); ++i)
            if (container->GetChild(i)->GetName() == YString("NoteToFrequency"))
            {
                // A second match fails the test but does not stop the loop, so the last match is
                // returned.
                EXPECT_EQ(found, nullptr) << "one popup at most";
                found = container->GetChild(i);
            }
        return found;
    }
};

} // namespace

TEST(YValueTypedEntry, TheDialogTheControlBuildsCarriesThePopupOfItsValuesKind)
{
    // Both frequency rows build the same type: 20 to 20000 expects a popup and 10 to 15 expects
    // none, so the range matters as well as the type.
    const struct
    {
        const char* kind;
        std::function<YValue*()> make;
        // Gets null when no popup was found; dynamic_cast passes null through, so a missing popup
        // fails the check without a crash.
        std::function<bool(YControl*)> popup;
    } cases[] = {
        {"time", [] { return new YValueTimeMs(YValueReference<double>(0.1), 0.001, 2.0); },
         [](YControl* p) { return dynamic_cast<YSyncPopup*>(p) != nullptr; }},
        {"frequency", [] { return new YValueFrequency(YValueReference<double>(440.0), 20.0, 20000.0); },
         [](YControl* p) { return dynamic_cast<YNoteToFrequencyPopup*>(p) != nullptr; }},
        {"low frequency", [] { return new YValueFrequency(YValueReference<double>(12.0), 10.0, 15.0); },
         [](YControl* p) { return p == nullptr; }},
        {"note", [] { return new YValueNote(YValueReference<int32_t>(40)); },
         [](YControl* p) { return dynamic_cast<YNotePopup*>(p) != nullptr; }},
        {"percent", [] { return new YValuePercents(YValueReference<double>(0.5), 0.0, 1.0); },
         [](YControl* p) { return p == nullptr; }},
    };
    for (const auto& c : cases)
    {
        EntryBench b(c.make());
        YEditDialog* const dialog = b.OpenEntry();
        ASSERT_NE(dialog, nullptr) << c.kind;
        EXPECT_TRUE(c.popup(EntryBench::Popup(*dialog))) << c.kind;
        EXPECT_EQ(b.changes.count, 0) << c.kind;
    }
}

TEST(YValueTypedEntry, TheNoteValuesKeyboardWritesTheNoteThatEnterSets)
{
    int32_t note = 40;
    // Bound to the local by address, so reading note shows directly when the value is written.
    EntryBench b(new YValueNote(YValueReference<int32_t>(&note)));
    // 40 is 3 * 12 + 4: the fourth semitone above C is E, and the octave is 3 - 1 = 2.
    EXPECT_EQ(YStandardWindow::Narrow(b.value->GetDisplayText()), "40 (E2)");
    YEditDialog* const dialog = b.OpenEntry();
    ASSERT_NE(dialog, nullptr);
    auto* const popup = dynamic_cast<YNotePopup*>(EntryBench::Popup(*dialog));
    ASSERT_NE(popup, nullptr);
    YPianoKeyboard& piano = *popup->GetKeyboard();
    EXPECT_EQ(piano.GetNote(), 40) << "the keyboard starts on the value's note";

    // The clicks below aim at key rectangles, so the dialog is sized and its messages handled
    // before those are computed.
    dialog->SetWindowSize(700, 400);
    YHeadlessDesktop::Pump();
    dialog->RepaintNow();
    YHeadlessDesktop::Pump();
    piano.ComputeKeyRects();
    ASSERT_GT(piano.GetWidth(), 0);
    // Two keys, a white and a black one, each clicked where the keyboard shows it.
    for (const int32_t key : {45, 46})
    {
        YRect r = piano.GetLowerRect(key);
        // A key with no lower rectangle is clicked in its upper one.
        if (r.IsEmpty())
            r = piano.GetUpperRect(key);
        ASSERT_FALSE(r.IsEmpty()) << key;
        // Key rectangles are relative to the keyboard, while the mouse input goes to the dialog,
        // hence the added window offset.
        const int32_t x = piano.GetWindowX() + (r.left + r.right) / 2, y = piano.GetWindowY() + (r.top + r.bottom) / 2;
        b.w.Wait(1000);
        b.w.desktop.Mouse(*dialog, W::WM_LBUTTONDOWN, x, y);
        b.w.desktop.Mouse(*dialog, W::WM_LBUTTONUP, x, y);
        YHeadlessDesktop::Pump();
    }
    // The second click replaced the text of the first, 45.
    EXPECT_EQ(YStandardWindow::Narrow(dialog->GetEdit()->GetText()), "46 (A#2)");
    EXPECT_EQ(note, 40) << "the popup writes the text only";
    EXPECT_EQ(b.changes.count, 0);

    const W::HWND handle = b.w.desktop.Handle(*dialog);
    W::InjectKey(handle, YStandardWindow::kEnter, true);
    W::InjectKey(handle, YStandardWindow::kEnter, false);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(note, 46);
    // Two key clicks and one Enter make a single change.
    EXPECT_EQ(b.changes.count, 1);
    EXPECT_EQ(YStandardWindow::Narrow(b.value->GetDisplayText()), "46 (A#2)");
}

TEST(YValueTypedEntry, TheNoteValueReadsTypedTextsByTheirLeadingNumberNameOrTheOffText)
{
    // Numbers are held to -1..127, with -1 shown as Off: 200 gives 127 and -5 gives -1. "C-1" is
    // read as a name, so its -1 is the octave and the note is 0.
    const struct
    {
        const char* text;
        int32_t note;
        const char* shown;
    } cases[] = {
        {"60 (C4)", 60, "60 (C4)"}, {"69", 69, "69 (A4)"}, {"off", -1, "Off"}, {" OFF ", -1, "Off"},
        {"200", 127, "127 (G9)"},   {"-5", -1, "Off"},     {"0", 0, "0 (C-1)"},
        // The name alone, as the display shows it.
        {"e2", 40, "40 (E2)"},      {" A#4 ", 70, "70 (A#4)"}, {"C-1", 0, "0 (C-1)"},
    };
    for (const auto& c : cases)
    {
        // No row expects 12, so a text that left the value untouched would be noticed.
        int32_t note = 12;
        YValueNote value{YValueReference<int32_t>(&note)};
        value.ParseDisplayText(YString(c.text));
        EXPECT_EQ(note, c.note) << c.text;
        EXPECT_EQ(YStandardWindow::Narrow(value.GetDisplayText()), c.shown) << c.text;
    }
}
