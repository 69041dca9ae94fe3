#include "gui/styles/textured/YTexturedKnob.h"

#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

double DoubleOr(YXMLNode& node, const char* name, double fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

bool BoolOr(YXMLNode& node, const char* name, bool fallback)
{
    return IntOr(node, name, fallback ? 1 : 0) != 0;
}

/// The child when the node has one, else null.
YXMLNode* Child(YXMLNode& node, const char* name)
{
    return node.FindSubItem(YString::FromLiteral(name).Ref());
}

void Link(YTexturedElement& element, const double* value, const double* defaultValue, bool arc, bool rotation,
          double baseAngle)
{
    for (YTexturedState& state : element.states)
    {
        state.valueLink = value;
        state.defaultLink = defaultValue;
        state.arc = arc ? 1 : 0;
        state.rotation = rotation ? 1 : 0;
        state.baseAngle = baseAngle;
    }
}

/// Resizes every normal-state image to the style's scale of its logical size; the oversampling
/// mark is kept.
void ScaleImages(YTexturedElement& element, YBaseStyle& style)
{
    for (auto& image : element.states[YTexturedElement::kNormal].images)
    {
        const int32_t o = std::max(image->layout.oversampling, 1);
        image->bitmap.Resize(YSize{style.ScaleX(image->bitmap.GetWidth() / o), style.ScaleY(image->bitmap.GetHeight() / o)},
                             1);
    }
}

} // namespace

void YTexturedKnob::Reset() noexcept
{
    main.Reset();
    centre.Reset();
    selector.Reset();
    valueButton.Reset();
}

void YTexturedKnob::Read(YXMLNode& node, YBaseStyle& style, bool isRotator)
{
    hasCentre = false;
    if (YXMLNode* image = Child(node, "image"))
    {
        main.Read(*image, style, -1);
        YXMLNode* centreNode = Child(node, "imagecenter");
        if (BoolOr(node, "hascenterimage", false) && centreNode != nullptr)
        {
            hasCentre = true;
            centre.Read(*centreNode, style, -1);
        }
    }
    if (YXMLNode* pointer = Child(node, "selector"))
        selector.Read(*pointer, style, -1);
    enabled = IntOr(node, "enabled", 0);
    hasArc = BoolOr(node, "hasarc", false);
    if (hasArc)
        arc.Read(*node.GetOrAddSubItem(YString::FromLiteral("imagearc")), style, 1);
    hasBackground = BoolOr(node, "hasbackground", false);
    if (hasBackground)
        background.Read(*node.GetOrAddSubItem(YString::FromLiteral("imagebackground")), style, 1);

    baseAngle = DoubleOr(node, "baseangle", 0.7853981633974483);
    selectorRatio = DoubleOr(node, "selectorratio", 0.5);
    valueButtonOn = BoolOr(node, "enablevaluebutton", false);
    pointerOn = BoolOr(node, "enablepointer", false);
    multiImage = BoolOr(node, "enablemultiimage", false);
    const bool rotation = BoolOr(node, "enablerotation", false);

    valuePosition = 0.0;
    defaultPosition = 0.0;
    Link(main, &valuePosition, &defaultPosition, false, rotation, baseAngle);
    if (hasCentre)
        Link(centre, &valuePosition, &defaultPosition, false, rotation, baseAngle);
    if (hasArc)
        Link(arc, &valuePosition, &defaultPosition, true, false, baseAngle);

    const int32_t s100 = style.ScaleX(100);
    if (multiImage && s100 <= 100)
    {
        main.RemoveOversampling();
        if (hasCentre)
            centre.RemoveOversampling();
    }
    else if (!multiImage && s100 != 100)
    {
        ScaleImages(main, style);
        if (hasCentre)
            ScaleImages(centre, style);
    }

    centreText = BoolOr(node, "centertext", true);
    upperCaseName = BoolOr(node, "uppercasename", true);
    valueButtonOffsetX = IntOr(node, "valuebuttonoffsetx", 0);
    valueButtonOffsetY = IntOr(node, "valuebuttonoffsety", 0);
    labelFont = YStyleNames::ReadFontSlot(node, "fontlabel", isRotator ? 4 : 1);
    unitsFont = YStyleNames::ReadFontSlot(node, "fontunits", 0);
    const YTexturedColorizing plain;
    labelColorizing.Read(node, plain, "label");
    unitsColorizing.Read(node, plain, "units");
    valueAlpha = IntOr(node, "valuealpha", 255);
    valueLightness = IntOr(node, "valuelightness", 0);

    if (valueButtonOn)
    {
        valueButton.Read(*node.GetOrAddSubItem(YString::FromLiteral("valuebutton")), style, 0);
        valueButton.WidenValueButton(style);
    }
}

int32_t YTexturedKnob::KnobSize(YBaseStyle& style) const noexcept
{
    const YTexturedState& normal = main.states[YTexturedElement::kNormal];
    if (normal.images.empty())
        return 0;
    const int32_t d = normal.valueLink != nullptr ? normal.firstImageSize.width : normal.firstImageSize.height;
    return style.ScaleY(d / std::max(normal.images[0]->layout.oversampling, 1));
}
