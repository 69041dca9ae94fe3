/*
 * Translates between the integers the program uses and the names that style XML carries. The
 * readers share one path: fetch the attribute, return the caller's default when the node lacks it,
 * otherwise look the text up in a name list. A name outside the list gives a fixed number rather
 * than the caller's default, so the two cases stay distinct. Two lists live here; the others come
 * from the graphics and GUI name tables.
 */
#include "gui/styles/YStyleNames.h"

#include "foundation/core/YStringSwitch.h"
#include "graphics/drawer/YBitmapLayout.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YShape.h"
#include "graphics/names/YStdNames.h"
#include "gui/description/YGuiNames.h"
#include "runtime/xml/YXMLNode.h"

#include <iterator>

namespace
{

// The position in the array is the number handed out, so "By the parent" reads as 2; reordering
// would change the meaning of existing documents.
constexpr const char* kInversionNames[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
constexpr const char* kAlgorithmNames[] = {"Full brightness", "Linear brightness", "Brightness only saturated"};

const YStringSwitch<std::size(kInversionNames)> s_inversions(kInversionNames);
const YStringSwitch<std::size(kAlgorithmNames)> s_algorithms(kAlgorithmNames);

// The attribute's text, or false when the node lacks it.
bool ReadText(YXMLNode& node, const char* name, YString& text)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    // GetAttribute takes no key and reads what this lookup found, so no other lookup may come
    // between them.
    if (!node.HasAttribute(key))
        return false;
    text = node.GetAttribute().GetString();
    return true;
}

} // namespace

YString YStyleNames::ControlTypeName(int32_t type)
{
    return YGuiNames::ControlTypes().NameText(type);
}

int32_t YStyleNames::ControlTypeFromName(YStringRef name)
{
    return YGuiNames::ControlTypes().Find(name);
}

YString YStyleNames::FontSlotName(int32_t slot)
{
    return YStdNames::Fonts().NameText(slot);
}

int32_t YStyleNames::ReadFill(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    // A present but empty attribute counts as absent here: with default 3, both give 3, while an
    // unknown name gives 0.
    if (!ReadText(node, name, text) || text.IsEmpty())
        return defaultValue;
    return BitmapLayoutFromName(text.Ref(), 0);
}

int32_t YStyleNames::ReadBlendMode(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    if (!ReadText(node, name, text) || text.IsEmpty())
        return defaultValue;
    return BlendModeFromName(text.Ref(), 1);
}

int32_t YStyleNames::ReadGradientType(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    // Empty text isn't caught here; it goes on to the lookup and ends as 2.
    if (!ReadText(node, name, text))
        return defaultValue;
    return GradientTypeFromName(text.Ref(), 2);
}

int32_t YStyleNames::ReadCornerType(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    if (!ReadText(node, name, text))
        return defaultValue;
    return CornerTypeFromName(text.Ref(), 1);
}

int32_t YStyleNames::ReadInversion(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    if (!ReadText(node, name, text))
        return defaultValue;
    const int32_t index = s_inversions.Find(text);
    // A negative index means no match and becomes 3, the last entry of kInversionNames, whatever
    // defaultValue is.
    return index < 0 ? 3 : index;
}

int32_t YStyleNames::ReadFontSlot(YXMLNode& node, const char* name, int32_t defaultValue)
{
    YString text;
    if (!ReadText(node, name, text))
        return defaultValue;
    const int32_t index = YStdNames::Fonts().Find(text);
    return index < 0 ? 0 : index;
}

int32_t YStyleNames::ReadColorizationAlgorithm(YXMLNode& node, const YString& name, int32_t defaultValue)
{
    const YHashedName key(name);
    if (!node.HasAttribute(key))
        return defaultValue;
    const int32_t index = s_algorithms.IndexOf(node.GetAttribute().GetString());
    // Index 0 and the not-found result both end as 0, so a failed lookup needs no test of its own.
    return index == 1 || index == 2 ? index : 0;
}
