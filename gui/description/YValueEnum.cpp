#include "gui/description/YValueEnum.h"

#include "foundation/text/YTextCompare.h"
#include "graphics/names/YStdNames.h"
#include "gui/description/YGuiNames.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

const YValueEnumType YValueEnum::kTypes[kTypeCount] = {
    {"stdicon", &YStdNames::Icons, 0},
    {"stdbitmap", &YStdNames::Bitmaps, 0},
    {"stdcursor", &YStdNames::Cursors, 0},
    {"stdfont", &YStdNames::Fonts, 0},
    {"stdcolor", &YStdNames::Colors, 1},
    {"horizontalobjectlayout", &YStdNames::HorizontalLayouts, 1},
    {"verticalobjectlayout", &YStdNames::VerticalLayouts, 1},
    {"language", &YGuiNames::Languages, 31},
    {"country", &YGuiNames::Countries, 0},
    {"threadpriority", &YGuiNames::ThreadPriorities, 3},
    {"controltype", &YGuiNames::ControlTypes, 2},
    {"captiontype", &YGuiNames::CaptionTypes, 0},
    {"modalvalue", &YGuiNames::ModalValues, 0},
    {"checkboxstate", &YGuiNames::CheckBoxStates, 0},
};

const YValueEnumType* YValueEnum::FindType(YStringRef tag) noexcept
{
    for (const YValueEnumType& type : kTypes)
    {
        const YStringRef name(type.tag, static_cast<int32_t>(std::char_traits<char>::length(type.tag)),
                              YStringKind::Literal);
        if (CompareNoCase(tag, name) == 0)
            return &type;
    }
    return nullptr;
}

YValueEnum::YValueEnum(const YValueEnumType& type) : m_type(type)
{
    const YNameTable& table = type.table();
    SetItems(table.Names(), table.Count());
    SetDefault(type.defaultIndex);
    SetChanged(1);
}

int32_t YValueEnum::Lookup(YStringRef text) const
{
    if (text.Length() == 0)
        return m_type.defaultIndex;
    const int32_t index = m_type.table().Find(text);
    return index >= 0 ? index : m_type.defaultIndex;
}

void YValueEnum::LoadDescription(YXMLNode& element)
{
    LoadId(element);
    const YXMLAttributeKey defaultKey = YXMLAttributeKey::FromLiteral("default");
    const YXMLAttributeKey valueKey = YXMLAttributeKey::FromLiteral("value");
    const bool hasDefault = element.HasAttribute(defaultKey);
    if (hasDefault)
    {
        SetDefault(Lookup(element.GetAttribute().GetString()));
        Reference().Set(GetDefault());
        SetChanged(1);
    }
    if (element.HasAttribute(valueKey))
    {
        Reference().Set(Lookup(element.GetAttribute().GetString()));
        SetChanged(1);
        if (!hasDefault)
            SetDefault(Get());
    }
    Clamp();
}

bool YValueEnum::ParseDisplayText(const YString& text)
{
    const int32_t index = Lookup(text);
    SetChanged(1);
    if (index == Get())
        return false;
    Reference().Set(index);
    return true;
}

bool YValueEnum::AcceptsDisplayText(const YString&) const
{
    return true;
}

void YValueEnum::SetText(const YString& text)
{
    ParseDisplayText(text);
    Clamp();
}

double YValueEnum::ParseNormalized(const YString& text) const
{
    return static_cast<double>(Lookup(text));
}
