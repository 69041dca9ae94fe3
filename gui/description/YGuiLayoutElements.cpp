/*
 * Turns layout elements of a GUI description into layouts on the parent control. A table pairs
 * each element name with a function that builds the layout and reads its attributes; one factory
 * class serves all rows and afterwards has the registry create the element's children. A layout
 * element adds no control of its own, so nested children still get the same parent control.
 */
#include "gui/description/YGuiLayoutElements.h"

#include "gui/description/YGuiElementFactory.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/layouts/YCornerLayout.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YOverlayLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"

namespace
{

/// Builds the layout on the parent (which then owns it) and reads the element's attributes into it.
using MakeLayout = void (*)(YControl& parent, YXMLNode& element);

class YLayoutElementFactory final : public YGuiElementFactory
{
public:
    // Holds the registry by reference, so the registry must still exist whenever Create is called.
    YLayoutElementFactory(const char* name, MakeLayout make, const YGuiTypeRegistry& registry)
        : YGuiElementFactory(YString(name)), m_make(make), m_registry(registry)
    {
    }

    // The children join the parent's last layout, which is this element's until a nested layout
    // element adds a later one.
    void Create(YControl& parent, YXMLNode& element, bool) const override
    {
        // The layout has to exist before the children are created, or they would join an earlier
        // layout of the parent or none. The unnamed flag has no effect here, and children are
        // always asked to join.
        m_make(parent, element);
        m_registry.CreateChildren(parent, element, true);
    }

private:
    MakeLayout m_make;
    const YGuiTypeRegistry& m_registry;
};

// The qualified call bypasses virtual dispatch: exactly the YLayout reading runs, whatever a
// derived class overrides. The stack and overlay makers do the same.
template <int32_t Direction> void MakeSide(YControl& parent, YXMLNode& element)
{
    YLayout* const layout = new YSideLayout(parent, Direction);
    layout->YLayout::ReadAttributes(element);
}

template <int32_t Direction> void MakeStack(YControl& parent, YXMLNode& element)
{
    auto* const layout = new YStackLayout(parent, Direction);
    // Set before the attributes are read, so it is the starting value for this element type.
    layout->SetFlipWhenCollapsed(false);
    layout->YLayout::ReadAttributes(element);
}

// Here the call is virtual, so a reading of the layout's own class takes part; the corner layout
// is read likewise.
void MakeGrid(YControl& parent, YXMLNode& element)
{
    YLayout* const layout = new YGridLayout(parent, 1);
    layout->ReadAttributes(element);
}

void MakeCorner(YControl& parent, YXMLNode& element)
{
    YLayout* const layout = new YCornerLayout(parent);
    layout->ReadAttributes(element);
}

void MakeOverlay(YControl& parent, YXMLNode& element)
{
    YLayout* const layout = new YOverlayLayout(parent, true);
    layout->YLayout::ReadAttributes(element);
}

void MakeOccupyBorder(YControl& parent, YXMLNode& element)
{
    auto* const layout = new YOccupyBorderLayout(parent, 0, 0, 0, 0);
    layout->YOccupyBorderLayout::ReadAttributes(element);
}

struct LayoutElement
{
    const char* name;
    MakeLayout make;
};

// The side and stack rows differ only in the template argument, 1 being vertical and 0 horizontal
// for a stack.
const LayoutElement kLayoutElements[] = {
    {"grid", &MakeGrid},
    {"top", &MakeSide<YSideLayout::kTop>},
    {"left", &MakeSide<YSideLayout::kLeft>},
    {"right", &MakeSide<YSideLayout::kRight>},
    {"bottom", &MakeSide<YSideLayout::kBottom>},
    {"corner", &MakeCorner},
    {"vertical", &MakeStack<1>},
    {"horizontal", &MakeStack<0>},
    {"overlay", &MakeOverlay},
    {"occupyborder", &MakeOccupyBorder},
};

} // namespace

void RegisterGuiLayoutElements(YGuiTypeRegistry& registry)
{
    for (const LayoutElement& element : kLayoutElements)
        registry.RegisterElement(new YLayoutElementFactory(element.name, element.make, registry));
}
