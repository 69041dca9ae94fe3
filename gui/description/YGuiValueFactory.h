#pragma once

#include "gui/description/YGuiTypeFactory.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>

/// A factory of the value-type table: builds the value object of its type from a "value" or
/// "maxvalue" element of a GUI description, with the type's defaults and then the element's
/// attributes.
class YGuiValueFactory : public YGuiTypeFactory
{
public:
    using YGuiTypeFactory::YGuiTypeFactory;

    /// A new value object built from the element (its "type" has chosen this factory and is not
    /// read again).
    virtual std::unique_ptr<YValue> Create(YXMLNode& element) const = 0;
};
