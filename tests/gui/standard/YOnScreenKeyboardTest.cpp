/*
 * Finds keys in an on-screen keyboard's control tree, clicks them with injected mouse messages and
 * checks the text that reaches an edit. The fixture creates that edit with listeners for its
 * change and enter events; a test then either embeds a keyboard in the same window or clicks the
 * edit's own button to open a separate keyboard window. The block test works without the fixture
 * and inspects keyboards built for different filters. Text can be checked right after a click, but
 * the event counts are read after a further pump of the queue.
 */
#include "gui/standard/YOnScreenKeyboard.h"

#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>

// The on-screen keyboard typing into an edit through clicks on its keys: the blocks and enabled
// keys each filter gives, the capitalisation of letters, the special keys, and the keyboard
// window that hands its text back to the edit it was opened for.

namespace
{

using W = YHeadlessWindows;

// Searches depth first, the control itself before its children, so an outer match wins over a
// deeper one. Gives null when no control bears the name, which the block test uses to prove that a
// block is absent.
YControl* Named(YControl& control, const char* id)
{
    if (control.GetName() == id)
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (YControl* const found = Named(*control.GetChild(i), id))
            return found;
    return nullptr;
}

/// The key showing text (its caption), or null.
YButton* Key(YControl& control, const char* text)
{
    if (auto* button = dynamic_cast<YButton*>(&control))
    {
        // The handle may hold no caption, so it is tested before its text is read. A button that
        // doesn't match still has its children searched.
        const YSharedCaption& caption = *button->GetCaptionHandle();
        if (caption && caption->GetText() == text)
            return button;
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (YButton* const found = Key(*control.GetChild(i), text))
            return found;
    return nullptr;
}

struct Counter : YEventListener
{
    void OnChanged(YControlEventArgs&) { ++changes; }
    void OnEnter(YControlEventArgs&) { ++enters; }
    int32_t changes = 0;
    int32_t enters = 0;
};

class YOnScreenKeyboardTest : public ::testing::Test
{
protected:
    YOnScreenKeyboardTest()
    {
        edit = new YEdit(&w.window, YString("Edit"), YString(), true);
        edit->GetEvent(YControl::kChange).AddListener(&counter, &Counter::OnChanged);
        edit->GetEnterEvent().AddListener(&counter, &Counter::OnEnter);
        YStandardWindow::Place(*edit, 10, 10, 300, 24);
    }
    ~YOnScreenKeyboardTest() override = default;

    /// An embedded keyboard typing into the edit, placed under it.
    YOnScreenKeyboard* Embed()
    {
        // The window lays the edit and the keyboard out as the edit dialog does: the edit on top,
        // the keyboard filling the rest.
        YOnScreenKeyboard* keyboard = edit->CreateKeyboard(&w.window);
        edit->SetFlag(YControlFlag::AutoSize, true);
        (new YSideLayout(w.window, YSideLayout::kTop))->AddControl(*edit);
        w.window.SetClientControl(keyboard);
        w.Open(640, 260);
        return keyboard;
    }
    // The window must be the one that contains the key, because the point sent is the key's centre
    // in that window's coordinates: a key at x 100 with width 40 is pressed at 120. Embedded keys
    // go through w.window, keys of the separate keyboard through the keyboard itself.
    void ClickKey(YControl& window, YButton& key)
    {
        // Two quick presses on one spot can count as a double click, and a test may click the same
        // key twice in a row.
        w.Wait(1000);
        const int32_t x = key.GetWindowX() + key.GetWidth() / 2, y = key.GetWindowY() + key.GetHeight() / 2;
        w.desktop.Mouse(window, W::WM_LBUTTONDOWN, x, y);
        w.desktop.Mouse(window, W::WM_LBUTTONUP, x, y);
    }

    YStandardWindow w;
    Counter counter;
    YEdit* edit = nullptr;
};

} // namespace

TEST(YOnScreenKeyboardBlocksTest, TheFilterChoosesTheBlocksAndDisablesRefusedKeys)
{
    struct Case
    {
        const char* name;
        const YCharFilter* filter;
        bool multiLine;
        bool letters, numbers, tabAndEnter, pointEnabled;
    };
    const Case cases[] = {
        {"integer", &IntegerFilter, false, false, true, false, false},
        {"real", &DecimalNumberFilter, false, false, true, false, true},
        {"accept-all multi-line", &AnyCharacterFilter, true, true, true, true, true},
        {"no filter", nullptr, false, true, true, false, true},
        {"alphanumeric", &AlphanumericFilter, false, true, true, false, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The parent is declared first, so the keyboard is destroyed before it at the end of each
        // pass.
        YControl parent(nullptr, YString("window"));
        YOnScreenKeyboard keyboard(&parent, YString("Keyboard"), k.filter, k.multiLine);
        EXPECT_EQ(Named(keyboard, "Letters") != nullptr, k.letters);
        EXPECT_EQ(Named(keyboard, "Spacebar") != nullptr, k.letters);
        YControl* numbers = Named(keyboard, "Numbers");
        ASSERT_EQ(numbers != nullptr, k.numbers);
        EXPECT_NE(Named(keyboard, "BackSpace"), nullptr);
        EXPECT_NE(Named(keyboard, "Delete"), nullptr);
        EXPECT_EQ(Named(keyboard, "Tab") != nullptr, k.tabAndEnter);
        EXPECT_EQ(Named(keyboard, "Enter") != nullptr, k.tabAndEnter);
        if (numbers != nullptr)
        {
            // The number block asks for a width of its own, 150, only when no letter block stands
            // beside it.
            EXPECT_EQ(numbers->GetMinimalClientWidth(), k.letters ? 0 : 150);
            // A refused key stays in the block and is merely disabled: the integer filter still
            // shows the point.
            ASSERT_NE(Key(*numbers, "."), nullptr);
            EXPECT_EQ(Key(*numbers, ".")->IsEnabled(), k.pointEnabled);
            EXPECT_TRUE(Key(*numbers, "7")->IsEnabled());
            EXPECT_EQ(Key(*numbers, "-")->IsEnabled(), k.filter != &AlphanumericFilter);
        }
    }
}

TEST_F(YOnScreenKeyboardTest, LettersAreCapitalisedAtTheStartAndAfterASentenceEnd)
{
    YOnScreenKeyboard* keyboard = Embed();
    struct Case
    {
        const char* name;
        const char* text;
        // The end is exclusive: 4 to 6 in "ab. bcd" covers "bc", so typing X leaves "ab. Xd".
        // Where end is -1 the anchor is already at the end of the text, so nothing is replaced.
        int32_t caret, anchor, end;
        const char* key;
        const char16_t* result;
    };
    // In the selection case the caret is at 7, behind a letter, which would give a lower-case x.
    // Scanning back from the selection's start at 4 meets the space and the full stop instead,
    // hence the capital.
    const Case cases[] = {
        {"start of the text", "", 0, 0, -1, "Q", u"Q"},
        {"after a letter", "Q", 1, 1, -1, "W", u"Qw"},
        {"after a full stop and a space", "Qw. ", 4, 4, -1, "E", u"Qw. E"},
        {"after a digit and a space", "a1 ", 3, 3, -1, "R", u"a1 r"},
        {"the scan starts before the selection", "ab. bcd", 7, 4, 6, "X", u"ab. Xd"},
        {"digits stay digits", "ab", 2, 2, -1, "5", u"ab5"},
    };
    for (const Case& k : cases)
    {
        edit->SetText(YString(k.text));
        edit->SetCaretIndex(k.caret);
        edit->SetSelection(k.anchor, k.end);
        YButton* key = Key(*keyboard, k.key);
        ASSERT_NE(key, nullptr) << k.name;
        ClickKey(w.window, *key);
        EXPECT_EQ(edit->GetText().ToStdU16(), k.result) << k.name;
    }
    // Without automatic capitalisation the upper-case switch decides.
    keyboard->autoCapitalize = false;
    // Both results differ from the automatic rule, which would capitalise the first letter of an
    // empty text and keep the second one small.
    edit->SetText(YString());
    ClickKey(w.window, *Key(*keyboard, "Q"));
    keyboard->upperCase = true;
    ClickKey(w.window, *Key(*keyboard, "Q"));
    EXPECT_EQ(edit->GetText().ToStdU16(), u"qQ");
}

TEST_F(YOnScreenKeyboardTest, SpecialKeysArriveAsKeyPresses)
{
    // Must precede Embed: a keyboard gets its Tab and Enter keys on construction, and only when it
    // is built as multi-line.
    edit->SetMultiLine(true);
    YOnScreenKeyboard* keyboard = Embed();
    w.Paint();
    w.SavePng("on-screen-keyboard");
    edit->SetText(YString("abc"));
    edit->SetCaretIndex(3);
    counter.changes = 0;
    ClickKey(w.window, *static_cast<YButton*>(Named(*keyboard, "BackSpace")));
    EXPECT_EQ(edit->GetText().ToStdU16(), u"ab");
    ClickKey(w.window, *static_cast<YButton*>(Named(*keyboard, "Tab")));
    EXPECT_EQ(edit->GetText().ToStdU16(), u"ab\t");
    ClickKey(w.window, *static_cast<YButton*>(Named(*keyboard, "Enter")));
    EXPECT_EQ(edit->GetText().ToStdU16(), u"ab\t\n");
    // With the caret in front, Delete takes the "a" after it, where BackSpace took the character
    // before it. The caret stays at 0, so the later space lands at the front.
    edit->SetCaretIndex(0);
    ClickKey(w.window, *static_cast<YButton*>(Named(*keyboard, "Delete")));
    EXPECT_EQ(edit->GetText().ToStdU16(), u"b\t\n");
    // The key's click runs from the event queue and posts the change: one more run delivers it.
    YHeadlessDesktop::Pump();
    // One change each for BackSpace, Tab, Enter and Delete; the space is typed after this count.
    EXPECT_EQ(counter.changes, 4);
    ClickKey(w.window, *static_cast<YButton*>(Named(*keyboard, "Spacebar")));
    EXPECT_EQ(edit->GetText().ToStdU16(), u" b\t\n");
}

TEST_F(YOnScreenKeyboardTest, TheKeyboardWindowHandsItsTextBackWhenClosed)
{
    w.Open(640, 100);
    edit->SetText(YString("Hi"));
    edit->SetCaretIndex(2);
    ASSERT_NE(edit->GetKeyboardButton(), nullptr);
    ClickKey(w.window, *edit->GetKeyboardButton());
    YOnScreenKeyboard* keyboard = edit->GetKeyboardWindow();
    ASSERT_NE(keyboard, nullptr);
    YEdit* inner = edit->GetKeyboardEdit();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetText().ToStdU16(), u"Hi");
    EXPECT_EQ(keyboard->GetOwnerWindow(), &w.window);
    ClickKey(*keyboard, *Key(*keyboard, "A"));
    EXPECT_EQ(inner->GetText().ToStdU16(), u"Hia");
    // Typing changes only the keyboard window's inner edit; the outer one keeps "Hi" until Close
    // is clicked.
    EXPECT_EQ(edit->GetText().ToStdU16(), u"Hi");
    counter.changes = 0;
    ClickKey(*keyboard, *static_cast<YButton*>(Named(*keyboard, "Close")));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(edit->GetText().ToStdU16(), u"Hia");
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(counter.enters, 1);
    // Opening it again replaces the old window; destroying the edit with the window open
    // disconnects and deletes it without calling back into the edit.
    ClickKey(w.window, *edit->GetKeyboardButton());
    // The pointers keyboard and inner belong to the first window, so the new one is fetched from
    // the edit again.
    ASSERT_NE(edit->GetKeyboardWindow(), nullptr);
    delete edit;
    YHeadlessDesktop::Pump();
    // Still the single enter from the Close click above.
    EXPECT_EQ(counter.enters, 1);
}
