#pragma once

#include "plugins/modular/YAudioPluginModular.h"

/// The modular plug-in with the product's module catalogue: its constructor fills the module type
/// entries in registration order and the alias table, so that a stored module name ("Name" of a
/// "Plugin" element) turns into a new module: first by long name, then by id or display name,
/// then through the aliases (names compared without regard to case and accents).
class YAudioPluginCustomBase : public YAudioPluginModular
{
public:
    explicit YAudioPluginCustomBase(const YPluginCreationRecord& record);
};
