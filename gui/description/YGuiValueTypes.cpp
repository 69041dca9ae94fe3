#include "gui/description/YGuiValueTypes.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "gui/description/YGuiValueFactory.h"
#include "gui/description/YValueEnum.h"
#include "gui/description/YValueInt16.h"
#include "gui/description/YValueInt64.h"
#include "gui/description/YValueShapePosition.h"
#include "gui/controls/support/YValueStepDouble.h"
#include "modulation/values/YValueFrequencyLog.h"
#include "modulation/values/YValuePitch.h"
#include "modulation/values/YValueVolume.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueFloat.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyLinear.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValuePanorama.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueTimeMs.h"

#include <cmath>

namespace
{

using MakeValue = std::unique_ptr<YValue> (*)(YXMLNode& element);

/// A numeric value type: the value class's description form, or a class built with the type's
/// range and default and then given the element.
class YNumericValueFactory final : public YGuiValueFactory
{
public:
    YNumericValueFactory(const char* name, MakeValue make) : YGuiValueFactory(YString(name)), m_make(make) {}
    std::unique_ptr<YValue> Create(YXMLNode& element) const override { return m_make(element); }

private:
    MakeValue m_make;
};

/// An enumerated value type: a `YValueEnum` over the type's name table.
class YEnumValueFactory final : public YGuiValueFactory
{
public:
    explicit YEnumValueFactory(const YValueEnumType& type) : YGuiValueFactory(YString(type.tag)), m_type(type) {}
    std::unique_ptr<YValue> Create(YXMLNode& element) const override
    {
        auto value = std::make_unique<YValueEnum>(m_type);
        value->LoadDescription(element);
        return value;
    }

private:
    const YValueEnumType& m_type;
};

template <class Value> std::unique_ptr<YValue> MakeFromDescription(YXMLNode& element)
{
    return std::make_unique<Value>(element);
}

/// A real value over min..max starting at (and defaulting to) number, then the element.
template <class Value> std::unique_ptr<YValue> MakeReal(YXMLNode& element, double number, double min, double max, double origin)
{
    auto value = std::make_unique<Value>(YValueReference<double>(number), min, max);
    value->SetOrigin(origin);
    value->LoadDescription(element);
    return value;
}

std::unique_ptr<YValue> MakeFrequencyLog(YXMLNode& element)
{
    return MakeReal<YValueFrequencyLog>(element, std::log10(440.0), std::log10(20.0), std::log10(20000.0), 0.0);
}

std::unique_ptr<YValue> MakeVolume(YXMLNode& element)
{
    return MakeReal<YValueVolume>(element, 1.0, 0.0, 1.0, 0.0);
}

std::unique_ptr<YValue> MakePanorama(YXMLNode& element)
{
    return MakeReal<YValuePanorama>(element, 0.0, -1.0, 1.0, 0.5);
}

std::unique_ptr<YValue> MakePitch(YXMLNode& element)
{
    return MakeReal<YValuePitch>(element, 0.0, -12.0, 12.0, 0.5);
}

std::unique_ptr<YValue> MakeStepDouble(YXMLNode& element)
{
    auto value = std::make_unique<YValueStepDouble>();
    value->LoadDescription(element);
    return value;
}

std::unique_ptr<YValue> MakeShapePosition(YXMLNode& element)
{
    auto value = std::make_unique<YValueShapePosition>(YValueReference<double>(5.0));
    value->LoadDescription(element);
    return value;
}

struct NumericType
{
    const char* name;
    MakeValue make;
};

// In the language's order. "frequency" is the class's own description form: 20..20000 Hz from a
// number of 0, so it starts clamped at 20 Hz with a default of 0.
const NumericType kNumericTypes[] = {
    {"int", &MakeFromDescription<YValueInt>},
    {"int32", &MakeFromDescription<YValueInt>},
    {"int64", &MakeFromDescription<YValueInt64>},
    {"int16", &MakeFromDescription<YValueInt16>},
    {"float", &MakeFromDescription<YValueFloat>},
    {"double", &MakeFromDescription<YValueDouble>},
    {"stepdouble", &MakeStepDouble},
    {"percents", &MakeFromDescription<YValuePercents>},
    {"signalgeneratorshape", &MakeShapePosition},
    {"frequency", &MakeFromDescription<YValueFrequency>},
    {"frequencylog", &MakeFrequencyLog},
    {"frequencylinear", &MakeFromDescription<YValueFrequencyLinear>},
    {"volume", &MakeVolume},
    {"panorama", &MakePanorama},
    {"pitch", &MakePitch},
    {"timems", &MakeFromDescription<YValueTimeMs>},
};

} // namespace

void RegisterGuiValueTypes(YGuiTypeRegistry& registry)
{
    for (const NumericType& type : kNumericTypes)
        registry.RegisterValueType(new YNumericValueFactory(type.name, type.make));
    for (const YValueEnumType& type : YValueEnum::kTypes)
        registry.RegisterValueType(new YEnumValueFactory(type));
}
