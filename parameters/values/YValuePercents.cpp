#include "parameters/values/YValuePercents.h"

// Starts as the plain real value does (0..1, number and default 0) before the description.
YValuePercents::YValuePercents(YXMLNode& description)
{
    LoadDescription(description);
}
