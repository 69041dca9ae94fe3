// What the textured style paints: a control's background by its type and paint state, and the
// parts that lists, trees, tab sets, menu bars, check lists and splitters ask for.
#include "gui/styles/textured/YTexturedStyle.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"

#include <algorithm>

namespace
{

constexpr int32_t kAlphaBlend = 1;

// The brightest channel, not the perceived brightness: pure blue (0, 0, 255) gives 255 here but
// only 29 from `Luma`. `PaintScrollBar` uses it to tell a dark parent.
uint8_t MaxChannel(YColor c)
{
    return std::max({c.Red(), c.Green(), c.Blue()});
}

// Fixed-point weights that add up to 65535, so the shift by 16 rounds slightly down: white gives
// 254 and gray 128 gives 127. Against the limit of 128 used below, gray 128 is therefore still
// dark and gray 129 is light.
uint32_t Luma(YColor c)
{
    return (uint32_t{c.Red()} * 19595 + uint32_t{c.Green()} * 38469 + uint32_t{c.Blue()} * 7471) >> 16;
}

// The light-background flag back to what the control had before its painters changed it.
void RestoreInversion(const YControl& control)
{
    const_cast<YControl&>(control).SetInvertedColors(control.HasFlag(YControlFlag::InvertedWorking));
}

} // namespace

// Starts from 0, so no state flag is set unless the drawer writes one.
uint8_t YTexturedStyle::PaintState(YDrawer& drawer)
{
    uint8_t state = 0;
    drawer.GetPaintState(state);
    return state;
}

// Chooses the record by control type and lets it paint the whole control rectangle. Trackers and
// the progress bar pass on their painter's own result; the other cases, a null control included,
// return true.
bool YTexturedStyle::PaintControl(YControl* control, YDrawer& drawer, uint8_t state)
{
    if (control == nullptr)
        return true;
    const YRect rect{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
    const int32_t type = control->GetControlType();
    const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
    switch (type)
    {
    case kWindow:
    case kPanel:
    case kControl:
    case kDisplay:
    case kEditor:
    case kEdit:
    case kMenu:
    {
        // The result of `WindowRecord` is dereferenced at once, so each type listed in these cases
        // must have a window record.
        YTexturedWindowElement& record = *WindowRecord(type);
        record.Paint(control, drawer, rect, state, FindCaption(type, control->GetCaptionType()), control->IsCollapsed());
        // The caption goes over the frame just painted, and the size grip over both; another order
        // would let the background cover them.
        PaintCaption(*control, drawer);
        if (type == kWindow)
            PaintSizeGrip(*control, drawer, rect);
        return true;
    }
    case kButton: button.element.Paint(drawer, control, rect, state, 1); return true;
    case kCaptionButton: captionButton.element.Paint(drawer, control, rect, state, 1); return true;
    case kCheckBox: PaintCheckBox(*control, drawer, rect, state); return true;
    case kTracker:
    case kVTracker:
    {
        // `kNoValue` marks an end that is not set. A control with position 0.3 and maximum 0.7
        // paints the range 0.3 to 0.7; with the position alone only `upper` is 0.3; without a
        // position both ends stay unset.
        double lower = YTexturedTracker::kNoValue, upper = YTexturedTracker::kNoValue, position = 0.0;
        bool withButton = true;
        if (styled != nullptr)
        {
            withButton = styled->HasValueButton();
            if (styled->GetValuePosition(position))
            {
                double maximum = 0.0;
                if (styled->GetMaxValuePosition(maximum))
                {
                    lower = position;
                    upper = maximum;
                }
                else
                    upper = position;
            }
        }
        return (type == kTracker ? tracker : vTracker).Paint(*this, *control, drawer, lower, upper, rect, state, withButton);
    }
    case kProgressBar:
        // The bar runs from 0.0 to the control's progress and never has a value button. A control
        // that is not a `YStyledControl` shows progress 0.
        return progressBar.Paint(*this, *control, drawer, 0.0, styled != nullptr ? styled->GetProgress() : 0.0, rect,
                                 state, false);
    case kRotator:
    case kKnob: KnobFor(*control).Paint(*this, drawer, *control, state); return true;
    case kHScrollBar:
    case kVScrollBar: PaintScrollBar(*control, drawer, rect, state); return true;
    case kSwitcher:
    // Goes through the record pointer, which starts out at the body of `edit`, so `value` is not
    // necessarily the element painted.
    case kValue: valueRecord->Paint(drawer, control, rect, state, 1); return true;
    case kSelector: selectorRecord->Paint(drawer, control, rect, state, 1); return true;
    case kTabSet: tabSet.image.Paint(drawer, control, rect, state, 1); return true;
    case kMenuBar: menuBar.image.Paint(drawer, control, rect, state, 1); return true;
    // Types without a case, such as `kEmpty` and `kStatic`, paint nothing and still return true.
    default: return true;
    }
}

// Only a root control with the size grip flag that can be resized in at least one direction gets a
// grip.
void YTexturedStyle::PaintSizeGrip(YControl& control, YDrawer& drawer, const YRect& rect)
{
    if (!control.IsRoot() || !control.HasFlag(YControlFlag::SizeGrip) ||
        !(control.HasFlag(YControlFlag::ResizableX) || control.HasFlag(YControlFlag::ResizableY)))
        return;
    const int32_t x1 = rect.right, y1 = rect.bottom;
    // At least 1, so the triangle keeps clear of the window's edge even when the frame has no
    // line.
    const int32_t d = std::max(window.body.states[YTexturedElement::kNormal].shape.lineWidth, 1);
    const TypeEntry& entry = GetTypeEntry(kWindow);
    // One and a half times the smaller border, multiplied before dividing to keep the half: a
    // border of 5 gives 7. The minimum d + 5 keeps the legs at 4 pixels or more, since the corner
    // itself lies d + 1 inside.
    const int32_t e = std::max(std::min(entry.borderX, entry.borderY) * 15 / 10, d + 5);
    drawer.FillTriangle(YPoint{x1 - e, y1 - d - 1}, YPoint{x1 - d - 1, y1 - d - 1}, YPoint{x1 - d - 1, y1 - e},
                        YColor(0xFF000000u), kAlphaBlend);
}

// Paints the background first, then either the control's own check picture or the record's mark
// for the check state. The mark column starts at the record's horizontal border and is as wide as
// the check box's "on" mark, for radio buttons too.
void YTexturedStyle::PaintCheckBox(YControl& control, YDrawer& drawer, const YRect& rect, uint8_t flags)
{
    const auto* styled = dynamic_cast<const YStyledControl*>(&control);
    YTexturedCheckBox& record = styled != nullptr && styled->IsRadioButton() ? radioButton : checkBox;
    record.image.Paint(drawer, &control, rect, flags, 1);
    // Radio marks are centred by the check box's own mark width.
    const int32_t g = YTexturedTracker::ElementSize(checkBox.on).width;
    const int32_t h = record.image.borderX;
    if (styled != nullptr)
        if (const YSharedCaption image = styled->GetCheckImage())
        {
            // The box's own picture of its state, in the mark's column or wider.
            const int32_t o = image->GetSize(image, drawer).width;
            // The picture takes the full height and at least the mark column: h = 4, g = 13 and a
            // picture 16 wide give columns 4 to 19. The return keeps the record's mark from being
            // painted over it.
            image->Paint(image, drawer, YRect{h, rect.top, h + std::max(o, g) - 1, rect.bottom});
            return;
        }
    // State 2 is grayed, 0 is off and any other value is on. A control that is not a
    // `YStyledControl` shows the off mark.
    const int32_t checkState = styled != nullptr ? styled->GetCheckState() : 0;
    YTexturedElement& mark = checkState == 2 ? record.grayed : checkState != 0 ? record.on : record.off;
    const YSize size = YTexturedTracker::ElementSize(mark);
    // Centres the mark in the column with its border on both sides, an odd pixel going to the
    // left. With g = 13 and h = 4 a mark 13 wide starts at 4, and one 10 wide starts at 6.
    const int32_t x0 = (g + 2 * h - size.width + 1) / 2;
    // The rectangle starts at 0, so bottom + 1 is the height: a mark 13 high in a height of 20
    // covers rows 3 to 15.
    const int32_t y0 = (rect.bottom + 1 - size.height) / 2;
    mark.Paint(drawer, &control, YRect{x0, y0, x0 + size.width - 1, y0 + size.height - 1}, flags, 0);
}

void YTexturedStyle::PaintScrollBar(YControl& control, YDrawer& drawer, const YRect& rect, uint8_t flags)
{
    const bool horizontal = control.GetControlType() == kHScrollBar;
    YTexturedScrollBar& record = horizontal ? hScrollBar : vScrollBar;
    const YControl* parent = control.GetParent();
    // The dark images are used when no channel of the parent's style colour 0 reaches 128: (100,
    // 120, 90) is dark, (0, 0, 200) is not. A bar without a parent uses the normal ones.
    const bool dark = parent != nullptr && MaxChannel(const_cast<YControl*>(parent)->GetStyleColor(0)) < 128;
    (dark ? record.darkTrack : record.track).Paint(drawer, &control, rect, flags, 1);
    const auto* styled = dynamic_cast<const YStyledControl*>(&control);
    if (styled == nullptr)
        return;
    // An empty range to begin with. If it is still empty after the call, only the track is
    // painted.
    int32_t start = 0, end = -1;
    styled->GetLocatorRange(horizontal ? record.arrowSize.width : record.arrowSize.height, record.minimalLocatorSize,
                            start, end);
    if (end < start)
        return;
    // The locator covers its range along the bar and the full thickness across it, and is painted
    // after the track so that it lies on top.
    const YRect locator = horizontal ? YRect{start, 0, end, rect.bottom} : YRect{0, start, rect.right, end};
    (dark ? record.darkLocator : record.locator).Paint(drawer, &control, locator, flags, 1);
}

void YTexturedStyle::PaintCheckMark(YDrawer& drawer, const YControl*, const YRect& rect, uint8_t checkState)
{
    const int32_t state = checkState & 3;
    // `checkIcons` is ordered on, off, grayed, so state 0 takes index 1, states 1 and 3 take index
    // 0, and state 2 takes index 2.
    const YAlphaMask& icon = checkIcons[state == 2 ? 2 : state == 0 ? 1 : 0];
    const uint8_t flags = PaintState(drawer);
    // The cap at 255 keeps the product within a byte for the alpha computed below, even if the
    // state factor is above 1.
    const int32_t f = static_cast<int32_t>(std::min(checkIconAlpha * StateFactor(flags), 255.0f));
    YColor colour;
    drawer.GetStyleColor(colour, 1);
    // Keeps the red, green and blue bits and replaces the alpha in the top byte. The + 1 lets an
    // opaque colour take f unchanged: alpha 255 with f = 128 gives 128, and alpha 127 with f = 128
    // gives 64.
    colour = YColor((colour.Value() & 0x00FFFFFFu) | (((uint32_t{colour.Alpha()} + 1) * uint32_t(f)) >> 8) << 24);
    drawer.PaintImageAligned(rect, icon, YRect{0, 0, icon.GetWidth() - 1, icon.GetHeight() - 1}, 0, colour, kAlphaBlend);
}

void YTexturedStyle::PaintListItem(YDrawer& drawer, YControl* control, const YRect& rect, uint8_t itemFlags,
                                   bool withSelector)
{
    uint8_t flags = PaintState(drawer);
    // Clearing the enabled flag makes both elements below paint their disabled look, whatever the
    // drawer's state says.
    if ((itemFlags & 4) == 0)
        flags &= static_cast<uint8_t>(~kStateEnabled);
    const bool isMenu = control != nullptr && control->GetControlType() == kMenu;
    YTexturedElement& rowSelector = isMenu ? menuSelector : listSelector;
    YTexturedElement& selected = isMenu ? menuSelectedItem : listSelectedItem;
    const bool isSelected = (itemFlags & 8) != 0;
    // The selected look is painted before the row selector, which would otherwise be hidden
    // beneath it.
    if (isSelected)
        selected.Paint(drawer, control, rect, flags, 1);
    if (withSelector)
        rowSelector.Paint(drawer, control, rect, flags, 1);
    if (control == nullptr)
        return;
    // Nothing was painted behind this row, so the control's own light-background flag applies
    // again; without this an inversion left by an earlier row would carry over.
    if (!isSelected && !withSelector)
    {
        RestoreInversion(*control);
        return;
    }
    uint8_t alpha = 255;
    // The inversion is taken from the selected item's element even when only the row selector was
    // painted. `alpha` is needed only as an argument and is not used afterwards.
    const YTexturedState& state = selected.states[selected.ChooseState(control->GetState(), alpha)];
    state.ApplyInversion(*control);
    // Inversion 2 leaves the row with the control's own light-background flag, so it is put back
    // after `ApplyInversion`.
    if (state.shape.inversion == 2)
        RestoreInversion(*control);
}

void YTexturedStyle::PaintTreeExpander(YDrawer& drawer, YControl* control, const YRect& rect, YPoint cross, bool open)
{
    // White stands in when there is no control to ask for its shape colour.
    YColor colour = control != nullptr ? control->GetStyleColor(1) : YColor(0xFFFFFFFFu);
    if (invertLineColor != 0)
    {
        // Replaces the line colour with pure white when it is dark and pure black when it is
        // light.
        const uint8_t c = Luma(colour) < 128 ? 255 : 0;
        colour.SetRGB(c, c, c);
    }
    YColor contrast = colour;
    // Computed from the colour after the optional inversion above. A line colour turned white thus
    // gets black as its contrast, and the cross stays visible on the filled circle.
    const uint8_t k = Luma(colour) < 128 ? 255 : 0;
    contrast.SetRGB(k, k, k);
    const YPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The circle stays about two pixels inside the rectangle: a width of 17 gives 17 / 2 - 2 = 6.
    const int32_t radius = (rect.right - rect.left + 1) / 2 - 2;
    if (open)
    {
        // An open node is filled with the contrast colour and outlined in the line colour, without
        // a cross. A closed one is filled with the line colour and carries the cross.
        drawer.FillCircle(centre, radius, contrast, kAlphaBlend);
        drawer.Circle(centre, radius, colour, kAlphaBlend);
        return;
    }
    drawer.FillCircle(centre, radius, colour, kAlphaBlend);
    drawer.Circle(centre, radius, colour, kAlphaBlend);
    const int32_t o = parentCrossOffset;
    const YPen pen{contrast, 1, kAlphaBlend};
    // The lines meet at the caller's `cross` point, which need not be the circle's centre. In a
    // rectangle from 0 to 16 an offset of 3 makes them run from 3 to 13.
    drawer.Line(YPoint{rect.left + o, cross.y}, YPoint{rect.right - o, cross.y}, pen);
    drawer.Line(YPoint{cross.x, rect.top + o}, YPoint{cross.x, rect.bottom - o}, pen);
}

// Picks its colour by the same steps as `PaintTreeExpander`, so lines and circles match; a change
// to one belongs in the other too.
void YTexturedStyle::PaintTreeLine(YDrawer& drawer, YControl* control, YPoint a, YPoint b)
{
    YColor colour = control != nullptr ? control->GetStyleColor(1) : YColor(0xFFFFFFFFu);
    if (invertLineColor != 0)
    {
        const uint8_t c = Luma(colour) < 128 ? 255 : 0;
        colour.SetRGB(c, c, c);
    }
    drawer.Line(a, b, YPen{colour, 1, kAlphaBlend});
}

namespace
{

// An item of a tab set or menu bar painted by the flags; its inversion then applies to the control.
void PaintItem(YTexturedElement& element, YDrawer& drawer, YControl* control, const YRect& rect, uint8_t flags)
{
    element.Paint(drawer, control, rect, flags, 1);
    if (control == nullptr)
        return;
    uint8_t alpha = 255;
    // The state is chosen by the same flags the element was painted with, so the inversion fits
    // the background now behind the item.
    const YTexturedState& state = element.states[element.ChooseState(flags, alpha)];
    state.ApplyInversion(*control);
    if (state.shape.inversion == 2)
        RestoreInversion(*control);
}

} // namespace

void YTexturedStyle::PaintTab(YDrawer& drawer, YControl* control, const YRect& rect, bool selected)
{
    // Selection picks another element instead of setting a state flag, so each of the two keeps
    // its own set of states.
    PaintItem(selected ? tabSet.selectedItem : tabSet.item, drawer, control, rect, PaintState(drawer));
}

void YTexturedStyle::PaintMenuBarItem(YDrawer& drawer, YControl* control, const YRect& rect, bool selected,
                                      bool enabled)
{
    uint8_t flags = PaintState(drawer);
    // Cleared before `PaintItem`, so both the painted look and the inversion follow the disabled
    // state.
    if (!enabled)
        flags &= static_cast<uint8_t>(~kStateEnabled);
    PaintItem(selected ? menuBar.selectedItem : menuBar.item, drawer, control, rect, flags);
}

bool YTexturedStyle::PaintSplitter(YDrawer& drawer, YControl* control, const YRect& rect, int32_t orientation,
                                   bool pressed)
{
    // The drawer's pressed flag is removed first and then set from the argument alone; the other
    // state flags pass through unchanged.
    const uint8_t flags =
        static_cast<uint8_t>((PaintState(drawer) & ~kStatePressed) | (pressed ? kStatePressed : 0));
    (orientation == 2 ? vSplitter : hSplitter).Paint(drawer, control, rect, flags, 1);
    return true;
}
