/*
 * Passes construction straight on to the float form of the shared real-number template.
 */
#include "parameters/values/YValueFloat.h"

YValueFloat::YValueFloat(const YValueReference<float>& source, float min, float max)
    : YRealValue<float>(source, min, max)
{
}

YValueFloat::YValueFloat(YXMLNode& description) : YRealValue<float>(description) {}
