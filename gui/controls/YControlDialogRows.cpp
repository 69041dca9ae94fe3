/*
 * Builds the button rows, labelled fields and knobs of a dialog. Placement works through the last
 * entry of `m_layouts`: `AddDialogButton` and `AddKnob` use it when there is one, while `AddLabel`
 * and `AddValueControl` create a grid when there is none. The row methods therefore create their
 * bottom side layout first, add the buttons to it and then move it to the front of the list. A
 * button starts with a built-in text, which a caller's caption replaces only when `IsUsable`
 * accepts it.
 */
#include "gui/controls/YControl.h"

#include "gui/captions/YCaption.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YLabel.h"

#include <algorithm>

namespace
{

/// Alignment of the dialog buttons' texts: centred on one line.
constexpr uint8_t kButtonTextAlignment = 24;
/// Modal values of the row's buttons.
constexpr int32_t kModalOk = 1, kModalCancel = 2;

/// A caller's caption replaces a button's text when it shows something: an image, styled text or
/// custom content, or a text (a callback's counts by what it gives) that is not empty.
bool IsUsable(const YSharedCaption& caption)
{
    if (!caption)
        return false;
    // Any one of these flags is enough, so a caption with an image but no text is still accepted.
    if ((caption->GetContentFlags() & (YCaption::kImage | YCaption::kCustom | YCaption::kStml)) != 0)
        return true;
    return !caption.GetText().IsEmpty();
}

} // namespace

YButton* YControl::AddDialogButton(const YSharedCaption& caption, int32_t modalValue, bool isDefault)
{
    auto* const button = new YButton(this, YString(), caption);
    // The width is written back as measured with the caption given here; the height becomes 24.
    button->SetMinimalClientSize(button->GetMinimalClientWidth(), 24);
    button->modalValue = modalValue;
    if (isDefault)
        button->MakeDefaultButton();
    // Without a layout the button still becomes a child, but nothing here places it.
    if (m_layouts.Count() > 0)
        m_layouts[m_layouts.Count() - 1]->AddControl(*button);
    return button;
}

// Returns the Cancel button and hands out the Ok button through `ok`, which may be null. A
// `defaultIndex` of 0 marks Ok and 1 marks Cancel; another value, such as -1, marks neither.
YButton* YControl::AddButtonRow(int32_t defaultIndex, YButton** ok, const YSharedCaption& okCaption,
                                const YSharedCaption& cancelCaption)
{
    // Must exist before the buttons, because `AddDialogButton` puts them into the last layout.
    YLayout* const row = new YSideLayout(*this, YSideLayout::kBottom);
    YButton* const okButton = AddDialogButton(MakeSharedCaption("Ok", kButtonTextAlignment), kModalOk, defaultIndex == 0);
    if (ok != nullptr)
        *ok = okButton;
    if (IsUsable(okCaption))
        okButton->SetCaption(okCaption);
    YButton* const cancel = AddDialogButton(MakeSharedCaption("Cancel", kButtonTextAlignment), kModalCancel, defaultIndex == 1);
    if (IsUsable(cancelCaption))
        cancel->SetCaption(cancelCaption);
    // The row takes the bottom before the other layouts share out what is left.
    if (m_layouts.Count() > 1)
    {
        // With one earlier layout the list goes from [grid, row] to [row, grid]. This relies on
        // the row still being the last entry.
        m_layouts.RemoveAt(m_layouts.Count() - 1);
        m_layouts.InsertAt(0, row);
    }
    return cancel;
}

// The single button is the default one and carries the same modal value as Ok.
YButton* YControl::AddCloseButton(const YSharedCaption& caption)
{
    YLayout* const row = new YSideLayout(*this, YSideLayout::kBottom);
    YButton* const close = AddDialogButton(MakeSharedCaption("Close", kButtonTextAlignment), kModalOk, true);
    if (IsUsable(caption))
        close->SetCaption(caption);
    if (m_layouts.Count() > 1)
    {
        m_layouts.RemoveAt(m_layouts.Count() - 1);
        m_layouts.InsertAt(0, row);
    }
    return close;
}

YLabel* YControl::AddLabel(YControl& parent, const YSharedCaption& caption, YControl& control)
{
    YLayout* layout = parent.m_layouts.Count() > 0 ? parent.m_layouts[parent.m_layouts.Count() - 1] : nullptr;
    if (layout == nullptr)
        layout = new YGridLayout(parent, 2);
    // A control named "Gain" gets a label named "GainLabel".
    YString name = control.GetName();
    name.Append(YString::FromLiteral("Label").Ref());
    auto* const label = new YLabel(&parent, name, caption);
    label->SetLayoutRatio(0, 0);
    layout->AddControl(*label);
    control.SetLayoutRatio(100, control.GetLayoutRatioY());
    // `SetEnabled` and `SetVisible` pass a change on to the buddy, so the label follows its
    // control.
    control.SetBuddy(label);
    layout->AddControl(control);
    return label;
}

// Only creates the knob; `AddKnob` also puts it into the last layout.
YKnob* YControl::MakeKnob(YControl* parent, const YString& text, const YString& id, YValue* value, bool owned)
{
    auto* const knob = new YKnob(parent, id, value, owned);
    knob->SetCaption(MakeSharedCaption(text, kButtonTextAlignment));
    return knob;
}

YKnob* YControl::AddKnob(const YString& text, const YString& id, YValue* value, bool owned)
{
    YKnob* const knob = MakeKnob(this, text, id, value, owned);
    if (m_layouts.Count() > 0)
        m_layouts[m_layouts.Count() - 1]->AddControl(*knob);
    return knob;
}

// Unlike `AddKnob`, this takes the caption as given and makes a grid when the control has no
// layout.
YKnob* YControl::AddValueControl(const YSharedCaption& caption, const YString& id, YValue* value, bool owned)
{
    auto* const knob = new YKnob(this, id, value, owned);
    knob->SetCaption(caption);
    YLayout* const layout = m_layouts.Count() > 0 ? m_layouts[m_layouts.Count() - 1] : new YGridLayout(*this, 2);
    layout->AddControl(*knob);
    layout->SetSpan(*knob, 2, true);
    return knob;
}
