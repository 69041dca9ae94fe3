#pragma once

#include "gui/controls/YControlEventArgs.h"
#include "gui/shared/description/YDescriptionKnob.h"
#include "runtime/events/YEvent.h"

/// A description knob without a value that acts as a push button: its strip shows the first frame
/// while it is up and the last while it is pressed, and each left release over it is a click
/// (`OnClick`). Dragging, the wheel and the text entry do not apply. The preset buttons derive
/// from it. GUI thread.
class YDescriptionKnobButton : public YDescriptionKnob
{
public:
    /// A button under parent, its frame count not derived from the strip's proportions.
    YDescriptionKnobButton(YControl* parent, const YString& id);

    /// The knob's reading; then, with an "image", the frame height (and the control's height) is
    /// "height" or half the height of the largest image.
    void ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images) override;
    /// A left press is consumed; a left release is a click at the pointer (control coordinates);
    /// everything else is the plain control's.
    int32_t OnEvent(YControlEvent& event) override;
    /// Always "link".
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The click: posts the click event with the button and the position (control coordinates);
    /// nothing is posted while the event has no handlers.
    virtual void OnClick(YPoint position);

    YEvent<YControlEventArgs>& GetClickEvent() noexcept { return m_clickEvent; }

private:
    YEvent<YControlEventArgs> m_clickEvent;
};
