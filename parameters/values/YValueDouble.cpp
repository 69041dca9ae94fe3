/*
 * Builds double values on the shared real-number template; the constructor with a format first
 * finishes the plain bound construction, then sets the format.
 */
#include "parameters/values/YValueDouble.h"

YValueDouble::YValueDouble(const YValueReference<double>& source, double min, double max)
    : YRealValue<double>(source, min, max)
{
}

YValueDouble::YValueDouble(const YValueReference<double>& source, double min, double max, const YString& format)
    : YValueDouble(source, min, max)
{
    SetFormat(format);
}

YValueDouble::YValueDouble(YXMLNode& description) : YRealValue<double>(description) {}
