/*
 * Turns control elements of a GUI description into live controls. A table pairs an element name
 * with a small maker function, and RegisterGuiControlElements wraps each row in a factory for the
 * registry. When the factory's Create runs, the maker constructs the control with neutral starting
 * values, the control reads the element over them, and the parent's last layout may then take it
 * in. Settings that a maker applies are therefore defaults of the element type, in place before
 * the element is read.
 */
#include "gui/description/YGuiControlElements.h"

#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/layouts/YLayout.h"
#include "gui/shared/controls/YColorEditor.h"
#include "gui/shared/controls/YSelector.h"
#include "gui/shared/controls/YVectorEditor.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YListBoxForm.h"
#include "gui/standard/YMenuBar.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YProgressBar.h"
#include "gui/standard/YRepeaterButton.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YStaticText.h"
#include "gui/standard/YSwitcher.h"
#include "gui/standard/YTabSet.h"
#include "gui/standard/YTracker.h"
#include "gui/standard/YTreeControlForm.h"
#include "gui/standard/YZoomScrollBar.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

/// Control types of the plain control elements (their index in the style's list of kinds).
constexpr int32_t kTypeDisplay = 5;
constexpr int32_t kTypeEditor = 6;

// The bare new leaves no owner in this function: the control is attached through the parent given
// to its constructor, and the returned pointer only lets the factory go on configuring it. The
// other makers follow the same pattern.
YControl* MakeControl(YControl& parent)
{
    return new YControl(&parent, YString());
}

// The control type is a template argument because the table stores plain function pointers, which
// can carry no data: each type gets a function of its own with the common signature.
template <int32_t ControlType> YControl* MakeTypedControl(YControl& parent)
{
    YControl* const control = new YControl(&parent, YString());
    control->SetControlType(ControlType);
    return control;
}

/// Caption alignments of the caption controls: centred on one line, and several lines.
constexpr uint8_t kOneLine = 24;
constexpr uint8_t kMultiLine = 8;

// Shares its class with MakeContainer; the constructor's last argument and the help flag are what
// set the two apart. Both are marked passive.
YControl* MakePanel(YControl& parent)
{
    auto* const panel = new YPanel(&parent, YString(), true);
    panel->SetFlag(YControlFlag::Passive, true);
    return panel;
}

YControl* MakeContainer(YControl& parent)
{
    auto* const container = new YPanel(&parent, YString(), false);
    container->SetFlag(YControlFlag::Passive, true);
    container->SetFlag(YControlFlag::HelpWithChildren, true);
    return container;
}

YControl* MakeStatic(YControl& parent)
{
    return new YStaticText(&parent, YString(), MakeSharedCaption(YString(), kOneLine), false);
}

YControl* MakeLabel(YControl& parent)
{
    return new YLabel(&parent, YString(), MakeSharedCaption(YString(), kOneLine));
}

// Built from YStatic, not from YStaticText as the one-line form is, so the static settings have to
// be applied by an explicit call. The layout ratio of 100 is set in both directions.
YControl* MakeMultiLineStatic(YControl& parent)
{
    auto* const text = new YStatic(&parent, YString(), MakeSharedCaption(YString(), kMultiLine));
    YStaticText::ApplyStaticSettings(*text);
    text->SetLayoutRatio(100, 100);
    return text;
}

YControl* MakeButton(YControl& parent)
{
    return new YButton(&parent, YString(), YSharedCaption::Make());
}

// The empty YBoolRef stands where a reference to a flag would go: no variable is named at
// construction.
YControl* MakeCheckBox(YControl& parent)
{
    return new YCheckBox(&parent, YString(), MakeSharedCaption(YString(), kOneLine), YBoolRef());
}

YControl* MakeScrollBar(YControl& parent)
{
    // Vertical, 0..100, at 0 with a page of 10; "vertical" and the range are read with the element.
    return new YScrollBar(&parent, YString(), 0, 0, 100, 0, 10);
}

YControl* MakeEdit(YControl& parent)
{
    return new YEdit(&parent, YString(), YString(), true);
}

/// Five rows high, taking the free height of a vertical layout.
YControl* MakeMultiLineEdit(YControl& parent)
{
    auto* const edit = new YEdit(&parent, YString(), YString(), true);
    edit->SetMultiLine(true);
    edit->SetMinimalRows(5);
    // Only the vertical ratio becomes 100; the horizontal one is read back and passed on
    // unchanged, since the setter takes both.
    edit->SetLayoutRatio(edit->GetLayoutRatioX(), 100);
    return edit;
}

YControl* MakeComboEdit(YControl& parent)
{
    return new YComboEdit(&parent, YString(), YString());
}

YControl* MakeListBox(YControl& parent)
{
    return new YListBoxForm(&parent, YString());
}

YControl* MakeProgressBar(YControl& parent)
{
    return new YProgressBar(&parent, YString());
}

YControl* MakeSplitter(YControl& parent)
{
    return new YSplitter(&parent, YString(), false);
}

YControl* MakeTabSet(YControl& parent)
{
    return new YTabSet(&parent, YString(), true);
}

/// 0..1 in full view, at least a tenth visible; its parts are built when the element is read.
YControl* MakeZoomer(YControl& parent)
{
    return new YZoomScrollBar(&parent, YString(), 0, 0.0, 1.0, -1, 0.1);
}

YControl* MakeTreeControl(YControl& parent)
{
    return new YTreeControlForm(&parent, YString());
}

YControl* MakeMenuBar(YControl& parent)
{
    return new YMenuBar(&parent, YString());
}

YControl* MakeRepeaterButton(YControl& parent)
{
    return new YRepeaterButton(&parent, YString(), YSharedCaption::Make());
}

// The null pointer means that no value is supplied at construction; the tracker, knob and value
// button makers pass null in the same way.
YControl* MakeSwitcher(YControl& parent)
{
    return new YSwitcher(&parent, YString(), nullptr, false, true);
}

YControl* MakeTracker(YControl& parent)
{
    return new YTracker(&parent, YString(), nullptr, false, nullptr, false);
}

YControl* MakeVTracker(YControl& parent)
{
    return new YVTracker(&parent, YString(), nullptr, false);
}

YControl* MakeKnob(YControl& parent)
{
    return new YKnob(&parent, YString(), nullptr, false);
}

// A knob under another control type and with font 4. Both are set after construction, so they
// replace what the YKnob constructor chose.
YControl* MakeRotator(YControl& parent)
{
    auto* const knob = new YKnob(&parent, YString(), nullptr, false);
    knob->SetControlType(YKnob::kTypeRotator);
    knob->SetFont(4);
    return knob;
}

YControl* MakeSelector(YControl& parent)
{
    return new YSelector(&parent, YString());
}

YControl* MakeColorEditor(YControl& parent)
{
    return new YColorEditor(&parent, YString());
}

YControl* MakeColorSelectButton(YControl& parent)
{
    return new YColorSelectButton(&parent, YString());
}

YControl* MakeVectorEditor(YControl& parent)
{
    return new YVectorEditor(&parent, YString());
}

YControl* MakeValueButton(YControl& parent)
{
    return new YValueButton(&parent, YString(), nullptr, false);
}

// One row of the element table: the name used in descriptions and the function that builds its
// control.
struct ControlElement
{
    const char* name;
    YGuiControlElementFactory::MakeControl make;
};

// The row order is the registration order. A new element type needs a maker and a row here; the
// factory class and the registration loop stay as they are. Rows may share a function template, as
// "display" and "editor" do, with the control type telling them apart.
const ControlElement kControlElements[] = {
    {"control", &MakeControl},
    {"panel", &MakePanel},
    {"display", &MakeTypedControl<kTypeDisplay>},
    {"editor", &MakeTypedControl<kTypeEditor>},
    {"container", &MakeContainer},
    {"static", &MakeStatic},
    {"label", &MakeLabel},
    {"multilinestatic", &MakeMultiLineStatic},
    {"button", &MakeButton},
    {"checkbox", &MakeCheckBox},
    {"scrollbar", &MakeScrollBar},
    {"edit", &MakeEdit},
    {"multilineedit", &MakeMultiLineEdit},
    {"comboedit", &MakeComboEdit},
    {"listbox", &MakeListBox},
    {"treecontrol", &MakeTreeControl},
    {"repeaterbutton", &MakeRepeaterButton},
    {"switcher", &MakeSwitcher},
    {"tracker", &MakeTracker},
    {"vtracker", &MakeVTracker},
    {"knob", &MakeKnob},
    {"rotator", &MakeRotator},
    {"valuebutton", &MakeValueButton},
    {"progressbar", &MakeProgressBar},
    {"splitter", &MakeSplitter},
    {"tabset", &MakeTabSet},
    {"zoomer", &MakeZoomer},
    {"menubar", &MakeMenuBar},
    {"selector", &MakeSelector},
    {"vector2deditor", &MakeVectorEditor},
    {"coloreditor", &MakeColorEditor},
    {"colorselectbutton", &MakeColorSelectButton},
};

} // namespace

// The factory keeps nothing but the function pointer; the name goes to the base class.
YGuiControlElementFactory::YGuiControlElementFactory(const char* name, MakeControl make)
    : YGuiElementFactory(YString(name)), m_make(make)
{
}

// Works in a fixed order: make, read, then join. The control is already under its parent when it
// reads the element, and the layout sees it only after that reading is finished.
void YGuiControlElementFactory::Create(YControl& parent, YXMLNode& element, bool addToLayout) const
{
    YControl* const control = m_make(parent);
    control->ReadAttributes(element);
    // Tested after the reading, because the element itself can make the control its parent's
    // client control, and such a control is not laid out. The count test also guards the index
    // below, which would be -1 for a parent without layouts.
    if (!addToLayout || parent.GetClientControl() == control || parent.GetLayoutCount() == 0)
        return;
    YLayout* const layout = parent.GetLayout(parent.GetLayoutCount() - 1);
    // The control joins first, so that the layout already knows it when it reads the attributes
    // that concern this one control.
    layout->AddControl(*control);
    layout->ReadControlAttributes(*control, element);
}

void RegisterGuiControlElements(YGuiTypeRegistry& registry)
{
    // Each factory is handed to the registry as a raw pointer and is not deleted here. The table's
    // element name and maker are all that differ between them.
    for (const ControlElement& element : kControlElements)
        registry.RegisterElement(new YGuiControlElementFactory(element.name, element.make));
}
