/*
 * Holds the text, caret and selection of a text-entry control, splits the text into lines, maps
 * points to character indices and paints the result. A change of text runs in a fixed order: the
 * text is stored, the caret is held to it, the line table is rebuilt, and the scroll bars are then
 * set from that table. The table exists only for a multi-line edit; a one-line edit works on the
 * text directly and settles its sideways scroll while painting. The scroll offset therefore has
 * two units: pixels in a multi-line edit, a character index in a one-line edit. Selection ends are
 * stored as given and held to the text when they are read, so the other methods go through the
 * range getter.
 */
#include "gui/standard/YEdit.h"

#include "foundation/text/YCodePoints.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YOnScreenKeyboard.h"
#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

// The edit's model, layout, hit testing and painting. What the user does with it (keys, mouse,
// clipboard, menu, help, stored text) is in YEditInput.cpp.

namespace
{

// Caret and selection are drawn in white with this blend over the finished text, so the text is
// painted first and neither needs a style colour.
constexpr int32_t kInvert = static_cast<int32_t>(YBlendMode::Invert);
constexpr uint8_t kSingleLine = 16, kCentreH = 1, kCentreV = 8;

/// The keyboard button's pictogram: a 19 x 11 outline of a keyboard with three rows of keys and a
/// space bar.
YSharedCaption MakeKeyboardCaption()
{
    return YOnScreenKeyboard::MakePictogramCaption(19, 11, nullptr, [](const auto& set) {
        for (int32_t x = 0; x < 19; ++x)
        {
            set(x, 0);
            set(x, 10);
        }
        for (int32_t y = 0; y < 11; ++y)
        {
            set(0, y);
            set(18, y);
        }
        // Each row is indented one pixel more on both sides: row 0 sets x = 2, 4 .. 16 at y = 2 (8
        // keys), row 1 sets 3 .. 15 at y = 4 (7 keys), row 2 sets 4 .. 14 at y = 6 (6 keys).
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t x = 2 + row; x < 17 - row; x += 2)
                set(x, 2 + 2 * row);
        for (int32_t x = 5; x < 14; ++x)
            set(x, 8);
    });
}

bool HasAttribute(YXMLNode& node, const char* name)
{
    // The callers read the value with GetAttribute(), which takes no name, so that call has to
    // follow the successful test for the same attribute, with no other lookup between.
    return node.HasAttribute(YHashedName::FromLiteral(name));
}

/// A view of count characters of text from first on.
YStringRef Slice(YStringRef text, int32_t first, int32_t count) noexcept
{
    // The view points into the text's own storage, so it is valid only while that text lives
    // unchanged. The offset is taken on a typed pointer because a narrow text steps by bytes and a
    // wide one by units. The range is not checked; callers pass one that lies inside the text.
    const void* data = text.IsNarrow() ? static_cast<const void*>(text.Bytes() + first)
                                       : static_cast<const void*>(text.Units() + first);
    return YStringRef(data, count, text.Kind());
}

int32_t LineHeight(const YFont* font)
{
    // The result is at least 1, even without a font or with a negative vertical space, because
    // LayoutLines and HitTest divide by it.
    if (font == nullptr || font->GetFace() == nullptr)
        return 1;
    return std::max(1, font->GetFace()->lineHeight + font->GetVerticalSpace());
}

} // namespace

YEdit::YEdit(YControl* parent, const YString& id, const YString& text, bool keyboardButton) : YControl(parent, id), m_text(text)
{
    SetControlType(kTypeEdit);
    // Both bars are created for every edit, one-line ones included, so the other methods use them
    // without a null test. They share one listener, which reads both positions.
    const auto makeBar = [this](const char* name, int32_t orientation) {
        auto* bar = new YScrollBar(this, YString(name), orientation, 0, 100, 0, 10);
        bar->SetFlag(YControlFlag::TabStop, false);
        bar->SetFlag(YControlFlag::UseParentHelp, true);
        bar->SetFlag(YControlFlag::Visible, false);
        bar->GetEvent(kChange).AddListener(this, &YEdit::OnScroll);
        return bar;
    };
    m_verticalBar = makeBar("VScrollBar", 0);
    m_horizontalBar = makeBar("HScrollBar", 1);
    (new YSideLayout(*this, YSideLayout::kRight))->AddControl(*m_verticalBar);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_horizontalBar);
    // Without the button the pointer stays null; SetReadOnly tests for that.
    if (!keyboardButton)
        return;
    m_keyboardButton = new YButton(this, YString("Key"), MakeKeyboardCaption());
    m_keyboardButton->SetControlType(kTypeNoBackground);
    m_keyboardButton->SetFlag(YControlFlag::TabStop, false);
    m_keyboardButton->GetClickEvent().AddListener(this, &YEdit::OnKeyboardButton);
    (new YSideLayout(*this, YSideLayout::kRight))->AddControl(*m_keyboardButton);
}

YEdit::~YEdit()
{
    Stop();
    CloseKeyboardWindow();
    delete m_contextMenu;
}

// The order of the reads matters: the text comes before the caret, which is held to the text
// present at that moment, and before the selection, which SetText collapses.
void YEdit::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    if (HasAttribute(node, "wraplines"))
        SetWrapLines(node.GetAttribute().GetBool());
    if (HasAttribute(node, "readonly"))
        SetReadOnly(node.GetAttribute().GetBool());
    if (HasAttribute(node, "multiline"))
        m_multiLine = node.GetAttribute().GetBool();
    if (HasAttribute(node, "centertext"))
        m_centerText = node.GetAttribute().GetBool();
    if (HasAttribute(node, "maxlength"))
        SetMaxLength(node.GetAttribute().GetInt());
    if (HasAttribute(node, "text"))
        SetText(node.GetAttribute().GetString());
    if (HasAttribute(node, "cursorpos"))
        SetCaretIndex(node.GetAttribute().GetInt());
    if (HasAttribute(node, "showchar"))
    {
        // Only the first unit is used, and an empty value keeps the present mask.
        const YString mask = node.GetAttribute().GetString();
        if (!mask.IsEmpty())
            m_maskChar = mask[0];
    }
    // A missing attribute keeps the stored end. A node with only "selectionstart" on a fresh edit
    // therefore gives an end of -1, which still means no selection.
    const int32_t anchor = HasAttribute(node, "selectionstart") ? node.GetAttribute().GetInt() : m_selectionAnchor;
    const int32_t end = HasAttribute(node, "selectionend") ? node.GetAttribute().GetInt() : m_selectionEnd;
    SetSelection(anchor, end);
    if (HasAttribute(node, "filter"))
    {
        // Names are compared without regard to case; a name other than the two known ones accepts
        // any character.
        const YString name = node.GetAttribute().GetString();
        if (CompareNoCase(name, YString::FromLiteral("int")) == 0)
            SetFilter(IntegerFilter);
        else if (CompareNoCase(name, YString::FromLiteral("float")) == 0)
            SetFilter(DecimalNumberFilter);
        else
            SetFilter(AnyCharacterFilter);
    }
}

void YEdit::GetMinimalSize(int32_t&, int32_t& height)
{
    // Three rows of a 16-pixel line ask for 48 pixels. Without a usable font a row counts as one
    // pixel.
    height = m_minimalRows * LineHeight(GetEditFont());
}

int32_t YEdit::GetResizeMode()
{
    return m_multiLine ? kResizeX | kResizeY : kResizeX;
}

void YEdit::Arrange()
{
    // The lines come second because their width and the number of visible rows are taken from the
    // client rectangle.
    YControl::Arrange();
    LayoutLines();
}

int32_t YEdit::GetCursor(int32_t, int32_t)
{
    return 3;
}

YRect YEdit::GetTextRect(const YRect& contentRect)
{
    return contentRect;
}

YRect YEdit::GetContentRect() const
{
    return GetClientRect();
}

YFont* YEdit::GetEditFont()
{
    YFont* const font = GetFont();
    // A font without a face counts as no font, so callers need a single null test before they
    // measure.
    return font != nullptr && font->GetFace() != nullptr ? font : nullptr;
}

int32_t YEdit::MeasureRange(const YFont& font, YStringRef text, int32_t first, int32_t count)
{
    int32_t width = 0;
    int32_t units = 1;
    // The walk goes by code points, and a pair belongs to the range when its first unit does. A
    // count of 1 at the start of a pair thus measures the whole pair.
    for (int32_t i = first; i < first + count; i += units)
    {
        const char32_t c = CodePointAt(text, i, &units);
        if (c >= 32 || c == U'\t')
            width += font.GetCharacterAdvance(c);
    }
    return width;
}

void YEdit::SetText(const YString& text)
{
    if (text == m_text)
        return;
    // A lone surrogate would leave the edit as broken text; it is dropped on the way in.
    m_text = IsValidUtf16(text) ? text : WithoutLoneSurrogates(text);
    // The caret must be valid for the new text before CollapseSelection below, which copies it
    // into the anchor. The maximum length is not applied here.
    SetCaretIndex(m_caretIndex);
    LayoutLines();
    CollapseSelection();
    Invalidate();
}

YString YEdit::GetDisplayText() const
{
    YString shown = m_text;
    if (m_maskChar != 0 && !m_multiLine && !shown.IsEmpty())
    {
        // The copy gets its own storage before it is written to, so that the mask never reaches
        // m_text. Replacing unit by unit keeps the length, so caret, selection and line indices
        // fit both texts.
        shown.Detach();
        char16_t* units = shown.WritableUnits();
        for (int32_t i = 0; i < shown.Length(); ++i)
            units[i] = m_maskChar;
    }
    return shown;
}

void YEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_keyboardButton != nullptr)
        m_keyboardButton->SetVisible(!readOnly);
}

void YEdit::SetMaxLength(int32_t length)
{
    if (length == m_maxLength)
        return;
    m_maxLength = length;
    // A negative length is stored as it is but cuts like 0. With a pair at units 4 and 5, a limit
    // of 5 keeps 4 units. The stored selection ends stay, since GetSelectionRange holds them to
    // the shorter text.
    if (m_text.Length() > std::max(length, 0))
    {
        const int32_t keep = CodePointBoundary(m_text, std::max(length, 0));
        m_text.Delete(keep, m_text.Length() - keep);
        SetCaretIndex(m_caretIndex);
        LayoutLines();
        Invalidate();
    }
}

void YEdit::SetCaretIndex(int32_t index)
{
    // Callers may pass any value, also -1 or one past the end; the boundary call brings it into
    // the text. Scrolling is separate: EnsureCaretVisible does it for several lines, Paint for
    // one.
    index = CodePointBoundary(m_text, index);
    if (index == m_caretIndex)
        return;
    m_caretIndex = index;
    Invalidate();
}

// The anchor may lie after the end, as it does when the user selects backwards; GetSelectionRange
// puts the two in order.
void YEdit::SetSelection(int32_t anchor, int32_t end)
{
    if (anchor == m_selectionAnchor && end == m_selectionEnd)
        return;
    m_selectionAnchor = anchor;
    m_selectionEnd = end;
    Invalidate();
}

void YEdit::GetSelectionRange(int32_t& first, int32_t& last) const noexcept
{
    // The stored ends may lie anywhere (a description, Select all): both are held to the text.
    const int32_t length = m_text.Length();
    const int32_t a = CodePointBoundary(m_text, m_selectionAnchor);
    const int32_t b = CodePointBoundary(m_text, m_selectionEnd);
    first = std::min(a, b);
    // The end index is exclusive but the result is inclusive: anchor 5 and end 2 give 2..4, while
    // equal ends of 3 give 3..2, which is empty. An end of -1 was held to 0 above and would select
    // everything before the anchor, so the last test empties the range.
    last = std::min(std::max(a, b), length) - 1;
    if (m_selectionEnd < 0)
        last = first - 1;
}

void YEdit::SetFilter(const YCharFilter& filter)
{
    if (&filter == m_filter)
        return;
    // Only the address is kept, so the filter must outlive the edit. Text already present is not
    // filtered again.
    m_filter = &filter;
    UpdateLayout();
}

void YEdit::SetWrapLines(bool wrap)
{
    if (wrap == m_wrapLines)
        return;
    m_wrapLines = wrap;
    // In a window that is not shown only the flag changes; the next Arrange lays the lines out.
    if (GetRoot() != nullptr && GetRoot()->IsShown())
    {
        LayoutLines();
        Invalidate();
    }
}

// Call it after the caret has moved: the anchor is set to the caret so that a later
// ExtendSelection starts from there.
void YEdit::CollapseSelection()
{
    if (m_selectionEnd != -1)
        Invalidate();
    m_selectionEnd = -1;
    m_selectionAnchor = m_caretIndex;
}

// The anchor stays where the last collapse or SetSelection put it, and only the end follows the
// caret.
void YEdit::ExtendSelection()
{
    if (m_selectionEnd != m_caretIndex)
        Invalidate();
    m_selectionEnd = m_caretIndex;
}

void YEdit::OnScroll(YControlEventArgs&)
{
    m_horizontalScroll = m_horizontalBar->GetPosition();
    m_firstLine = m_verticalBar->GetPosition();
    Invalidate();
}

int32_t YEdit::GetCaretLine() const noexcept
{
    const int32_t count = m_lines.Count();
    if (count == 0)
        return -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t offset = m_caretIndex - m_lines[i].start;
        if (offset >= 0 && (i == count - 1 || m_lines[i].length >= offset))
            return i;
    }
    return count - 1;
}

void YEdit::LayoutLines()
{
    m_lines.Clear();
    if (!m_multiLine)
    {
        // No table in a one-line edit: none of an older text is left for a later switch to
        // several lines.
        UpdateScrollBars();
        return;
    }
    const YRect r = GetTextRect(GetContentRect());
    if (r.right < r.left)
        return;
    const YFont* const font = GetEditFont();
    const YStringRef text = m_text.Ref();
    const int32_t length = text.Length();
    // It stays 0 while wrapping; only the unwrapped branch measures the lines, for the horizontal
    // bar.
    m_maxLineWidth = 0;
    if (font != nullptr && length > 0)
    {
        if (m_wrapLines)
        {
            const int32_t limit = r.right - r.left;
            for (int32_t p = 0; p < length;)
            {
                int32_t n = font->GetWrapPosition(Slice(text, p, length - p), limit, nullptr);
                // Not even the first character fits: it takes a line of its own, so that the
                // split always advances (a pair stays whole).
                n = std::max(n, NextCodePoint(text, p) - p);
                // A newline ends the piece but is not part of the line: a piece of 3 units at 0
                // that ends in one is stored as {0,2}, and the next line starts at 3.
                const bool newline = text[p + n - 1] == u'\n';
                m_lines.Add({p, newline ? n - 1 : n});
                p += n;
                // A text that ends in a newline gets an empty last line for the caret to stand on:
                // "ab\n" gives {0,2} and {3,0}.
                if (p == length && newline)
                    m_lines.Add({p, 0});
            }
        }
        else
        {
            int32_t start = 0;
            // The loop runs one step past the text so that its end closes the last line as a
            // newline would. The length test comes first, so text[i] is not read there.
            for (int32_t i = 0; i <= length; ++i)
            {
                if (i < length && text[i] != u'\n')
                    continue;
                m_lines.Add({start, i - start});
                m_maxLineWidth = std::max(m_maxLineWidth, MeasureRange(*font, text, start, i - start));
                start = i + 1;
            }
        }
    }
    // An empty text, or an edit without a font, still has one line, which gives the caret a place.
    if (m_lines.Count() == 0)
        m_lines.Add({0, 0});
    // The text may have lost lines since the last layout, so the first line is brought back into
    // the table before the bars use it.
    m_firstLine = std::max(std::min(m_firstLine, m_lines.Count() - 1), 0);
    // Rectangle edges are inclusive, hence the + 1. Only whole lines count: a height of 50 with
    // 16-pixel lines gives 3.
    m_visibleLines = (r.bottom - r.top + 1) / LineHeight(font);
    UpdateScrollBars();
}

void YEdit::UpdateScrollBars()
{
    if (!m_multiLine)
    {
        m_verticalBar->SetVisible(false);
        m_horizontalBar->SetVisible(false);
        return;
    }
    m_horizontalBar->SetVisible(!m_wrapLines);
    if (!m_wrapLines)
    {
        const YRect r = GetTextRect(GetContentRect());
        const int32_t avail = r.right - r.left;
        // The range 0..m_maxLineWidth is inclusive and so holds one position more than the width.
        // With a widest line of 300 and 100 pixels available, the page is 100 and the position at
        // most 201; a widest line of 50 gives page 51 and position 0.
        const int32_t page = std::max(std::min(m_maxLineWidth + 1, avail), 1);
        const int32_t position = std::max(std::min(m_horizontalScroll, m_maxLineWidth + 1 - page), 0);
        m_horizontalBar->SetRange(0, m_maxLineWidth, position, page, false);
        m_horizontalScroll = m_horizontalBar->GetPosition();
    }
    m_verticalBar->SetVisible(true);
    const int32_t count = m_lines.Count();
    // With 10 lines and 4 visible ones the page is 4 and the first line at most 6, so the last
    // page is full. The page stays at least 1 when not even one line fits.
    const int32_t page = std::max(std::min(m_visibleLines, count), 1);
    const int32_t position = std::max(std::min(m_firstLine, count - page), 0);
    m_verticalBar->SetRange(0, std::max(count - 1, 0), position, page, false);
    // The position is read back from the bar, so that painting and the bar agree.
    m_firstLine = m_verticalBar->GetPosition();
    m_verticalBar->Invalidate();
    m_horizontalBar->Invalidate();
}

// It relies on the current line table and widest line, so after a change of text LayoutLines has
// to run first.
void YEdit::EnsureCaretVisible()
{
    if (!m_multiLine)
        return;
    const int32_t line = GetCaretLine();
    if (line < 0)
        return;
    if (line < m_firstLine || line >= m_firstLine + m_visibleLines)
    {
        m_firstLine = line < m_firstLine ? line : line - m_visibleLines + 1;
        UpdateScrollBars();
        Invalidate();
    }
    if (m_wrapLines)
        return;
    const YFont* const font = GetEditFont();
    if (font == nullptr)
        return;
    const YEditLine& l = m_lines[line];
    // This is the caret's distance from the start of its line in pixels, the unit of the scroll
    // offset in a multi-line edit.
    const int32_t c = MeasureRange(*font, m_text, l.start, std::clamp(m_caretIndex - l.start, 0, l.length));
    const YRect r = GetTextRect(GetContentRect());
    const int32_t d = m_horizontalScroll, w = r.right - r.left + 1;
    int32_t offset = d;
    // To the right, the caret ends up in the last visible pixel column: offset 0, width 100 and a
    // caret at 150 give 51, which puts it at column 99.
    if (c < d)
        offset = std::max(c, 0);
    else if (c >= d + w)
        offset = c - w + 1;
    if (offset != d)
    {
        m_horizontalScroll = offset;
        UpdateScrollBars();
        Invalidate();
    }
}

int32_t YEdit::HitTest(int32_t x, int32_t y)
{
    // The index is not worked out for centred text; a point leaves the caret where it is.
    if (m_centerText)
        return m_caretIndex;
    const YFont* const font = GetEditFont();
    if (font == nullptr)
        return 0;
    // The painted text is measured, so that with a mask the widths match what is on the screen.
    const YString shown = GetDisplayText();
    const YStringRef text = shown.Ref();
    const YRect r = GetTextRect(GetContentRect());
    if (m_multiLine)
    {
        if (m_lines.Count() == 0)
            return 0;
        const int32_t h = LineHeight(font);
        const int32_t line = std::clamp((y + h * m_firstLine - r.top) / h, 0, m_lines.Count() - 1);
        const YEditLine& l = m_lines[line];
        const int32_t within = x + m_horizontalScroll - r.left;
        // The slice ends with the line, so a point far to the right gives the line's end and not
        // an index on the next line.
        const int32_t count = within < 0 ? 0 : font->GetFittingLength(Slice(text, l.start, l.length), within, nullptr);
        return std::max(l.start + count, 0);
    }
    // Here the scroll offset is the index of the first visible character, not a pixel count.
    const int32_t first = std::clamp(m_horizontalScroll, 0, text.Length());
    int32_t a = x - r.left;
    if (a >= 0)
        return first + font->GetFittingLength(Slice(text, first, text.Length() - first), a, nullptr);
    // Left of the view: walk the hidden characters back until their widths cover the distance.
    int32_t index = first > 0 ? PreviousCodePoint(text, first) : first - 1;
    // The distance starts negative and grows by one character per step. With first 5, a point 12
    // pixels to the left and 8-pixel characters, index 4 gives -4 and index 3 gives 4, so 3 is
    // returned. When nothing is hidden the result is -1, which SetCaretIndex turns into 0.
    for (; index > 0; index = PreviousCodePoint(text, index))
    {
        a += MeasureRange(*font, text, index, 1);
        if (a >= 0)
            break;
    }
    return index;
}

void YEdit::Paint(YDrawer& drawer)
{
    const YString shown = GetDisplayText();
    // This invalidates only while a selection is still stored, so painting an empty edit does not
    // keep asking for another paint.
    if (shown.IsEmpty())
        CollapseSelection();
    YFont* const font = drawer.GetStyleFont(-1);
    if (font == nullptr || font->GetFace() == nullptr)
        return;
    YColor colour;
    drawer.GetStyleColor(colour, m_textColorIndex);
    const YRect r = GetTextRect(GetContentRect());
    YRect clip;
    drawer.GetClipRect(clip);
    // The text is confined to its own rectangle within the caller's clip, which is put back at the
    // end. The early returns come before the clip is changed.
    const YRect area = r.Intersection(clip);
    if (area.IsEmpty())
        return;
    drawer.SetClipRect(area);
    const uint8_t centre = m_centerText ? kCentreH : 0;
    const YPen caretPen{YColor(0xFFFFFFFFu), 1, kInvert};
    const bool caretPainted = m_caretShown && !m_readOnly;
    int32_t first = 0, last = -1;
    GetSelectionRange(first, last);
    const YStringRef text = shown.Ref();
    if (shown.IsEmpty() && !IsFocused())
    {
        if (!m_placeholder.IsEmpty())
        {
            YFont* const italic = drawer.GetStyleFont(kPlaceholderFont);
            if (italic != nullptr)
                drawer.AlignedTextOut(*italic, r, m_placeholder, kSingleLine | kCentreV | centre, colour, 1);
        }
    }
    else if (m_multiLine)
    {
        const int32_t h = LineHeight(font);
        const int32_t origin = r.left - m_horizontalScroll;
        int32_t top = r.top;
        for (int32_t i = m_firstLine; i < m_lines.Count() && top <= r.bottom; ++i, top += h)
        {
            const YEditLine& l = m_lines[i];
            const YRect lineRect{origin, top, r.right, r.bottom};
            drawer.AlignedTextOut(*font, lineRect, shown.Mid(l.start, l.length), kSingleLine | centre, colour, 1);
            if (m_selectionEnd >= 0)
            {
                // The selection is cut to this line, in indices relative to its start: line {10,5}
                // with selection 12..20 gives 2..4. A line outside the selection gets b < a and no
                // band.
                const int32_t a = std::max(first - l.start, 0), b = std::min(last - l.start, l.length - 1);
                if (b >= a)
                {
                    const int32_t left = origin + MeasureRange(*font, text, l.start, a);
                    YRect band{left, top, left + MeasureRange(*font, text, l.start + a, b - a + 1) - 1, top + h - 1};
                    drawer.FillRectangle(band, YColor(0xFFFFFFFFu), kInvert);
                }
            }
            const int32_t o = m_caretIndex - l.start;
            // The last line also takes a caret beyond its length, which is then drawn at the
            // line's end.
            if (caretPainted && o >= 0 && (l.length >= o || i == m_lines.Count() - 1))
            {
                const int32_t x = origin + MeasureRange(*font, text, l.start, std::min(o, l.length));
                drawer.Line(YPoint{x, top}, YPoint{x, top + h - 1}, caretPen);
            }
        }
    }
    else
    {
        const int32_t length = text.Length();
        const int32_t avail = r.right - r.left;
        const int32_t caret = std::clamp(m_caretIndex, 0, length);
        int32_t v = std::clamp(m_horizontalScroll, 0, length);
        // A text that fits as a whole is shown from its first character, so an old scroll offset
        // cannot hide its start.
        if (MeasureRange(*font, text, 0, length) < avail)
            v = 0;
        else if (caret < v)
            v = caret;
        else
        {
            // Raise the first visible character until the characters up to the caret fit; the
            // width is kept running rather than measured again per step.
            int32_t width = MeasureRange(*font, text, v, caret - v);
            // With 130 pixels before the caret, 100 available and 10-pixel characters, the first
            // visible character moves on by 3.
            while (width > avail && v < length)
            {
                const int32_t next = NextCodePoint(text, v);
                width -= MeasureRange(*font, text, v, next - v);
                v = next;
            }
        }
        if (v != m_horizontalScroll)
        {
            m_horizontalScroll = v;
            UpdateScrollBars();
        }
        // Only the characters that reach into the rectangle are laid out (all of them when
        // centred, where the whole rest decides the position).
        int32_t count = length - v;
        // The extra unit is for the character that the right edge cuts through; the clip trims it.
        if (!m_centerText)
            count = std::min(count, font->GetFittingLength(Slice(text, v, count), avail, nullptr) + 1);
        drawer.AlignedTextOut(*font, r, shown.Mid(v, count), kSingleLine | kCentreV | centre, colour, 1);
        if (m_selectionEnd >= 0 && last >= first)
        {
            const int32_t a = std::max(first - v, 0), b = std::max(last - v, 0);
            // Both ends were raised to 0 above, so a selection wholly left of the view, such as
            // 2..5 with v = 10, would look like the first visible character. The test of the
            // unclamped last excludes it.
            if (b >= a && last >= v)
            {
                const int32_t left = r.left + MeasureRange(*font, text, v, a);
                YRect band{left, r.top, left + MeasureRange(*font, text, v + a, b - a + 1) - 1, r.bottom};
                drawer.FillRectangle(band, YColor(0xFFFFFFFFu), kInvert);
            }
        }
        if (caretPainted && caret >= v)
        {
            const int32_t x = r.left + MeasureRange(*font, text, v, caret - v);
            drawer.Line(YPoint{x, r.top}, YPoint{x, r.bottom}, caretPen);
        }
    }
    drawer.SetClipRect(clip);
}

void YEdit::OnTimer()
{
    m_caretShown = !m_caretShown;
    InvalidateRect(GetContentRect());
    YControl* const root = GetRoot();
    // The root is repainted at once only when it has a system window and is shown; otherwise the
    // invalidation alone has to do.
    if (root != nullptr && root->HasFlag(YControlFlag::HasSystemWindow) && root->IsShown())
        root->UpdateWindow();
}

void YEdit::CopySettingsTo(YEdit& target)
{
    // The text goes first: SetText collapses the target's selection, and the caret is held to the
    // target's text. The selection is therefore copied after it.
    target.SetText(m_text);
    target.SetFont(GetFontIndex());
    target.m_caretIndex = CodePointBoundary(target.m_text, m_caretIndex);
    target.m_selectionAnchor = m_selectionAnchor;
    target.m_selectionEnd = m_selectionEnd;
    target.m_maxLength = m_maxLength;
    target.m_filter = m_filter;
    target.m_maskChar = m_maskChar;
    target.m_placeholder = m_placeholder;
    target.m_minimalRows = m_minimalRows;
    // This is set before SetWrapLines, which may lay the lines out and looks at it there.
    // Read-only state, text colour index and scroll position are not copied.
    target.m_multiLine = m_multiLine;
    target.SetWrapLines(m_wrapLines);
    target.m_centerText = m_centerText;
    target.SetMinimalClientSize(GetMinimalClientWidth(), GetMinimalClientHeight());
}
