#pragma once

#include "gui/description/YGuiTypeFactory.h"

class YControl;
class YXMLNode;

/// A factory of the element table: builds the layout or control that an element of a GUI
/// description names, under the control whose element contains it. Failures are exceptions.
class YGuiElementFactory : public YGuiTypeFactory
{
public:
    using YGuiTypeFactory::YGuiTypeFactory;

    /// Builds the element's layout or control on parent; with addToLayout a control joins the
    /// parent's last layout.
    virtual void Create(YControl& parent, YXMLNode& element, bool addToLayout) const = 0;
};
