/*
 * Writes the name and information into a preset element and reports success, as the first step of
 * a derived class's save.
 */
#include "presets/YPresetable.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YXMLNode.h"

bool YPresetable::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    static const YHashedName kName = YHashedName::FromLiteral("name");
    static const YHashedName kInfo = YHashedName::FromLiteral("info");
    element.SetAttribute(kName, YVariant(name));
    element.SetAttribute(kInfo, YVariant(info));
    return true;
}
