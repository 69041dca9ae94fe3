#pragma once

#include "gui/standard/YBoolRef.h"
#include "gui/standard/YButtonBase.h"

#include <cstdint>

/// The push button: one of up to four captions, the left button and Enter, a click event. It may
/// be switchable (each click toggles its switched state, which may live in a byte of its owner),
/// part of a group sharing one integer (the button whose switched value the integer holds is the
/// switched one), carry a modal value with which a click closes its window, or be one of its
/// window's default buttons, which answer an Enter that no other control used.
///
/// Clicks post the change event and, without a modal value, the click event (handlers run from
/// the GUI event queue); with a modal value the click event runs at once, then the window closes
/// with that value. GUI thread.
class YButton : public YButtonBase
{
public:
    /// Modal values.
    static constexpr int32_t kModalNone = 0, kModalOk = 1, kModalCancel = 2, kModalYes = 3, kModalNo = 4;
    /// Standard dialog button kinds.
    enum Kind : int32_t
    {
        kOk,
        kCancel,
        kClose,
        kYes,
        kNo,
        kProcess
    };

    /// Control type of framed buttons ("button").
    static constexpr int32_t kTypeButton = 8;

    /// A button under parent showing caption (a private, centred copy).
    YButton(YControl* parent, const YString& id, const YSharedCaption& caption);
    /// A switchable button whose switched state is the owner's byte at flag (its own state when
    /// flag is null): each click toggles the byte, the button shows what the byte holds, and the
    /// owner reads it without any callback.
    YButton(YControl* parent, const YString& id, const YSharedCaption& caption, int8_t* flag);
    /// A standard dialog button: "Ok" (modal value 1), "Cancel" (2), "Close" (2), "Yes" (3), "No"
    /// (4), or "Process" with its icon (0); at least 24 high.
    YButton(YControl* parent, const YString& id, Kind kind);
    ~YButton() override;

    /// The control and caption attributes, then "switchable", "unswitchable", "buttoncolored",
    /// "switched", "switchedvalue", "unswitchedvalue", "modalvalue", "showbackground".
    void ReadAttributes(YXMLNode& node) override;
    /// Arranges; a relayout ends a press without a click.
    void Arrange() override;
    /// 1 enabled in the tree, 2 focused, 4 hot, 8 switched or held down.
    uint8_t GetState() override;
    /// A framed button: colourised green or red when switchable and coloured, then the style's
    /// look. A flat one ("nobackground"): its highlight, pressed or hot.
    bool PaintBackground(YDrawer& drawer) override;
    /// A default button answers Enter; anything else is the window's.
    int32_t OnWindowEvent(YControlEvent& event) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link".
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "switched" (8 bits) of a group or switchable button.
    bool StoreWindowState(YXMLNode& node) override;
    void LoadWindowState(YXMLNode& node) override;
    /// Makes the caption private and centred.
    void OnCaptionChanged(YSharedCaption& handle) override;
    /// The fitting caption when used and it fits the size, else the alternate one while the
    /// alternate state is on, else the switched one while switched, else the main caption.
    YSharedCaption GetCaption(YDrawer* drawer, YSize size) override;

    /// The click at position (window coordinates): toggles or selects a switchable button, posts
    /// the change event, then the click event, or runs it and closes the window with the modal
    /// value.
    virtual void Click(YPoint position);
    /// The left button went down; true accepts the press.
    virtual bool OnPress(YPoint position);
    /// The left button came up after an accepted press: a click inside the client rectangle.
    virtual void OnRelease(YPoint position);
    /// Enter went down; nothing here.
    virtual void OnKeyPress(YPoint position);
    /// Enter came up: a click.
    virtual void OnKeyRelease(YPoint position);

    /// Whether the button is switched: the group integer equals the switched value, or (outside a
    /// group) the switched state is on.
    bool IsSwitched() const noexcept;
    /// In a group: selects this button (or, switchable off, clears the group). Otherwise writes
    /// the state when it differs and invalidates.
    void SetSwitched(bool on);
    void SetSwitchedValue(int32_t value);
    void SetUnswitchedValue(int32_t value);
    /// Joins the group of an integer owned elsewhere (null leaves group mode).
    void BindGroupValue(int32_t* value);
    /// The next button of the group ring (the group's owner builds the ring).
    void SetNextInGroup(YButton* next) noexcept { m_nextInGroup = next; }
    /// Binds the switched and alternate states (`YBoolRef::Bind`).
    void BindSwitched(const YBoolRef& ref) { m_switched.Bind(ref); }
    void BindAlternate(const YBoolRef& ref) { m_alternate.Bind(ref); }
    /// Framed ("button") or flat ("nobackground").
    void SetStyleKind(bool framed);
    void SetSwitchedCaption(const YSharedCaption& caption);
    void ClearSwitchedCaption();
    void SetAlternateCaption(const YSharedCaption& caption);
    void SetFittingCaption(const YSharedCaption& caption);
    /// Registers the button among its window's default buttons (font 1).
    void MakeDefaultButton();

    YEvent<YControlEventArgs>& GetClickEvent() noexcept { return m_clickEvent; }

    bool switchable = false;
    bool toggleOnClick = true;
    bool unswitchable = false;
    bool useFittingCaption = false;
    bool colored = false;
    bool absoluteHighlightAlpha = false;
    int32_t modalValue = kModalNone;
    /// Flat buttons: the highlight's style colour index (-1 none) or fixed colour (used when its
    /// alpha is not 0), the pressed strength (255 also makes the inverted mark follow the pressed
    /// look), the overall opacity and the forced inverted mark (0 or 1; -1 none).
    int32_t highlightColorIndex = -1;
    YColor highlightColor{0x00FFFFFFu};
    uint8_t pressedLevel = 255;
    uint8_t opacity = 255;
    int8_t highlightMode = -1;

    bool IsMousePressed() const noexcept { return m_mousePressed; }
    bool IsEnterHeld() const noexcept { return m_enterHeld; }
    bool IsDefaultButton() const noexcept { return m_defaultButton; }
    int32_t GetSwitchedValue() const noexcept { return m_switchedValue; }

private:
    void InitDefaults();
    /// The group rule of `SetSwitched` and `Click`.
    void SelectInGroup();
    /// After a change of the pressed look in a realized window: a root is realized again, another
    /// visible button invalidated and laid out again.
    void RelayoutPressed();
    void ReplaceCaption(YSharedCaption& slot, const YSharedCaption& caption);

    YSharedCaption m_switchedCaption;
    YSharedCaption m_alternateCaption;
    YSharedCaption m_fittingCaption;
    YBoolRef m_switched;
    YBoolRef m_alternate;
    int32_t* m_groupValue = nullptr;
    int32_t m_switchedValue = 0;
    int32_t m_unswitchedValue = -1;
    YButton* m_nextInGroup = nullptr;
    YEvent<YControlEventArgs> m_clickEvent;
    bool m_hasSwitchedCaption = false;
    bool m_mousePressed = false;
    bool m_enterHeld = false;
    bool m_defaultButton = false;
};
