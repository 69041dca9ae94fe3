#pragma once

#include "foundation/text/YString.h"

class YModule;

/// What every host entry knows when it asks for a new plug-in: the shared module, the name under
/// which the host asked for the plug-in and its category.
struct YHostInfo
{
    YModule* module = nullptr;
    YString name;
    YString category;
};
