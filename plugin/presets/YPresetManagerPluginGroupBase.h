#pragma once

#include "foundation/text/YString.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetable.h"

#include <cstdint>

class YParameterSwitch;

/// The preset manager of one panel of a plug-in's parameter list (a panel preset): its presets
/// hold the settings of the group that the panel's switch heads, saved and loaded through the
/// owning plug-in's group store (`YAudioPlugin::RestoreChild` with the switch), and kept in the
/// preset file of its type like every preset type's. The manager is its own owner. The switch owns
/// the manager and keeps the manager's current preset in the plug-in state ("<id>PresetManager").
class YPresetManagerPluginGroupBase : public YPresetManager, public YPresetable
{
public:
    /// Builds the manager of header's panel with its preset type (the preset file's name) and the
    /// creator's tag, and installs it as the header's panel preset manager (an older one is deleted). Main thread.
    static YPresetManagerPluginGroupBase& Attach(YParameterSwitch& header, const YString& presetType, int32_t tag);

    YPresetManagerPluginGroupBase(YParameterSwitch& header, const YString& presetType, int32_t tag);
    ~YPresetManagerPluginGroupBase() override;

    /// The current-preset record: saves "CurrentPresetID" while the path is not empty; loads the
    /// path and the name ("CurrentPresetName", else the path's part after its last '~').
    void Store(const YStoreContext& context) override;

    int32_t GetPresetKind() const override { return m_tag; }
    YString GetPresetCaption() const override { return GetCurrentPresetName(); }
    /// "name" and "info", then the group's settings; false when the header has no plug-in.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// The group's settings from element, then the plug-in's after-load steps (also when the load
    /// failed); false when it failed or the header has no plug-in.
    bool LoadPreset(YXMLNode& element) override;

    YParameterSwitch& GetHeader() const noexcept { return m_header; }
    const YString& GetPresetType() const noexcept { return GetType(); }
    int32_t GetTag() const noexcept { return m_tag; }

private:
    YParameterSwitch& m_header;
    int32_t m_tag;
};
