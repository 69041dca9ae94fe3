/*
 * Holds an element's seven visual states, loads them from XML and paints the one that fits a
 * control's condition. Read gathers the element's own attributes as defaults and hands them to
 * each state that has a child node; a state without one is marked undefined. Paint relies on those
 * marks, through ChooseState, to fall back to a state that exists. RemoveOversampling,
 * WidenValueButton and Transpose rework an element already read, so they come after Read.
 */
#include "gui/styles/textured/YTexturedElement.h"

#include "gui/styles/YBaseStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{

constexpr const char* kChildNames[YTexturedElement::kStates] = {"normal",   "focused",   "hl",      "focusedhl",
                                                                "clicked",  "clickedhl", "disabled"};
constexpr const char* kAlphaNames[YTexturedElement::kStates] = {"normalalpha",   "Focusedalpha",   "HLalpha",
                                                                "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha",
                                                                "Disabledalpha"};

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

} // namespace

void YTexturedElement::Read(YXMLNode& node, YBaseStyle& style, int32_t force)
{
    // Defaults come from a fresh state, not from the current members, so a second Read inherits
    // nothing from the first.
    const YTexturedState fresh;
    YTexturedState defaults;
    defaults.shape.Read(node, style, fresh.shape);
    defaults.layout.Read(node, fresh.layout);

    YXMLNode* normal = node.FindSubItem(YString::FromLiteral("normal").Ref());
    // The new node gets node as its parent and stays in the document; nothing here deletes it.
    if (normal == nullptr)
        normal = new YXMLNode(&node, YString::FromLiteral("normal"));
    // The normal state alone decides the factor that divides the borders below; the results of the
    // other states' reads are dropped.
    const int32_t factor = states[kNormal].Read(*normal, style, defaults, force);
    alphas[kNormal] = static_cast<uint8_t>(IntOr(node, kAlphaNames[kNormal], 255));
    for (int32_t i = 1; i < kStates; ++i)
    {
        if (YXMLNode* child = node.FindSubItem(YString::FromLiteral(kChildNames[i]).Ref()))
            states[i].Read(*child, style, defaults, force);
        else
        {
            // Without this, images from an earlier Read would survive a document that lacks the
            // child. The cleared flag makes ChooseState skip the state.
            states[i].ReleaseImages();
            states[i].defined = 0;
        }
        // Read even when the child is missing, because ChooseState can take this opacity while
        // another state's images are painted.
        alphas[i] = static_cast<uint8_t>(IntOr(node, kAlphaNames[i], 255));
    }
    borderX = IntOr(node, "borderx", 2);
    borderY = IntOr(node, "bordery", 2);
    contentOffsetX = IntOr(node, "contentoffsetx", 0);
    contentOffsetY = IntOr(node, "contentoffsety", 0);
    defaultLayoutBorderX = IntOr(node, "deflayoutborderx", 0);
    defaultLayoutBorderY = IntOr(node, "deflayoutbordery", 0);
    // At factor 1 or less, borders and offsets keep the values of the file, unscaled. With factor
    // 2, a border that ScaleX turns into 5 ends as 2, the division dropping the fraction.
    if (factor > 1)
    {
        borderX = style.ScaleX(borderX) / factor;
        borderY = style.ScaleY(borderY) / factor;
        contentOffsetX = style.ScaleX(contentOffsetX) / factor;
        contentOffsetY = style.ScaleY(contentOffsetY) / factor;
    }
    // These two are scaled whatever the factor and are never divided by it.
    defaultLayoutBorderX = style.ScaleX(defaultLayoutBorderX);
    defaultLayoutBorderY = style.ScaleY(defaultLayoutBorderY);
    invertClicked = static_cast<uint8_t>(IntOr(node, "invertclicked", 0));
}

// The alphas and each state's layout, shape and links keep their values. Borders become 0 here,
// whereas Read gives borderX and borderY 2 when the attributes are absent.
void YTexturedElement::Reset() noexcept
{
    for (YTexturedState& state : states)
    {
        state.ReleaseImages();
        state.defined = 0;
    }
    borderX = borderY = contentOffsetX = contentOffsetY = defaultLayoutBorderX = defaultLayoutBorderY = 0;
    invertClicked = 0;
}

// Opacity and state are picked separately. Flags 7 (enabled, focused, highlighted) with only "hl"
// defined return kHighlighted, yet alpha comes from "FocusedHLalpha". Pressed falls back to
// focused, then highlighted, then normal; normal is returned without checking its defined flag, so
// it is the last resort.
int32_t YTexturedElement::ChooseState(uint8_t flags, uint8_t& alpha) const noexcept
{
    const bool enabled = (flags & 1) != 0, focused = (flags & 2) != 0, highlighted = (flags & 4) != 0,
               pressed = (flags & 8) != 0;
    // A disabled element ignores the other three bits, so it shows no focus, highlight or press.
    if (!enabled)
    {
        alpha = alphas[kDisabled];
        return states[kDisabled].defined != 0 ? kDisabled : kNormal;
    }
    if (pressed)
        alpha = alphas[highlighted ? kPressedHighlighted : kPressed];
    else if (focused)
        alpha = alphas[highlighted ? kFocusedHighlighted : kFocused];
    else
        alpha = alphas[highlighted ? kHighlighted : kNormal];
    if (pressed)
    {
        if (highlighted && states[kPressedHighlighted].defined != 0)
            return kPressedHighlighted;
        if (states[kPressed].defined != 0)
            return kPressed;
    }
    if (focused)
    {
        if (highlighted && states[kFocusedHighlighted].defined != 0)
            return kFocusedHighlighted;
        if (states[kFocused].defined != 0)
            return kFocused;
    }
    return highlighted && states[kHighlighted].defined != 0 ? kHighlighted : kNormal;
}

void YTexturedElement::Paint(YDrawer& drawer, const YControl* control, const YRect& rect, uint8_t flags, int32_t layout)
{
    uint8_t alpha = 255;
    const int32_t index = ChooseState(flags, alpha);
    states[index].Paint(control, drawer, rect, alpha, layout);
}

// Copy assignment of this class is deleted, and fields are copied one by one, so a new field
// reaches the copy only when it is added here. Copying an element onto itself changes nothing.
void YTexturedElement::CopyFrom(const YTexturedElement& source)
{
    if (&source == this)
        return;
    for (int32_t i = 0; i < kStates; ++i)
    {
        YTexturedState& state = states[i];
        const YTexturedState& from = source.states[i];
        state.CopyImages(from);
        state.layout = from.layout;
        state.shape = from.shape;
        state.defined = from.defined;
        state.firstImageSize = from.firstImageSize;
        state.valueLink = from.valueLink;
        state.defaultLink = from.defaultLink;
        state.arc = from.arc;
        state.rotation = from.rotation;
        state.baseAngle = from.baseAngle;
    }
    std::copy(std::begin(source.alphas), std::end(source.alphas), std::begin(alphas));
    borderX = source.borderX;
    borderY = source.borderY;
    contentOffsetX = source.contentOffsetX;
    contentOffsetY = source.contentOffsetY;
    defaultLayoutBorderX = source.defaultLayoutBorderX;
    defaultLayoutBorderY = source.defaultLayoutBorderY;
    invertClicked = source.invertClicked;
}

void YTexturedElement::RemoveOversampling()
{
    YTexturedState& normal = states[kNormal];
    for (size_t i = 0; i < normal.images.size(); ++i)
    {
        YTexturedImage& image = *normal.images[i];
        const int32_t o = image.layout.oversampling;
        // An image already at 1 is skipped, so a repeated call does not shrink it again.
        if (o <= 1)
            continue;
        image.bitmap.Resize(YSize{image.bitmap.GetWidth() / o, image.bitmap.GetHeight() / o}, 1);
        // Integer division drops fractions: with o = 2 a corner of 5 becomes 2. The old factor
        // stays in o because the field is reset to 1 before the first-image size is divided.
        image.layout.hCorner /= o;
        image.layout.vCorner /= o;
        image.layout.minWidth /= o;
        image.layout.minHeight /= o;
        image.layout.oversampling = 1;
        if (i == 0)
            normal.firstImageSize = YSize{normal.firstImageSize.width / o, normal.firstImageSize.height / o};
    }
}

// Raising comes before scaling, so 60 is a minimum in unscaled units: a width of 40 becomes
// ScaleX(60), one of 80 ScaleX(80). Call it once per Read, as each further call would scale the
// result again.
void YTexturedElement::WidenValueButton(YBaseStyle& style)
{
    YTexturedState& normal = states[kNormal];
    if (!normal.images.empty())
        normal.images[0]->layout.minWidth = style.ScaleX(std::max(normal.images[0]->layout.minWidth, 60));
    normal.shape.width = style.ScaleX(std::max(normal.shape.width, 60));
}

// Alphas and invertClicked have no direction and stay as they are.
void YTexturedElement::Transpose()
{
    for (YTexturedState& state : states)
        state.Transpose();
    std::swap(borderX, borderY);
    std::swap(contentOffsetX, contentOffsetY);
    std::swap(defaultLayoutBorderX, defaultLayoutBorderY);
}
