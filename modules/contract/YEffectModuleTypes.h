#pragma once

class YAudioPluginModularBase;

/// The effect module types of the product's catalogue: fills a modular plug-in's registry with
/// the entries of the modules in their registration order, and its alias table with the older
/// type names that lead to them.
class YEffectModuleTypes
{
public:
    /// Appends the module type entries and the aliases to the registry. Main thread, while the
    /// catalogue is constructed.
    static void Register(YAudioPluginModularBase& registry);
};
