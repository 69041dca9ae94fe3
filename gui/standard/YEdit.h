#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YCharFilter.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YTimer.h"

#include <cstdint>

class YButton;
class YMenu;
class YOnScreenKeyboard;
class YScrollBar;

/// One line of a multi-line edit: the index of its first character and the characters shown on it
/// (a newline that ends the line is not counted; the next line starts after it).
struct YEditLine
{
    int32_t start = 0;
    int32_t length = 0;
};

/// The text-entry control: one UTF-16 text shown on one line, scrolled sideways so that the caret
/// stays in view, or on several lines split at newlines and, optionally, wrapped at the text
/// width, with a vertical and a horizontal scroll bar. It keeps a caret, a selection (from the
/// anchor to the end, -1 for none), a maximum length and a character filter that typing and
/// pasting respect, a mask character that hides a one-line text, a placeholder shown while the
/// edit is empty and unfocused, and a caret blinking on the control's timer.
///
/// Text lengths, indices and the caret count UTF-16 units; every index is clamped to the text
/// before it is used. The user's edits post the change event; Enter in a one-line edit posts
/// `GetEnterEvent`. GUI thread.
class YEdit : public YControl, public YTimer
{
public:
    /// The control type "edit".
    static constexpr int32_t kTypeEdit = 17;
    /// The caret blink period in milliseconds.
    static constexpr uint32_t kBlinkPeriod = 200;
    /// The most units one paste inserts.
    static constexpr int32_t kMaxPasteLength = 65536;
    /// Style font index of the placeholder (italic).
    static constexpr int32_t kPlaceholderFont = 2;
    /// Values of the context menu's rows.
    enum MenuCommand : int32_t
    {
        kCopy,
        kPaste,
        kCut,
        kClear,
        kSelectAll
    };

    /// An edit under parent holding text; with keyboardButton it carries the button that opens
    /// the on-screen keyboard. Both scroll bars start hidden.
    YEdit(YControl* parent, const YString& id, const YString& text, bool keyboardButton);
    /// Stops the caret timer, deletes the keyboard window (its close event disconnected first, so
    /// that it never calls back into this edit) and the context menu; the children (bars,
    /// buttons) go with the control.
    ~YEdit() override;

    /// The control attributes, then "wraplines", "readonly", "multiline", "centertext",
    /// "maxlength", "text", "cursorpos", "showchar", "selectionstart", "selectionend", "filter".
    void ReadAttributes(YXMLNode& node) override;
    /// Height: `GetMinimalRows` lines of the edit's font; the width is left as it came.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// `kResizeX` for a one-line edit, both axes for a multi-line one.
    int32_t GetResizeMode() override;
    /// Arranges, then lays the lines out again.
    void Arrange() override;
    /// The text (or the placeholder), the selection highlight and the caret.
    void Paint(YDrawer& drawer) override;
    /// The control's help, then the edit's description and its key entries.
    void GetHelpInfo(YHelpRecord& help) override;
    /// Mouse, wheel, keys, characters and focus; see the input file.
    int32_t OnEvent(YControlEvent& event) override;
    /// Always the text cursor ("ibeam").
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "text" (not for a masked one-line edit).
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then "text" when present (the caret and selection held to it, the
    /// lines laid out again; no change event), then the second event (the right click's) at once.
    void LoadWindowState(YXMLNode& node) override;
    /// The area in which text is laid out and painted, for the content rectangle; unchanged here.
    virtual YRect GetTextRect(const YRect& contentRect);
    /// The caret blink: toggles the caret and repaints it now.
    void OnTimer() override;

    /// Replaces the text when it differs: the caret re-clamped, the lines laid out, the selection
    /// collapsed, invalidated. No event.
    void SetText(const YString& text);
    const YString& GetText() const noexcept { return m_text; }
    /// The text as painted: every unit replaced by the mask in a masked one-line edit.
    YString GetDisplayText() const;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const noexcept { return m_readOnly; }
    /// A new maximum length; a longer text is cut to it, never between the halves of a pair.
    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const noexcept { return m_maxLength; }
    /// The caret held to 0..length and to the start of a code point (never between the halves of
    /// a surrogate pair); invalidates when it moved. The selection stays.
    void SetCaretIndex(int32_t index);
    int32_t GetCaretIndex() const noexcept { return m_caretIndex; }
    /// Stores both ends (end -1: no selection); invalidates when either changed.
    void SetSelection(int32_t anchor, int32_t end);
    int32_t GetSelectionAnchor() const noexcept { return m_selectionAnchor; }
    int32_t GetSelectionEnd() const noexcept { return m_selectionEnd; }
    bool HasSelection() const noexcept { return m_selectionEnd >= 0; }
    /// The selected characters first..last (inclusive), both held to the text and to whole code
    /// points; last < first when nothing is selected.
    void GetSelectionRange(int32_t& first, int32_t& last) const noexcept;
    /// A different filter, and the control refreshed.
    void SetFilter(const YCharFilter& filter);
    const YCharFilter& GetFilter() const noexcept { return *m_filter; }
    void SetMaskChar(char16_t mask) noexcept { m_maskChar = mask; }
    char16_t GetMaskChar() const noexcept { return m_maskChar; }
    void SetPlaceholder(const YString& text) { m_placeholder = text; }
    const YString& GetPlaceholder() const noexcept { return m_placeholder; }
    bool IsMultiLine() const noexcept { return m_multiLine; }
    void SetMultiLine(bool multiLine) noexcept { m_multiLine = multiLine; }
    bool GetWrapLines() const noexcept { return m_wrapLines; }
    /// Sets wrapping; a change lays the lines out again in a shown window.
    void SetWrapLines(bool wrap);
    bool IsTextCentered() const noexcept { return m_centerText; }
    void SetTextCentered(bool centered) noexcept { m_centerText = centered; }
    int32_t GetMinimalRows() const noexcept { return m_minimalRows; }
    void SetMinimalRows(int32_t rows) noexcept { m_minimalRows = rows; }
    int32_t GetTextColorIndex() const noexcept { return m_textColorIndex; }
    void SetTextColorIndex(int32_t index) noexcept { m_textColorIndex = index; }
    bool IsCaretShown() const noexcept { return m_caretShown; }

    /// The line table of a multi-line edit (empty in a one-line edit).
    const YSmallArray<YEditLine, 1>& GetLines() const noexcept { return m_lines; }
    int32_t GetFirstLine() const noexcept { return m_firstLine; }
    int32_t GetVisibleLines() const noexcept { return m_visibleLines; }
    /// One-line: the first visible character; multi-line without wrapping: the pixel offset.
    int32_t GetHorizontalScroll() const noexcept { return m_horizontalScroll; }
    int32_t GetMaxLineWidth() const noexcept { return m_maxLineWidth; }
    YScrollBar& GetVerticalScrollBar() const noexcept { return *m_verticalBar; }
    YScrollBar& GetHorizontalScrollBar() const noexcept { return *m_horizontalBar; }
    /// Posted by Enter in an editable one-line edit.
    YEvent<YControlEventArgs>& GetEnterEvent() noexcept { return m_enterEvent; }

    /// The first line holding the caret (the last when none does); -1 without lines.
    int32_t GetCaretLine() const noexcept;
    /// Builds the line table again from the text (multi-line), then the scroll bars.
    void LayoutLines();
    /// The bars' ranges from the line table and the widest line.
    void UpdateScrollBars();
    /// Scrolls a multi-line edit so that the caret's line (and, without wrapping, the caret) shows.
    void EnsureCaretVisible();
    /// The caret index for a point relative to the control's origin.
    int32_t HitTest(int32_t x, int32_t y);
    /// Copies the text and the settings into target (the on-screen keyboard's edit, and back).
    void CopySettingsTo(YEdit& target);

    /// Inserts the code point c at the caret (replacing a selection), one or two units, unchecked
    /// by filter and maximum length; posts the change event. A lone surrogate inserts nothing.
    void InsertCharacter(char32_t c);
    /// Deletes the selected characters and collapses the selection; nothing without one.
    void DeleteSelection();
    /// Puts the selected characters (not the masked ones) on the clipboard; failures are shown.
    void CopyToClipboard();
    /// Inserts the clipboard's text at the caret, replacing a selection, within the filter and the
    /// maximum length; failures are shown.
    void PasteFromClipboard();
    /// Runs one context-menu command (`MenuCommand`); other values do nothing.
    void RunMenuCommand(int64_t command);

    /// The keyboard button's click: opens the on-screen keyboard in a window of its own, owned by
    /// the edit's window, with a private copy of the edit; closing it hands the text back.
    void OpenKeyboard();
    /// A keyboard under parent ("Keyboard") that types into this edit directly.
    YOnScreenKeyboard* CreateKeyboard(YControl* parent);
    /// The close event of the keyboard window: its edit's text and settings come back, then the
    /// change event and the Enter event are posted.
    void OnKeyboardClosed(YControlEventArgs& args);
    /// The open keyboard window and its edit, or null.
    YOnScreenKeyboard* GetKeyboardWindow() const noexcept { return m_keyboardWindow; }
    YEdit* GetKeyboardEdit() const noexcept { return m_keyboardEdit; }
    /// The keyboard button, or null when the edit was built without it.
    YButton* GetKeyboardButton() const noexcept { return m_keyboardButton; }

protected:
    /// Collapses the selection at the caret.
    void CollapseSelection();
    /// Extends the selection to the caret.
    void ExtendSelection();
    /// Posts the change event with the edit as sender.
    void PostChange();
    /// The edit's font (the style's font of its font index), or null without a style.
    YFont* GetEditFont();

private:
    /// Width of the characters that start in units first..first+count of the text, each a whole
    /// code point (controls but tab add nothing).
    static int32_t MeasureRange(const YFont& font, YStringRef text, int32_t first, int32_t count);
    /// The content rectangle of the control (inside its border), in control coordinates.
    YRect GetContentRect() const;
    /// The scroll bars' change event.
    void OnScroll(YControlEventArgs& args);
    /// Ends a caret move: with extend the selection follows the caret, else it collapses.
    void FinishCaretMove(bool extend);
    /// Key down, answered as the key table says; 0 leaves it to the base.
    int32_t OnKeyDown(YControlEvent& event);
    int32_t OnKeyUp(YControlEvent& event);
    void OpenContextMenu();
    /// The target of Up, Down, Page Up, Page Down: the caret's x on the line lines away.
    int32_t LineMoveTarget(int32_t line, int32_t lines);
    void SelectWordAt(int32_t index);
    void OnKeyboardButton(YControlEventArgs& args);
    /// Deletes the keyboard window, its close event disconnected first.
    void CloseKeyboardWindow() noexcept;

    YSmallArray<YEditLine, 1> m_lines;
    int32_t m_caretIndex = 0;
    int32_t m_horizontalScroll = 0;
    int32_t m_firstLine = 0;
    int32_t m_visibleLines = 1;
    int32_t m_maxLineWidth = 0;
    bool m_caretShown = false;
    YString m_text;
    int32_t m_selectionAnchor = 0;
    int32_t m_selectionEnd = -1;
    YScrollBar* m_verticalBar = nullptr;
    YScrollBar* m_horizontalBar = nullptr;
    int32_t m_maxLength = 2147483647;
    const YCharFilter* m_filter = &AnyCharacterFilter;
    char16_t m_maskChar = 0;
    YString m_placeholder;
    int32_t m_minimalRows = 1;
    YButton* m_keyboardButton = nullptr;
    YEvent<YControlEventArgs> m_enterEvent;
    YMenu* m_contextMenu = nullptr;
    YOnScreenKeyboard* m_keyboardWindow = nullptr;
    YEdit* m_keyboardEdit = nullptr;
    int32_t m_textColorIndex = 0;
    bool m_wrapLines = true;
    bool m_readOnly = false;
    bool m_multiLine = false;
    /// The first half of a pair typed as two character events, until its second half arrives.
    char16_t m_pendingHighSurrogate = 0;
    bool m_centerText = false;
};
