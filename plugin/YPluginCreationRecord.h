#pragma once

#include "foundation/text/YString.h"

class YModule;

/// What a product's factory gives a new plug-in object: the shared module, the name under which
/// the plug-in was created and a second text.
struct YPluginCreationRecord
{
    YModule* module = nullptr;
    YString name;
    YString secondName;
};
