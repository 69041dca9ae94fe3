#pragma once

#include "gui/standard/YBoolRef.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YStyledControl.h"

#include <cstdint>

class YRadioGroup;

/// A check box: a caption control with a check state of 0 (unchecked), 1 (checked) or 2 (grayed,
/// the third state). A click or Enter toggles it between 0 and 1, or cycles 0, 1, 2 when
/// three-state; a right click offers "Default value" (and "Help" with a help text), Ctrl and a
/// right click resets it to its default. The state lives in a `YBoolRef`, so it can be a byte of
/// the owner. Check boxes may join a `YRadioGroup`, in which exactly one is checked.
///
/// A double click toggles once: its second press is used without a toggle.
/// Every road in (code, description, window state, a bound byte read while painting) holds the
/// state to 0..2: a negative state reads as 1, one above 2 as 2. Every toggle and reset runs the
/// change event at once. The style paints the box (or the radio look) and the mark, or the
/// check box's own image of the state (`GetStateImage`). GUI thread.
class YCheckBox : public YStatic, public YStyledControl
{
public:
    /// The control type "checkbox".
    static constexpr int32_t kTypeCheckBox = 10;

    /// A check box under parent with caption, its state bound from state (`YBoolRef::Bind`).
    YCheckBox(YControl* parent, const YString& id, const YSharedCaption& caption, const YBoolRef& state);
    ~YCheckBox() override;

    /// The control and caption attributes, then "threestate", "default", "check", "radiobutton".
    void ReadAttributes(YXMLNode& node) override;
    int32_t OnEvent(YControlEvent& event) override;
    /// "link".
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "check" (32 bits).
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then "check" (absent: the default); no repaint, group rule or event.
    void LoadWindowState(YXMLNode& node) override;
    /// The children's reset, then the default state (no repaint).
    void ResetWindowState() override;
    /// A bound switch changed: checked (1) or unchecked (0), repainted, the group rule.
    void SetChecked(bool checked) noexcept override;

    /// The image the check box shows for a state instead of the style's mark, or an empty handle;
    /// throws `YException` "Invalid checkbox state to get image to." for a state outside 0..2.
    YSharedCaption GetStateImage(int32_t state) const;
    /// Sets the image of a state (0, 1, 2) and puts it in use; an empty handle takes it out.
    void SetStateImage(int32_t state, const YSharedCaption& image);

    /// The state 0, 1 or 2 (what the style paints).
    int32_t GetCheckState() const noexcept override;
    /// The image of the current state (`GetStateImage`), which the style paints instead of its mark.
    YSharedCaption GetCheckImage() const override { return GetStateImage(GetCheckState()); }
    /// Drawn with the radio look (what the style asks).
    bool IsRadioButton() const override { return HasRadioLook(); }
    /// Writes the state (held to 0..2) when it differs, repaints, runs the group rule.
    void SetCheckState(int32_t state);
    /// Binds the state from a reference; when that changed the state or its byte, repaints and
    /// runs the group rule.
    void SetStateReference(const YBoolRef& state);
    /// Toggles (cycles when three-state), repaints and runs the group rule when it changed, then
    /// the change event.
    void Toggle();
    /// With event: unless exactly Ctrl is held, the context menu instead (its answer). At the
    /// default already: false. Otherwise the default state, repaint, group rule, change event,
    /// `Actualise`; true.
    bool ResetToDefault(const YControlEvent* event);
    /// "Default value" (and "Help" with a help text); true when a row was chosen.
    bool ShowContextMenu();

    int32_t GetDefaultState() const noexcept { return m_defaultState; }
    void SetDefaultState(int32_t state) noexcept { m_defaultState = state; }
    YRadioGroup* GetRadioGroup() const noexcept { return m_radioGroup; }
    /// Drawn with the radio look: in a group, or marked as a radio button.
    bool HasRadioLook() const noexcept { return m_radioGroup != nullptr || radioButton; }

    bool radioButton = false;
    bool threeState = false;

    /// Holds a state to 0..2: negative reads as 1, above 2 as 2.
    static int32_t HeldState(int32_t state) noexcept { return state < 0 ? 1 : (state > 2 ? 2 : state); }

private:
    friend class YRadioGroup;

    /// Writes the state (held), marked written.
    void WriteState(int32_t state) noexcept { m_state.Set(static_cast<int8_t>(HeldState(state))); }
    /// The group rule after this member's state was written.
    void ApplyGroupRule();

    YBoolRef m_state;
    YRadioGroup* m_radioGroup = nullptr;
    YSharedCaption m_images[3];
    bool m_hasImage[3] = {false, false, false};
    int32_t m_defaultState = 0;
};
