#pragma once

#include "gui/standard/YDragValueControl.h"

/// The knob: a dial with the value's text beside it, edited by vertical dragging (never by
/// turning around its centre) with the shared handling of `YDragValueControl`. The style paints
/// the whole knob, reading its value position; the knob keeps its name caption (the label), which
/// names the value in the text entry. A click right of the dial (x beyond the control's height)
/// opens the text entry. Registry tags "knob" and "rotator" (the rotator look and font 4).
/// GUI thread.
class YKnob : public YDragValueControl
{
public:
    static constexpr int32_t kTypeKnob = 14, kTypeRotator = 13;

    YKnob(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    /// The value control's attributes, then "label": the knob's name caption.
    void ReadAttributes(YXMLNode& node) override;
    /// Grows in width only.
    int32_t GetResizeMode() override { return 1; }
    /// The room the style's knob (or rotator) look gives the name and value texts
    /// (`YStyle::GetKnobTextSize`); the style adds the dial around it.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// Nothing of its own: the style's background painter draws the whole knob.
    void Paint(YDrawer& drawer) override;
    /// The label.
    YSharedCaption GetNameCaption() override;
    /// Right of the dial, inside the client rectangle.
    bool IsTextEntryArea(YPoint point) override;

    /// Replaces the label under the control's lock: the caption is told, made the knob's own, set
    /// to one line centred both ways; the knob is repainted.
    void SetCaption(const YSharedCaption& caption);
    /// Read by the style's knob painter; on for every knob built here.
    bool knobStyle = true;

protected:
    const char* GetHelpName() const override { return "Knob"; }
    const char* GetHelpDescription() const override
    {
        return "Knob simulates physical knobs used to edit various values.";
    }

private:
    YSharedCaption m_label;
};

/// The value button: a small button showing the value's text over a value bar, edited like a
/// knob. Registry tag "valuebutton". GUI thread.
class YValueButton : public YDragValueControl
{
public:
    static constexpr int32_t kTypeValue = 19;

    YValueButton(YControl* parent, const YString& id, YValue* value, bool ownsValue);
    int32_t GetResizeMode() override { return 1; }

protected:
    const char* GetHelpName() const override { return "Value button"; }
    const char* GetHelpDescription() const override
    {
        return "Value button is an alternative to the knobs and its main advantage is that it is very small. In some "
               "cases the button simply serves as a clickable item and a menu is shown when clicked. However the "
               "mouse wheel and other controls still do work.";
    }
};

/// The vertical slider: edited like a knob; its value text area (the style's) opens the text
/// entry. Registry tag "vtracker". GUI thread.
class YVTracker : public YDragValueControl
{
public:
    static constexpr int32_t kTypeVTracker = 12;

    YVTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue);
    int32_t GetResizeMode() override { return 1; }
    /// Inside the style's value text rectangle.
    bool IsTextEntryArea(YPoint point) override;

protected:
    /// Named as the value button, whose handling it shares.
    const char* GetHelpName() const override { return "Value button"; }
    const char* GetHelpDescription() const override
    {
        return "Vertical slider is used in special cases, where the value has vertical meaning. It's operated the "
               "same way as knobs and value buttons, mainly using vertical dragging.";
    }
};
