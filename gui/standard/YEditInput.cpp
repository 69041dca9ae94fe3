/*
 * Turns mouse, key, character and menu input into changes of the text, caret and selection.
 * OnEvent is the entry: it hands keys to OnKeyDown and OnKeyUp, and a zero from them sends the
 * event on to YControl. Typed characters end in InsertCharacter, clipboard text in
 * PasteFromClipboard. Text indexes count UTF-16 units, so steps and cuts go by code point to keep
 * surrogate pairs whole. After an edit of m_text the line table must be rebuilt with LayoutLines,
 * because vertical moves, Home and End read m_lines.
 */
#include "gui/standard/YEdit.h"

#include "foundation/core/YException.h"
#include "foundation/text/YCodePoints.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YClipboard.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YScrollBar.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <string>
#include <utility>

// What the user does with an edit: the mouse, the wheel, keys and typed characters, the context
// menu and the clipboard, its help and its stored text.

namespace
{

using E = YControlEvent;

constexpr int32_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kEnd = 35,
                  kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46, kKeyA = 65, kKeyC = 67,
                  kKeyV = 86, kF1 = 112;

// Whether the filter takes every unit of the code point at index of text.
bool Accepts(const YCharFilter& filter, YStringRef text, int32_t index, int32_t units)
{
    // The caller keeps index + units within text. A pair with one refused half is refused as a
    // whole.
    for (int32_t k = 0; k < units; ++k)
        if (!filter.Accepts(text[index + k]))
            return false;
    return true;
}

// Clipboard calls can throw; their callers end the exception here in a dialog, so it does not
// travel on through the event handling.
void ShowFailure(YControl* owner, const YException& failure)
{
    YMessageDialog::ShowError(owner, MakeSharedCaption(failure.Message(), 0), YString());
}

} // namespace

// DeleteSelection leaves this call to its callers, so replacing a selection by typing or pasting
// announces one change, after text, caret and lines agree again.
void YEdit::PostChange()
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

// Expects the caret at its target already, so SetCaretIndex comes first.
void YEdit::FinishCaretMove(bool extend)
{
    if (extend)
        ExtendSelection();
    else
        CollapseSelection();
    EnsureCaretVisible();
}

// Puts one code point in place of the selection, or at the caret if nothing is selected. Whether
// the edit is read-only is for the caller to check.
void YEdit::InsertCharacter(char32_t c)
{
    // A lone half or a value beyond Unicode returns before the selection is deleted, so a refused
    // character changes nothing.
    if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF)
        return;
    if (HasSelection())
        DeleteSelection();
    // Taken after the deletion, which moves the caret. An insertion in the middle of a pair would
    // leave two lone halves.
    const int32_t p = CodePointBoundary(m_text, m_caretIndex);
    char16_t units[2] = {static_cast<char16_t>(c), 0};
    int32_t count = 1;
    if (c >= 0x10000)
    {
        // The offset above 0x10000 is split into its upper and lower ten bits. U+1F600 gives the
        // offset 0xF600, whose parts 0x3D and 0x200 make the pair 0xD83D, 0xDE00.
        units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        count = 2;
    }
    m_text.Replace(p, 0, YStringRef(units, count, YStringKind::Shared));
    m_caretIndex = p + count;
    m_selectionAnchor = m_caretIndex;
    LayoutLines();
    EnsureCaretVisible();
    Invalidate();
    PostChange();
}

// Does nothing without a selection, so a paste can call it unconditionally. Redrawing and posting
// the change are left to the caller.
void YEdit::DeleteSelection()
{
    if (!HasSelection())
        return;
    // The range includes its last unit: first 2 and last 4 delete three units. The starting values
    // 0 and -1 describe an empty range.
    int32_t first = 0, last = -1;
    GetSelectionRange(first, last);
    if (last >= first)
        m_text.Delete(first, last - first + 1);
    // The old index may lie past the end of the shortened text, so it is dropped before the caret
    // goes to where the selection began.
    m_caretIndex = -1;
    SetCaretIndex(first);
    CollapseSelection();
    LayoutLines();
}

void YEdit::CopyToClipboard()
{
    int32_t first = 0, last = -1;
    GetSelectionRange(first, last);
    if (!HasSelection() || last < first)
        return;
    try
    {
        YClipboard::PutString(m_text.Mid(first, last - first + 1));
    }
    catch (const YException& failure)
    {
        ShowFailure(this, failure);
    }
}

// The clipboard is read before the selection is deleted, so a failed read leaves the edit as it
// was. The cap on the raw text comes early and bounds the work of the later passes. The length
// limit comes last, so characters refused by the filter use up no room.
void YEdit::PasteFromClipboard()
{
    YString pasted;
    try
    {
        pasted = YClipboard::GetString();
    }
    catch (const YException& failure)
    {
        ShowFailure(this, failure);
        return;
    }
    // Every cut below ends on a whole code point, and a lone surrogate of the clipboard stays out.
    if (pasted.Length() > kMaxPasteLength)
    {
        const int32_t keep = CodePointBoundary(pasted, kMaxPasteLength);
        pasted.Delete(keep, pasted.Length() - keep);
    }
    if (!IsValidUtf16(pasted))
        pasted = WithoutLoneSurrogates(pasted);
    // The room is measured after this, so the units of the replaced selection count as free.
    DeleteSelection();
    if (m_text.Length() >= m_maxLength)
        return;
    if (!m_multiLine && !pasted.IsEmpty())
    {
        pasted.Detach();
        char16_t* units = pasted.WritableUnits();
        // Each unit up to 32 becomes one space, line breaks included, so the length stays the
        // same: a carriage return and line feed between two words become two spaces.
        for (int32_t i = 0; i < pasted.Length(); ++i)
            if (units[i] <= 32)
                units[i] = u' ';
    }
    // The comparison is by address: only this one filter object skips the pass.
    if (m_filter != &AnyCharacterFilter)
    {
        // The filter decides per code point: a pair stays whole or goes whole.
        std::u16string kept;
        for (int32_t i = 0; i < pasted.Length();)
        {
            const int32_t next = NextCodePoint(pasted, i);
            if (Accepts(*m_filter, pasted, i, next - i))
                for (int32_t k = i; k < next; ++k)
                    kept.push_back(pasted[k]);
            i = next;
        }
        pasted = YString(std::u16string_view(kept));
    }
    // With a limit of 10 and 8 units in the text, 2 units fit. If the pasted text is a letter
    // followed by a pair, that cut would fall inside the pair, hence the boundary below.
    const int32_t room = m_maxLength - m_text.Length();
    if (pasted.Length() > room)
    {
        const int32_t keep = CodePointBoundary(pasted, room);
        pasted.Delete(keep, pasted.Length() - keep);
    }
    const int32_t p = CodePointBoundary(m_text, m_caretIndex);
    m_text.Replace(p, 0, pasted);
    SetCaretIndex(p + pasted.Length());
    m_selectionAnchor = m_caretIndex;
    LayoutLines();
    EnsureCaretVisible();
    Invalidate();
    PostChange();
}

void YEdit::RunMenuCommand(int64_t command)
{
    switch (command)
    {
    case kCopy:
        CopyToClipboard();
        break;
    case kPaste:
        PasteFromClipboard();
        break;
    case kCut:
        // The copy must come first, since the deletion removes the units it reads.
        CopyToClipboard();
        DeleteSelection();
        CollapseSelection();
        Invalidate();
        PostChange();
        break;
    case kClear:
        SetText(YString());
        Invalidate();
        PostChange();
        break;
    case kSelectAll:
        // The whole text, its end stored as the text's length; the caret stays.
        SetSelection(0, m_text.Length());
        Invalidate();
        break;
    default:
        break;
    }
}

// Builds the menu afresh, so the enabled states match the selection and text of this moment. The
// menu is kept after Run, because the chosen value is still read from it, and is deleted at the
// next opening.
void YEdit::OpenContextMenu()
{
    delete m_contextMenu;
    m_contextMenu = new YMenu(this, YString());
    const bool selected = HasSelection();
    const auto add = [this](const char* name, int32_t icon, int32_t value, bool enabled) {
        auto* item = new YMenuItem(YString(name), YString(), icon, static_cast<uint64_t>(value));
        item->SetEnabled(enabled);
        m_contextMenu->AddItem(item);
    };
    add("Copy", 63, kCopy, selected);
    // A read-only edit gets no item that changes the text; RunMenuCommand itself does not test for
    // read-only.
    if (!m_readOnly)
    {
        add("Paste", 64, kPaste, true);
        add("Cut", 13, kCut, selected);
        add("Clear", 50, kClear, !m_text.IsEmpty());
    }
    add("Select all", 49, kSelectAll, true);
    if (m_contextMenu->Run() == YMenu::kChosen)
        RunMenuCommand(m_contextMenu->GetChosenValue());
}

// Grows the selection from the caret in both directions while the neighbour is a word character.
// In "ab cd", index 4 grows to 3 on the left and to 5 on the right. With no word character on
// either side, both ends stay at the caret. The caret itself does not move to the word's end.
void YEdit::SelectWordAt(int32_t index)
{
    SetCaretIndex(index);
    int32_t anchor = m_caretIndex, end = m_caretIndex;
    while (anchor > 0 && IsWordCharacter(CodePointAt(m_text, PreviousCodePoint(m_text, anchor))))
        anchor = PreviousCodePoint(m_text, anchor);
    while (end < m_text.Length() && IsWordCharacter(CodePointAt(m_text, end)))
        end = NextCodePoint(m_text, end);
    m_selectionAnchor = anchor;
    m_selectionEnd = end;
    EnsureCaretVisible();
    Invalidate();
}

int32_t YEdit::LineMoveTarget(int32_t line, int32_t lines)
{
    const YEditLine from = m_lines[line];
    const int32_t target = std::clamp(line + lines, 0, m_lines.Count() - 1);
    const YEditLine to = m_lines[target];
    const YFont* const font = GetEditFont();
    if (font == nullptr)
        return to.start;
    // The column is carried over as a width, not as a number of characters, because characters can
    // differ in width. It is measured from the present caret at each move, so no column is
    // remembered across a shorter line.
    const int32_t x = MeasureRange(*font, m_text, from.start, std::clamp(m_caretIndex - from.start, 0, from.length));
    const YString shown = m_text.Mid(to.start, to.length);
    return to.start + font->GetFittingLength(shown, x, nullptr);
}

// Returns 1 when the key is used up and 0 when OnEvent shall pass it to YControl. A key may be
// used up without any effect, such as Up on the first line.
int32_t YEdit::OnKeyDown(YControlEvent& event)
{
    const bool control = (event.modifiers & E::kControl) != 0;
    const bool shift = (event.modifiers & E::kShift) != 0;
    const int32_t length = m_text.Length();
    const auto moveTo = [&](int32_t target) {
        SetCaretIndex(target);
        FinishCaretMove(shift);
        return 1;
    };
    switch (event.code)
    {
    case kBackspace:
    case kDelete:
        if (m_readOnly)
            return 0;
        if (HasSelection())
            DeleteSelection();
        else if (event.code == kBackspace && m_caretIndex >= 1)
        {
            // The old caret is kept as the end of the cut, since SetCaretIndex moves the caret to
            // its start. Behind a pair that ends at 5, the caret goes to 3 and two units are
            // deleted.
            const int32_t end = m_caretIndex;
            SetCaretIndex(PreviousCodePoint(m_text, end));
            m_text.Delete(m_caretIndex, end - m_caretIndex);
        }
        else if (event.code == kDelete && m_caretIndex < length)
            m_text.Delete(m_caretIndex, NextCodePoint(m_text, m_caretIndex) - m_caretIndex);
        CollapseSelection();
        LayoutLines();
        EnsureCaretVisible();
        Invalidate();
        PostChange();
        return 1;
    case kTab:
        // A plain Tab is passed on, because it moves the keyboard focus; with Ctrl it inserts a
        // tabulation.
        if (!control || m_readOnly)
            return 0;
        InsertCharacter(u'\t');
        return 1;
    case kEnter:
        if (m_readOnly)
            return 0;
        if (m_multiLine)
        {
            InsertCharacter(u'\n');
            return 1;
        }
        {
            // In a single line, Enter inserts nothing but posts the enter event, and the key
            // counts as used only if PostEvent reports success.
            YControlEventArgs args;
            args.control = this;
            return m_enterEvent.PostEvent(args) ? 1 : 0;
        }
    case kEscape:
        return 0;
    case kPageUp:
    case kPageDown:
    case kUp:
    case kDown:
    {
        if (!m_multiLine)
            return 0;
        const int32_t line = GetCaretLine();
        const bool back = event.code == kPageUp || event.code == kUp;
        // Already at the outermost line, or on no line at all, the key is used up and the caret
        // stays. This also keeps a negative line away from LineMoveTarget.
        if (back ? line < 1 : line < 0 || line >= m_lines.Count() - 1)
            return 1;
        const int32_t step = event.code == kPageUp || event.code == kPageDown ? m_visibleLines : 1;
        return moveTo(LineMoveTarget(line, back ? -step : step));
    }
    case kHome:
    case kEnd:
    {
        // Here -1 stands for a single-line edit, where Home and End go to the ends of the whole
        // text. In a multi-line edit a negative line means there is no line to move on.
        const int32_t line = m_multiLine ? GetCaretLine() : -1;
        if (m_multiLine && line < 0)
            return 1;
        if (event.code == kHome)
            return moveTo(line < 0 ? 0 : m_lines[line].start);
        return moveTo(line < 0 ? length : m_lines[line].start + m_lines[line].length);
    }
    case kLeft:
    case kRight:
    {
        const int32_t caret = std::clamp(m_caretIndex, 0, length);
        int32_t target = event.code == kLeft ? PreviousCodePoint(m_text, caret) : NextCodePoint(m_text, caret);
        if (control && event.code == kLeft)
        {
            target = 0;
            // Goes back to the nearest position that follows a blank or control character. In "ab
            // cd" from 5, d reaches 3, where unit 2 is the space; from 3 nothing is found and the
            // target stays 0. Starting at caret - 1 keeps a caret already at a word's start from
            // being stuck there.
            for (int32_t d = caret - 1; d >= 1; --d)
                if (m_text[d - 1] <= 32)
                {
                    target = d;
                    break;
                }
        }
        else if (control)
        {
            target = length;
            // Stops in front of the next blank, not behind it: "ab cd" from 0 gives 2, and from 2
            // gives the length, 5.
            for (int32_t i = caret + 1; i < length; ++i)
                if (m_text[i] <= 32)
                {
                    target = i;
                    break;
                }
        }
        // Without Shift, a selection overrides the target found above, with or without Ctrl: Left
        // goes to its lower end and Right to its upper end. The anchor may be the greater of the
        // two, hence min and max.
        if (!shift && HasSelection())
        {
            const int32_t a = std::clamp(m_selectionAnchor, 0, length), b = std::clamp(m_selectionEnd, 0, length);
            target = event.code == kLeft ? std::min(a, b) : std::max(a, b);
        }
        return moveTo(target);
    }
    case kKeyA:
        if (control)
        {
            // Unlike the menu's command, this takes the caret along to the end of the text.
            m_selectionAnchor = 0;
            SetCaretIndex(length);
            ExtendSelection();
            Invalidate();
        }
        return 1;
    case kKeyC:
        if (control)
            CopyToClipboard();
        return 1;
    case kKeyV:
        if (control && !m_readOnly)
            PasteFromClipboard();
        return 1;
    default:
        // An editable edit reports other keys as used although they do nothing here; their text
        // arrives separately as character events.
        return m_readOnly ? 0 : 1;
    }
}

int32_t YEdit::OnKeyUp(YControlEvent& event)
{
    if (m_readOnly)
        return 0;
    switch (event.code)
    {
    case kEnter:
        // Mirrors OnKeyDown: in a single line the release of Enter is used only if the enter event
        // has a handler.
        return m_multiLine || m_enterEvent.GetHandlerCount() > 0 ? 1 : 0;
    case kEscape:
        return 0;
    case kUp:
    case kDown:
        return m_multiLine ? 1 : 0;
    case kF1:
        ShowHelpOf(0, this);
        return 1;
    default:
        return 1;
    }
}

int32_t YEdit::OnEvent(YControlEvent& event)
{
    // Event positions are converted to the edit's own coordinates, which HitTest is given.
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    switch (event.kind)
    {
    case E::kLeftDown:
        // The caret is shown and the blink period started at once, so a click displays its new
        // place without waiting for a blink.
        m_caretShown = true;
        Start(kBlinkPeriod);
        SetCaretIndex(HitTest(x, y));
        FinishCaretMove((event.modifiers & E::kShift) != 0);
        return 1;
    case E::kRightDown:
        return 1;
    case E::kRightUp:
        OpenContextMenu();
        return 1;
    case E::kLeftDoubleClick:
        SelectWordAt(HitTest(x, y));
        return 1;
    case E::kMouseMove:
        // Dragging extends the selection only while the left button is held; other moves go to
        // YControl.
        if (!HasFlag(YControlFlag::LeftPressed))
            break;
        SetCaretIndex(HitTest(x, y));
        ExtendSelection();
        EnsureCaretVisible();
        return 1;
    case E::kWheel:
        // The wheel scrolls only without modifiers; with one held, YControl gets the event.
        if (m_multiLine && (event.modifiers & (E::kControl | E::kAlt | E::kShift)) == 0)
            return GetVerticalScrollBar().OnEvent(event);
        break;
    case E::kKeyDown:
        if (const int32_t used = OnKeyDown(event))
            return used;
        break;
    case E::kKeyUp:
        if (const int32_t used = OnKeyUp(event))
            return used;
        break;
    case E::kCharacter:
    {
        // A character outside the Basic Multilingual Plane comes as two events, one per half of its
        // pair: the first waits for the second, and a half without its partner is dropped.
        const char16_t unit = event.character;
        // The exchange clears the waiting half at every character event, so it can pair only with
        // the very next one.
        const char16_t high = std::exchange(m_pendingHighSurrogate, char16_t{0});
        if (IsHighSurrogate(unit))
        {
            m_pendingHighSurrogate = unit;
            return 1;
        }
        if (IsLowSurrogate(unit) && high == 0)
            return 1;
        const bool pair = high != 0 && IsLowSurrogate(unit);
        const char16_t units[2] = {pair ? high : unit, unit};
        const int32_t count = pair ? 2 : 1;
        const YStringRef typed(units, count, YStringKind::Shared);
        // Control characters stop here, since Enter and Ctrl+Tab insert theirs on key down. A pair
        // needs two free units and passes the filter as a whole. For a pair, unit is the low half,
        // which is above 31.
        if (!m_readOnly && unit > 31 && m_text.Length() + count <= m_maxLength && Accepts(*m_filter, typed, 0, count))
            InsertCharacter(CodePointAt(typed, 0));
        return 1;
    }
    case E::kFocusGained:
        m_caretShown = true;
        Start(kBlinkPeriod);
        break;
    case E::kFocusLost:
        m_caretShown = false;
        Stop();
        break;
    default:
        break;
    }
    // Focus changes come here too, after the caret's blinking has been switched, so YControl still
    // sees them.
    return YControl::OnEvent(event);
}

void YEdit::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(
        help, "Edit",
        "Edit control provides a standard way to specify any kind of text or numeric string. It can have a limited "
        "length or a limited set of allowed characters.",
        {"<control>Shift+arrows/Home/End</control> modifies selection.",
         "<control>Ctrl+C</control> copies the selected text to the system clipboard.",
         "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected text or inserting it "
         "at the current cursor position.",
         "<control>Ctrl+A</control> selects the whole text.",
         "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided because the Tab "
         "key alone moves the keyboard focus to the next control."});
}

bool YEdit::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    // The text of a masked single-line edit is not written to the node; a multi-line edit stores
    // its text whatever the mask character.
    if (m_maskChar == 0 || m_multiLine)
        node.SetAttribute(YHashedName::FromLiteral("text"), YVariant(m_text));
    return true;
}

void YEdit::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    if (node.HasAttribute(YHashedName::FromLiteral("text")))
    {
        // GetAttribute takes no name: it relies on the HasAttribute call just before, so no other
        // lookup may come between them.
        m_text = node.GetAttribute().GetString();
        if (!IsValidUtf16(m_text))
            m_text = WithoutLoneSurrogates(m_text);
        // A stored text may be shorter than the caret and selection of the edit: hold them to it.
        // The line table follows too, so that no index of the old text is painted.
        m_caretIndex = std::clamp(m_caretIndex, 0, m_text.Length());
        CollapseSelection();
        LayoutLines();
    }
    YControlEventArgs args;
    args.control = this;
    GetEvent(kRightClick).ExecuteImmediately(args);
}
