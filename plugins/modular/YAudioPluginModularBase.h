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

    /// The processors the per-state operations run, in their order: every holder of the child
    /// list here.
    virtual int32_t GetProcessorCount() const noexcept { return GetChildHolderCount(); }
    /// Processor i of that order, or null.
    virtual YChildPlugin* GetProcessor(int32_t index) const noexcept { return GetChildHolder(index); }
    /// Whether processor i takes part in a run that begins with the note; true here.
    virtual bool AcceptsNote(int32_t /*index*/, const YMIDINoteEvent& /*note*/) { return true; }

    /// A run of a state record (laid out by StateSize) begins: false for a record laid out before
    /// the last routing rebuild, or when a module's processing lock is busy. Every processor's
    /// sub-record notes whether it takes part (AcceptsNote and the module's own StateBegin).
    /// Never waits for a processing lock.
    bool StateBegin(const YMIDINoteEvent& note, void* record) override;
    /// Passed on to every taking part module whose processing lock is free, with its sub-record;
    /// nothing for a record laid out before the last routing rebuild. Never waits for a
    /// processing lock.
    void StateCall1(const YMIDINoteEvent& note, void* record) override;
    void StateCall2(const YMIDINoteEvent& note, void* record) override;
    void StateCall3(const YMIDINoteEvent& note, void* record) override;
    void StateCall4(const YMIDINoteEvent& note, void* record) override;
    /// The own parameters updated when they changed, the block prepared for the next sub-block
    /// (when one follows), then every processor's module asked the same.
    void UpdateIfChanged() override;
    /// Never: the update prepares the block.
    bool IsUpdateIdle() const noexcept override { return false; }
    /// UpdateIfChanged's last part: every processor's module asked, in the processors' order.
    virtual void UpdateProcessorsIfChanged();

    /// Older module type name to current name.
    YStringDictionary<YString> m_moduleAliases;
    /// Older single-module plug-in name to module name.
    YStringDictionary<YString> m_legacyModuleNames;

protected:
    using StateCall = void (YAudioPlugin::*)(const YMIDINoteEvent&, void*);
    /// One of the four calls passed on to the taking part modules.
    void ForwardStateCall(StateCall call, const YMIDINoteEvent& note, void* record);

    std::vector<std::unique_ptr<YModuleTypeEntry>> m_moduleTypes;
    std::atomic<int32_t> m_routingGeneration{0};
};
