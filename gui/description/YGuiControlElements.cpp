#include "gui/description/YGuiControlElements.h"

#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/layouts/YLayout.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

/// Control types of the plain control elements (their index in the style's list of kinds).
constexpr int32_t kTypeDisplay = 5;
constexpr int32_t kTypeEditor = 6;

YControl* MakeControl(YControl& parent)
{
    return new YControl(&parent, YString());
}

template <int32_t ControlType> YControl* MakeTypedControl(YControl& parent)
{
    YControl* const control = new YControl(&parent, YString());
    control->SetControlType(ControlType);
    return control;
}

struct ControlElement
{
    const char* name;
    YGuiControlElementFactory::MakeControl make;
};

const ControlElement kControlElements[] = {
    {"control", &MakeControl},
    {"display", &MakeTypedControl<kTypeDisplay>},
    {"editor", &MakeTypedControl<kTypeEditor>},
};

} // namespace

YGuiControlElementFactory::YGuiControlElementFactory(const char* name, MakeControl make)
    : YGuiElementFactory(YString(name)), m_make(make)
{
}

void YGuiControlElementFactory::Create(YControl& parent, YXMLNode& element, bool addToLayout) const
{
    YControl* const control = m_make(parent);
    control->ReadAttributes(element);
    if (!addToLayout || parent.GetClientControl() == control || parent.GetLayoutCount() == 0)
        return;
    YLayout* const layout = parent.GetLayout(parent.GetLayoutCount() - 1);
    layout->AddControl(*control);
    layout->ReadControlAttributes(*control, element);
}

void RegisterGuiControlElements(YGuiTypeRegistry& registry)
{
    for (const ControlElement& element : kControlElements)
        registry.RegisterElement(new YGuiControlElementFactory(element.name, element.make));
}
