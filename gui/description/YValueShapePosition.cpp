/*
 * Gives a 0 to 15 position its shape-mix texts, for the current number or a normalised place.
 */
#include "gui/description/YValueShapePosition.h"

#include "generators/generator/YGeneratorShapeTables.h"

YValueShapePosition::YValueShapePosition(const YValueReference<double>& source) : YValueStepDouble(source, 0.0, 15.0)
{
    SetName(YString::FromLiteral("value"));
    SetIncrements(0.01, 0.1);
}

YString YValueShapePosition::GetDisplayText() const
{
    return YGeneratorShapeTables::ShapeCaption(Get());
}

// Place 0.5 gives the text of position 7.5; the value stays unchanged.
YString YValueShapePosition::FormatNormalized(double normalized) const
{
    return YGeneratorShapeTables::ShapeCaption(NumberAt(normalized));
}
