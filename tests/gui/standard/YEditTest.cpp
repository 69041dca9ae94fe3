#include "gui/standard/YEdit.h"

#include "foundation/text/YCodePoints.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YGlyph.h"
#include "gui/controls/YClipboard.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YScrollBar.h"
#include "platform/windows/YHeadlessClipboard.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The edit control driven as a user drives it: injected characters, keys, clicks, drags and
// the context menu, the clipboard between them; the text, caret, selection and events each input
// leaves, the line table against a layout computed here from the font's advances, and the
// painted selection and caret.

namespace
{

using W = YHeadlessWindows;

constexpr int32_t kBackspace = 8, kTab = 9, kDelete = 46, kKeyA = 65, kKeyC = 67, kKeyV = 86;

class Counted : public YEdit
{
public:
    Counted(YControl* parent, const char* text) : YEdit(parent, YString("Edit"), YString(text), false)
    {
        GetEvent(kChange).AddListener(this, &Counted::OnChanged);
    }
    void OnChanged(YControlEventArgs&) { ++changes; }
    void OnEnter(YControlEventArgs&) { ++enters; }

    int32_t changes = 0;
    int32_t enters = 0;
};

std::u16string Units(const YString& text)
{
    return text.ToStdU16();
}

std::u16string Latin1(const char* text)
{
    std::u16string units;
    for (const char* c = text; *c != 0; ++c)
        units.push_back(static_cast<unsigned char>(*c));
    return units;
}

/// One input of a script: a typed character, or a key pressed with modifiers held.
struct Input
{
    char16_t character = 0;
    int32_t key = 0;
    bool control = false;
    bool shift = false;
};
Input Char(char16_t c) { return Input{c, 0, false, false}; }
Input KeyIn(int32_t key, bool control = false, bool shift = false) { return Input{0, key, control, shift}; }

class YEditTest : public ::testing::Test
{
protected:
    YEditTest()
    {
        edit = new Counted(&w.window, "");
        YStandardWindow::Place(*edit, 10, 10, 200, 24);
        w.Open(300, 200);
        edit->SetFocus();
    }
    ~YEditTest() override
    {
        YModalResponder::Set({});
        YHeadlessClipboard::Reset();
    }

    void Run(const std::vector<Input>& script)
    {
        for (const Input& in : script)
        {
            if (in.character != 0)
            {
                W::InjectChar(w.desktop.Handle(w.window), in.character);
                YHeadlessDesktop::Pump();
                continue;
            }
            YStandardWindow::Hold(YStandardWindow::kControlKey, in.control);
            YStandardWindow::Hold(YStandardWindow::kShiftKey, in.shift);
            w.Press(in.key);
            YStandardWindow::Hold(YStandardWindow::kControlKey, false);
            YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
        }
    }
    void Type(const char* text)
    {
        std::vector<Input> script;
        for (const char* c = text; *c != 0; ++c)
            script.push_back(Char(char16_t(*c)));
        Run(script);
    }
    /// Sets text, caret and selection as a starting point (no events).
    void Start(const char* text, int32_t caret, int32_t anchor, int32_t end)
    {
        Start(Latin1(text), caret, anchor, end);
    }
    void Start(const std::u16string& text, int32_t caret, int32_t anchor, int32_t end)
    {
        edit->SetText(YString(std::u16string_view(text)));
        edit->SetCaretIndex(caret);
        edit->SetSelection(anchor, end);
        YHeadlessDesktop::Pump();
        edit->changes = 0;
    }
    /// The x of a character's left edge in the window, for a one-line edit not scrolled.
    int32_t CharLeft(int32_t index)
    {
        const YFont& font = *edit->GetFont();
        int32_t x = edit->GetWindowX() + edit->GetClientRect().left;
        for (int32_t i = 0; i < index; ++i)
            x += font.GetCharacterAdvance(edit->GetText()[i]);
        return x;
    }

    YStandardWindow w;
    Counted* edit = nullptr;
};

} // namespace

TEST_F(YEditTest, TypingAndKeysLeaveTextCaretSelectionAndEvents)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t caret, anchor, end;
        std::vector<Input> input;
        const char16_t* result;
        int32_t caretAfter, anchorAfter, endAfter, changes;
    };
    const Case cases[] = {
        {"type at the end", "abc", 3, 3, -1, {Char('d')}, u"abcd", 4, 4, -1, 1},
        {"type in the middle", "abc", 1, 1, -1, {Char('x'), Char('y')}, u"axybc", 3, 3, -1, 2},
        {"typing replaces the selection", "abcdef", 4, 1, 4, {Char('x')}, u"axef", 2, 2, -1, 1},
        {"backspace at 0 still posts", "abc", 0, 0, -1, {KeyIn(kBackspace)}, u"abc", 0, 0, -1, 1},
        {"backspace", "abc", 2, 2, -1, {KeyIn(kBackspace)}, u"ac", 1, 1, -1, 1},
        {"delete at the end still posts", "abc", 3, 3, -1, {KeyIn(kDelete)}, u"abc", 3, 3, -1, 1},
        {"delete the selection", "abcdef", 1, 1, 3, {KeyIn(kDelete)}, u"adef", 1, 1, -1, 1},
        {"shift right three times", "abcdef", 2, 2, -1,
         {KeyIn(YStandardWindow::kRight, false, true), KeyIn(YStandardWindow::kRight, false, true),
          KeyIn(YStandardWindow::kRight, false, true)},
         u"abcdef", 5, 2, 5, 0},
        {"left collapses at the lower end", "abcdef", 5, 2, 5, {KeyIn(YStandardWindow::kLeft)}, u"abcdef", 2, 2, -1, 0},
        {"right collapses at the upper end", "abcdef", 2, 5, 2, {KeyIn(YStandardWindow::kRight)}, u"abcdef", 5, 5, -1, 0},
        {"ctrl left stops between two spaces", "ab  cd", 4, 4, -1, {KeyIn(YStandardWindow::kLeft, true)}, u"ab  cd", 3, 3,
         -1, 0},
        {"ctrl right stops on the blank", "ab cd", 1, 1, -1, {KeyIn(YStandardWindow::kRight, true)}, u"ab cd", 2, 2, -1, 0},
        {"ctrl right runs to the end", "ab cd", 4, 4, -1, {KeyIn(YStandardWindow::kRight, true)}, u"ab cd", 5, 5, -1, 0},
        {"home and shift end", "abcd", 2, 2, -1,
         {KeyIn(YStandardWindow::kHome), KeyIn(YStandardWindow::kEnd, false, true)}, u"abcd", 4, 0, 4, 0},
        {"ctrl a then typing replaces everything", "abcd", 1, 1, -1, {KeyIn(kKeyA, true), Char('z')}, u"z", 1, 1, -1, 1},
        {"ctrl tab inserts a tabulation", "ab", 1, 1, -1, {KeyIn(kTab, true)}, u"a\tb", 2, 2, -1, 1},
        {"control characters are not typed", "ab", 2, 2, -1, {Char(7)}, u"ab", 2, 2, -1, 0},
    };
    for (const Case& k : cases)
    {
        Start(k.text, k.caret, k.anchor, k.end);
        Run(k.input);
        EXPECT_EQ(Units(edit->GetText()), k.result) << k.name;
        EXPECT_EQ(edit->GetCaretIndex(), k.caretAfter) << k.name;
        EXPECT_EQ(edit->GetSelectionAnchor(), k.anchorAfter) << k.name;
        EXPECT_EQ(edit->GetSelectionEnd(), k.endAfter) << k.name;
        EXPECT_EQ(edit->changes, k.changes) << k.name;
    }
}

TEST_F(YEditTest, FiltersMaximumLengthAndReadOnlyHoldForTyping)
{
    struct Case
    {
        const char* name;
        const YCharFilter* filter;
        int32_t maxLength;
        bool readOnly;
        const char* typed;
        const char16_t* result;
        int32_t changes;
    };
    const Case cases[] = {
        {"integer filter", &IntegerFilter, 100, false, "1a-2.5", u"1-25", 4},
        {"real filter", &DecimalNumberFilter, 100, false, "1a,2.5e", u"1,2.5", 5},
        {"maximum length", &AnyCharacterFilter, 3, false, "abcdef", u"abc", 3},
        {"read-only", &AnyCharacterFilter, 100, true, "abc", u"", 0},
    };
    for (const Case& k : cases)
    {
        edit->SetFilter(*k.filter);
        edit->SetMaxLength(k.maxLength);
        edit->SetReadOnly(k.readOnly);
        Start("", 0, 0, -1);
        Type(k.typed);
        EXPECT_EQ(Units(edit->GetText()), k.result) << k.name;
        EXPECT_EQ(edit->changes, k.changes) << k.name;
    }
    // In a read-only edit Ctrl+A and Ctrl+C still work, Ctrl+V and Backspace do nothing.
    edit->SetReadOnly(false);
    edit->SetFilter(AnyCharacterFilter);
    Start("keep", 4, 4, -1);
    edit->SetReadOnly(true);
    YClipboard::PutString(YString("other"));
    Run({KeyIn(kKeyV, true), KeyIn(kBackspace), KeyIn(kKeyA, true), KeyIn(kKeyC, true)});
    EXPECT_EQ(Units(edit->GetText()), u"keep");
    EXPECT_EQ(Units(YClipboard::GetString()), u"keep");
    EXPECT_EQ(edit->changes, 0);
}

TEST_F(YEditTest, PasteHoldsToFilterRoomAndOneLine)
{
    struct Case
    {
        const char* name;
        bool multiLine;
        const YCharFilter* filter;
        int32_t maxLength;
        const char* start;
        int32_t caret, anchor, end;
        std::u16string clipboard;
        std::u16string result;
        int32_t caretAfter;
    };
    const Case cases[] = {
        {"one line: tabs and newlines become spaces", false, &AnyCharacterFilter, 100, "ab", 1, 1, -1, u"x\ty\nz",
         u"ax y zb", 6},
        {"multi-line keeps them", true, &AnyCharacterFilter, 100, "ab", 1, 1, -1, u"x\ty\nz", u"ax\ty\nzb", 6},
        {"integer filter keeps digits and minus", false, &IntegerFilter, 100, "", 0, 0, -1, u"-12 ab3.4", u"-1234", 5},
        {"cut to the room left", false, &AnyCharacterFilter, 5, "abc", 3, 3, -1, u"wxyz", u"abcwx", 5},
        {"replaces the selection", false, &AnyCharacterFilter, 100, "abcdef", 1, 1, 5, u"Q", u"aQf", 2},
        {"no room: the selection still goes", false, &AnyCharacterFilter, 2, "abcd", 1, 1, 2, u"", u"acd", 1},
        {"caret beyond the text", false, &AnyCharacterFilter, 100, "ab", 99, 99, -1, u"c", u"abc", 3},
    };
    for (const Case& k : cases)
    {
        edit->SetMultiLine(k.multiLine);
        edit->SetFilter(*k.filter);
        edit->SetMaxLength(k.maxLength);
        Start(k.start, k.caret, k.anchor, k.end);
        if (!k.clipboard.empty())
            YClipboard::PutString(YString(std::u16string_view(k.clipboard)));
        else
            YClipboard::PutString(YString("-"));
        Run({KeyIn(kKeyV, true)});
        EXPECT_EQ(Units(edit->GetText()), k.result) << k.name;
        EXPECT_EQ(edit->GetCaretIndex(), k.caretAfter) << k.name;
        EXPECT_EQ(edit->GetSelectionEnd(), -1) << k.name;
    }
    // More than 65536 units paste only the first 65536.
    edit->SetMultiLine(false);
    edit->SetFilter(AnyCharacterFilter);
    edit->SetMaxLength(2147483647);
    Start("", 0, 0, -1);
    YClipboard::PutString(YString(std::u16string(70000, u'q')));
    Run({KeyIn(kKeyV, true)});
    EXPECT_EQ(edit->GetText().Length(), YEdit::kMaxPasteLength);
    EXPECT_EQ(edit->changes, 1);
}

TEST_F(YEditTest, AFailedPasteShowsTheErrorAndKeepsTheSelection)
{
    int32_t dialogs = 0;
    YModalResponder::Set([&](YControl&) {
        ++dialogs;
        return 0;
    });
    Start("abcdef", 4, 1, 4);
    YHeadlessClipboard::FailNext(YHeadlessClipboard::Failure::Open, 1);
    Run({KeyIn(kKeyV, true)});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Units(edit->GetText()), u"abcdef");
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    EXPECT_EQ(edit->changes, 0);
}

TEST_F(YEditTest, MouseClicksDragsAndDoubleClicks)
{
    Start("alpha_beta gamma", 0, 0, -1);
    w.Paint();
    const int32_t y = edit->GetWindowY() + 12;
    const YFont& font = *edit->GetFont();
    // A press on the right half of a character puts the caret before it.
    const int32_t right = CharLeft(3) + font.GetCharacterAdvance(u'h') - 1;
    w.Click(right, y);
    EXPECT_EQ(edit->GetCaretIndex(), 3);
    EXPECT_EQ(edit->GetSelectionEnd(), -1);
    EXPECT_TRUE(edit->IsCaretShown());
    // A drag selects from the press to the pointer.
    w.Wait(1000);
    w.Down(CharLeft(1) + 1, y);
    w.Move(CharLeft(4) + 1, y);
    w.Up(CharLeft(4) + 1, y);
    EXPECT_EQ(edit->GetSelectionAnchor(), 1);
    EXPECT_EQ(edit->GetSelectionEnd(), 4);
    EXPECT_EQ(edit->GetCaretIndex(), 4);
    // A double click selects the word under the pointer, '_' joining its parts.
    w.Wait(1000);
    w.Click(CharLeft(8) + 1, y);
    w.Click(CharLeft(8) + 1, y);
    int32_t first = 0, last = 0;
    edit->GetSelectionRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(edit->GetCaretIndex(), 8);
    // Shift with a press extends the selection from the caret.
    w.Wait(1000);
    Start("alpha_beta gamma", 2, 2, -1);
    YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
    w.Click(CharLeft(5) + 1, y);
    YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
    EXPECT_EQ(edit->GetSelectionAnchor(), 2);
    EXPECT_EQ(edit->GetSelectionEnd(), 5);
    // A centred edit keeps its caret on clicks.
    w.Wait(1000);
    edit->SetTextCentered(true);
    Start("abc", 1, 1, -1);
    w.Click(CharLeft(0) + 1, y);
    EXPECT_EQ(edit->GetCaretIndex(), 1);
}

// A character outside the Basic Multilingual Plane is two UTF-16 units; every edit treats them as
// one character, and the text never holds half of one.
TEST_F(YEditTest, SurrogatePairsStayWhole)
{
    const char16_t hi = 0xD83C, lo = 0xDFB9; // U+1F3B9, a keyboard
    const std::u16string keys = u"\U0001F3B9";
    const std::u16string text = u"a" + keys + u"b"; // units a, hi, lo, b
    using S = YStandardWindow;
    struct Case
    {
        const char* name;
        std::u16string text;
        int32_t caret, anchor, end;
        std::vector<Input> input;
        std::u16string result;
        int32_t caretAfter, anchorAfter, endAfter;
        int32_t maxLength = 2147483647;
    };
    const Case cases[] = {
        {"backspace after the pair", text, 3, 3, -1, {KeyIn(kBackspace)}, u"ab", 1, 1, -1},
        {"delete before the pair", text, 1, 1, -1, {KeyIn(kDelete)}, u"ab", 1, 1, -1},
        {"left steps over the pair", text, 3, 3, -1, {KeyIn(S::kLeft)}, text, 1, 1, -1},
        {"right steps over the pair", text, 1, 1, -1, {KeyIn(S::kRight)}, text, 3, 3, -1},
        {"shift right selects the pair", text, 1, 1, -1, {KeyIn(S::kRight, false, true)}, text, 3, 1, 3},
        {"shift left selects the pair", text, 3, 3, -1, {KeyIn(S::kLeft, false, true)}, text, 1, 3, 1},
        {"a caret between the halves goes before the pair", text, 2, 2, -1, {Char('x')}, u"ax" + keys + u"b", 2, 2,
         -1},
        {"a pair typed as two events", u"ab", 1, 1, -1, {Char(hi), Char(lo)}, u"a" + keys + u"b", 3, 3, -1},
        {"a pair typed replaces the selection", u"abc", 0, 0, 2, {Char(hi), Char(lo)}, keys + u"c", 2, 2, -1},
        {"a lone second half is dropped", u"ab", 1, 1, -1, {Char(lo)}, u"ab", 1, 1, -1},
        {"a first half without its partner is dropped", u"ab", 1, 1, -1, {Char(hi), Char('x')}, u"axb", 2, 2, -1},
        {"a pair not fitting the room left is refused", u"abc", 3, 3, -1, {Char(hi), Char(lo)}, u"abc", 3, 3, -1, 4},
        {"a pair fitting the room exactly", u"ab", 2, 2, -1, {Char(hi), Char(lo)}, u"ab" + keys, 4, 4, -1, 4},
        {"backspace twice removes two characters", keys + keys, 4, 4, -1, {KeyIn(kBackspace), KeyIn(kBackspace)}, u"",
         0, 0, -1},
        {"ctrl right and left over pairs", keys + u" " + keys, 0, 0, -1,
         {KeyIn(S::kRight, true), KeyIn(S::kRight), KeyIn(S::kLeft, true)}, keys + u" " + keys, 0, 0, -1},
    };
    for (const Case& k : cases)
    {
        edit->SetMaxLength(k.maxLength);
        Start(k.text, k.caret, k.anchor, k.end);
        Run(k.input);
        EXPECT_EQ(Units(edit->GetText()), k.result) << k.name;
        EXPECT_EQ(edit->GetCaretIndex(), k.caretAfter) << k.name;
        EXPECT_EQ(edit->GetSelectionAnchor(), k.anchorAfter) << k.name;
        EXPECT_EQ(edit->GetSelectionEnd(), k.endAfter) << k.name;
        EXPECT_TRUE(IsValidUtf16(edit->GetText())) << k.name;
    }
    edit->SetMaxLength(2147483647);

    // The clipboard gets whole pairs, and a selection end between the halves takes the pair whole
    // or not at all.
    Start(text, 1, 1, -1);
    Run({KeyIn(S::kRight, false, true), KeyIn(kKeyC, true)});
    EXPECT_EQ(Units(YClipboard::GetString()), keys);
    Start(text, 0, 0, 2);
    Run({KeyIn(kKeyC, true)});
    EXPECT_EQ(Units(YClipboard::GetString()), u"a");

    // A maximum length between the halves cuts before the pair.
    Start(u"a" + keys, 3, 3, -1);
    edit->SetMaxLength(2);
    EXPECT_EQ(Units(edit->GetText()), u"a");
    EXPECT_EQ(edit->GetCaretIndex(), 1);
    edit->SetMaxLength(2147483647);

    // A text set with a lone half keeps only whole characters.
    edit->SetText(YString(std::u16string_view(u"x\xD800y\xDC00" + keys)));
    EXPECT_EQ(Units(edit->GetText()), u"xy" + keys);
}

// A character above U+FFFF is drawn by its own glyph, takes its own width, and clicks and the
// caret fall on either side of it, never between its halves.
TEST_F(YEditTest, APairDrawsItsGlyphAndClicksFallBesideIt)
{
    const char32_t grin = 0x1F600; // in the test style's DejaVu Sans
    Start(u"a\U0001F600b", 0, 0, -1);
    const YFont& font = *edit->GetFont();
    const YGlyph& glyph = *font.GetFace()->GetGlyph(grin);
    ASSERT_NE(glyph.mask, nullptr);
    const int32_t a = font.GetCharacterAdvance(U'a'), emoji = font.GetCharacterAdvance(grin),
                  b = font.GetCharacterAdvance(U'b');
    ASSERT_GT(emoji, 0);
    const int32_t left = edit->GetWindowX() + edit->GetClientRect().left;
    const int32_t y = edit->GetWindowY() + 12;
    struct Click
    {
        int32_t x;
        int32_t caret;
    };
    const Click clicks[] = {{left + a + 1, 1}, {left + a + emoji - 1, 1}, {left + a + emoji, 3},
                            {left + a + emoji + b, 4}};
    for (const Click& k : clicks)
    {
        w.Wait(1000);
        w.Click(k.x, y);
        EXPECT_EQ(edit->GetCaretIndex(), k.caret) << "click at " << k.x - left;
    }
    ASSERT_EQ(edit->GetCaretIndex(), 4);
    w.Paint();
    w.SavePng("edit-emoji");
    const int32_t top = edit->GetWindowY(), bottom = edit->GetWindowY() + 23;
    const uint32_t background = w.Pixel(left + 150, top + 3);
    // The caret after the last character stands at the three advances.
    EXPECT_EQ(w.Pixel(left + a + emoji + b, top + 3), ~background & 0xFFFFFFu);
    // Inside the emoji's cell the ink covers the columns of its glyph's mask.
    const YRect cell = w.Differing(YRect{left + a, top, left + a + emoji - 1, bottom}, background);
    ASSERT_FALSE(cell.IsEmpty());
    EXPECT_EQ(cell.left, left + a + glyph.bitmapLeft);
    EXPECT_EQ(cell.right, left + a + glyph.bitmapLeft + glyph.mask->GetWidth() - 1);
    EXPECT_EQ(cell.bottom - cell.top + 1, glyph.mask->GetHeight());
    // And the b after it is drawn after the emoji's advance.
    const YGlyph& bGlyph = *font.GetFace()->GetGlyph(U'b');
    const YRect ink = w.Differing(YRect{left, top, left + a + emoji + b - 1, bottom}, background);
    EXPECT_EQ(ink.right, left + a + emoji + bGlyph.bitmapLeft + bGlyph.mask->GetWidth() - 1);

    // Wrapped in a width narrower than one emoji, each takes a line of its own, whole.
    edit->SetMultiLine(true);
    YStandardWindow::Place(*edit, 10, 10, 6, 120);
    YHeadlessDesktop::Arrange(w.window);
    edit->SetText(YString(std::u16string_view(u"\U0001F600\U0001F600")));
    edit->LayoutLines();
    ASSERT_EQ(edit->GetLines().Count(), 2);
    EXPECT_EQ(edit->GetLines()[0].start, 0);
    EXPECT_EQ(edit->GetLines()[0].length, 2);
    EXPECT_EQ(edit->GetLines()[1].start, 2);
    EXPECT_EQ(edit->GetLines()[1].length, 2);
}

TEST_F(YEditTest, PastedPairsStayWhole)
{
    const std::u16string keys = u"\U0001F3B9";
    struct Case
    {
        const char* name;
        const YCharFilter* filter;
        int32_t maxLength;
        std::u16string start;
        int32_t caret;
        std::u16string clipboard;
        std::u16string result;
    };
    const Case cases[] = {
        {"the room left ends between the halves", &AnyCharacterFilter, 4, u"ab", 2, u"x" + keys, u"abx"},
        {"the room left takes the pair", &AnyCharacterFilter, 5, u"ab", 2, u"x" + keys, u"abx" + keys},
        {"lone halves of the clipboard stay out", &AnyCharacterFilter, 100, u"", 0, u"a\xD800" u"b\xDFB9" u"c" + keys,
         u"abc" + keys},
        {"a filter refuses the pair whole", &IntegerFilter, 100, u"", 0, u"1" + keys + u"2", u"12"},
        {"pasted at a caret between the halves", &AnyCharacterFilter, 100, u"a" + keys, 2, u"z", u"az" + keys},
    };
    for (const Case& k : cases)
    {
        edit->SetFilter(*k.filter);
        edit->SetMaxLength(k.maxLength);
        Start(k.start, k.caret, k.caret, -1);
        YClipboard::PutString(YString(std::u16string_view(k.clipboard)));
        Run({KeyIn(kKeyV, true)});
        EXPECT_EQ(Units(edit->GetText()), k.result) << k.name;
        EXPECT_TRUE(IsValidUtf16(edit->GetText())) << k.name;
    }
    // The paste limit of 65536 units falls between the halves of the last pair: the pair stays out.
    edit->SetFilter(AnyCharacterFilter);
    edit->SetMaxLength(2147483647);
    Start(u"", 0, 0, -1);
    YClipboard::PutString(YString(std::u16string_view(std::u16string(YEdit::kMaxPasteLength - 1, u'q') + keys)));
    Run({KeyIn(kKeyV, true)});
    EXPECT_EQ(edit->GetText().Length(), YEdit::kMaxPasteLength - 1);
    EXPECT_TRUE(IsValidUtf16(edit->GetText()));
}

// A double click selects the word under the pointer in any script: letters, digits, marks and
// connector punctuation, whole code points.
TEST_F(YEditTest, DoubleClicksSelectWordsOfEveryScript)
{
    struct Case
    {
        std::u16string text;
        int32_t clicked;
        int32_t first, last;
    };
    const Case cases[] = {
        {u"\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", 2, 0, 5}, // привет мир
        {u"\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", 8, 7, 9},
        {u"pad \u03bc\u03ad\u03b3\u03b1.", 5, 4, 7},                   // pad μέγα.
        {u"\u65e5\u672c\u8a9e text", 1, 0, 2},                          // 日本語 text
        {u"e\u0301te\u0301 x", 2, 0, 4},                                 // été with combining accents
        {u"x1_2\u00b2 y", 1, 0, 4},
        {u"\U0001D400\U0001D401-z", 0, 0, 3},                            // two mathematical letters
        {u"a\U0001F3B9b", 0, 0, 0},                                       // an emoji ends the word
    };
    w.Paint();
    const int32_t y = edit->GetWindowY() + 12;
    for (const Case& k : cases)
    {
        Start(k.text, 0, 0, -1);
        w.Wait(1000);
        w.Click(CharLeft(k.clicked) + 1, y);
        w.Click(CharLeft(k.clicked) + 1, y);
        int32_t first = -1, last = -1;
        edit->GetSelectionRange(first, last);
        EXPECT_EQ(first, k.first) << k.clicked;
        EXPECT_EQ(last, k.last) << k.clicked;
    }
}

TEST_F(YEditTest, ContextMenuCommands)
{
    struct Case
    {
        const char* name;
        bool readOnly;
        int32_t anchor, end;
        int32_t row;
        std::vector<const char16_t*> rows;
        const char16_t* text;
        const char16_t* clipboard;
        int32_t caret, selectionEnd, changes;
    };
    const Case cases[] = {
        {"copy", false, 1, 3, 0, {u"Copy", u"Paste", u"Cut", u"Clear", u"Select all"}, u"abcdef", u"bc", 4, 3, 0},
        {"paste", false, 4, -1, 1, {u"Copy", u"Paste", u"Cut", u"Clear", u"Select all"}, u"abcd--ef", u"--", 6, -1, 1},
        {"cut", false, 1, 3, 2, {u"Copy", u"Paste", u"Cut", u"Clear", u"Select all"}, u"adef", u"bc", 1, -1, 1},
        {"clear", false, 4, -1, 3, {u"Copy", u"Paste", u"Cut", u"Clear", u"Select all"}, u"", u"--", 0, -1, 1},
        {"select all keeps the caret", false, 4, -1, 4, {u"Copy", u"Paste", u"Cut", u"Clear", u"Select all"}, u"abcdef",
         u"--", 4, 6, 0},
        {"read-only offers copy and select all", true, 1, 3, 0, {u"Copy", u"Select all"}, u"abcdef", u"bc", 4, 3, 0},
    };
    for (const Case& k : cases)
    {
        w.Wait(1000); // past the presses that belong to the last closing menu
        edit->SetReadOnly(k.readOnly);
        Start("abcdef", 4, k.anchor, k.end);
        YClipboard::PutString(YString("--"));
        std::vector<std::u16string> seen;
        YModalResponder::Set([&](YControl& window) {
            auto* menu = dynamic_cast<YMenu*>(&window);
            if (menu == nullptr)
                return 0;
            for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                seen.push_back(menu->GetItem(i).GetName().ToStdU16());
            return k.row;
        });
        w.RightClick(edit->GetWindowX() + 50, edit->GetWindowY() + 10);
        YModalResponder::Set({});
        ASSERT_EQ(seen.size(), k.rows.size()) << k.name;
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], k.rows[i]) << k.name;
        EXPECT_EQ(Units(edit->GetText()), k.text) << k.name;
        EXPECT_EQ(Units(YClipboard::GetString()), k.clipboard) << k.name;
        EXPECT_EQ(edit->GetCaretIndex(), k.caret) << k.name;
        EXPECT_EQ(edit->GetSelectionEnd(), k.selectionEnd) << k.name;
        EXPECT_EQ(edit->changes, k.changes) << k.name;
    }
    // After Select all, typing replaces the whole text and Ctrl+C copies all of it.
    edit->SetReadOnly(false);
    Start("abcdef", 2, 2, -1);
    edit->RunMenuCommand(YEdit::kSelectAll);
    Run({KeyIn(kKeyC, true)});
    EXPECT_EQ(Units(YClipboard::GetString()), u"abcdef");
    Type("Z");
    EXPECT_EQ(Units(edit->GetText()), u"Z");
    EXPECT_EQ(edit->GetCaretIndex(), 1);
}

TEST_F(YEditTest, EnterGoesToListenersOrTheWindowAndInsertsANewlineInMultiLine)
{
    Start("ab", 2, 2, -1);
    Run({KeyIn(YStandardWindow::kEnter)});
    EXPECT_EQ(Units(edit->GetText()), u"ab");
    edit->GetEnterEvent().AddListener(edit, &Counted::OnEnter);
    Run({KeyIn(YStandardWindow::kEnter)});
    EXPECT_EQ(edit->enters, 1);
    EXPECT_EQ(edit->changes, 0);
    edit->SetMultiLine(true);
    Run({KeyIn(YStandardWindow::kEnter)});
    EXPECT_EQ(Units(edit->GetText()), u"ab\n");
    EXPECT_EQ(edit->enters, 1);
    EXPECT_EQ(edit->changes, 1);
    ASSERT_EQ(edit->GetLines().Count(), 2);
    EXPECT_EQ(edit->GetLines()[0].start, 0);
    EXPECT_EQ(edit->GetLines()[0].length, 2);
    EXPECT_EQ(edit->GetLines()[1].start, 3);
    EXPECT_EQ(edit->GetLines()[1].length, 0);
    EXPECT_EQ(edit->GetCaretLine(), 1);
}

namespace
{

/// The wrapped lines of text at a limit, computed from the advances: characters join while the
/// sum stays within the limit; the line breaks after the last blank before the first character
/// that does not fit, else before that character, and always holds at least one character.
std::vector<YEditLine> WrapReference(const YFont& font, const std::u16string& text, int32_t limit)
{
    std::vector<YEditLine> lines;
    int32_t p = 0;
    const int32_t length = int32_t(text.size());
    while (p < length)
    {
        int32_t sum = 0, breakAfter = -1, n = length - p;
        for (int32_t i = p; i < length; ++i)
        {
            const char16_t c = text[i];
            if (c == u'\n')
            {
                n = i + 1 - p;
                break;
            }
            const int32_t advance = c < 32 && c != u'\t' ? 0 : font.GetCharacterAdvance(c);
            if (sum + advance > limit)
            {
                n = breakAfter >= 0 ? breakAfter - p : i - p;
                break;
            }
            if (c <= 32)
                breakAfter = i + 1;
            sum += advance;
        }
        n = std::max(n, 1);
        const bool newline = text[p + n - 1] == u'\n';
        lines.push_back({p, newline ? n - 1 : n});
        p += n;
        if (p == length && newline)
            lines.push_back({p, 0});
    }
    if (lines.empty())
        lines.push_back({0, 0});
    return lines;
}

} // namespace

TEST_F(YEditTest, WrappedLinesMatchTheGreedyLayoutAndAlwaysAdvance)
{
    const std::u16string text = u"The quick brown fox jumps over the lazy dog.\nAnotherverylongwordthatdoesnotfit and "
                                u"more words\n\nend\n";
    edit->SetMultiLine(true);
    struct Case
    {
        int32_t width;
        const char* name;
    };
    // 6 pixels of edit: the text rectangle holds not even one character (every line takes one).
    const Case cases[] = {{200, "wide"}, {90, "narrow"}, {40, "very narrow"}, {6, "narrower than a character"}};
    for (const Case& k : cases)
    {
        YStandardWindow::Place(*edit, 10, 10, k.width, 120);
        YHeadlessDesktop::Arrange(w.window);
        edit->SetText(YString(std::u16string_view(text)));
        edit->LayoutLines();
        const YRect r = edit->GetClientRect();
        const std::vector<YEditLine> expected = WrapReference(*edit->GetFont(), text, r.right - r.left);
        ASSERT_EQ(edit->GetLines().Count(), int32_t(expected.size())) << k.name;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(edit->GetLines()[int32_t(i)].start, expected[i].start) << k.name << " line " << i;
            EXPECT_EQ(edit->GetLines()[int32_t(i)].length, expected[i].length) << k.name << " line " << i;
        }
        edit->SetText(YString());
    }
    // Without wrapping the text is cut at newlines only, and the widest line sets the bar.
    YStandardWindow::Place(*edit, 10, 10, 120, 60);
    YHeadlessDesktop::Arrange(w.window);
    edit->SetWrapLines(false);
    edit->SetText(YString(std::u16string_view(text)));
    ASSERT_EQ(edit->GetLines().Count(), 5);
    EXPECT_EQ(edit->GetLines()[1].start, 45);
    EXPECT_TRUE(edit->GetHorizontalScrollBar().IsVisible());
    EXPECT_EQ(edit->GetHorizontalScrollBar().GetMaximum(), edit->GetMaxLineWidth());
    // The caret at the end of the long line scrolls it into view.
    edit->SetCaretIndex(44);
    edit->EnsureCaretVisible();
    const YRect r = edit->GetClientRect();
    EXPECT_GT(edit->GetHorizontalScroll(), 0);
    int32_t caretX = 0;
    for (int32_t i = 0; i < 44; ++i)
        caretX += edit->GetFont()->GetCharacterAdvance(text[i]);
    EXPECT_EQ(edit->GetHorizontalScroll(), caretX - (r.right - r.left + 1) + 1);
}

TEST_F(YEditTest, UpDownAndPagesWalkTheLinesAndTheWheelScrolls)
{
    edit->SetMultiLine(true);
    edit->SetWrapLines(false);
    YStandardWindow::Place(*edit, 10, 10, 200, 60);
    YHeadlessDesktop::Arrange(w.window);
    std::string text;
    for (int32_t i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\n";
    Start(text.c_str(), 2, 2, -1);
    edit->LayoutLines();
    const int32_t visible = edit->GetVisibleLines();
    ASSERT_GT(visible, 0);
    Run({KeyIn(YStandardWindow::kDown), KeyIn(YStandardWindow::kDown)});
    EXPECT_EQ(edit->GetCaretLine(), 2);
    EXPECT_EQ(edit->GetCaretIndex() - edit->GetLines()[2].start, 2);
    Run({KeyIn(YStandardWindow::kPageDown)});
    EXPECT_EQ(edit->GetCaretLine(), 2 + visible);
    EXPECT_EQ(edit->GetFirstLine(), 2 + visible - visible + 1);
    Run({KeyIn(YStandardWindow::kUp, false, true)});
    EXPECT_EQ(edit->GetCaretLine(), 1 + visible);
    EXPECT_GE(edit->GetSelectionEnd(), 0);
    // Up on the first line does nothing.
    Start(text.c_str(), 1, 1, -1);
    Run({KeyIn(YStandardWindow::kUp)});
    EXPECT_EQ(edit->GetCaretIndex(), 1);
    // The wheel scrolls the lines without moving the caret.
    const int32_t before = edit->GetFirstLine();
    w.Wheel(edit->GetWindowX() + 20, edit->GetWindowY() + 20, -120);
    EXPECT_GT(edit->GetFirstLine(), before);
    EXPECT_EQ(edit->GetCaretIndex(), 1);
}

TEST_F(YEditTest, OneLineScrollingKeepsTheCaretInView)
{
    std::string text(120, 'm');
    Start(text.c_str(), 0, 0, -1);
    Run({KeyIn(YStandardWindow::kEnd)});
    w.Paint();
    const YFont& font = *edit->GetFont();
    const YRect r = edit->GetClientRect();
    const int32_t first = edit->GetHorizontalScroll();
    EXPECT_GT(first, 0);
    // The characters from the first visible one to the caret fit; one more would not.
    const int32_t advance = font.GetCharacterAdvance(u'm');
    EXPECT_LE((120 - first) * advance, r.right - r.left);
    EXPECT_GT((120 - first + 1) * advance, r.right - r.left);
    // Left of the first visible character: that character becomes the first.
    edit->SetCaretIndex(first - 5);
    w.Paint();
    EXPECT_EQ(edit->GetHorizontalScroll(), first - 5);
    Run({KeyIn(YStandardWindow::kHome)});
    w.Paint();
    EXPECT_EQ(edit->GetHorizontalScroll(), 0);
}

TEST_F(YEditTest, AttributesAndStoredText)
{
    YXMLNode node;
    const std::string xml =
        R"(<edit maxlength="3" text="abcdef" cursorpos="99" showchar="#" filter="FLOAT" selectionstart="1"/>)";
    YMemoryStream stream;
    stream.Attach(xml.data(), int64_t(xml.size()));
    node.LoadXML(stream);
    edit->ReadAttributes(node);
    // "maxlength" comes before "text": the longer text stays until edited.
    EXPECT_EQ(Units(edit->GetText()), u"abcdef");
    EXPECT_EQ(edit->GetCaretIndex(), 6);
    EXPECT_EQ(edit->GetMaskChar(), u'#');
    EXPECT_EQ(&edit->GetFilter(), &DecimalNumberFilter);
    EXPECT_EQ(edit->GetSelectionAnchor(), 1);
    EXPECT_EQ(Units(edit->GetDisplayText()), u"######");
    // A masked one-line edit does not store its text.
    YXMLNode state;
    EXPECT_TRUE(edit->StoreWindowState(state));
    EXPECT_FALSE(state.HasAttribute(YHashedName::FromLiteral("text")));
    edit->SetMaskChar(0);
    edit->StoreWindowState(state);
    ASSERT_TRUE(state.HasAttribute(YHashedName::FromLiteral("text")));
    EXPECT_EQ(Units(state.GetAttribute().GetString()), u"abcdef");
    // Loading a shorter text holds the caret and selection to it, posts no change, and the next
    // keys work on the loaded text.
    edit->SetSelection(2, 6);
    state.SetAttribute(YHashedName::FromLiteral("text"), YVariant(YString("xy")));
    edit->changes = 0;
    edit->LoadWindowState(state);
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Units(edit->GetText()), u"xy");
    EXPECT_EQ(edit->GetCaretIndex(), 2);
    EXPECT_EQ(edit->GetSelectionEnd(), -1);
    EXPECT_EQ(edit->changes, 0);
    edit->SetMaxLength(100);
    Run({KeyIn(kBackspace)});
    EXPECT_EQ(Units(edit->GetText()), u"x");
    // SetMaxLength cuts a longer text.
    edit->SetText(YString("abcdef"));
    edit->SetMaxLength(3);
    EXPECT_EQ(Units(edit->GetText()), u"abc");
}

TEST_F(YEditTest, PaintsTextSelectionCaretAndPlaceholder)
{
    auto* multi = new YEdit(&w.window, YString("Multi"), YString("first line\nsecond wraps here at the width"), false);
    multi->SetMultiLine(true);
    YStandardWindow::Place(*multi, 10, 50, 120, 80);
    auto* empty = new YEdit(&w.window, YString("Empty"), YString(), false);
    empty->SetPlaceholder(YString("Type here"));
    YStandardWindow::Place(*empty, 10, 150, 200, 24);
    YHeadlessDesktop::Arrange(w.window);
    Start("selected text", 9, 0, 8);
    edit->SetFocus();
    w.Click(CharLeft(9) + 1, edit->GetWindowY() + 12);
    edit->SetSelection(0, 8);
    multi->SetSelection(6, 14);
    w.Paint();
    w.SavePng("edits");
    const int32_t y = edit->GetWindowY() + 12;
    // The selection is inverted: the background inside it differs from the one after it.
    const uint32_t inside = w.Pixel(CharLeft(0) + 1, edit->GetWindowY() + 3);
    const uint32_t outside = w.Pixel(CharLeft(12) + 20, edit->GetWindowY() + 3);
    EXPECT_EQ(inside, ~outside & 0xFFFFFFu);
    // The caret is a line of inverted pixels at its index.
    EXPECT_EQ(w.Pixel(CharLeft(9), edit->GetWindowY() + 3), ~outside & 0xFFFFFFu);
    (void)y;
    // The placeholder shows in the empty unfocused edit.
    bool ink = false;
    const uint32_t fill = w.Pixel(empty->GetWindowX() + 190, empty->GetWindowY() + 12);
    for (int32_t x = empty->GetWindowX() + 2; x < empty->GetWindowX() + 100; ++x)
        ink = ink || w.Pixel(x, empty->GetWindowY() + 12) != fill;
    EXPECT_TRUE(ink);
    // Multi-line: the second line wraps into more lines, and the vertical bar shows.
    EXPECT_GE(multi->GetLines().Count(), 3);
    EXPECT_TRUE(multi->GetVerticalScrollBar().IsVisible());
}

TEST_F(YEditTest, SwitchingBetweenOneAndSeveralLinesKeepsNoLinesOfAnOlderText)
{
    edit->SetMultiLine(true);
    YStandardWindow::Place(*edit, 10, 10, 200, 80);
    YHeadlessDesktop::Arrange(w.window);
    edit->SetText(YString(std::string(300, 'w').c_str()));
    ASSERT_GT(edit->GetLines().Count(), 3);
    edit->SetMultiLine(false);
    edit->SetText(YString("ab"));
    EXPECT_EQ(edit->GetLines().Count(), 0);
    // Back to several lines without a new layout: nothing of the long text is painted or hit.
    edit->SetMultiLine(true);
    w.Paint();
    EXPECT_EQ(edit->HitTest(150, 60), 0);
    edit->LayoutLines();
    ASSERT_EQ(edit->GetLines().Count(), 1);
    EXPECT_EQ(edit->GetLines()[0].length, 2);
}
