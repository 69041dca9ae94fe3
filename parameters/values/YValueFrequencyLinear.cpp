#include "parameters/values/YValueFrequencyLinear.h"

// Starts over 20..20000 Hz at 1000 Hz, with the frequency increments (1 and 100), before the
// description.
YValueFrequencyLinear::YValueFrequencyLinear(YXMLNode& description)
    : YValueKind(YValueReference<double>(1000.0), 20.0, 20000.0)
{
    LoadDescription(description);
}
