#include "parameters/values/YValueTimeMs.h"

// Starts over 0..1 s at 1 s before the description.
YValueTimeMs::YValueTimeMs(YXMLNode& description) : YValueKind(YValueReference<double>(1.0), 0.0, 1.0)
{
    LoadDescription(description);
}
