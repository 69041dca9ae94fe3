#pragma once

#include "foundation/containers/YStringDictionary.h"
#include "plugins/modular/YAudioPluginWithFX.h"
#include "plugins/modular/YModuleTypeEntry.h"

#include <atomic>
#include <memory>
#include <vector>

/// The part of the modular plug-in that knows its module types: the registry in registration
/// order, the dictionary of older module type names and the dictionary of older single-module
/// plug-in names, and the routing generation that every routing rebuild advances.
class YAudioPluginModularBase : public YAudioPluginWithFX
{
public:
    explicit YAudioPluginModularBase(const YPluginCreationRecord& record) : YAudioPluginWithFX(record) {}

    /// Appends a module type to the registry and returns it (owned by the registry).
    YModuleTypeEntry& RegisterModuleType(const YModuleTypeEntry& entry)
    {
        m_moduleTypes.push_back(std::make_unique<YModuleTypeEntry>(entry));
        return *m_moduleTypes.back();
    }
    /// Number of registered module types, and type i.
    int32_t GetModuleTypeCount() const noexcept { return static_cast<int32_t>(m_moduleTypes.size()); }
    const YModuleTypeEntry& GetModuleType(int32_t index) const { return *m_moduleTypes.at(static_cast<std::size_t>(index)); }
    /// The routing generation: advanced by every rebuild of the routing. Any thread.
    int32_t GetRoutingGeneration() const noexcept { return m_routingGeneration.load(std::memory_order_acquire); }

    /// Older module type name to current name.
    YStringDictionary<YString> m_moduleAliases;
    /// Older single-module plug-in name to module name.
    YStringDictionary<YString> m_legacyModuleNames;

protected:
    std::vector<std::unique_ptr<YModuleTypeEntry>> m_moduleTypes;
    std::atomic<int32_t> m_routingGeneration{0};
};
