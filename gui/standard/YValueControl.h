#pragma once

#include "gui/menus/YMenuOwner.h"
#include "gui/standard/YItemChooserPlan.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YStyledControl.h"

#include <cstdint>
#include <memory>
#include <vector>

class YEditDialog;
struct YEditTextEventArgs;
class YStyle;
class YValue;

/// The base of every value control: a caption control bound to a value object and optionally a
/// second one (the upper end of a range, or the second axis of a pad). It shows the value's display
/// text (both values joined by " .. " with a second), paints an optional value bar from the
/// default to the current position, steps, sets, resets and times the value, and stores both
/// values in the window state.
///
/// A value control never talks to the host: every change it makes is followed at once by its
/// change event (`ExecuteOnChange`), which the owner (the plug-in editor) turns into a parameter
/// edit. The owner tells the control of changes from elsewhere through `OnNotify` (the bound
/// control interface), which reads the value again. GUI thread.
class YValueControl : public YStatic, public YStyledControl
{
public:
    /// Flag bits.
    static constexpr uint8_t kOwnsValue = 0x01, kOwnsMaxValue = 0x02, kTextEntry = 0x04, kUnorderedRange = 0x08;

    /// A control under parent showing value (and maxValue), owned as asked; the caption is read
    /// from the value at once.
    YValueControl(YControl* parent, const YString& id, YValue* value, bool ownsValue, YValue* maxValue,
                  bool ownsMaxValue);
    /// Deletes the values it owns.
    ~YValueControl() override;

    /// The caption control's attributes, then a "value" and a "maxvalue" child made through the
    /// GUI type registry (the control owns them, an owned old one is deleted); then `Actualise`.
    void ReadAttributes(YXMLNode& node) override;
    /// `UpdateFromValue`, then the caption's size.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Arranges, then `Actualise`.
    void Arrange() override;
    /// `UpdateFromValue`, the value bar, then the caption (the style told not to upper-case it).
    void Paint(YDrawer& drawer) override;
    /// Invalidates, then `UpdateFromValue`.
    void Actualise() override;
    bool IsValueControl() override { return true; }
    /// The value changed elsewhere (the host, a link): the control reads it again.
    void OnNotify() override { Actualise(); }
    /// The control's state, then each value into its child "Value" / "MaxValue" (a child left
    /// empty is removed again); true when anything was stored.
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state; then "selected" picks the value's item index, else the value loads
    /// from the child "Value" (or the element itself) and the max value from "MaxValue";
    /// `Actualise`.
    void LoadWindowState(YXMLNode& node) override;
    /// The children's reset, then both values to their defaults, `Actualise`.
    void ResetWindowState() override;

    /// What the style reads: the value's and the max value's quantised positions and the value's
    /// origin (where the bar starts).
    bool GetValuePosition(double& position) const override;
    bool GetMaxValuePosition(double& position) const override;
    double GetDefaultPosition() const override;

    /// Replaces the value (an owned old one is deleted), `Actualise`. The max value stays.
    virtual void SetValue(YValue* value, bool owned);
    /// A caption naming the value; an empty text here.
    virtual YSharedCaption GetNameCaption();
    /// The text of `GetNameCaption`.
    virtual YString GetValueName(bool second);

    /// Steps the value (the max value with second) by steps fine steps; `Actualise` when it
    /// changed, then the change event in any case. Nothing for 0 steps or a missing value.
    void StepBy(int32_t steps, bool second);
    /// The notches of a wheel delta: whole notches (delta / 120, truncated) from one notch on,
    /// else its sign.
    static int32_t WheelNotches(int32_t delta) noexcept;
    /// The step keys of the drag controls and the slider: End / Home set the end, Left or Down /
    /// Up or Right step 10 fine steps (1 with control), on the value or, with second, the max
    /// value; true for those keys.
    bool HandleStepKey(int32_t key, bool control, bool second);
    /// End, Home and the four arrows: the keys whose release the value controls eat.
    static bool IsStepKey(int32_t key) noexcept { return key >= 35 && key <= 40; }
    /// Sets the normalised position clamped to 0..1; `Actualise` when it changed; the change event.
    void SetNormalizedClamped(double x, bool second);
    /// start: the shared tap start time becomes now. Otherwise, after a start, the time since
    /// (seconds) goes to the value (`SetFromInterval`, for times and frequencies), `Actualise`
    /// when it changed, the change event.
    void TapTime(bool start, bool second);
    /// Both values to their defaults; the change event; `Actualise` when either changed.
    void ResetToDefault();
    /// With a mouse event and a value: `ResetToDefault` when only Control is held, else the
    /// context menu; without either, `ResetToDefault`. True when something changed or a menu was
    /// shown.
    bool ResetOrShowMenu(const YControlEvent* event);

    /// The text entry for the value (the max value with second), opened without waiting: the
    /// dialog "ValueByText" titled "Enter new value" (with the value's own popup editor, centred
    /// on the control) or "EditDialog" titled "Enter new maximum value", each with " : " and the
    /// value's name, the display text to edit through the value's filter; a confirmed text goes
    /// to `OnTextEntered`. It replaces the control's previous text dialog. Nothing without that
    /// value.
    void EnterValueAsText(bool second);
    /// A confirmed text: parsed by the value, clamped, the change event, `Actualise`.
    void OnTextEntered(const YString& text, bool second);
    /// The open text dialog of the last `EnterValueAsText`, or null.
    YEditDialog* GetTextDialog() const noexcept { return m_textDialog.get(); }
    /// The value's items for picking one (`YItemChooserPlan` tells the form); a pick sets the
    /// item, runs the change event and lays the control out again. Nothing without a value. The
    /// column and grouped forms run modally; the list form opens a menu and returns at once.
    void ShowItemChooser();
    /// The list form's menu of the last `ShowItemChooser` while it is open, or null.
    YMenu* GetItemChooserList() const noexcept { return m_itemList.GetMenu(); }
    /// "Default value" and, with a help text, "Help": true when one was chosen (and done).
    bool ShowContextMenu();

    /// Reads the values into the caption: both display texts joined by " .. " (the two positions
    /// put in order first unless unordered, which runs the change event), or the value's display
    /// text; the text opacity and tint; one line centred both ways. An empty caption without value.
    void UpdateFromValue();
    /// The value bar's colour: the style's value colour (`YStyle::GetValueColor`), which takes the
    /// control's bar tint and bar opacity (each -1: the style's metric).
    YColor GetValueBarColor();

    /// A normalised position made safe for painting: NaN gives 0, the rest is held to 0..1.
    static double SafePosition(double position) noexcept;
    /// A pixel coordinate from a double: rounded to the nearest (halves to even) and held to
    /// low..high; NaN gives low. No double outside the int range is ever cast.
    static int32_t PixelAt(double coordinate, int32_t low, int32_t high) noexcept;

    /// Runs the control's change event at once with (control); a `YException` from it is
    /// swallowed, any other exception is reported as "SYSTEM EXCEPTION! ExecuteOnChange" and
    /// swallowed; the caller always continues.
    static void ExecuteOnChange(YControl& control);

    YValue* GetValue() const noexcept { return m_value; }
    YValue* GetMaxValue() const noexcept { return m_maxValue; }
    /// Replaces the max value (an owned old one is deleted), `Actualise`.
    void SetMaxValue(YValue* value, bool owned);
    uint8_t GetValueFlags() const noexcept { return m_valueFlags; }
    void SetValueFlag(uint8_t flag, bool on) noexcept
    {
        m_valueFlags = static_cast<uint8_t>(on ? (m_valueFlags | flag) : (m_valueFlags & ~flag));
    }

    /// 0: no bar; -1: the style metric "ValueButtonAlpha"; otherwise the bar's opacity.
    int16_t barOpacity = 0;
    /// The bar's tint strength; -1: the style metric "ValueButtonColorize".
    int16_t barTint = -1;
    /// The caption's text and image opacity when textOpacityMetric is -1.
    uint8_t textOpacity = 255;
    /// When 0 or more, the style metric that gives the caption opacity.
    int32_t textOpacityMetric = -1;
    /// When 0 or more, the style metric with which the caption colour is tinted towards the bar.
    int32_t textTintMetric = -1;

protected:
    YColor GetValueBarColorWith(YStyle* style);

    YValue* m_value = nullptr;
    YValue* m_maxValue = nullptr;
    uint8_t m_valueFlags = kTextEntry;

private:
    /// The text dialogs' confirm handlers.
    void OnValueTextEntered(YEditTextEventArgs& args);
    void OnMaxTextEntered(YEditTextEventArgs& args);
    /// The text dialog is going (closed by its window host, say): it is no longer ours to delete.
    void OnTextDialogDestroyed(YControlEventArgs& args);

    /// Sets the item picked by a chooser (a negative index picks nothing), runs the change event
    /// and lays the control out again.
    void OnItemChosen(int64_t index);

    /// The list form of the item chooser: one row per entry (the current one standing out),
    /// opened without waiting; the pick is applied when the menu closes.
    class ItemList : public YMenuOwner
    {
    public:
        explicit ItemList(YValueControl& control) : m_control(control) {}
        std::vector<YItemChooserPlan::Entry> entries;
        int32_t current = -1;

    protected:
        void FillMenu(YMenu& menu) override;
        void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

    private:
        YValueControl& m_control;
    };
    ItemList m_itemList{*this};
    std::unique_ptr<YEditDialog> m_textDialog;
};
