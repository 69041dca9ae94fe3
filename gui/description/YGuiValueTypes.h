#pragma once

class YGuiTypeRegistry;

/// The value types of GUI descriptions: registers, in the language's order, the numeric types
/// ("int", "int32", "int64", "int16", "float", "double", "stepdouble", "percents",
/// "signalgeneratorshape", "frequency", "frequencylog",
/// "frequencylinear", "volume", "panorama", "pitch", "timems") and the fourteen enumerated types of
/// `YValueEnum` into the registry's value-type table.
void RegisterGuiValueTypes(YGuiTypeRegistry& registry);
