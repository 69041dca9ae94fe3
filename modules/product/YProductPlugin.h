#pragma once

#include "foundation/text/YString.h"
#include "plugins/modular/YAudioPluginModular.h"

class YModule;

/// What every host entry knows when it asks for a new plug-in: the shared module, the product's
/// name and its category.
struct YHostInfo
{
    YModule* module = nullptr;
    YString name;
    YString category;
};

/// The product plug-in: a modular plug-in under the product's name, whose chain of modules the
/// module catalogue fills.
class YProductPlugin : public YAudioPluginModular
{
public:
    explicit YProductPlugin(const YPluginCreationRecord& record);
};

/// Creates the product plug-in for a host entry. A YException is shown to the user as "Could
/// not create plugin {0}.\n\nError: {1}" (product name, message) and passed on to the entry.
/// Main thread.
YAudioPlugin* CreatePlugin(const YHostInfo& info);
