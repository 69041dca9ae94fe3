/*
 * Joins several ways of choosing one colour, which all end in SetColor. A handler builds a 32-bit
 * colour from the part the user touched, SetColor brings the component values, trackers, picker,
 * hex text and boxes in step with it, and the handler then posts the change event, which SetColor
 * itself does not do. The component values can hold more than the colour does: they keep a hue and
 * saturation that black or grey cannot express. The select button at the end runs such an editor
 * as a modal dialog and copies its colour on every change event.
 */
#include "gui/shared/controls/YColorEditor.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YGlobalRandom.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/shared/controls/YColorPicker.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YColorSwatch.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStaticText.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/standard/YTracker.h"
#include "gui/windows/YWindowsModule.h"
#include "presets/YPresetManager.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

/// One line, centred vertically.
constexpr uint8_t kLine = 24;
// Indexed by Component, so the order must match the enum. The names are more than captions:
// BuildRows also uses them as tracker ids and, with "label" appended, as the ids of the labels and
// mode boxes.
constexpr const char* kRowNames[YColorEditor::kComponentCount] = {"Red", "Green", "Blue", "Alpha",
                                                                    "Hue", "Saturation", "Value"};

// Each component is cut to its low byte, so callers keep them within 0 to 255. An alpha above 255
// would lose its upper bits in the shift.
YColor FromHsv(int32_t h, int32_t s, int32_t v, uint32_t alpha)
{
    YColor c(alpha << 24);
    c.FromHSV(uint8_t(h), uint8_t(s), uint8_t(v));
    return c;
}

YColor ColorText(YXMLNode& node, const char* name, YColor fallback)
{
    // The lookup by name must come first, because GetAttribute reads whatever attribute
    // HasAttribute has just found.
    return node.HasAttribute(YHashedName::FromLiteral(name)) ? node.GetAttribute().GetString().ToHexValue() : fallback;
}

} // namespace

namespace
{
// Shared by all editors and read once in each constructor, so it has to be installed before the
// first editor that should have preset buttons; editors that already exist are not changed by it.
YColorEditor::PresetBarMaker g_presetBarMaker = nullptr;
} // namespace

void YColorEditor::SetPresetBarMaker(PresetBarMaker maker) noexcept
{
    g_presetBarMaker = maker;
}

YColorEditor::YColorEditor(YControl* parent, const YString& id, const YColorRef& colour) : YPanel(parent, id, true)
{
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetFlag(YControlFlag::HelpEntry, false);
    for (YValueInt& value : m_values)
    {
        value.SetName(YString::FromLiteral("value"));
        value.SetMinMax(0, 255);
        value.SetDefault(128);
        value.Reference().Set(255);
    }
    m_colour.Bind(colour);

    m_random = std::make_unique<YToolbarButton>(YString::FromLiteral("Random"), MakeSharedCaption("Random", kLine));
    m_random->help = YString("<name><img icon=randomize> Random</name> button generates a random color, it does not "
                             "change the alpha channel.");
    m_random->clickEvent.AddListener(this, &YColorEditor::OnRandom);
    AddListener(m_random.get());
    m_randomAlpha = std::make_unique<YToolbarButton>(YString::FromLiteral("RandomizeWithAlpha"),
                                                     MakeSharedCaption("Random with alpha", kLine));
    m_randomAlpha->help = YString("<name><img icon=randomize> Random</name> button generates a random color, it "
                                  "modifies alpha channel as well as all color components.");
    m_randomAlpha->clickEvent.AddListener(this, &YColorEditor::OnRandomWithAlpha);
    AddListener(m_randomAlpha.get());
    // Both random entries end a group: a gap before them when other buttons precede.
    for (YToolbarButton* entry : {m_random.get(), m_randomAlpha.get()})
        entry->flags2 = static_cast<uint8_t>(entry->flags2 | YToolbarButton::kGapBefore);

    m_presets = std::make_unique<YPresetManager>();
    m_presets->SetPresetType(this, YString::FromLiteral("ycolor"), YString());
    m_presets->OnPresetLoaded.AddListener(this, &YColorEditor::OnPresetLoaded);
    // The maker gets an editor that has no picker, hex field or boxes yet. It may keep the
    // reference, but must not set a colour or load a preset here, because SetColor uses those
    // parts without a null check.
    if (g_presetBarMaker != nullptr)
        m_presetBar = g_presetBarMaker(*m_presets, *this);

    BuildSwatches();
    new YOccupyBorderLayout(*this, 0, 10, 0, 0);
    // Made before BuildRows, which reads the picker's mode to decide which mode box starts
    // checked.
    m_picker = new YColorPicker(this, YString::FromLiteral("field"));
    (new YSideLayout(*this, YSideLayout::kLeft))->AddControl(*m_picker);
    BuildRows();
    new YOccupyBorderLayout(*this, 10, 10, 10, 10);
    auto* boxes = new YStackLayout(*this, 0);
    // Only the two boxes take the bound colour here. The component values stay at 255 until
    // SetColor runs, so an owner that relies on GetValuesColor calls SetColor first.
    const YColor start = GetColor();
    for (YColorSwatch** box : {&m_box, &m_previousBox})
    {
        *box = new YColorSwatch(this, YString::FromLiteral(box == &m_box ? "ColorBox" : "ColorBoxPrevious"));
        (*box)->explicitColor = start;
        (*box)->SetLayoutBorder(0, 0);
        boxes->AddControl(**box);
    }
    m_previousBox->clickable = true;
    m_previousBox->GetEvent(kLeftClick).AddListener(this, &YColorEditor::OnPreviousClick);
    m_picker->GetEvent(kChange).AddListener(this, &YColorEditor::OnPickerChange);
}

YColorEditor::~YColorEditor()
{
    // The buttons before the presets they run, then the presets.
    m_presetBar.reset();
    m_presets.reset();
    m_modeGroup.Clear();
}

YColorButton* YColorEditor::AddSwatch(YLayout& layout, YColor colour)
{
    // The swatch carries its own colour and needs no id: OnSwatchClick identifies it by the
    // control in the event and reads the colour from it.
    auto* swatch = new YColorButton(this, YString(), YColorRef::Of(colour.Value()));
    swatch->SetMinimalClientSize(0, 32);
    swatch->SetStyleKind(true);
    swatch->GetClickEvent().AddListener(this, &YColorEditor::OnSwatchClick);
    layout.AddControl(*swatch);
    m_swatches.push_back(swatch);
    return swatch;
}

void YColorEditor::BuildSwatches()
{
    auto* greys = new YSideLayout(*this, YSideLayout::kTop);
    for (uint32_t i = 0; i <= 8; ++i)
    {
        // Nine even steps that include both ends, rounded down: 0, 31, 63, 95, 127, 159, 191, 223,
        // 255.
        const auto g = uint8_t(i * 255 / 8);
        AddSwatch(*greys, YColor::FromRGBA(g, g, g, 255));
    }
    // A row is ten full-saturation swatches, one spacer and ten half-saturation swatches, hence 21
    // columns. The grid is filled in the order of the calls, so changing the number of hues or
    // dropping the spacer without changing 21 would shift all later rows.
    auto* palette = new YGridLayout(*this, 21);
    for (int32_t v = 4; v >= 1; --v)
        for (int32_t s = 2; s >= 1; --s)
        {
            // Dividing by 10 rather than 9 keeps the last hue at 229, short of 255, where the hue
            // circle comes back round to the red of hue 0. Saturation is 255 or 127, and value
            // falls by row through 255, 191, 127 and 63.
            for (int32_t j = 0; j < 10; ++j)
                AddSwatch(*palette, FromHsv(j * 255 / 10, s * 255 / 2, v * 255 / 4, 255));
            if (s == 2)
            {
                auto* spacer = new YControl(this, YString());
                spacer->SetControlType(kTypeEmpty);
                spacer->SetMinimalClientSize(20, 1);
                spacer->SetLayoutRatio(0, 0);
                palette->AddControl(*spacer);
            }
        }
}

void YColorEditor::BuildRows()
{
    auto* rows = new YGridLayout(*this, 2);
    for (int32_t c = 0; c < kComponentCount; ++c)
    {
        const YString text(kRowNames[c]);
        const YString labelId = YString(text).Append(YString::FromLiteral("label"));
        YControl* left;
        if (c < kHue)
            left = new YStaticText(this, labelId, MakeSharedCaption(text, kLine), false);
        else
        {
            // Hue, saturation and value become modes 0, 1 and 2. ApplyMode writes the same index
            // into the picker, so the picker's mode constants must follow the order of these three
            // components.
            const int32_t mode = c - kHue;
            auto* box = new YCheckBox(this, labelId, MakeSharedCaption(text, kLine),
                                      YBoolRef::Of(mode == m_picker->mode ? 1 : 0));
            m_modeBoxes[size_t(mode)] = box;
            m_modeGroup.Add(*box);
            box->GetEvent(kChange).AddListener(this, &YColorEditor::OnModeChange);
            box->SetLayoutRatio(0, box->GetLayoutRatioY());
            left = box;
        }
        rows->AddControl(*left);
        auto* tracker = new YTracker(this, text, &m_values[size_t(c)], false, nullptr, false);
        tracker->SetMinimalClientSize(64, 0);
        tracker->SetFlag(YControlFlag::UseParentHelp, true);
        // Alpha comes before kHue and so shares the red, green and blue handler, which rebuilds
        // the colour from all four values.
        tracker->GetEvent(kChange).AddListener(
            this, c < kHue ? &YColorEditor::OnRgbaChange : &YColorEditor::OnHsvChange);
        rows->AddControl(*tracker);
        m_trackers[size_t(c)] = tracker;
    }
    m_hex = new YEdit(this, YString::FromLiteral("hex"), YString(), false);
    AddLabel(*this, MakeSharedCaption("Hex", kLine), *m_hex);
    m_hex->SetLayoutRatio(100, m_hex->GetLayoutRatioY());
    m_hex->GetEnterEvent().AddListener(this, &YColorEditor::OnHexEntered);
}

void YColorEditor::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = height = ScaleLength(32);
}

YColor YColorEditor::GetValuesColor() const noexcept
{
    // The mask keeps each part within its own byte, so the additions below cannot carry into a
    // neighbour: alpha 255, red 16, green 32 and blue 48 give 0xFF102030.
    const auto byte = [&](Component c) { return uint32_t(GetComponent(c)) & 0xFFu; };
    return YColor((byte(kAlpha) << 24) + (byte(kRed) << 16) + (byte(kGreen) << 8) + byte(kBlue));
}

void YColorEditor::SetColor(const YColorRef& colour, bool updatePicker, bool updatePrevious)
{
    m_colour.Bind(colour);
    const YColor c = GetColor();
    const auto write = [&](Component k, int32_t v) {
        YValueInt& value = m_values[size_t(k)];
        value.SetChanged(1);
        if (value.Get() != v)
            value.Reference().Set(v);
    };
    write(kRed, c.Red());
    write(kGreen, c.Green());
    write(kBlue, c.Blue());
    write(kAlpha, c.Alpha());
    uint8_t h, s, v;
    c.ToHSV(h, s, v);
    write(kValue, v);
    // Black has no saturation and a grey has no hue, so the conversion's answer for them says
    // nothing. Keeping the old numbers lets the user drag value down to 0 and up again and return
    // to the same hue instead of losing it.
    if (v != 0)
        write(kSaturation, s);
    if (v != 0 && s != 0)
        write(kHue, h);
    for (YTracker* tracker : m_trackers)
        if (tracker != nullptr)
            tracker->Actualise();
    if (updatePicker)
    {
        // Read after the writes above, so for black or grey the picker takes over the kept hue and
        // saturation and its marker does not jump.
        m_picker->hue = uint8_t(GetComponent(kHue));
        m_picker->saturation = uint8_t(GetComponent(kSaturation));
        m_picker->value = v;
        if (v != 0)
        {
            m_picker->saturation = s;
            if (s != 0)
                m_picker->hue = h;
        }
        m_picker->PaintHueStrip();
        m_picker->PaintArea();
        m_picker->Invalidate();
    }
    m_hex->SetText(ColorToHexString(c));
    m_box->explicitColor = c;
    m_box->Invalidate();
    // True when a colour is brought in from outside, by a description, the window state or the
    // opening of the dialog. User edits pass false, so the previous box keeps the colour they
    // started from.
    if (updatePrevious)
    {
        m_previousBox->explicitColor = c;
        m_previousBox->Invalidate();
    }
    Invalidate();
}

void YColorEditor::PostChange()
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

void YColorEditor::OnPresetLoaded(YPresetEventArgs&)
{
    PostChange();
}

void YColorEditor::Randomise(bool withAlpha)
{
    // Four steps are drawn even when the alpha is not wanted, so both buttons advance the shared
    // generator equally. Each byte is bits 16 to 23 of a step; with alpha, 0x80, 0x10, 0x20, 0x30
    // in that order make 0x80302010.
    uint32_t bytes[4];
    for (uint32_t& b : bytes)
        b = uint32_t(YGlobalRandom::Step() >> 16) & 0xFFu;
    const uint32_t alpha = withAlpha ? bytes[0] : uint32_t(GetComponent(kAlpha)) & 0xFFu;
    SetColor(YColorRef::Of((alpha << 24) | (bytes[3] << 16) | (bytes[2] << 8) | bytes[1]), true, false);
    PostChange();
}

void YColorEditor::OnRandom(YControlEventArgs&)
{
    Randomise(false);
}

void YColorEditor::OnRandomWithAlpha(YControlEventArgs&)
{
    Randomise(true);
}

void YColorEditor::OnSwatchClick(YControlEventArgs& args)
{
    if (const auto* swatch = dynamic_cast<const YColorButton*>(args.control))
    {
        SetColor(YColorRef::Of(swatch->GetColor().Value()), true, false);
        PostChange();
    }
}

void YColorEditor::OnRgbaChange(YControlEventArgs&)
{
    // The tracker has already changed its component value, so the four values together are the new
    // colour.
    SetColor(YColorRef::Of(GetValuesColor().Value()), true, false);
    PostChange();
}

void YColorEditor::OnHsvChange(YControlEventArgs&)
{
    // SetColor converts this colour back to hue, saturation and value. With eight bits per channel
    // the round trip is not exact, least of all for dark colours, so a tracker may settle slightly
    // beside the position chosen.
    const YColor c = FromHsv(GetComponent(kHue), GetComponent(kSaturation), GetComponent(kValue), GetColor().Alpha());
    SetColor(YColorRef::Of(c.Value()), true, false);
    PostChange();
}

void YColorEditor::OnPickerChange(YControlEventArgs&)
{
    // Copied before SetColor because SetColor skips hue and saturation for black and hue for grey.
    // With the picker at hue 100 and value 0, the hue tracker would otherwise keep its old
    // position instead of showing 100.
    for (const auto& [k, v] : {std::pair{kHue, m_picker->hue}, std::pair{kSaturation, m_picker->saturation},
                               std::pair{kValue, m_picker->value}})
    {
        m_values[size_t(k)].SetChanged(1);
        m_values[size_t(k)].Reference().Set(v);
    }
    const YColor c =
        FromHsv(m_picker->hue, m_picker->saturation, m_picker->value, uint32_t(GetComponent(kAlpha)) & 0xFFu);
    // The picker is left out: it has already repainted itself, and writing back components rounded
    // through RGB could move its marker under the mouse during a drag.
    SetColor(YColorRef::Of(c.Value()), false, false);
    PostChange();
}

void YColorEditor::OnHexEntered(YControlEventArgs&)
{
    SetColor(YColorRef::Of(m_hex->GetText().ToHexValue().Value()), true, false);
    PostChange();
}

void YColorEditor::OnPreviousClick(YControlEventArgs&)
{
    // The previous box keeps its colour, so the user can go on editing and come back to the same
    // colour again.
    SetColor(YColorRef::Of(m_previousBox->explicitColor.Value()), true, false);
    PostChange();
}

void YColorEditor::ApplyMode()
{
    // If no box is selected the mode stays as it is. Both images are repainted afterwards because
    // the mode decides which component each of them shows.
    for (int32_t mode = 0; mode < 3; ++mode)
        if (m_modeGroup.GetSelected() == m_modeBoxes[size_t(mode)])
            m_picker->mode = mode;
    m_picker->PaintHueStrip();
    m_picker->PaintArea();
    m_picker->Invalidate();
}

void YColorEditor::OnModeChange(YControlEventArgs&)
{
    ApplyMode();
}

void YColorEditor::ReadAttributes(YXMLNode& node)
{
    YPanel::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("color")))
        SetColor(YColorRef::Of(node.GetAttribute().GetString().ToHexValue().Value()), true, true);
}

bool YColorEditor::StoreWindowState(YXMLNode& node)
{
    YPanel::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("color"), YVariant(ColorToHexString(GetValuesColor())));
    return true;
}

void YColorEditor::LoadWindowState(YXMLNode& node)
{
    YPanel::LoadWindowState(node);
    // The constructor turns this flag off, so the stored colour is ignored here unless the flag
    // has since been set, although StoreWindowState writes it either way.
    if (!HasFlag(YControlFlag::SaveSubControlState))
        return;
    SetColor(YColorRef::Of(ColorText(node, "color", GetColor()).Value()), true, true);
    ApplyMode();
}

bool YColorEditor::SavePreset(YXMLNode& element, const YString&, const YString&)
{
    element.SetAttribute(YHashedName::FromLiteral("value"), YVariant(ColorToHexString(GetValuesColor())));
    return true;
}

bool YColorEditor::LoadPreset(YXMLNode& element)
{
    // The previous box is not touched, so a click on it also takes back a loaded preset.
    SetColor(YColorRef::Of(ColorText(element, "value", YString().ToHexValue()).Value()), true, false);
    return true;
}

bool YColorEditor::GetPresetContentCaption(YXMLNode& element, YSharedCaption& caption)
{
    // Built from the preset element alone; the colour being edited is neither read nor changed, so
    // presets can be listed in the middle of an edit.
    auto swatch = std::make_shared<YBitmap>();
    swatch->SetSize(YSize{ScaleLength(48), ScaleLength(24)});
    swatch->Fill(ColorText(element, "value", YString().ToHexValue()));
    caption.Detach().SetOwnedBitmap(std::move(swatch));
    return true;
}

void YColorSelectButton::PostChange()
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

void YColorSelectButton::OnEditorChange(YControlEventArgs& args)
{
    // Accepts events only from the editor of the running dialog; once Click has cleared the
    // pointer, late ones are ignored.
    if (m_editor != nullptr && args.control == m_editor)
    {
        SetColor(m_editor->GetValuesColor());
        PostChange();
    }
}

void YColorSelectButton::Click(YPoint position)
{
    YButton::Click(position);
    // Kept because the button follows every edit while the dialog is open, so cancelling has to
    // write this colour back.
    const YColor start = GetColor();
    YColorEditor editor(YWindowsModule::WindowHostOf(this), YString::FromLiteral("ColorEditor"));
    editor.AddButtonRow(0, nullptr, YSharedCaption(), YSharedCaption());
    InitWindow(editor, this, YString::FromLiteral("Select a color"), true, {0, 0}, {0, 0}, false);
    editor.SetCaptionType(2);
    editor.Realize();
    // Needed although the colour could be given to the constructor: this fills the component
    // values, which are read when the dialog closes, and puts the starting colour into the
    // previous box.
    editor.SetColor(YColorRef::Of(start.Value()), true, true);
    // The editor lives on this function's stack, so the pointer is valid only until the function
    // returns and must be cleared before that.
    m_editor = &editor;
    editor.GetEvent(kChange).AddListener(this, &YColorSelectButton::OnEditorChange);
    int32_t result;
    {
        YModalScope scope(editor);
        // Without a system window there is no modal loop to run. The result is then 0, and the
        // responder is asked for the answer, with Ok passed to it.
        result = editor.HasFlag(YControlFlag::HasSystemWindow) ? editor.DoModal() : 0;
        if (result == 0)
            result = YModalResponder::Answer(editor, kModalOk);
    }
    // Changes still queued from the editor must not reach the button after it is gone.
    m_editor = nullptr;
    editor.GetEvent(kChange).RemoveHandlersOf(this);
    SetColor(result == kModalOk ? editor.GetValuesColor() : start);
    PostChange();
}
